/*
 * Test doubles for the router's daemon link, services, sign-in service, tabs and navigator. The
 * test sets public fields to choose the answers, and the calls that are recorded go as text into a
 * shared CallLog, so their order can be checked across doubles. The doubles keep a reference to
 * that log, which must outlive them. RecordingNavigator owns the home and locations tabs and hands
 * them to the code under test. ManualQueue is separate from the log: it holds posted work until
 * the test drains it, so the state before and after that work can be checked.
 */
#pragma once

#include "app/routing/RouterEnvironment.h"
#include "ui/router/AppNavigatorUIProtocol.h"

#include <QStringList>

#include <functional>
#include <memory>

// Shared record of calls, in order, across doubles.
struct CallLog
{
    QStringList calls;
    void add(const QString &call) { calls << call; }
    // Matches whole entries, arguments included: after stopUpdate true is logged, counting
    // stopUpdate gives 0.
    int count(const QString &call) const { return int(calls.count(call)); }
};

class FakeRouterLink : public RouterDaemonLink
{
public:
    explicit FakeRouterLink(CallLog &log) : m_log(log) {}

    XQVPNConnectionState state = XQVPNConnectionState::disconnected;
    std::optional<ZQNetworkItem> current;
    // Null until the test supplies a model, so networks() returns null by default.
    std::shared_ptr<ZQNetworksModel> networkList;
    bool loggedIn = false;
    bool silentUpdate = false;
    // This and securityNotifications start as true, unlike the other flags, so a test of the
    // disabled case has to turn them off.
    bool wifiSecurity = true;
    bool securityNotifications = true;
    QList<AnalyticsEvent> analytics;

    XQVPNConnectionState connectionState() const override { return state; }
    std::optional<ZQNetworkItem> currentNetwork() const override { return current; }
    void setCurrentNetwork(const ZQNetworkItem &network) override
    {
        // Feeds back into currentNetwork(), so code that sets a network and then reads it sees the
        // new one. The log gets only the id.
        current = network;
        m_log.add(QStringLiteral("setCurrentNetwork ") + network.id);
    }
    // Logs the request but neither keeps the configuration nor changes state; a test that needs a
    // new connection state sets it itself.
    void connectToAnotherLocation(const XQVPNConfig &) override
    {
        m_log.add(QStringLiteral("connectToAnotherLocation"));
    }
    std::shared_ptr<ZQNetworksModel> networks() const override { return networkList; }
    bool isLoggedIn() const override { return loggedIn; }
    bool isSilentUpdateAvailable() const override { return silentUpdate; }
    bool isWiFiSecurityEnabled() const override { return wifiSecurity; }
    bool showsSecurityNotifications() const override { return securityNotifications; }
    // Kept out of the CallLog, so events do not disturb checks on the order of the other calls.
    void sendAnalytics(const AnalyticsEvent &event) override { analytics << event; }

private:
    CallLog &m_log;
};

class RecordingServices : public RouterServices
{
public:
    explicit RecordingServices(CallLog &log) : m_log(log) {}
    void requestUpdateApproval() override { m_log.add(QStringLiteral("requestUpdateApproval")); }
    void grantUpdateApproval() override { m_log.add(QStringLiteral("grantUpdateApproval")); }
    void startSilentUpdateFlow() override { m_log.add(QStringLiteral("startSilentUpdateFlow")); }
    void startImmediatelyUpdate() override { m_log.add(QStringLiteral("startImmediatelyUpdate")); }
    // The flag is part of the entry, as in stopUpdate true, so keeping and deleting the download
    // can be told apart.
    void stopUpdate(bool deleteDownload) override
    {
        m_log.add(QStringLiteral("stopUpdate ") +
                  (deleteDownload ? QStringLiteral("true") : QStringLiteral("false")));
    }
    void resetFromErrorStateIfNeeded() override { m_log.add(QStringLiteral("resetFromErrorStateIfNeeded")); }
    // The answer is fixed at false; a test can check that the question was asked but cannot play a
    // found version through this double.
    bool checkForNewVersion() override
    {
        m_log.add(QStringLiteral("checkForNewVersion"));
        return false;
    }
    void checkAndApplyForcedUpdateIfNeeded() override
    {
        m_log.add(QStringLiteral("checkAndApplyForcedUpdateIfNeeded"));
    }
    void reloadLastUsedLocations() override { m_log.add(QStringLiteral("reloadLastUsedLocations")); }

private:
    CallLog &m_log;
};

