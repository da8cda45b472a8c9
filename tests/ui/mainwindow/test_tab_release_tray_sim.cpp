// The main window's tab pages in the tray's real composition against the stand-in daemon: a
// moment after the window closes every page shown in it is deleted while its controller stays;
// what the daemon and the router do meanwhile reaches no deleted widget; opening the window again
// builds the pages from the current state, with the settings page on the tab last shown.

#include "sim/SimTray.h"

#include "platform/localization/Localizer.h"
#include "platform/vpnapi/XQVPNConnectionState.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "states/interfaces/AppMode.h"
#include "states/UINavigationObserver.h"
#include "ui/mainwindow/GeneralViewController.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/mainwindow/locations/LocationsSubController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/router/screens/QuickAccessScreens.h"
#include "ui/settings/SettingsContainerController.h"
#include "ui/settings/SettingsNetworkController.h"
#include "ui/statistics/StatisticsSubController.h"
#include "ui/support/SupportSubController.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QtTest>

using TopTab = appnav::MainWindowTabs::TopTab;
using MenuBar = appnav::MainWindowTabs::MenuBar;

namespace {

// Follows page widgets through closing and reopening the main window, using the controllers that
// the tray's navigator hands out. Visiting the tabs collects a QPointer to each page seen, and
// such a pointer turns null once its widget is destroyed, which is how the tests learn that a page
// is gone. They then act on the controllers or the daemon while no page exists, reopen the window
// and compare what is rebuilt with the model. One signed-in tray serves all the tests, so each has
// to leave the window closed and the connection down for the next.
const QList<TopTab> kTopTabs{TopTab::home, TopTab::networks, TopTab::statistics, TopTab::settings,
                             TopTab::support};
// Visited in this order, so a full round leaves the settings page on protocols. Its length also
// enters the expected page count.
const QList<SettingsMenuTab> kSettingsTabs{SettingsMenuTab::general, SettingsMenuTab::network,
                                           SettingsMenuTab::protocols};

// The daemon shows the statistics tab.
void statisticsShown(QJsonObject &scenario)
{
    // toObject() returns a copy, so the changed object has to be written back. A scenario without
    // a state yields an empty object and gets one holding just this flag.
    QJsonObject state = scenario.value(u"state"_qs).toObject();
    state.insert(u"isStatisticsPageEnabled"_qs, true);
    scenario.insert(u"state"_qs, state);
}

// Makes one entry of the daemon's location list: 1 gives the id "r1" and the name "Released 1",
// which the reopening test looks for.
QJsonObject location(int i)
{
    return {{u"id"_qs, QStringLiteral("r%1").arg(i)},
            {u"name"_qs, QStringLiteral("Released %1").arg(i)},
            {u"isPrivate"_qs, false}};
}

} // namespace

