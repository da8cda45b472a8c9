/*
 * Replaces the application's daemon link, navigator, launch options, service layer, launch agent
 * and session events in tests. Handing the same journal to several doubles puts their calls into
 * one sequence of short text entries. Tests steer the answers through public fields and run stored
 * callbacks by hand to play a reply that comes later. The session source keeps no journal and
 * emits its signals on demand instead.
 */
#pragma once

#include "app/interfaces/AppDaemonLink.h"
#include "app/interfaces/AppLaunchOptions.h"
#include "app/interfaces/AppNavigatorUIProtocol.h"
#include "app/interfaces/AppServiceLayer.h"
#include "app/LaunchAgentService.h"
#include "platform/session/SessionEventSource.h"

#include <QStringList>

#include <functional>
#include <memory>

// Every double writes what it was asked into one shared journal, so tests can assert order.
using Journal = std::shared_ptr<QStringList>;

// Records what is asked of the daemon link and lets a test decide how and when it replies. The
// connection never completes by itself: the test has to call connectCompletion.
class FakeLink : public AppDaemonLink
{
public:
    // With yes or no, a termination request is answered before the call returns; with never, its
    // callback is put aside in lateTermination.
    enum class Answer { yes, no, never };

    explicit FakeLink(Journal journal) : m_journal(std::move(journal)) {}

    void launchClientXPCConnection(KestrovaAgentType agentType, bool,
                                   std::function<void()> completion) override
    {
        // The agent type is written as its number, so a value of 1 gives "link.connect(1)". The
        // flag is not recorded.
        m_journal->append(QStringLiteral("link.connect(%1)").arg(int(agentType)));
        connectCompletion = std::move(completion);
    }
    void requestDaemonToTerminate(std::function<void(bool)> completion) override
    {
        // Written before the answer is given, so whatever the callback adds to the journal comes
        // after this entry.
        m_journal->append(QStringLiteral("link.requestDaemonToTerminate"));
        if (answer == Answer::yes)
            completion(true);
        else if (answer == Answer::no)
            completion(false);
        else
            lateTermination = std::move(completion);
    }
    bool isLoggedIn() const override { return loggedIn; }
    bool shouldStartTenantAwarenessOnLaunch() const override { return false; }
    void setupAppPath(const QString &) override { m_journal->append(QStringLiteral("link.setupAppPath")); }
    void setupLocale(const QString &locale) override
    {
        // The locale is part of the entry: "de" gives "link.setupLocale(de)".
        m_journal->append(QStringLiteral("link.setupLocale(") + locale + u')');
    }
    void sendAnalytics(const AnalyticsEvent &event) override
    {
        m_journal->append(QStringLiteral("link.analytics(%1)").arg(event.type));
    }
    void setLoginDelegate(const std::shared_ptr<ZQLoginDelegate> &) override
    {
        // Only the call is recorded; the delegate itself is not kept.
        m_journal->append(QStringLiteral("link.setLoginDelegate"));
    }

    // Read anew by each isLoggedIn call, so a test may change it midway.
    bool loggedIn = false;
    Answer answer = Answer::yes;
    // Empty until launchClientXPCConnection has been called, and calling an empty std::function
    // throws. A further connect replaces it.
    std::function<void()> connectCompletion;
    // Filled only by a request made while answer is never; the other answers leave it untouched.
    std::function<void(bool)> lateTermination;

private:
    Journal m_journal;
};

// Turns UI requests into journal entries without showing anything. Only changeAppMode records its
// argument; the flags of setLoggedOutControllerMode and openLastClosedWindow are dropped, so a
// test cannot tell true from false there.
class FakeNavigator : public AppNavigatorUIProtocol
{
public:
    explicit FakeNavigator(Journal journal) : m_journal(std::move(journal)) {}

