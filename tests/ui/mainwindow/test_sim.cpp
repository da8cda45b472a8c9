// The main window against the real stand-in daemon (kestrovad-sim --control): sign in by token,
// connect from the home tab, see the connected screen (ticker, addresses, region), disconnect;
// `viviredavar status` agrees with what the window shows. The statistics tab follows the
// daemon's flag.

#include "MainWindowDoubles.h"
#include "sim/SimLink.h"
#include "sim/SimSteps.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonClient.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/mainwindow/HomeStatusLink.h"
#include "services/mainwindow/KestrovaMainWindowActions.h"
#include "shared/Clock.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/GeneralViewController.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/mainwindow/MainMenuBarView.h"

#include <QJsonDocument>
#include <QLabel>
#include <QProcess>

#include <QtTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using TopTab = appnav::MainWindowTabs::TopTab;

// Runs one long scenario in which a real DaemonModel and real window actions talk to a simulated
// daemon, and clicks on the connect button do the work. Each step waits for the daemon's report to
// come back through the model, then compares the widgets, and at three points the command line
// tool's answer as well. The daemon is started once in initTestCase and has to be signed in before
// the window is built, because the first checks read the current location. A second client then
// changes the daemon's state directly to move the statistics tab.
class TestMainWindowWithSim : public QObject
{
    Q_OBJECT

private:
    // Declared before the daemon link, so it is built first and destroyed last.
    TestEnvironment m_env;
    std::unique_ptr<SimLink> m_sim;

