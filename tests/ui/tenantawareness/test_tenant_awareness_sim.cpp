// The tenant-awareness window in the tray application's real composition (this process) against
// the stand-in daemon (kestrovad-sim --control): the daemon asks for tenant awareness, the window
// opens, its sign-in button starts the browser sign-in whose callback signs the user in; the
// statistics tab stays when the daemon leaves its flag out.

#include "SimHarness.h"
#include "SimTray.h"
#include "TenantAwarenessWindows.h"

#include "app/AppDelegate.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/tenantawareness/TenantAwarenessHomeSubController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/tenantawareness/FullUITenantAwarenessViewController.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QListView>
#include <QPushButton>
#include <QtTest>

namespace {

constexpr int kLimitMs = 20000;

} // namespace

class TestTenantAwarenessWithSim : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

    bool waitFor(const std::function<bool()> &condition) { return m_tray->waitFor(condition, kLimitMs); }
    appnav::FullUIBaseWindowController *windowController() const
    {
        return tenantawarenesswindows::windowController(*m_tray);
    }
    ::FullUITenantAwarenessViewController *window() const { return tenantawarenesswindows::window(*m_tray); }
    ::TenantAwarenessHomeSubController *home() const { return tenantawarenesswindows::home(*m_tray); }

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(!m_tray->model().isLoggedIn());
        QVERIFY(window());
        QVERIFY(home());
    }

    void cleanupTestCase()
    {
        if (m_tray && m_tray->started() && windowController())
            windowController()->close();
        m_tray.reset();
    }

    // The daemon asks for tenant awareness; the sign-in window the user opens is this window.
    void opensWhenTheDaemonAsks()
    {
        QVERIFY(m_tray->sendEvent(QStringLiteral("remoteUI"),
                                  QStringLiteral("onTenantAwarenessStatusChanged"),
                                  {{QStringLiteral("enabled"), true}},
                                  {{QStringLiteral("shouldStartTenantAwarenessOnLaunch"), true}}));
        QVERIFY(waitFor([this] {
            return m_tray->navigator().authWindowAppearance() ==
                   appnav::AuthWindowAppearance::tenantAwareness;
        }));
        m_tray->navigator().openAuthWindow(false);
        QVERIFY(waitFor([this] { return windowController()->isVisible(); }));
        QVERIFY(
            waitFor([this] { return window()->embeddedTab() == TenantAwarenessMenuBarModel::TopTab::home; }));
        QVERIFY(waitFor([this] { return home()->signInButton() && home()->signInButton()->isVisible(); }));
    }

    // The daemon allows the statistics page; a later state report without the flag keeps it.
    void statisticsTabStaysWhenTheFlagIsLeftOut()
    {
        QVERIFY(m_tray->setState({{QStringLiteral("isStatisticsPageEnabled"), true}}));
        QVERIFY(waitFor([this] { return window()->hasStatisticsTab(); }));
        // The posture moves in the same report, so the model has taken it once the posture shows.
        const auto posture = m_tray->model().posture() == DPCComplianceStatus::disabled
                                 ? DPCComplianceStatus::pending
                                 : DPCComplianceStatus::disabled;
        QVERIFY(m_tray->setState({{QStringLiteral("isStatisticsPageEnabled"), QJsonValue::Null},
                                  {QStringLiteral("dpcComplianceStatus"), int(posture)}}));
        QVERIFY(waitFor([&] { return m_tray->model().posture() == posture; }));
        QVERIFY(m_tray->model().isStatisticsPageEnabled());
        QVERIFY(window()->hasStatisticsTab());
        QCOMPARE(window()->menuBarView()->model()->rowCount(), 3);
    }

    // Tap, the daemon's page, its callback handed in: the user is signed in.
    void signInCompletes()
    {
        home()->signInButton()->click();
        QVERIFY(waitFor([this] { return m_tray->control().requests(QStringLiteral("login")).size() == 1; }));
        const QJsonObject login = m_tray->control().requests(QStringLiteral("login")).first().toObject();
        QVERIFY2(!login.value(QLatin1String("params"))
                      .toObject()
                      .value(QLatin1String("state"))
                      .toString()
                      .isEmpty(),
                 "the sign-in carries no state of its own");

        QVERIFY2(m_tray->completeBrowserSignIn(), m_tray->sim().log().constData());
        QVERIFY(waitFor([this] { return m_tray->model().isLoggedIn(); }));
    }
};

QTEST_MAIN(TestTenantAwarenessWithSim)
#include "test_tenant_awareness_sim.moc"
