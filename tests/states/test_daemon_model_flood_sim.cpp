// The state model under the tray's real composition while the GUI thread is busy: the daemon's
// reports that come meanwhile reach the GUI as one change, and the home tab's connection panel is
// shown and hidden for the changes the GUI applies, not for every report; a panel already shown
// is not shown again.

#include "sim/SimTray.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QJsonArray>
#include <QLabel>
#include <QtTest>

using State = XQVPNConnectionState;

namespace {

void signedIn(QJsonObject &scenario)
{
    QJsonObject state = scenario.value(QLatin1String("state")).toObject();
    state.insert(QStringLiteral("isLoggedIn"), true);
    scenario.insert(QStringLiteral("state"), state);
}

// Counts the events of some types an object receives.
class EventCount : public QObject
{
public:
    EventCount(QObject *watched, QEvent::Type type) : m_type(type) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

} // namespace

class TestDaemonModelFloodSim : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SimTray> m_tray;

    ::MainSubController &home()
    {
        return *dynamic_cast<::MainSubController *>(m_tray->navigator().mainSubController());
    }
    MainConnectionInfoView &panel() { return *home().homeView()->connectionInfoView(); }
    int publicIpRefreshes()
    {
        return int(m_tray->control().requests(QStringLiteral("refreshPublicIpInfo")).size());
    }

private Q_SLOTS:
    // Signed in, the main window on Home, connected to a location with a long name.
    void init()
    {
        m_tray = std::make_unique<SimTray>(signedIn);
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        appnav::AppNavigatorUI &nav = m_tray->navigator();
        nav.openMainWindow();
        nav.changeAppMode(AppMode::fullApplication);
        home().view();
        QVERIFY(home().homeView());
        const QJsonObject location{{QStringLiteral("id"), QStringLiteral("long")},
                                   {QStringLiteral("name"), QString(100000, u'N')},
                                   {QStringLiteral("vpnConfig"),
                                    QJsonObject{{QStringLiteral("identifier"), QStringLiteral("long")}}}};
        QVERIFY(m_tray->setState({{QStringLiteral("currentNetwork"), location},
                                  {QStringLiteral("latestRegionName"), QStringLiteral("Frankfurt")},
                                  {QStringLiteral("connectionState"), 2}}));
        QVERIFY(m_tray->waitFor([this] {
            return m_tray->model().connectionState() == State::connected && panel().isVisible() &&
                   panel().gatewayLocationField()->text() == QLatin1String("Frankfurt");
        }));
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));
    }

    // Each test has its own daemon: the link starts afresh.
    void cleanup()
    {
        m_tray.reset();
        daemonlink::DaemonLinkHub::shared().reset();
    }

    // The GUI thread answers no event while the control client waits for each of its requests:
    // every report of the burst comes while the GUI is busy.
    void reportsWhileTheGuiIsBusyArriveAsOneChange()
    {
        EventCount hops(&m_tray->model(), QEvent::MetaCall);
        EventCount shows(&panel(), QEvent::Show);
        EventCount hides(&panel(), QEvent::Hide);
        QSignalSpy states(&m_tray->model(), &DaemonModel::connectionStateChanged);
        constexpr int kReports = 200;
        for (int i = 0; i < kReports; ++i)
            QVERIFY(m_tray->setState({{QStringLiteral("connectionState"), i % 2 ? 2 : 1}}));
        QVERIFY(m_tray->setState({{QStringLiteral("connectionState"), 3}}));
        QVERIFY(m_tray->waitFor([this] { return m_tray->model().connectionState() == State::reconnecting; }));
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));

        // One change for each report would be 201 queued calls and 100 shows of the panel. The
        // link may still be reading the last reports when the GUI thread wakes: a few changes.
        QVERIFY2(hops.count <= 5, qPrintable(QString::number(hops.count)));
        QVERIFY2(states.size() <= 5, qPrintable(QString::number(states.size())));
        QVERIFY2(shows.count <= 2, qPrintable(QString::number(shows.count)));
        QVERIFY2(hides.count <= 3, qPrintable(QString::number(hides.count)));
        QVERIFY(panel().isHidden());
        QCOMPARE(states.last().at(0).value<State>(), State::reconnecting);
    }

    // The window shown again repaints the tab's state: the panel, shown, stays as it is (no new
    // request for the public address, the gateway's region in place).
    void aShownPanelIsNotShownAgain()
    {
        const int refreshes = publicIpRefreshes();
        EventCount shows(&panel(), QEvent::Show);
        home().windowShown();
        QCOMPARE(panel().gatewayLocationField()->text(), QStringLiteral("Frankfurt"));
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));
        m_tray->call(QStringLiteral("control.clients")); // the requests sent meanwhile have arrived
        QCOMPARE(publicIpRefreshes(), refreshes);
        QCOMPARE(shows.count, 0);
        QVERIFY(panel().isVisible());
        QCOMPARE(panel().gatewayLocationField()->text(), QStringLiteral("Frankfurt"));
    }
};

QTEST_MAIN(TestDaemonModelFloodSim)
#include "test_daemon_model_flood_sim.moc"
