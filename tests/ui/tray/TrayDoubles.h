/*
 * Gives tests of the tray menus substitutes for the objects around them, and turns the calls those
 * receive into plain strings. The recording doubles write to one CallLog that the test owns and
 * passes in by reference, so the order of calls across different objects can be checked; the log
 * has to outlive them. Input goes the other way: a test fills the fields of FakeDataSource, often
 * with items from location(), and the code under test reads them through the interface. Nothing
 * here navigates, connects or opens a window.
 */
#pragma once

#include "ui/router/AppNavigatorUIProtocol.h"
#include "ui/tray/MenuService.h"

#include <QStringList>

#include <functional>
#include <memory>

// One record of calls, in order, across the doubles.
struct CallLog
{
    // Repeated calls are kept as separate entries, so a call made twice by mistake shows up.
    QStringList calls;
    void add(const QString &call) { calls << call; }
    // Matches whole entries only: "router.connectTo" does not count "router.connectTo de1". For
    // entries that carry an argument, give the full text or use starting(). The cast narrows Qt's
    // size type to int.
    int count(const QString &call) const { return int(calls.count(call)); }
    // Returns the matching entries in the order they were logged. A prefix such as "router." or
    // "nav." picks out the calls of one double.
    QStringList starting(const QString &prefix) const
    {
        QStringList found;
        for (const QString &call : calls) {
            if (call.startsWith(prefix))
                found << call;
        }
        return found;
    }
};

// A menu controller that records every event as "<name>.<event>".
class RecordingMenuController : public MenuControllerProtocol
{
public:
    // The name keeps several controllers apart in a shared log: one named "full" logs
    // "full.onLoggedIn".
    RecordingMenuController(QString name, CallLog &log) : m_name(std::move(name)), m_log(log) {}

    // Source and delegate are borrowed pointers, null until set and never deleted here. Setting
    // them is not logged; a test reads them back through the getters.
    MenuControllerDataSource *dataSource() const override { return m_source; }
    void setDataSource(MenuControllerDataSource *source) override { m_source = source; }
    MenuControllerDelegate *delegate() const override { return m_delegate; }
    void setDelegate(MenuControllerDelegate *delegate) override { m_delegate = delegate; }
    void openStatusBarWindow() override { add(QStringLiteral("openStatusBarWindow")); }
    void didClickStatusItem() override { add(QStringLiteral("didClickStatusItem")); }
    void onLoggedIn() override { add(QStringLiteral("onLoggedIn")); }
    void onLoggedOut() override { add(QStringLiteral("onLoggedOut")); }
    void setUpgradeState() override { add(QStringLiteral("setUpgradeState")); }
    // Only the address goes into the log, so a change in another field of the info cannot be seen
    // there.
    void updateIPAddress(const ZQPublicIPInfo &info) override
    {
        add(QStringLiteral("updateIPAddress ") + info.ipAddress);
    }
    void updateAppMode() override { add(QStringLiteral("updateAppMode")); }
    void deselectAllQAUINetworkGroupsView() override
    {
        add(QStringLiteral("deselectAllQAUINetworkGroupsView"));
    }
    void onExtendedAuthSucceed() override { add(QStringLiteral("onExtendedAuthSucceed")); }
    void onAuthErrorRecieved() override { add(QStringLiteral("onAuthErrorRecieved")); }

private:
    // Every event passes through here, which keeps the "name.event" form the same for all of them.
    void add(const QString &event) { m_log.add(m_name + QLatin1Char('.') + event); }

    QString m_name;
    CallLog &m_log;
    MenuControllerDataSource *m_source = nullptr;
    MenuControllerDelegate *m_delegate = nullptr;
};

// Logs what a menu asks of the router under the fixed prefix "router.", and holds on to the
// observers it is given.
class RecordingMenuRouter : public MenuRouter
{
public:
    explicit RecordingMenuRouter(CallLog &log) : m_log(log) {}
    void connectTo(const ZQNetworkItem &location) override
    {
        m_log.add(QStringLiteral("router.connectTo ") + location.id);
    }
    void routeToUpdate() override { m_log.add(QStringLiteral("router.routeToUpdate")); }
    // A null sender is accepted and leaves the entry ending in a space, the same text as for a
    // sender without an object name.
    void connectTap(QObject *sender) override
    {
        m_log.add(QStringLiteral("router.connectTap ") + (sender ? sender->objectName() : QString()));
    }
    void addAppModeChangeObserver(std::function<void()> observer) override
    {
        // The observer is stored and not called. A test plays a change of mode by calling the
        // stored functions itself, while whatever they capture is still alive.
        observers << std::move(observer);
    }