class RecordingAuth : public RouterAuthService
{
public:
    explicit RecordingAuth(CallLog &log) : m_log(log) {}
    void showDPCCheckFailed(const QString &title, const QString &message) override
    {
        // A slash separates the two texts: title A and message B give showDPCCheckFailed A/B.
        m_log.add(QStringLiteral("showDPCCheckFailed ") + title + u'/' + message);
    }
    void performLogout(UILogoutReason reason) override
    {
        // The reason is logged as its enum number, so reordering UILogoutReason would change the
        // expected text in tests.
        m_log.add(QStringLiteral("performLogout ") + QString::number(int(reason)));
    }
    void onSWGStatusChanged() override { m_log.add(QStringLiteral("onSWGStatusChanged")); }

private:
    CallLog &m_log;
};

// Entries start with home. because the locations tab has methods of the same names and writes to
// the same log.
class RecordingHomeTab : public appnav::HomeTabScreen
{
public:
    explicit RecordingHomeTab(CallLog &log) : m_log(log) {}
    // Set by the test alone; updateStatusViewUIOnLoaded() does not turn it on.
    bool networkViewLoaded = false;

    void windowShown() override { m_log.add(QStringLiteral("home.windowShown")); }
    void connectTap(const QVariant &) override { m_log.add(QStringLiteral("home.connectTap")); }
    void performIntentionalDisconnect() override
    {
        m_log.add(QStringLiteral("home.performIntentionalDisconnect"));
    }
    void updateNetwork(const ZQNetworkItem &network) override
    {
        m_log.add(QStringLiteral("home.updateNetwork ") + network.id);
    }
    // Only the fact of the update is logged, not the model, so a test that cares about the
    // contents has to check them elsewhere.
    void networksListUpdated(const ZQNetworksModel &) override
    {
        m_log.add(QStringLiteral("home.networksListUpdated"));
    }
    bool hasNetworkView() const override { return networkViewLoaded; }
    void updateStatusViewUIOnLoaded() override
    {
        m_log.add(QStringLiteral("home.updateStatusViewUIOnLoaded"));
    }
    void onDisconnectedFromVPN(bool a, bool b) override
    {
        // arg() writes a bool as a number, so true and false give home.onDisconnectedFromVPN 1 0,
        // not the words that stopUpdate uses.
        m_log.add(QStringLiteral("home.onDisconnectedFromVPN %1 %2").arg(a).arg(b));
    }
    void showErrorView(const QString &title, const QString &description) override
    {
        // Title and description are joined by a bar here, while showDPCCheckFailed uses a slash;
        // expected strings must match each form.
        m_log.add(QStringLiteral("home.showErrorView ") + title + u'|' + description);
    }
    void hideErrorView() override { m_log.add(QStringLiteral("home.hideErrorView")); }
    void hideAlwaysOnReconnect() override { m_log.add(QStringLiteral("home.hideAlwaysOnReconnect")); }
    void showDaemonConnectingMessage() override
    {
        m_log.add(QStringLiteral("home.showDaemonConnectingMessage"));
    }
    void showDaemonConnectionFailedMessage() override
    {
        m_log.add(QStringLiteral("home.showDaemonConnectionFailedMessage"));
    }
    void showUpdateAvailableNotification() override
    {
        m_log.add(QStringLiteral("home.showUpdateAvailableNotification"));
    }
    void enableForceUpdateUI() override { m_log.add(QStringLiteral("home.enableForceUpdateUI")); }
    void disableForceUpdateUI() override { m_log.add(QStringLiteral("home.disableForceUpdateUI")); }
    void routeToUpdate() override { m_log.add(QStringLiteral("home.routeToUpdate")); }

private:
    CallLog &m_log;
};

// Shares method names with the home tab, so the locations. prefix shows which tab was told. A list
// update sent to both gives two separate entries, in the order the calls came.
class RecordingLocationsTab : public appnav::LocationsTabScreen
{
public:
    explicit RecordingLocationsTab(CallLog &log) : m_log(log) {}
    void networksListUpdated(const ZQNetworksModel &) override
    {
        m_log.add(QStringLiteral("locations.networksListUpdated"));
    }
    void enableForceUpdateUI() override { m_log.add(QStringLiteral("locations.enableForceUpdateUI")); }
    void disableForceUpdateUI() override { m_log.add(QStringLiteral("locations.disableForceUpdateUI")); }

private:
    CallLog &m_log;
};

// A window router that records the operations the router operations call.
class RecordingNavigator : public appnav::AppNavigatorUIProtocol
{
public:
    // The tabs take the parameter log rather than m_log, because m_log is declared last and is not
    // yet bound when they are built.
    explicit RecordingNavigator(CallLog &log) : home(log), locations(log), m_log(log) {}

    RecordingHomeTab home;
    RecordingLocationsTab locations;
    // Changed only by the test: opening or closing windows through this double does not affect
    // isGeneralWindowCurrent().
    bool generalCurrent = false;

