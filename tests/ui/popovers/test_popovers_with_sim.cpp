// The termination road end to end against the stand-in daemon (kestrovad-sim --control): the
// real link, the real modal window reached through the router's route, every termination policy.
// The quit and sign-out actions make the same daemon requests as the application's quit and
// sign-out, so the daemon's answers show whether its policy let them through.

#include "sim/SimLink.h"
#include "sim/SimSteps.h"
#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/SettingsControllerDoubles.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/localization/Localizer.h"
#include "services/termination/ServiceTerminationController.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/popovers/ModalViewController.h"
#include "ui/popovers/PopoverAdminCodeView.h"
#include "ui/popovers/PopoverConfirmationCodeView.h"
#include "ui/popovers/PopoverWarningView.h"
#include "ui/popovers/SignOutWindowController.h"
#include "ui/router/AppNavigatorUI.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace std::chrono_literals;
using T = appnav::ModalViewControllerType;
using S = ModalViewControllerSubType;

namespace {

// The leak checks in endsUnderEveryPolicy search both logs for these digits. A short value such as
// 1111 could turn up by chance in a time or a count and fail them.
constexpr char kAdminCode[] = "90817263544";

} // namespace

// One daemon, one link, one termination flow and one router serve every test. A policy set in the
// daemon stays until it is replaced, so each test sets its own before opening a prompt. A test
// opens the prompt through the router, acts on the panel as the user would, then reads the outcome
// from m_done, the panel or the daemon's log. The router and the window run on a fake clock, while
// the daemon and the link run on real time, so a test that depends on both has to move or wait for
// each separately.
class TestPopoversWithSim : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<SimLink> m_sim;
    linguaset::Localizer m_localizer;
    KestrovaServiceTerminationLink m_link;
    QStringList m_done; // what the daemon said to the actions
    // Set only by the confirmation-code rows of endsUnderEveryPolicy; empty means the daemon
    // showed no code to look for in the logs.
    QString m_shownCode;
    // Declared before the scheduler and the navigator because members are destroyed in reverse
    // order: the window, which is given this flow and that scheduler, must go before both.
    std::unique_ptr<ServiceTerminationController> m_flow;
    std::unique_ptr<FakeScheduler> m_scheduler;
    std::unique_ptr<appnav::AppNavigatorUI> m_navigator;
    // Writes below m_env's directory, so it is declared after m_env and is destroyed before it.
    std::unique_ptr<LogCapture> m_log;

    // No line of this process's log holds the code.
    bool logHolds(const QString &code) const
    {
        // Returns true at the first line that does hold the code, so callers that want a log
        // without it negate the result.
        for (const QString &line : m_log->lines()) {
            if (line.contains(code))
                return true;
        }
        return false;
    }

    // The cast succeeds because the factory in initTestCase makes this very type. With another
    // controller it would give null, and host() uses the result unchecked.
    SignOutWindowController *window() const
    {
        return dynamic_cast<SignOutWindowController *>(m_navigator->qaUISignOutController());
    }
    ModalViewController *host() const { return window()->modalViewController(); }

    // Actions are 0 for sign-out, 1 for quit and 2 for uninstall. Flows are 0 for a plain warning,
    // 1 for a code the daemon shows and 2 for the administrator's code. One attempt is free, so a
    // single wrong administrator's code already starts the wait of lockoutSeconds.
    void setPolicy(int action, int flow, int lockoutSeconds = 30)
    {
        const QJsonObject reply = m_sim->control().call(
            QStringLiteral("control.termination"), {{QStringLiteral("action"), action},
                                                    {QStringLiteral("flow"), flow},
                                                    {QStringLiteral("adminCode"), QLatin1String(kAdminCode)},
                                                    {QStringLiteral("freeAttempts"), 1},
                                                    {QStringLiteral("lockoutSeconds"), lockoutSeconds}});
        // A failure here returns from this helper only. The calling test is marked as failed but
        // still runs on.
        QVERIFY(reply.value(QLatin1String("ok")).toBool());
    }
    // Changes the daemon's state, then waits until the application's side has heard of it through
    // the link. Without the wait a sign-out prompt could open while the application still believes
    // nobody is signed in.
    void signIn()
    {
        m_sim->control().call(
            QStringLiteral("control.state"),
            {{QStringLiteral("changes"), QJsonObject{{QStringLiteral("isLoggedIn"), true}}}});
        QTRY_VERIFY(KestrovaXPC::isLoggedIn());
    }
    // Through the router's route, as the tray menu and the main window open it.
    void open(T type)
    {
        m_navigator->openModalWindow(type);
        // The router waits half a second before it shows the modal window, and this clock moves
        // only when told to. Without the step the wait below would run out.
        m_scheduler->advance(500ms);
        // The window shows at once; the panel the daemon asks for follows its answer.
        QTRY_VERIFY(window()->isModalWindowVisible() && !host()->isAwaitingAnswer());
    }
    QByteArray simLog() { return m_sim->log(); }
    // The seconds the daemon still makes the user wait before the code for `action` counts again.
    QString daemonSecondsToWait(int action)
    {
        // Asks the daemon afresh at each call, past the application's link and panel, so it can be
        // polled. A reply without the detail gives an empty string, which differs from "0" and
        // keeps the poll going.
        return m_sim->control()
            .call(QStringLiteral("shouldServiceTerminate"), {{QStringLiteral("action"), action}})
            .value(QLatin1String("result"))
            .toObject()
            .value(QLatin1String("detail"))
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_env = std::make_unique<TestEnvironment>();
        QDir().mkpath(m_env->path(QStringLiteral("logs")));
        // Capture starts before the link connects and the flow is built, so the lines they write
        // are searched for codes too.
        m_log = std::make_unique<LogCapture>(m_env->path(QStringLiteral("logs")), QStringLiteral("ui"));
        m_sim = std::make_unique<SimLink>(simsteps::signedIn(), [](daemonlink::DaemonClientOptions &options) {
            options.postNotifications = false;
            options.defaultTimeout = 2s; // the link's time limit, short for the test
        });
        QVERIFY(m_sim->started());
        QVERIFY(m_sim->connect());

        ServiceTerminationController::Actions actions;
        // Stands in for the application's own quit, which would end the test process. It only asks
        // the daemon and notes the reply.
        actions.quit = [this] {
            KestrovaXPC::requestDaemonToTerminate([this](bool accepted) {
                // The reply may arrive on the link's thread. Invoking on this object moves the
                // append to the test's thread, the only one that touches m_done.
                QMetaObject::invokeMethod(this, [this, accepted] {
                    m_done << (accepted ? QStringLiteral("quit accepted") : QStringLiteral("quit refused"));
                });
            });
        };
        actions.signOut = [this] {
            KestrovaXPC::logout([this](std::optional<ZQError> error) {
                // An empty error means the daemon accepted the sign-out; only that yes or no is
                // carried over to the test's thread.
                QMetaObject::invokeMethod(this, [this, ok = !error] {
                    m_done << (ok ? QStringLiteral("signOut accepted") : QStringLiteral("signOut refused"));
                });
            });
        };
        m_flow = std::make_unique<ServiceTerminationController>(m_link, std::move(actions));
        m_scheduler = std::make_unique<FakeScheduler>();
        appnav::AppNavigatorEnvironment env = settingsdoubles::routerEnvironment();
        // The router gets a bare pointer, so m_scheduler must outlive m_navigator.
        env.scheduler = m_scheduler.get();
        // Runs when the router asks for its window and dereferences m_flow and m_scheduler then,
        // so both are set before the router is built.
        env.makeQAUISignOutController = [this]() -> std::unique_ptr<appnav::QAUISignOutController> {
            return std::make_unique<SignOutWindowController>(*m_flow, m_localizer, *m_scheduler);
        };
        m_navigator = std::make_unique<appnav::AppNavigatorUI>(std::move(env));
    }

    // Runs before each data row as well as each test, so no row sees the replies or the code of
    // the row before.
    void init()
    {
        m_done.clear();
        m_shownCode.clear();
    }

    // Also runs after a failed test. Some tests end with the window open,
    // uninstallWithTheAdministratorCode even with a busy panel, and the next one must start from a
    // hidden window.
    void cleanup()
    {
        m_navigator->hideModalWindow();
        m_sim->printLogIfFailed();
    }

    void cleanupTestCase()
    {
        // The router goes first, and the window it owns with it, while the link, the flow and the
        // scheduler behind them still exist.
        m_navigator.reset();
        m_sim.reset();
    }

    // Quit and sign-out under each policy; the code is the one the daemon shows, or the
    // administrator's.
    void endsUnderEveryPolicy_data()
    {
        QTest::addColumn<T>("type");
        QTest::addColumn<int>("flow");
        QTest::addColumn<S>("shown");
        QTest::newRow("quit, warning") << T::quit << 0 << S::warningQuit;
        QTest::newRow("quit, confirmation code") << T::quit << 1 << S::codeConfirmationQuit;
        QTest::newRow("quit, administrator code") << T::quit << 2 << S::adminCodeQuit;
        QTest::newRow("sign-out, warning") << T::signOut << 0 << S::warningSignOut;
        QTest::newRow("sign-out, confirmation code") << T::signOut << 1 << S::codeConfirmationSignOut;
        QTest::newRow("sign-out, administrator code") << T::signOut << 2 << S::adminCodeSignOut;
    }
    void endsUnderEveryPolicy()
    {
        QFETCH(T, type);
        QFETCH(int, flow);
        QFETCH(S, shown);
        const int action = type == T::quit ? 1 : 0;
        setPolicy(action, flow);
        // An accepted sign-out in an earlier row may have ended the session, so every row starts
        // by restoring it.
        signIn();
        open(type);
        QCOMPARE(host()->controllerType(), shown);
        if (flow == 0) {
            host()->popoverWarningView()->confirmButton()->click();
        } else if (flow == 1) {
            auto *panel = host()->popoverConfirmationCodeView();
            // The daemon makes up this code, so the test can only read it off the panel, as the
            // user does.
            const QString code = panel->generatedCodeField()->text();
            m_shownCode = code;
            QCOMPARE(code.size(), 6);
            QTest::keyClicks(panel->enterCodeField(), code);
            // This branch submits with Return and the administrator's branch with the button, so
            // both ways of sending a code are covered.
            QTest::keyClick(panel->enterCodeField(), Qt::Key_Return);
        } else {
            auto *panel = host()->popoverAdminCodeView();
            QVERIFY(panel->quitTapAvailable());
            QTest::keyClicks(panel->enterCodeField(), QLatin1String(kAdminCode));
            panel->quitButton()->click();
        }
        const QString expected = (type == T::quit ? QStringLiteral("quit") : QStringLiteral("signOut")) +
                                 QStringLiteral(" accepted");
        // Compares the whole list, so a refusal or the other action's reply fails as surely as
        // silence.
        QTRY_COMPARE(m_done, QStringList{expected});
        QVERIFY(
            simLog().contains(QStringLiteral("Termination check for %1: result 0")
                                  .arg(type == T::quit ? QStringLiteral("quit") : QStringLiteral("sign-out"))
                                  .toUtf8()));
        // No code reaches the daemon's log or ours (which holds the road's own lines).
        QVERIFY(m_log->lines().join(u'\n').contains(QStringLiteral("Terminate service flow = %1").arg(flow)));
        QVERIFY(!simLog().contains(kAdminCode));
        QVERIFY(!logHolds(QLatin1String(kAdminCode)));
        // Rows without a shown code are skipped, since an empty string is found in any text and
        // the checks would fail.
        if (!m_shownCode.isEmpty()) {
            QVERIFY(!simLog().contains(m_shownCode.toUtf8()));
            QVERIFY(!logHolds(m_shownCode));
        }
    }

    void wrongConfirmationCodeGetsANewOne()
    {
        setPolicy(1, 1);
        open(T::quit);
        auto *panel = host()->popoverConfirmationCodeView();
        const QString first = panel->generatedCodeField()->text();
        // The daemon could happen to show 000000. In that case 000001 is typed, so the code is
        // wrong whatever was drawn.
        const QString wrong =
            first == QStringLiteral("000000") ? QStringLiteral("000001") : QStringLiteral("000000");
        QTest::keyClicks(panel->enterCodeField(), wrong);
        panel->quitButton()->click();
        QTRY_VERIFY(panel->isErrorShown());
        QVERIFY(window()->isModalWindowVisible());
        QVERIFY(m_done.isEmpty());
        QCOMPARE(panel->generatedCodeField()->text().size(), 6);
        // The new code works.
        panel->enterCodeField()->clear();
        // Reads the field again instead of reusing the first code, which the refusal may have
        // replaced.
        QTest::keyClicks(panel->enterCodeField(), panel->generatedCodeField()->text());
        panel->quitButton()->click();
        QTRY_COMPARE(m_done, QStringList{QStringLiteral("quit accepted")});
    }

    // Two clocks run here. The panel's count follows the fake scheduler, from 3 s to 2 s after one
    // second and to nothing after two more, while the daemon's lock lasts three real seconds. The
    // fake steps take almost no real time, so the right code sent straight after them would meet a
    // daemon that is still locked; hence the poll of the daemon before the last attempt.
    void administratorWaitingTimeCountsDown()
    {
        setPolicy(0, 2, 3);
        signIn();
        open(T::signOut);
        auto *panel = host()->popoverAdminCodeView();
        QTest::keyClicks(panel->enterCodeField(), QStringLiteral("1111"));
        panel->quitButton()->click(); // the one free attempt: wrong, and the wait starts
        QTRY_VERIFY(!panel->quitTapAvailable());
        QVERIFY(panel->isErrorShown());
        QCOMPARE(panel->alertButton()->text(), QStringLiteral("Too many attempts. Try again in 3 s"));
        m_scheduler->advance(1s);
        QCOMPARE(panel->alertButton()->text(), QStringLiteral("Too many attempts. Try again in 2 s"));
        QTest::keyClick(panel->enterCodeField(), Qt::Key_Return);
        // Needs no waiting: a panel that sends turns busy within the key press or click itself.
        QVERIFY(!panel->isLoading()); // nothing goes out while it counts
        m_scheduler->advance(2s);
        QVERIFY(panel->quitTapAvailable());
        // The daemon's own lock has run out too by the time the user tries again.
        QTRY_COMPARE_WITH_TIMEOUT(daemonSecondsToWait(0), QStringLiteral("0"), 10000);
        panel->enterCodeField()->clear();
        QTest::keyClicks(panel->enterCodeField(), QLatin1String(kAdminCode));
        panel->quitButton()->click();
        QTRY_COMPARE(m_done, QStringList{QStringLiteral("signOut accepted")});
    }

    void uninstallWithTheAdministratorCode()
    {
        setPolicy(2, 2);
        open(T::uninstall);
        QCOMPARE(host()->controllerType(), S::adminCodeUninstall);
        auto *panel = host()->popoverAdminCodeView();
        QTest::keyClicks(panel->enterCodeField(), QLatin1String(kAdminCode));
        panel->quitButton()->click();
        // The actions given to the flow record only quit and sign-out in m_done, so the daemon's
        // log is the evidence for an uninstall.
        QTRY_VERIFY(simLog().contains("Uninstallation accepted"));
        QVERIFY(panel->isLoading()); // the agent is being removed
    }

    void failedUninstallShowsTheDaemonsError()
    {
        setPolicy(2, 0);
        // Only the reply to uninstallAgent is replaced. The request that opens the prompt is
        // answered as usual, so the error has to appear in a panel that is already open.
        const QJsonObject rule = m_sim->control().call(
            QStringLiteral("control.overrideReply"),
            {{QStringLiteral("method"), QStringLiteral("uninstallAgent")},
             {QStringLiteral("error"),
              QJsonObject{{QStringLiteral("code"), -2},
                          {QStringLiteral("message"), QStringLiteral("Removal refused")}}}});
        QVERIFY(rule.value(QLatin1String("ok")).toBool());
        open(T::uninstall);
        host()->popoverWarningView()->confirmButton()->click();
        QTRY_VERIFY(!host()->popoverWarningView()->errorField()->isHidden());
        QVERIFY(
            host()->popoverWarningView()->errorField()->text().contains(QStringLiteral("Removal refused")));
        QVERIFY(!host()->popoverWarningView()->isLoading());
        // A retry goes through.
        host()->popoverWarningView()->confirmButton()->click();
        QTRY_VERIFY(simLog().count("Uninstallation accepted") >= 1);
    }

    // Cancel while the daemon is deciding: its verdict (here an acceptance) changes nothing.
    void cancelDuringValidation()
    {
        setPolicy(1, 0);
        // The 400 ms leave the verdict outstanding while Cancel is clicked, yet stay well below
        // the link's 2 s limit, so what arrives late is a real verdict and not a time-out.
        m_sim->control().call(QStringLiteral("control.delayReply"),
                              {{QStringLiteral("method"), QStringLiteral("validateServiceTermination")},
                               {QStringLiteral("delayMs"), 400}});
        open(T::quit);
        m_log->mark();
        host()->popoverWarningView()->confirmButton()->click();
        host()->popoverWarningView()->cancelButton()->click();
        // Checked without waiting, because Cancel must close the window at once and not when the
        // verdict comes.
        QVERIFY(!window()->isModalWindowVisible());
        QTRY_VERIFY(simLog().contains("Termination check for quit: result 0"));
        // The late verdict reaches the application and is dropped.
        QTRY_VERIFY(m_log->containsText(QStringLiteral("the answer to a cancelled prompt is dropped")));
        // Means something only after the line above: before the verdict has arrived, the list
        // would be empty in any case.
        QVERIFY(m_done.isEmpty());
    }

    // A verdict the application does not know: nothing ends, and the spinner stops with an error.
    void unknownVerdictStopsTheSpinner()
    {
        setPolicy(1, 1);
        m_sim->control().call(QStringLiteral("control.overrideReply"),
                              {{QStringLiteral("method"), QStringLiteral("validateServiceTermination")},
                               {QStringLiteral("result"), QJsonObject{{QStringLiteral("result"), 42}}}});
        open(T::quit);
        auto *panel = host()->popoverConfirmationCodeView();
        // The code typed is the right one, so the error below can come only from the replaced
        // verdict.
        QTest::keyClicks(panel->enterCodeField(), panel->generatedCodeField()->text());
        panel->quitButton()->click();
        QTRY_VERIFY(!panel->isLoading());
        QCOMPARE(panel->errorField()->text(),
                 QStringLiteral("Something went wrong. Please try again later."));
        QVERIFY(m_done.isEmpty());
    }

    // A daemon that never answers the validation: after the link's time limit the panel leaves
    // its busy state with an error, and nothing ends.
    void validationWithoutAnswer()
    {
        setPolicy(1, 0);
        // Only the validation goes unanswered. The earlier request still gets its reply, so the
        // prompt opens normally and the wait begins at the confirm click.
        m_sim->control().call(QStringLiteral("control.dropReply"),
                              {{QStringLiteral("method"), QStringLiteral("validateServiceTermination")}});
        open(T::quit);
        host()->popoverWarningView()->confirmButton()->click();
        QVERIFY(host()->popoverWarningView()->isLoading());
        // The panel is released by the link's 2 s limit, which runs in real time; ten seconds
        // leave room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!host()->popoverWarningView()->isLoading(), 10000);
        QVERIFY(!host()->popoverWarningView()->errorField()->isHidden());
        // The window has to stay open, or the user would never see the error.
        QVERIFY(window()->isModalWindowVisible());
        QVERIFY(m_done.isEmpty());
    }
};

// Creates the application object the widgets need and runs the test slots in the order they are
// declared.
QTEST_MAIN(TestPopoversWithSim)
#include "test_popovers_with_sim.moc"