    QList<std::function<void()>> observers;

private:
    CallLog &m_log;
};

// A window router that records what the menus ask of it.
class RecordingNavigator : public appnav::AppNavigatorUIProtocol
{
public:
    explicit RecordingNavigator(CallLog &log) : m_log(log) {}

    // Borrowed and null by default. A test points it at its own screen, which
    // generalQAUIWindowViewController() then hands out.
    appnav::QuickAccessWindowScreen *quickAccess = nullptr;

    // Apart from generalQAUIWindowViewController(), the controller getters return null, so code
    // run against this double must cope without those windows and tabs.
    appnav::FullUIBaseWindowController *generalWindowController() const override { return nullptr; }
    appnav::FullUIBaseWindowController *currentWindowController() const override { return nullptr; }
    appnav::FullUIBaseWindowController *authWindowController() const override { return nullptr; }
    appnav::FullUIBaseWindowController *fullUITenantAwarenessWindowController() const override
    {
        return nullptr;
    }
    appnav::HomeTabScreen *mainSubController() const override { return nullptr; }
    appnav::LocationsTabScreen *locationsSubController() const override { return nullptr; }
    appnav::SettingsContainerController *settingsSubController() const override { return nullptr; }
    appnav::SupportTabScreen *supportSubController() const override { return nullptr; }
    appnav::StatisticsTabScreen *statisticsSubController() const override { return nullptr; }
    appnav::MainWindowScreen *generalWindowContentController() const override { return nullptr; }
    appnav::TenantAwarenessHomeScreen *tenantAwarenessController() const override { return nullptr; }
    appnav::SettingsGeneralController *settingsGeneralSubController() const override { return nullptr; }
    appnav::SettingsNetworkController *settingsNetworkSubController() const override { return nullptr; }
    appnav::SettingsProtocolController *settingsProtocolSubController() const override { return nullptr; }
    appnav::QuickAccessWindowScreen *generalQAUIWindowViewController() const override { return quickAccess; }
    appnav::QAUISignOutController *qaUISignOutController() const override { return nullptr; }
    bool isGeneralWindowCurrent() const override { return false; }
    appnav::AuthWindowAppearance authWindowAppearance() const override
    {
        return appnav::AuthWindowAppearance::signIn;
    }
    // Overrides with an empty body leave no entry, so the log cannot show that they were called.
    // The appearance given here is not stored either: the getter goes on returning signIn.
    void setAuthWindowAppearance(appnav::AuthWindowAppearance) override {}
    void skipOnBoardingScreen() override {}
    // The flag is written as a number: true gives "nav.openAuthWindow 1", false gives
    // "nav.openAuthWindow 0".
    void openAuthWindow(bool sso) override { m_log.add(QStringLiteral("nav.openAuthWindow %1").arg(sso)); }
    // The callback is dropped without being run, so nothing that waits for it will happen in a
    // test.
    void recoverWithForcedRefresh(std::function<void()>) override {}
    void resetSSOReLogin() override {}
    void closeAuthWindow() override {}
    void openMainWindow() override {}
    void closeMainWindow() override {}
    void openHomeController() override {}
    void openSettingsController() override { m_log.add(QStringLiteral("nav.openSettingsController")); }
    void openSupportController() override { m_log.add(QStringLiteral("nav.openSupportController")); }
    void openExternalLink(const QUrl &) override {}
    void openModalWindow(appnav::ModalViewControllerType) override {}
    void openLastClosedWindow(bool) override {}
    void hideModalWindow() override {}
    void changeAppMode(AppMode mode) override
    {
        // Tests for userAgent only; any other mode is logged as fullApplication.
        m_log.add(mode == AppMode::userAgent ? QStringLiteral("nav.changeAppMode userAgent")
                                             : QStringLiteral("nav.changeAppMode fullApplication"));
    }
    void moveApplicationWindowToForeground() override {}
    void hideQAUI() override { m_log.add(QStringLiteral("nav.hideQAUI")); }
    void hideFullUI() override { m_log.add(QStringLiteral("nav.hideFullUI")); }
    void closeCurrentWindow() override {}
    void navigateOnLogout() override {}
    bool navigateToLoginControllerIfNeeded() override { return false; }
    void navigateToInitialUIOnLaunch() override {}
    void navigateToMainWindowIfNeeded() override {}
    void setLoggedOutControllerMode(bool) override {}
    void updateStatedUI() override {}

private:
    CallLog &m_log;
};

