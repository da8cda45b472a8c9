/*
 * Test doubles for the sign-in, sign-out, notification and idle interfaces, so a test can run the
 * code that uses them and check what it asked for. Answers come from public fields that the test
 * sets beforehand, while most commands append a line of text to a Journal. Doubles built on the
 * same Journal write into one list, which shows the order of calls across them. They hold it by
 * reference, so the Journal has to outlive them. Commands do not feed back into the answers,
 * except that starting and stopping the idle manager changes what isMonitoring() returns.
 */
#pragma once

#include "services/authserviceui/AuthServiceUIDaemon.h"
#include "services/authserviceui/AuthServiceUIDelegate.h"
#include "services/authserviceui/AuthServiceUIMenu.h"
#include "services/authserviceui/AuthServiceUINavigator.h"
#include "services/authserviceui/AuthServiceUIProtocol.h"
#include "services/authserviceui/NotificationPresenting.h"
#include "services/callbackurl/LoginCallbackDaemonLink.h"
#include "services/idlesignoutservice/LogoutServiceProtocol.h"
#include "services/updateservice/IdleManagerProtocol.h"
#include "states/interfaces/UserNotificationPosting.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QStringList>

#include <optional>

// Everything the doubles were asked, in order.
using Journal = QStringList;

// Keeps arguments in optionals instead of a journal: an empty one means the call has not come, and
// a repeated call overwrites the earlier value.
class FakeCallbackLink : public LoginCallbackDaemonLink
{
public:
    std::optional<ZQEndpointConfig> config;
    bool loggedIn = false;
    std::optional<ZQEndpointConfig> switchedTo;
    // Has three states: empty before setupWithConfig() is called, then the save flag, so a call
    // with false can be told from no call.
    std::optional<bool> savedConfig;
    std::optional<ZQExtendedAuthResult> handedOver;
    std::optional<ZQError> reported;

    std::optional<ZQEndpointConfig> recentEndpointConfig() const override { return config; }
    bool isLoggedIn() const override { return loggedIn; }
    // config stays as the test set it, so recentEndpointConfig() does not reflect the switch.
    void setupWithConfig(const ZQEndpointConfig &c, bool save) override
    {
        switchedTo = c;
        savedConfig = save;
    }
    void externalAuthSuccess(const ZQExtendedAuthResult &authData) override { handedOver = authData; }
    void reportExtendedAuthFailure(const ZQError &error) override { reported = error; }
};

class FakeAuthDaemon : public AuthServiceUIDaemon
{
public:
    explicit FakeAuthDaemon(Journal &journal) : m_journal(journal) {}
    bool fastLogin = false;
    bool softLogout = false;
    bool loggedIn = false;
    bool tenantAwareness = false;
    SIAFeatureData sia;
    QList<AnalyticsEvent> events;

    bool shouldLaunchFastLogin() const override { return fastLogin; }
    bool softLogoutPerformed() const override { return softLogout; }
    bool isLoggedIn() const override { return loggedIn; }
    bool shouldStartTenantAwarenessOnLaunch() const override { return tenantAwareness; }
    SIAFeatureData siaFeatureData() const override { return sia; }
    int vpnProtocolAnalyticsValue() const override { return 2; }
    // loggedIn is left alone: isLoggedIn() goes on giving the old answer until the test changes
    // the field.
    void logout() override { m_journal << QStringLiteral("daemon.logout"); }
    void stopTenantAwareness() override { m_journal << QStringLiteral("daemon.stopTenantAwareness"); }
    void installSiaCertificate() override { m_journal << QStringLiteral("daemon.installSiaCertificate"); }
    void sendAnalytics(const AnalyticsEvent &event) override
    {
        // The journal line holds only the type, for checking order; the whole event is kept here
        // for checking its other contents.
        events << event;
        m_journal << QStringLiteral("analytics(%1)").arg(event.type);
    }

private:
    Journal &m_journal;
};

class FakePresenter : public NotificationPresenting
{
public:
    // The name prefixes each line so that several presenters can share a journal: one named main,
    // given the id a1, writes main.present(a1).
    FakePresenter(Journal &journal, QString name) : m_journal(journal), m_name(std::move(name)) {}
    // Survives removeNotification(), so it is the last notification presented, not necessarily one
    // still showing.
    std::optional<NotificationData> last;
    void presentNotification(const NotificationData &data) override
    {
        last = data;
        m_journal << m_name + QStringLiteral(".present(") + data.id + QLatin1Char(')');
    }
    void removeNotification(const QString &id) override
    {
        m_journal << m_name + QStringLiteral(".remove(") + id + QLatin1Char(')');
    }

private:
    Journal &m_journal;
    QString m_name;
};