    // `viviredavar status` beside the window.
    QString status()
    {
        // Blocks without running this thread's event loop, so the window handles no reports in the
        // meantime. A tool that fails to start, runs past 20 seconds or prints no status line
        // gives an empty string, which matches none of the expected states.
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"KESTROVAD_SOCKET"_qs, m_sim->socketPath());
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(VIVIREDAVAR_BINARY), {u"status"_qs});
        if (!cli.waitForFinished(20000))
            return {};
        const QStringList lines = QString::fromUtf8(cli.readAllStandardOutput()).split(u'\n');
        for (const QString &line : lines) {
            if (line.startsWith(u"Status:"_qs))
                return line.mid(7).trimmed();
        }
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failed check here makes Qt Test skip the test functions, so they can use m_sim without
        // testing it.
        m_sim = std::make_unique<SimLink>(simsteps::connectDelay(200));
        QVERIFY(m_sim->started());
    }

    void cleanup() { m_sim->printLogIfFailed(); }
    void cleanupTestCase() { m_sim.reset(); }

    void connectsShowsConnectedAndDisconnects()
    {
        DaemonModel model(daemonlink::DaemonLinkHub::shared());
        QVERIFY(m_sim->signIn());
        // Both conditions matter: the title check below dereferences the location, which may
        // arrive later than the sign-in.
        QTRY_VERIFY_WITH_TIMEOUT(model.isLoggedIn() && model.currentLocation().has_value(), 10000);

        NotificationCenter center;
        KestrovaMainWindowActions actions;
        FakeMainWindowRouting routing;
        linguaset::Localizer &text = linguaset::Localizer::shared();
        ConnectionEvents events;
        NullHomeStatusLink statusLink;
        // The real scheduler and clock are used here, so results arrive in real time and are
        // polled for instead of being advanced to.
        MainSubController home(model, events, actions, routing, Scheduler::main(), Clock::system(), center,
                               text, statusLink);
        routing.controllers.insert(int(TopTab::home), &home);
        GeneralViewController general(model, actions, routing, Scheduler::main(), text);
        QWidget window;
        (new QVBoxLayout(&window))->addWidget(general.view());
        window.resize(GeneralViewController::defaultWindowSize);
        window.show();

        MainHomeView *view = home.homeView();
        QVERIFY(view);
        QCOMPARE(view->networkTitleField()->text(), model.currentLocation()->title());
        QCOMPARE(view->connectButton()->currentState(), ConnectButtonStates::connect);
        QCOMPARE(status(), u"disconnected"_qs);

        view->connectButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(view->connectButton()->currentState(), ConnectButtonStates::disconnect,
                                  10000);
        QCOMPARE(view->connectionStateField()->text(), text.text(LocalizationKey::mainViewConnectedToLabel));
        MainConnectionInfoView *info = view->connectionInfoView();
        QVERIFY(info->isVisible());
        // The ticker counts from the daemon's start of the connection.
        QTRY_VERIFY_WITH_TIMEOUT(info->timeConnectedField()->text() >= u"00:00:01"_qs, 5000);
        // Only the prefix is fixed. Despite the field's name this is an address from a private
        // range; the public one is in publicIpField below.
        QVERIFY(info->externalIpField()->text().startsWith(u"10.66.0."_qs));
        // The macro evaluates both sides again on every try, so a region that reaches KestrovaXPC
        // late is still picked up. Two empty strings would also be equal, which the next check
        // rules out.
        QTRY_COMPARE_WITH_TIMEOUT(info->gatewayLocationField()->text(),
                                  KestrovaXPC::latestRegionName().value_or(u"?"_qs), 5000);
        QVERIFY(!info->gatewayLocationField()->text().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(info->publicIpField()->text(),
                                  KestrovaXPC::publicIPAddress().value_or(u"?"_qs), 5000);
        QCOMPARE(status(), u"connected"_qs);

        view->connectButton()->click();
        // Checked without waiting: the button flips back within the click itself, before the
        // daemon has reported the disconnect that the next line waits for.
        QCOMPARE(view->connectButton()->currentState(), ConnectButtonStates::connect);
        QTRY_COMPARE_WITH_TIMEOUT(model.connectionState(), XQVPNConnectionState::disconnected, 10000);
        QVERIFY(info->isHidden());
        QCOMPARE(status(), u"disconnected"_qs);

        // The statistics tab comes and goes with the daemon's flag.
        const auto commandClient = m_sim->openCommandClient();
        QVERIFY(commandClient);
        daemonlink::DaemonClient &control = *commandClient;
        // The count in whatever state the daemon starts with. The flag is inverted rather than
        // set, so the row count has to change either way, for example from 4 to 5 or from 5 to 4.
        const int without = general.menuBarView()->topTabs()->rowCount();
        // A refused command is recognised by a "failed" key in the reply.
        QVERIFY(!simsteps::call(control, u"control.state"_qs,
                                {{u"changes"_qs, QJsonObject{{u"isStatisticsPageEnabled"_qs,
                                                              !general.isStatisticsTabShown()}}}})
                     .contains(u"failed"_qs));
        QTRY_VERIFY(general.menuBarView()->topTabs()->rowCount() != without);
        // A report without the flag (null) keeps the tab as it is; the posture in the same report
        // tells when the window has seen it.
        const bool shown = general.isStatisticsTabShown();
        const int rows = general.menuBarView()->topTabs()->rowCount();
        // Picks a value that differs from the current one, since waiting for an unchanged posture
        // would succeed before the report had arrived.
        const auto posture = model.posture() == DPCComplianceStatus::disabled ? DPCComplianceStatus::pending
                                                                              : DPCComplianceStatus::disabled;
        QVERIFY(
            !simsteps::call(control, u"control.state"_qs,
                            {{u"changes"_qs, QJsonObject{{u"isStatisticsPageEnabled"_qs, QJsonValue::Null},
                                                         {u"dpcComplianceStatus"_qs, int(posture)}}}})
                 .contains(u"failed"_qs));
        QTRY_COMPARE(model.posture(), posture);
        QCOMPARE(general.isStatisticsTabShown(), shown);
        QCOMPARE(general.menuBarView()->topTabs()->rowCount(), rows);
        // Inverts the flag a second time, which must bring back the row count taken at the start.
        QVERIFY(!simsteps::call(control, u"control.state"_qs,
                                {{u"changes"_qs, QJsonObject{{u"isStatisticsPageEnabled"_qs,
                                                              !general.isStatisticsTabShown()}}}})
                     .contains(u"failed"_qs));
        QTRY_COMPARE(general.menuBarView()->topTabs()->rowCount(), without);
        control.stop();
    }
};

QTEST_MAIN(TestMainWindowWithSim)
#include "test_sim.moc"