// A data source with plain fields.
struct FakeDataSource : MenuControllerDataSource
{
    // The defaults describe an ordinary session in user-agent mode: disconnecting allowed, no
    // forced upgrade, no current network and empty lists. A test sets only what it cares about.
    bool userAgent = true;
    bool disconnectEnabled = true;
    bool forcedUpgrade = false;
    bool tenantAwareness = false;
    std::optional<ZQNetworkItem> current;
    QList<ZQNetworkItem> publicList, privateList, favorites, lastUsed;

    // The getters read the fields on each call, so a change shows at the next query. Lists are
    // returned by value, and one already handed out does not change with the field.
    bool isAppInUserAgentMode() const override { return userAgent; }
    bool isDisconnectEnabled() const override { return disconnectEnabled; }
    bool isInForcedUpgradeState() const override { return forcedUpgrade; }
    bool shouldStartTenantAwarenessOnLaunch() const override { return tenantAwareness; }
    std::optional<ZQNetworkItem> currentNetwork() const override { return current; }
    QList<ZQNetworkItem> publicLocations() const override { return publicList; }
    QList<ZQNetworkItem> privateLocations() const override { return privateList; }
    QList<ZQNetworkItem> favoriteLocations() const override { return favorites; }
    QList<ZQNetworkItem> lastUsedLocations() const override { return lastUsed; }
};

// A delegate that records the user's choices.
struct RecordingDelegate : MenuControllerDelegate
{
    CallLog &log;
    // Holds a reference to the test's log, so its entries fall in line with those of the other
    // doubles. They carry no prefix, which sets them apart from "router." and "nav." entries.
    explicit RecordingDelegate(CallLog &l) : log(l) {}
    void locationSelected(const ZQNetworkItem &location) override
    {
        // The id alone identifies the choice; the name and flags of the item are not logged.
        log.add(QStringLiteral("locationSelected ") + location.id);
    }
    void quitTapped(QObject *s) override { log.add(QStringLiteral("quitTapped ") + name(s)); }
    void signOutTapped(QObject *s) override { log.add(QStringLiteral("signOutTapped ") + name(s)); }
    void minimizeTapped(QObject *s) override { log.add(QStringLiteral("minimizeTapped ") + name(s)); }
    void showApplicationTapped(QObject *s) override
    {
        log.add(QStringLiteral("showApplicationTapped ") + name(s));
    }
    void signInTapped(QObject *s) override { log.add(QStringLiteral("signInTapped ") + name(s)); }
    void supportTapped(QObject *s) override { log.add(QStringLiteral("supportTapped ") + name(s)); }
    void settingsTapped(QObject *s) override { log.add(QStringLiteral("settingsTapped ") + name(s)); }
    void connectTapped(QObject *s) override { log.add(QStringLiteral("connectTapped ") + name(s)); }
    // Gives "-" for a null sender, so "quitTapped -" differs from the entry of a sender that
    // merely has no object name, which ends in a space.
    static QString name(QObject *s) { return s ? s->objectName() : QStringLiteral("-"); }
};

// Builds an item from its id: location("de1") has the id "de1" and the name "Location de1", so
// different ids also give different names. Fields not set here keep the defaults of ZQNetworkItem.
// It is inline because a header function included by several sources would otherwise be defined
// more than once.
inline ZQNetworkItem location(const QString &id, bool isPrivate = false, bool automatic = false)
{
    ZQNetworkItem item;
    item.id = id;
    item.name = QStringLiteral("Location ") + id;
    item.isPrivate = isPrivate;
    item.isAutomatic = automatic;
    return item;
}
