// What the tray's start builds, in its real composition against the stand-in daemon: a signed-out
// start (the welcome pages seen before) shows the sign-in window without building the
// quick-access panel's signed-out content, the settings page or the statistics tab. Each is built
// when first used and then shows the state the daemon reported meanwhile: the panel opened after
// the daemon asked for tenant awareness starts in that mode; the settings page opened after a
// connection shows its first tab.

#include "SimTray.h"

#include "models/settings/SettingsUserDefaults.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "shared/UserDefaults.h"
#include "states/DaemonModel.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/quickaccess/signedout/QAUILoggedOutViewController.h"
#include "ui/quickaccess/signedout/QAUIStatusLoggedOutView.h"
#include "ui/quickaccess/signedout/QAUISWGLogOutView.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"

#include <QApplication>
#include <QtTest>

#include <algorithm>

namespace {

// Whether any widget of the signed-out content exists, built or placed.
bool signedOutContentBuilt()
{
    const QList<QWidget *> widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](const QWidget *widget) {
        return qobject_cast<const QAUILoggedOutViewController *>(widget) != nullptr;
    });
}

} // namespace

class TestTrayStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

    appnav::AppNavigatorUI &navigator() const { return m_tray->navigator(); }
    QAUIMenuWindowController *panel() const
    {
        return dynamic_cast<QAUIMenuWindowController *>(navigator().generalQAUIWindowViewController());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        // As the user who has seen the welcome pages starts it.
        SettingsUserDefaults::store().setBool(SettingsUserDefaults::showWelcomePage, false);
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(!m_tray->model().isLoggedIn());
        QVERIFY(panel());
    }

    void cleanupTestCase()
    {
        if (m_tray && panel())
            panel()->close();
        m_tray.reset();
    }

    void startShowsTheSignInWindowOnly()
    {
        QVERIFY(m_tray->waitFor([this] { return navigator().authWindowController()->isVisible(); }));
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));
        QCOMPARE(panel()->screen(), appnav::QuickAccessWindowScreen::Screen::loggedOut);
        QVERIFY(!panel()->window()->isVisible());
        QVERIFY(!signedOutContentBuilt());
        QVERIFY(!navigator().madeSettingsSubController());
        QVERIFY(!navigator().madeStatisticsSubController());
    }

    // The daemon asks for tenant awareness while the panel was never shown: the panel the user
    // opens afterwards starts in that mode.
    void panelOpenedLaterShowsTheCurrentMode()
    {
        QVERIFY(m_tray->sendEvent(QStringLiteral("remoteUI"),
                                  QStringLiteral("onTenantAwarenessStatusChanged"),
                                  {{QStringLiteral("enabled"), true}},
                                  {{QStringLiteral("shouldStartTenantAwarenessOnLaunch"), true}}));
        QVERIFY(m_tray->waitFor([this] { return panel()->tenantAwarenessMode(); }));
        QVERIFY(!signedOutContentBuilt());

        panel()->didClickStatusItem(QRect(), QPoint(400, 10));
        QVERIFY(QTest::qWaitForWindowExposed(panel()->panelWindow()));
        QAUILoggedOutViewController *content = panel()->loggedOutController();
        QCOMPARE(panel()->panelWindow()->contentView(), content);
        QCOMPARE(content->state(), QAUILoggedOutState::tenantAwareness);
        QVERIFY(m_tray->waitFor([content] { return content->tenantAwarenessView()->isVisible(); }));
        QVERIFY(!content->loggedOutView()->isVisible());
        panel()->close();
    }

    // Signed in and connected, the settings page is still not made (a connection change only
    // refreshes a page on screen); opened, it is made once and shows its first tab.
    void settingsOpenedLaterShowsItsPage()
    {
        QVERIFY(m_tray->signIn());
        QVERIFY(m_tray->waitFor([this] { return m_tray->model().locations() != nullptr; }));
        for (const ZQNetworkItem &entry : m_tray->model().locations()->publicNetworks()) {
            if (!entry.vpnConfig)
                continue;
            KestrovaXPC::setCurrentNetwork(entry);
            KestrovaXPC::manualConnect(*entry.vpnConfig);
            break;
        }
        QVERIFY(m_tray->waitFor(
            [this] { return m_tray->model().connectionState() == XQVPNConnectionState::connected; }));
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));
        QVERIFY(!navigator().madeSettingsSubController());

        navigator().openSettingsController();
        QVERIFY(m_tray->waitFor([this] { return navigator().madeSettingsSubController() != nullptr; }));
        appnav::SettingsContainerController *settings = navigator().madeSettingsSubController();
        QCOMPARE(navigator().settingsSubController(), settings);
        QVERIFY(m_tray->waitFor([settings] { return settings->view() && settings->view()->isVisible(); }));
        QVERIFY(m_tray->waitFor([this] {
            QWidget *general = navigator().settingsGeneralSubController()->view();
            return general && general->isVisible();
        }));
    }
};

QTEST_MAIN(TestTrayStart)
#include "test_tray_start_sim.moc"