    void changeAppMode(AppMode mode) override { add(QStringLiteral("nav.changeAppMode(%1)").arg(int(mode))); }
    void setLoggedOutControllerMode(bool) override { add(QStringLiteral("nav.setLoggedOutControllerMode")); }
    void navigateToInitialUIOnLaunch() override { add(QStringLiteral("nav.navigateToInitialUIOnLaunch")); }
    void closeCurrentWindow() override { add(QStringLiteral("nav.closeCurrentWindow")); }
    void selectExitTab() override { add(QStringLiteral("nav.selectExitTab")); }
    void openLastClosedWindow(bool) override { add(QStringLiteral("nav.openLastClosedWindow")); }
    void statisticsConnectionStatusDidChange() override { add(QStringLiteral("nav.statistics")); }
    void settingsVpnStatusChanged() override { add(QStringLiteral("nav.settings")); }
    void applicationWillBecomeActive() override { add(QStringLiteral("nav.willBecomeActive")); }
    void applicationDidResignActive() override { add(QStringLiteral("nav.didResignActive")); }
    // Leaves no entry, and code under test has to get by without state routes.
    AppNavigatorStateRoutes *stateRoutes() override { return nullptr; }

private:
    void add(const QString &entry) { m_journal->append(entry); }
    Journal m_journal;
};

// Keeps the whole text of log and console output, with a separate prefix for each so that a test
// can tell the two apart.
class FakeLaunchOptions : public AppLaunchOptions
{
public:
    explicit FakeLaunchOptions(Journal journal) : m_journal(std::move(journal)) {}

    void writeToCLILog(const QString &text) override { m_journal->append(QStringLiteral("cli.log:") + text); }
    void printToConsole(const QString &text) override
    {
        m_journal->append(QStringLiteral("cli.print:") + text);
    }
    void applyLaunchOptions() override { m_journal->append(QStringLiteral("cli.applyLaunchOptions")); }

private:
    Journal m_journal;
};

// Records service calls without starting anything, and keeps the connection callback so that a
// test can deliver connection states itself.
class FakeServiceLayer : public AppServiceLayer
{
public:
    explicit FakeServiceLayer(Journal journal) : m_journal(std::move(journal)) {}

    bool hasConflictingApps() override
    {
        m_journal->append(QStringLiteral("services.hasConflictingApps"));
        // The hook runs after the entry and before the result is read, so it can set conflicting
        // and still change the answer of this very call.
        if (onConflictCheck)
            onConflictCheck();
        return conflicting;
    }
    void setup() override { m_journal->append(QStringLiteral("services.setup")); }
    void markAppLaunched() override { m_journal->append(QStringLiteral("services.markAppLaunched")); }
    void setOnCurrentConnectionStateUpdated(std::function<void(XQVPNConnectionState)> callback) override
    {
        m_journal->append(QStringLiteral("services.setOnCurrentConnectionStateUpdated"));
        connectionCallback = std::move(callback);
    }
    void startHealthMonitor() override { m_journal->append(QStringLiteral("services.startHealthMonitor")); }
    void startSilentUpdate() override { m_journal->append(QStringLiteral("services.startSilentUpdate")); }
    ServiceLayerStateServices *stateServices() override { return nullptr; }

    bool conflicting = false;
    // Optional. It lets a test act in the middle of the caller's sequence.
    std::function<void()> onConflictCheck;
    // Empty until setOnCurrentConnectionStateUpdated has been called; each further call replaces
    // it.
    std::function<void(XQVPNConnectionState)> connectionCallback;

private:
    Journal m_journal;
};

// Records the two requests and changes no auto-start setting.
class FakeLaunchAgent : public LaunchAgentServiceProtocol
{
public:
    explicit FakeLaunchAgent(Journal journal) : m_journal(std::move(journal)) {}

    void registerLaunchAgent() override { m_journal->append(QStringLiteral("agent.register")); }
    void checkAndEnableAppAutoStartByDefault() override { m_journal->append(QStringLiteral("agent.enable")); }

private:
    Journal m_journal;
};

// A session source a test can fire.
class FakeSessionEvents : public SessionEventSource
{
    Q_OBJECT

public:
    using SessionEventSource::SessionEventSource;

    bool isAvailable() const override { return true; }
    bool isScreenLocked() const override { return false; }

    // Receivers connected directly have finished by the time this returns; queued ones need the
    // event loop to run first.
    void fireSleep() { Q_EMIT systemWillSleep(); }
    void fireWake() { Q_EMIT systemDidWake(); }
    void firePowerOff() { Q_EMIT systemWillPowerOff(); }
};