    // Returns null, as do the other getters apart from the home and locations ones, so callers
    // under test run as if those windows and screens did not exist.
    appnav::FullUIBaseWindowController *generalWindowController() const override { return nullptr; }
    appnav::FullUIBaseWindowController *currentWindowController() const override { return nullptr; }
    appnav::FullUIBaseWindowController *authWindowController() const override { return nullptr; }
    appnav::FullUIBaseWindowController *fullUITenantAwarenessWindowController() const override
    {
        return nullptr;
    }
    appnav::HomeTabScreen *mainSubController() const override
    {
        // The getter is const but has to give out a mutable screen, hence the cast; it is valid as
        // long as the navigator itself is not a const object. The pointer refers to a member, so
        // it must not be deleted or used after the navigator is gone.
        return const_cast<RecordingHomeTab *>(&home);
    }
    appnav::LocationsTabScreen *locationsSubController() const override
    {
        return const_cast<RecordingLocationsTab *>(&locations);
    }
    appnav::SettingsContainerController *settingsSubController() const override { return nullptr; }
    appnav::SupportTabScreen *supportSubController() const override { return nullptr; }
    appnav::StatisticsTabScreen *statisticsSubController() const override { return nullptr; }
    appnav::MainWindowScreen *generalWindowContentController() const override { return nullptr; }
    appnav::TenantAwarenessHomeScreen *tenantAwarenessController() const override { return nullptr; }
    appnav::SettingsGeneralController *settingsGeneralSubController() const override { return nullptr; }
    appnav::SettingsNetworkController *settingsNetworkSubController() const override { return nullptr; }
    appnav::SettingsProtocolController *settingsProtocolSubController() const override { return nullptr; }
    appnav::QuickAccessWindowScreen *generalQAUIWindowViewController() const override { return nullptr; }
    appnav::QAUISignOutController *qaUISignOutController() const override { return nullptr; }
    bool isGeneralWindowCurrent() const override { return generalCurrent; }
    // Reports signIn whatever is passed to setAuthWindowAppearance(), which discards its argument.
    appnav::AuthWindowAppearance authWindowAppearance() const override
    {
        return appnav::AuthWindowAppearance::signIn;
    }
    void setAuthWindowAppearance(appnav::AuthWindowAppearance) override {}
    // Operations with an empty body leave no entry, so a test cannot tell from the log whether
    // they were called.
    void skipOnBoardingScreen() override {}
    void openAuthWindow(bool) override {}
    // The function passed in is dropped without being run, so whatever the caller expects to
    // happen after the refresh does not happen here.
    void recoverWithForcedRefresh(std::function<void()>) override {}
    void resetSSOReLogin() override {}
    void closeAuthWindow() override {}
    void openMainWindow() override {}
    void closeMainWindow() override {}
    void openHomeController() override { m_log.add(QStringLiteral("nav.openHomeController")); }
    void openSettingsController() override {}
    void openSupportController() override {}
    void openExternalLink(const QUrl &) override {}
    void openModalWindow(appnav::ModalViewControllerType) override {}
    void openLastClosedWindow(bool) override {}
    void hideModalWindow() override {}
    void changeAppMode(AppMode mode) override
    {
        // The mode appears as its enum number: a mode of value 1 gives nav.changeAppMode 1.
        m_log.add(QStringLiteral("nav.changeAppMode %1").arg(int(mode)));
    }
    void moveApplicationWindowToForeground() override {}
    void hideQAUI() override {}
    void hideFullUI() override {}
    void closeCurrentWindow() override {}
    void navigateOnLogout() override {}
    // The false is fixed and the call is not logged, unlike in FakeAuthNavigator, where the test
    // chooses the answer.
    bool navigateToLoginControllerIfNeeded() override { return false; }
    void navigateToInitialUIOnLaunch() override {}
    void navigateToMainWindowIfNeeded() override {}
    void setLoggedOutControllerMode(bool state) override
    {
        // The bool is written as 1 or 0, so true gives nav.setLoggedOutControllerMode 1.
        m_log.add(QStringLiteral("nav.setLoggedOutControllerMode %1").arg(state));
    }
    void updateStatedUI() override {}

private:
    CallLog &m_log;
};

// Main-thread work queued by handlers; a test runs it when it wants.
struct ManualQueue
{
    QList<std::function<void()>> pending;
    // The returned function captures this, so the queue must stay at the same address and outlive
    // every copy of it.
    std::function<void(std::function<void()>)> poster()
    {
        return [this](std::function<void()> work) { pending << std::move(work); };
    }
    // Runs work in the order it was posted, including work that a task adds while running. A task
    // that always posts itself again would keep this loop from ending.
    void drain()
    {
        // Each task is taken off the list before it runs, so it can post more work or even call
        // drain() without being run twice.
        while (!pending.isEmpty())
            pending.takeFirst()();
    }
};
