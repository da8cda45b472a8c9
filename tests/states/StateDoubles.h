/*
 * Provides recording test doubles for the interfaces around the application state code. A test
 * creates one Journal and hands it to the doubles it needs; each call then becomes a line of text,
 * and the shared list shows the order across them. The doubles keep a reference or pointer to the
 * journal, so it must outlive them. They carry out none of the real work, though the navigator
 * keeps the callback it is given so a test can run it later. Tests can compare the entry texts
 * literally, so changing a text here means changing the expectations too. For the input side,
 * setLinkState puts values into the mirrored daemon state.
 */
#pragma once

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "states/GUIAppStateObserver.h"
#include "states/interfaces/AppNavigatorStateRoutes.h"
#include "states/interfaces/AppRouterSilentUpdate.h"
#include "states/interfaces/AuthServiceUIDaemonEvents.h"
#include "states/interfaces/MenuServiceStateReactions.h"
#include "states/interfaces/ServiceLayerStateServices.h"
#include "states/interfaces/StatisticsPostureResetting.h"
#include "states/interfaces/UserNotificationPosting.h"
#include "states/interfaces/ZQSSOReLoginCoordinatorProtocol.h"
#include "states/SSOFailureNotifying.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QThread>

#include <memory>

// Every double writes what it was asked into one journal, so tests can assert the order of
// calls across neighbours. Thread-safe; each entry notes whether it ran on the main thread.
class Journal
{
public:
    // Takes the lock once for both lists, so they stay consistent. An entry from another thread
    // lands in both: entries() keeps the full order, offMain() the subset. The main thread is the
    // one that owns the application object, so that object must exist before the first call.
    void add(const QString &entry)
    {
        QMutexLocker lock(&m_mutex);
        m_entries.append(entry);
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            m_offMain.append(entry);
    }
    // Returns a copy made under the lock, so a test can walk through it while other threads go on
    // adding.
    QStringList entries() const
    {
        QMutexLocker lock(&m_mutex);
        return m_entries;
    }
    // Entries made off the main thread.
    QStringList offMain() const
    {
        QMutexLocker lock(&m_mutex);
        return m_offMain;
    }
    // Empties both lists, letting a test drop the entries of its setup and assert only on what
    // follows.
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_entries.clear();
        m_offMain.clear();
    }

private:
    // Mutable so that the const readers can lock it.
    mutable QMutex m_mutex;
    QStringList m_entries;
    QStringList m_offMain;
};

// Records each state twice: as a full copy in received and as "name:description" in the journal.
// An observer named "a" told of the unauthenticated state writes "a:unauthenticated". The journal
// may be null; then only received is filled.
class RecordingObserver : public GUIAppStateObserver
{
public:
    RecordingObserver(Journal *journal, QString name) : m_journal(journal), m_name(std::move(name)) {}
    void appStateDidChange(const GUIAppState &state) override
    {
        received.append(state);
        if (m_journal)
            m_journal->add(m_name + u':' + state.auth.description());
    }
    QList<GUIAppState> received;

private:
    Journal *m_journal;
    QString m_name;
};

class FakeCoordinator : public ZQSSOReLoginCoordinatorProtocol
{
public:
    explicit FakeCoordinator(Journal &journal) : m_journal(journal) {}
    void triggerReLogin() override { m_journal.add(QStringLiteral("coordinator.triggerReLogin")); }
    void notifyLoginFinished(bool success) override
    {
        // The flag is spelled out, so a successful login reads
        // "coordinator.notifyLoginFinished(true)".
        m_journal.add(
            QStringLiteral("coordinator.notifyLoginFinished(%1)").arg(success ? u"true" : u"false"));
    }
    void notifyLogoutFinished() override
    {
        m_journal.add(QStringLiteral("coordinator.notifyLogoutFinished"));
    }

private:
    Journal &m_journal;
};

class FakeSSOFailureNotifier : public SSOFailureNotifying
{
public:
    explicit FakeSSOFailureNotifier(Journal &journal) : m_journal(journal) {}
    void notifySSOLoginFailed() override
    {
        m_journal.add(QStringLiteral("ssoFailureNotifier.notifySSOLoginFailed"));
    }

private:
    Journal &m_journal;
};

// Keeps complete events for detailed checks, while the journal gets just category and type to
// place the event among other calls. The list has its own mutex because events may come from
// several threads.
class RecordingAnalytics : public AnalyticsSenderProtocol
{
public:
    explicit RecordingAnalytics(Journal &journal) : m_journal(journal) {}
    void sendAnalytics(const AnalyticsEvent &event) override
    {
        {
            // The inner block releases this mutex before the journal takes its own, so the two are
            // never held together.
            QMutexLocker lock(&m_mutex);
            m_events.append(event);
        }
        m_journal.add(QStringLiteral("analytics(%1,%2)").arg(event.category).arg(event.type));
    }
    QList<AnalyticsEvent> events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }

private:
    Journal &m_journal;
    mutable QMutex m_mutex;
    QList<AnalyticsEvent> m_events;
};

class RecordingNotifications : public UserNotificationPosting
{
public:
    explicit RecordingNotifications(Journal &journal) : m_journal(journal) {}
    void showNotification(const QString &title, const QString &description,
                          QAUINotificationCategory category) override
    {
        // The category comes first in the entry although it is the last parameter: title T and
        // description D give "notify(category|T|D)". The three values are filled in one pass, so a
        // "%1" inside a title is not taken for a placeholder.
        m_journal.add(QStringLiteral("notify(%1|%2|%3)")
                          .arg(QAUINotificationCategories::rawValue(category), title, description));
    }
    void removeNotifications(QAUINotificationCategory category) override
    {
        m_journal.add(
            QStringLiteral("removeNotifications(%1)").arg(QAUINotificationCategories::rawValue(category)));
    }

private:
    Journal &m_journal;
};

