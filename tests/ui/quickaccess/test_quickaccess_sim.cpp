// The quick-access window against the real stand-in daemon (kestrovad-sim --control): signed in
// by token, the panel shows the signed-in stack with both group rows, a group opens its submenu
// of the daemon's locations, and a location chosen there connects to it.

#include "QuickAccessDoubles.h"
#include "sim/SimLink.h"
#include "sim/SimSteps.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "shared/Clock.h"
#include "shared/Scheduler.h"
#include "ui/quickaccess/QAUILoggedInViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUINetworkGroupsView.h"
#include "ui/quickaccess/QAUINetworksSubViewController.h"
#include "ui/quickaccess/QAUINetworksWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/quickaccess/QAUIRowListModel.h"
#include "ui/quickaccess/QAUIRowTableView.h"
#include "ui/quickaccess/QAUIServiceView.h"

#include <QtTest>

namespace {

// The menu service's part in this test: the daemon's lists, and a choice connects as the home
// tab does once the router hands it the location.
struct LinkMenu : MenuControllerDataSource, MenuControllerDelegate
{
    // Held by reference, so the model must outlive this menu; the test declares the model first.
    DaemonModel &model;
    // Ids in the order chosen. The test compares the whole list, so a choice reported twice would
    // fail it.
    QStringList chosen;
    explicit LinkMenu(DaemonModel &m) : model(m) {}

    // Reads the model afresh at each call, so the lists follow what the daemon last reported.
    // Until locations have arrived the pointer is null and the answer is an empty list.
    QList<ZQNetworkItem> list(bool isPrivate) const
    {
        const auto networks = model.locations();
        if (!networks)
            return {};
        return isPrivate ? networks->privateNetworks() : networks->publicNetworks();
    }
    // These four answers are fixed; the current network and the public and private lists come from
    // the model.
    bool isAppInUserAgentMode() const override { return true; }
    bool isDisconnectEnabled() const override { return true; }
    bool isInForcedUpgradeState() const override { return false; }
    bool shouldStartTenantAwarenessOnLaunch() const override { return false; }
    std::optional<ZQNetworkItem> currentNetwork() const override { return model.currentLocation(); }
    QList<ZQNetworkItem> publicLocations() const override { return list(false); }
    QList<ZQNetworkItem> privateLocations() const override { return list(true); }
    QList<ZQNetworkItem> favoriteLocations() const override { return {}; }
    QList<ZQNetworkItem> lastUsedLocations() const override { return {}; }

    void locationSelected(const ZQNetworkItem &location) override
    {
        chosen << location.id;
        // Makes the location current before asking for the connection, the order the placement
        // test uses too.
        KestrovaXPC::setCurrentNetwork(location);
        // A location without a configuration is still recorded and made current, but no connection
        // is requested for it.
        if (location.vpnConfig)
            KestrovaXPC::manualConnect(*location.vpnConfig);
    }
    void quitTapped(QObject *) override {}
    void signOutTapped(QObject *) override {}
    void minimizeTapped(QObject *) override {}
    void showApplicationTapped(QObject *) override {}
    void signInTapped(QObject *) override {}
    void supportTapped(QObject *) override {}
    void settingsTapped(QObject *) override {}
    void connectTapped(QObject *) override {}
};

} // namespace

class TestQuickAccessWithSim : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    // Started once in initTestCase and shared by the test functions; cleanup reads its log, so it
    // stays alive until cleanupTestCase.
    std::unique_ptr<SimLink> m_sim;

private Q_SLOTS:
    void initTestCase()
    {
        // The scenario's own connection delay.
        m_sim = std::make_unique<SimLink>(simsteps::connectDelay(800));
        QVERIFY(m_sim->started());
    }

    void cleanup() { m_sim->printLogIfFailed(); }
    void cleanupTestCase() { m_sim.reset(); }

    void submenuLocationConnects()
    {
        // Model, menu, context and window are destroyed in reverse order, so the window goes
        // before the objects it was given.
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        QVERIFY(m_sim->signIn());
        // The sign-in reaches the model through the event loop, hence the wait. Locations must be
        // non-null here because they are dereferenced below.
        QTRY_VERIFY_WITH_TIMEOUT(model.isLoggedIn() && model.locations(), 10000);

        LinkMenu menu(model);
        QAUISectionContext context{model, menu, linguaset::Localizer::shared(), Scheduler::main(),
                                   Clock::system()};
        QAUIMenuWindowController window(context, {});
        window.setDataSource(&menu);
        window.setDelegate(&menu);
        window.showLoggedInController();
        // The icon's rectangle is empty, so only the click point, 400,10, says where the tray is.
        window.didClickStatusItem(QRect(), QPoint(400, 10));
        QVERIFY(QTest::qWaitForWindowExposed(window.panelWindow()));

        QAUINetworkGroupsView *groups = window.loggedInController()->qauiNetworksView();
        // The comparison includes the order: private networks come first, which the activation of
        // row 0 below relies on.
        QCOMPARE(groups->groups(),
                 (QList<QAUINetworkGroupsViewItem>{QAUINetworkGroupsViewItem::privateNetworks,
                                                   QAUINetworkGroupsViewItem::sharedNetworks}));
        QCOMPARE(groups->height(), 68);
        QVERIFY(window.loggedInController()->serviceView()->isVisible());

        groups->activateRow(0);
        QAUINetworksSubViewController *submenu = window.networksWindowController()->contentViewController();
        // Polls, since the submenu may become visible only after further events.
        QTRY_VERIFY(window.networksWindowController()->window()->isVisible());
        const QList<ZQNetworkItem> privates = model.locations()->privateNetworks();
        // One row per location and no extra rows, so row 0 stands for the first private location.
        QCOMPARE(submenu->networksTableView()->rowModel()->rowCount(), privates.size());
        const ZQNetworkItem target = privates.first();
        // visualRect answers in the viewport's coordinates, which is why the click goes to the
        // viewport and not to the table itself.
        const QRect row =
            submenu->networksTableView()->visualRect(submenu->networksTableView()->rowModel()->index(0));
        QTest::mouseClick(submenu->networksTableView()->viewport(), Qt::LeftButton, {}, row.center());
        // Checked without waiting: mouseClick delivers its events before it returns, so the choice
        // must have been reported, exactly once, by then.
        QCOMPARE(menu.chosen, QStringList{target.id});
        QVERIFY(!window.networksWindowController()->window()->isVisible());
        // Connecting takes a round trip through the daemon plus the delay of 800 given to the
        // scenario, so the state is polled for up to 15 s.
        QTRY_COMPARE_WITH_TIMEOUT(model.connectionState(), XQVPNConnectionState::connected, 15000);
        QCOMPARE(model.currentLocation()->id, target.id);
        window.close();
    }
};

QTEST_MAIN(TestQuickAccessWithSim)
#include "test_quickaccess_sim.moc"