// The helpers reach everything through m_tray and ask the navigator afresh on each call, so they
// work only between initTestCase and cleanupTestCase. Qt Test runs the slots in the order they are
// declared.
class TestTabReleaseTraySim : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

    appnav::AppNavigatorUI &navigator() const { return m_tray->navigator(); }
    QWidget *mainWindow() const { return navigator().generalWindowController()->window(); }
    GeneralViewController *general() const
    {
        // Null if the navigator's controller is of another type; initTestCase checks this once,
        // and the tests then use the result directly.
        return dynamic_cast<GeneralViewController *>(navigator().generalWindowContentController());
    }
    ::MainSubController *home() const
    {
        return dynamic_cast<::MainSubController *>(navigator().mainSubController());
    }
    ::SettingsContainerController *settings() const
    {
        return dynamic_cast<::SettingsContainerController *>(navigator().settingsSubController());
    }
    // The page of the tab the window embeds now.
    QWidget *embeddedPage(TopTab tab) const
    {
        // Null unless the tab is the embedded one, and view() is then not called at all, so asking
        // about another tab cannot touch its page.
        return general()->embeddedTab() == tab ? pageController(tab)->view() : nullptr;
    }
    // Maps a tab to the navigator's controller for it, through the common base type, so that the
    // tests can loop over the tabs. A value outside the enumerators gives null.
    appnav::ContentController *pageController(TopTab tab) const
    {
        switch (tab) {
        case TopTab::home:
            return navigator().mainSubController();
        case TopTab::networks:
            return navigator().locationsSubController();
        case TopTab::statistics:
            return navigator().statisticsSubController();
        case TopTab::settings:
            return navigator().settingsSubController();
        case TopTab::support:
            return navigator().supportSubController();
        }
        return nullptr;
    }

    bool showMainWindow()
    {
        // The return value reports whether the window became visible within the wait; callers must
        // check it before they look at any page.
        navigator().changeAppMode(AppMode::fullApplication);
        return m_tray->waitFor([this] { return mainWindow()->isVisible(); });
    }
    bool closeMainWindow()
    {
        navigator().closeMainWindow();
        return m_tray->waitFor([this] { return !mainWindow()->isVisible(); });
    }
    // Shows each tab once, each settings tab too; returns every page shown.
    QList<QPointer<QWidget>> visitEveryTab()
    {
        QList<QPointer<QWidget>> pages;
        for (const TopTab tab : kTopTabs) {
            // A tab that cannot be selected, or whose page is not visible, adds nothing. It shows
            // up as a shorter list, which is why callers compare the size.
            general()->selectTab(MenuBar::topTab(tab));
            if (QWidget *shown = embeddedPage(tab); shown && shown->isVisible())
                pages << shown;
        }
        // The loop above ends on support, so the settings page has to be embedded again before its
        // own tabs can be visible.
        general()->selectTab(MenuBar::topTab(TopTab::settings));
        for (const SettingsMenuTab tab : kSettingsTabs) {
            settings()->showTab(tab);
            if (QWidget *shown = settings()->embedViewController()->view(); shown && shown->isVisible())
                pages << shown;
        }
        return pages;
    }
    bool released(const QList<QPointer<QWidget>> &pages)
    {
        // Pages go a moment after the window closes, so this polls. An empty list counts as
        // released at once; the result means something only if pages were collected.
        return m_tray->waitFor([&pages] {
            return std::all_of(pages.cbegin(), pages.cend(),
                               [](const QPointer<QWidget> &p) { return p.isNull(); });
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The scenario is altered before the daemon starts, so the statistics tab is there from
        // the first visit on.
        m_tray = std::make_unique<SimTray>(statisticsShown);
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(m_tray->signIn());
        QVERIFY(m_tray->waitFor([this] { return navigator().isGeneralWindowCurrent(); }));
        QVERIFY(m_tray->waitFor([] { return appnav::QuickAccessWindowScreen::isQAUIWindowShown; }));
        bool settled = false;
        // Lets four times the observer's delay pass before hiding the quick access window, so that
        // whatever is scheduled with that delay has already run and cannot interfere afterwards.
        QTimer::singleShot(UINavigationObserver::statusBarWindowDelay * 4, [&settled] { settled = true; });
        QVERIFY(m_tray->waitFor([&settled] { return settled; }));
        navigator().hideQAUI();
        QVERIFY(general());
    }

    void cleanupTestCase() { m_tray.reset(); }

    void closingLetsGoOfEveryPageShown()
    {
        QVERIFY(showMainWindow());
        // Plain addresses, noted before closing and compared afterwards in the same tab order; an
        // equal address shows that the navigator still hands out the same controller.
        QList<appnav::ContentController *> controllers;
        for (const TopTab tab : kTopTabs)
            controllers << pageController(tab);
        const QList<QPointer<QWidget>> pages = visitEveryTab();
        // Five top tabs and three settings tabs make 8: the settings container's page and the page
        // embedded in it count separately.
        QCOMPARE(pages.size(), kTopTabs.size() + kSettingsTabs.size());

        QVERIFY(closeMainWindow());
        QVERIFY(released(pages));
        // The controllers and the window's frame stay.
        for (const TopTab tab : kTopTabs)
            QCOMPARE(pageController(tab), controllers.at(kTopTabs.indexOf(tab)));
        // The frame is the general controller's own view, which stays loaded while the pages
        // inside it go.
        QVERIFY(general()->isViewLoaded());
        QVERIFY(!home()->isViewLoaded());
    }

    void reopeningBuildsThePagesFromTheCurrentState()
    {
        QVERIFY(showMainWindow());
        const QList<QPointer<QWidget>> pages = visitEveryTab();
        // Both choices differ from what would otherwise be found: the round ended on protocols,
        // and the window is closed on networks although it must reopen on home.
        settings()->showTab(SettingsMenuTab::network);
        general()->selectTab(MenuBar::topTab(TopTab::networks));
        QVERIFY(closeMainWindow());
        QVERIFY(released(pages));

        // While closed: a connect through the home tab, a new list of locations, another language.
        home()->connectTap(QVariant());
        QVERIFY(m_tray->waitFor(
            [this] { return m_tray->model().connectionState() == XQVPNConnectionState::connected; }));
        QVERIFY(m_tray->setState(
            {{u"networks"_qs, QJsonObject{{u"networks"_qs, QJsonArray{location(1), location(2)}},
                                          {u"favoriteNetworkIds"_qs, QJsonArray()}}}}));
        // The list reaches the model some time after the daemon accepts it. Each level is tested
        // before it is used, because locations and networks may both be absent.
        QVERIFY(m_tray->waitFor([this] {
            const auto locations = m_tray->model().locations();
            return locations && locations->networks() && locations->networks()->size() == 2;
        }));
        linguaset::Localizer &localizer = linguaset::Localizer::shared();
        localizer.changeLocale(linguaset::AppLocale::fr);
        // None of the three changes may have built the home page again; otherwise the checks below
        // would look at a page updated in place and not at a new one.
        QVERIFY(!home()->isViewLoaded());

        // The window opens on home, as always; the settings page on the tab last shown.
        QVERIFY(showMainWindow());
        QCOMPARE(general()->embeddedTab(), std::optional<TopTab>(TopTab::home));
        QVERIFY(home()->homeView());
        // The button offers to disconnect because the connection came up while no page existed to
        // hear of it.
        QCOMPARE(home()->homeView()->connectButton()->currentState(), ConnectButtonStates::disconnect);

        general()->selectTab(MenuBar::topTab(TopTab::settings));
        QCOMPARE(settings()->tabType(), std::optional<SettingsMenuTab>(SettingsMenuTab::network));
        QVERIFY(settings()->embedViewController());
        // The cast brings both pointers to the same base type, which QCOMPARE needs.
        QCOMPARE(settings()->embedViewController(), static_cast<appnav::SettingsContainerSubController *>(
                                                        navigator().settingsNetworkSubController()));
        QVERIFY(settings()->embedViewController()->view()->isVisible());
        // The localizer is still set to French here, so a title kept from the earlier page would
        // differ.
        QCOMPARE(settings()->settingsTitleField()->text(), localizer.text(LocalizationKey::settingsTitle));

        general()->selectTab(MenuBar::topTab(TopTab::networks));
        auto *locations = dynamic_cast<::LocationsSubController *>(navigator().locationsSubController());
        QVERIFY(locations->pageView() && locations->pageView()->isVisible());
        QStringList names;
        // Header rows carry no location and are skipped. The comparison that follows also fixes
        // the order of the names.
        for (int row = 0; row < locations->networksModel().rowCount(); ++row) {
            if (!locations->networksModel().isHeader(row))
                names << locations->networksModel().item(row)->name;
        }
        QCOMPARE(names, (QStringList{u"Released 1"_qs, u"Released 2"_qs}));

        general()->selectTab(MenuBar::topTab(TopTab::support));
        auto *support = dynamic_cast<::SupportSubController *>(navigator().supportSubController());
        QCOMPARE(support->supportTitleField()->text(), localizer.text(135));

        // The localizer and the tray are shared with the next test, which expects English and
        // starts its own connection from the disconnected state.
        localizer.changeLocale(linguaset::AppLocale::en);
        home()->performIntentionalDisconnect();
        QVERIFY(m_tray->waitFor(
            [this] { return m_tray->model().connectionState() == XQVPNConnectionState::disconnected; }));
        QVERIFY(closeMainWindow());
    }

    // Whatever reaches the tabs while their pages are gone finds no deleted widget (the sanitized
    // build tells); the pages come back whole.
    void daemonAndRouterReachNoDeletedPage()
    {
        QVERIFY(showMainWindow());
        const QList<QPointer<QWidget>> pages = visitEveryTab();
        QVERIFY(closeMainWindow());
        QVERIFY(released(pages));

        // Each event carries the state changes that go with it. The waits show how the model reads
        // the numbers: 2 as connected and, further down, 0 as disconnected.
        QVERIFY(m_tray->sendEvent(u"vpnStatusUpdates"_qs, u"onConnectingToVPN"_qs,
                                  {{u"intentional"_qs, true}}, {{u"connectionState"_qs, 1}}));
        QVERIFY(m_tray->sendEvent(u"vpnStatusUpdates"_qs, u"onConnectedToVPN"_qs, {},
                                  {{u"connectionState"_qs, 2}, {u"isConnectedToVPN"_qs, true}}));
        QVERIFY(m_tray->waitFor(
            [this] { return m_tray->model().connectionState() == XQVPNConnectionState::connected; }));
        QVERIFY(m_tray->sendEvent(u"settings"_qs, u"onUpdated"_qs, {},
                                  {{u"hasStandaloneTrustedNetworkPolicy"_qs, true}}));
        // Waiting between the two changes makes the model go through both. It ends with the flag
        // on, so the later round finds the statistics tab again.
        QVERIFY(m_tray->setState({{u"isStatisticsPageEnabled"_qs, false}}));
        QVERIFY(m_tray->waitFor([this] { return !m_tray->model().isStatisticsPageEnabled(); }));
        QVERIFY(m_tray->setState({{u"isStatisticsPageEnabled"_qs, true}}));
        QVERIFY(m_tray->waitFor([this] { return m_tray->model().isStatisticsPageEnabled(); }));
        linguaset::Localizer::shared().changeLocale(linguaset::AppLocale::de);
        linguaset::Localizer::shared().changeLocale(linguaset::AppLocale::en);
        // These calls have no checks of their own; getting through them without a page is the
        // test. What is switched on is switched off again, so the rebuilt pages start without the
        // error view or the forced update.
        navigator().openHomeController();
        home()->showErrorView(u"Title"_qs, u"Description"_qs);
        home()->enableForceUpdateUI();
        home()->disableForceUpdateUI();
        home()->onSwgStatusUpdated();
        home()->hideErrorView();
        navigator().locationsSubController()->enableForceUpdateUI();
        navigator().locationsSubController()->disableForceUpdateUI();
        navigator().settingsSubController()->vpnStatusChanged();
        dynamic_cast<::StatisticsSubController *>(navigator().statisticsSubController())->updateActivation();
        dynamic_cast<::SupportSubController *>(navigator().supportSubController())->updateSettings();
        QVERIFY(m_tray->sendEvent(u"vpnStatusUpdates"_qs, u"onDisconnectedFromVPN"_qs,
                                  {{u"intentional"_qs, true}, {u"triggeredByUser"_qs, true}},
                                  {{u"connectionState"_qs, 0}, {u"isConnectedToVPN"_qs, false}}));
        QVERIFY(m_tray->waitFor(
            [this] { return m_tray->model().connectionState() == XQVPNConnectionState::disconnected; }));
        for (const QPointer<QWidget> &gone : pages)
            QVERIFY(gone.isNull());

        QVERIFY(showMainWindow());
        const QList<QPointer<QWidget>> again = visitEveryTab();
        // The same number of pages as before shows that no tab was lost to the calls made in
        // between.
        QCOMPARE(again.size(), pages.size());
        QCOMPARE(home()->homeView()->connectButton()->currentState(), ConnectButtonStates::connect);
        QVERIFY(closeMainWindow());
        // The pages built the second time must be let go as well, not just the first set.
        QVERIFY(released(again));
    }
};

// Creates the application object before the test object. The generated moc code is included below
// it because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestTabReleaseTraySim)
#include "test_tab_release_tray_sim.moc"