class FakeAuthNavigator : public AuthServiceUINavigator
{
public:
    explicit FakeAuthNavigator(Journal &journal) : m_journal(journal) {}
    bool mainWindowCurrent = false;
    // Not owned: the presenters must live for as long as the navigator may hand them out.
    QList<NotificationPresenting *> presenters;

    void setLoggedOutControllerMode(bool ta) override
    {
        m_journal
            << QStringLiteral("navigator.setLoggedOutControllerMode(%1)").arg(ta ? u"true"_qs : u"false"_qs);
    }
    void navigateOnLogout() override { m_journal << QStringLiteral("navigator.navigateOnLogout"); }
    bool navigateToLoginControllerIfNeeded() override
    {
        m_journal << QStringLiteral("navigator.navigateToLoginControllerIfNeeded");
        // The request is journaled whatever the answer; the test picks the answer through
        // mainWindowCurrent.
        return mainWindowCurrent;
    }
    void openExternalLink(const QUrl &link) override
    {
        // Joined with + rather than arg(), so a percent sequence left in the URL cannot be taken
        // for a place marker.
        m_journal << QStringLiteral("navigator.open(") + link.toString() + u')';
    }
    void applyDPCResult(const DPCResult &) override
    {
        m_journal << QStringLiteral("navigator.applyDPCResult");
    }
    void onSwgStatusUpdated() override { m_journal << QStringLiteral("navigator.onSwgStatusUpdated"); }
    QList<NotificationPresenting *> notificationPresenters() override { return presenters; }

private:
    Journal &m_journal;
};

class FakeAuthMenu : public AuthServiceUIMenu
{
public:
    explicit FakeAuthMenu(Journal &journal) : m_journal(journal) {}
    void onAuthErrorRecieved() override { m_journal << QStringLiteral("menu.onAuthErrorRecieved"); }
    void dpcStatusUpdated() override { m_journal << QStringLiteral("menu.dpcStatusUpdated"); }
    void swgStatusUpdated() override { m_journal << QStringLiteral("menu.swgStatusUpdated"); }

private:
    Journal &m_journal;
};

// Records title and category but drops the body: the title Bye with a category of value 3 gives
// notify(Bye,3). Removals leave no trace.
class FakeNotifier : public UserNotificationPosting
{
public:
    explicit FakeNotifier(Journal &journal) : m_journal(journal) {}
    void showNotification(const QString &title, const QString &, QAUINotificationCategory category) override
    {
        m_journal << QStringLiteral("notify(%1,%2)").arg(title).arg(int(category));
    }
    void removeNotifications(QAUINotificationCategory) override {}

private:
    Journal &m_journal;
};

class RecordingDelegate : public AuthServiceUIDelegate
{
public:
    explicit RecordingDelegate(Journal &journal) : m_journal(journal) {}
    // One line per request, so a test can count redraws as well as place them among the other
    // calls.
    void updateStatedUI() override { m_journal << QStringLiteral("redraw"); }

private:
    Journal &m_journal;
};

// No timer runs here: the test plays an idle change by calling the stored callback itself.
class FakeIdleManager : public IdleManagerProtocol
{
public:
    explicit FakeIdleManager(Journal &journal) : m_journal(journal) {}
    bool monitoring = false;
    double timeout = 0;
    OnIdleStateChanged callback;

    bool isMonitoring() const override { return monitoring; }
    // Leaves monitoring unchanged, and stores the timeout even when enabled is false.
    void reconfigure(bool enabled, double idleTimeout) override
    {
        timeout = idleTimeout;
        // arg() writes a double with up to six significant digits and no trailing zeros, so 300.0
        // gives idle.reconfigure(true,300).
        m_journal << QStringLiteral("idle.reconfigure(%1,%2)")
                         .arg(enabled ? u"true"_qs : u"false"_qs)
                         .arg(idleTimeout);
    }
    void setOnIdleStateChanged(OnIdleStateChanged cb) override { callback = std::move(cb); }
    void startMonitoring() override
    {
        monitoring = true;
        m_journal << QStringLiteral("idle.start");
    }
    void stopMonitoring() override
    {
        monitoring = false;
        m_journal << QStringLiteral("idle.stop");
    }

private:
    Journal &m_journal;
};

class RecordingAuthService : public AuthServiceUIProtocol
{
public:
    explicit RecordingAuthService(Journal &journal) : m_journal(journal) {}
    void performLogout(UILogoutReason reason) override
    {
        m_journal << QStringLiteral("auth.performLogout(%1)").arg(int(reason));
    }
    // Leaves no journal line, unlike the method of the same name in FakeAuthDaemon.
    void stopTenantAwareness() override {}

private:
    Journal &m_journal;
};