// Turns daemon events into journal lines. Errors are reduced to their numeric code, so two errors
// that differ in message or domain alone leave the same entry.
class FakeAuthServiceUI : public AuthServiceUIDaemonEvents
{
public:
    explicit FakeAuthServiceUI(Journal &journal) : m_journal(journal) {}
    void onLoginError(const ZQError &error) override
    {
        m_journal.add(QStringLiteral("authServiceUI.onLoginError(%1)").arg(error.code));
    }
    void onAccountExpired() override { m_journal.add(QStringLiteral("authServiceUI.onAccountExpired")); }
    void onDPCResultChanged(const DPCResult &result) override
    {
        // The status is written as the enum's number, not its name.
        m_journal.add(
            QStringLiteral("authServiceUI.onDPCResultChanged(%1)").arg(int(result.complianceStatus)));
    }
    void onSWGConfigValidationStarted() override
    {
        m_journal.add(QStringLiteral("authServiceUI.onSWGConfigValidationStarted"));
    }
    void onSwgConfigVerificationFailed() override
    {
        m_journal.add(QStringLiteral("authServiceUI.onSwgConfigVerificationFailed"));
    }
    void onSWGStatusChanged() override { m_journal.add(QStringLiteral("authServiceUI.onSWGStatusChanged")); }
    void onSDPLoginError(const ZQError &error) override
    {
        m_journal.add(QStringLiteral("authServiceUI.onSDPLoginError(%1)").arg(error.code));
    }
    void onSDPDropped() override { m_journal.add(QStringLiteral("authServiceUI.onSDPDropped")); }
    void onDaemonStateChanged() override
    {
        m_journal.add(QStringLiteral("authServiceUI.onDaemonStateChanged"));
    }
    void onSignedOutByDaemon() override
    {
        m_journal.add(QStringLiteral("authServiceUI.onSignedOutByDaemon"));
    }

private:
    Journal &m_journal;
};

class FakeStatistics : public StatisticsPostureResetting
{
public:
    explicit FakeStatistics(Journal &journal) : m_journal(journal) {}
    void resetPostureFailure() override { m_journal.add(QStringLiteral("statistics.resetPostureFailure")); }

private:
    Journal &m_journal;
};

// Owns its statistics double and gives it the same journal, so posture resets appear in order with
// the navigation calls.
class FakeNavigator : public AppNavigatorStateRoutes
{
public:
    explicit FakeNavigator(Journal &journal) : m_journal(journal), m_statistics(journal) {}
    void resetSSOReLogin() override { m_journal.add(QStringLiteral("navigator.resetSSOReLogin")); }
    void recoverWithForcedRefresh(std::function<void()> onTerminalFailure) override
    {
        m_journal.add(QStringLiteral("navigator.recoverWithForcedRefresh"));
        // The callback is stored and not run, so the test decides if and when the recovery fails.
        // A second call replaces the earlier callback; before the first call the function is empty
        // and must not be invoked.
        terminalFailure = std::move(onTerminalFailure);
    }
    // Points at a member, so it is never null, lives as long as the navigator and must not be
    // deleted by the caller.
    StatisticsPostureResetting *statisticsSubController() override { return &m_statistics; }
    void navigateToMainWindowIfNeeded() override
    {
        m_journal.add(QStringLiteral("navigator.navigateToMainWindowIfNeeded"));
    }
    void changeAppMode(AppMode mode) override
    {
        // Any mode other than userAgent is written as fullApplication.
        m_journal.add(QStringLiteral("navigator.changeAppMode(%1)")
                          .arg(mode == AppMode::userAgent ? u"userAgent" : u"fullApplication"));
    }

    std::function<void()> terminalFailure;

private:
    Journal &m_journal;
    FakeStatistics m_statistics;
};

class FakeMenuService : public MenuServiceStateReactions
{
public:
    explicit FakeMenuService(Journal &journal) : m_journal(journal) {}
    void dpcStatusUpdated() override { m_journal.add(QStringLiteral("menuService.dpcStatusUpdated")); }
    void onExtendedAuthSucceed() override
    {
        m_journal.add(QStringLiteral("menuService.onExtendedAuthSucceed"));
    }
    void openStatusBarWindow() override { m_journal.add(QStringLiteral("menuService.openStatusBarWindow")); }

private:
    Journal &m_journal;
};

// Holds the menu double as a member on the same journal, so menu reactions and idle monitoring
// calls can be checked in one sequence.
class FakeServiceLayer : public ServiceLayerStateServices
{
public:
    explicit FakeServiceLayer(Journal &journal) : m_journal(journal), m_menu(journal) {}
    MenuServiceStateReactions &menuService() override { return m_menu; }
    void startIdleSignoutMonitoring() override
    {
        m_journal.add(QStringLiteral("serviceLayer.startIdleSignoutMonitoring"));
    }
    void stopIdleSignoutMonitoring() override
    {
        m_journal.add(QStringLiteral("serviceLayer.stopIdleSignoutMonitoring"));
    }

private:
    Journal &m_journal;
    FakeMenuService m_menu;
};

class FakeRouter : public AppRouterSilentUpdate
{
public:
    explicit FakeRouter(Journal &journal) : m_journal(journal) {}
    void startSilentUpdate() override { m_journal.add(QStringLiteral("router.startSilentUpdate")); }

private:
    Journal &m_journal;
};

// The link's mirrored state, as the daemon would report it.
inline void setLinkState(const QJsonObject &changes)
{
    // The result of current() is used directly, so the shared hub must already have a link when a
    // test calls this.
    daemonlink::DaemonLinkHub::shared().current()->mirror().merge(changes);
}
