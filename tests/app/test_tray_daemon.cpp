/*
 * Runs the tray program as a process of its own against a simulated daemon and watches it from
 * outside: through its output, through the requests the daemon received and through a notification
 * server on the session bus. A test launches the tray and waits until the daemon lists it with an
 * endpoint. From then on event plays daemon callbacks over the control connection, and the test
 * waits for their effect, since the tray handles them in its own time. The text given to waitFor
 * names the step that did not happen, and a wait that gives false ends the test.
 */
#include "TrayRun.h"

#include "support/RecordingNotificationServer.h"
#include "support/TestEnvironment.h"

#include <QDateTime>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

namespace {

const QString &kService = RecordingNotificationServer::service;
const QString &kPath = RecordingNotificationServer::path;

} // namespace

// The tray application against the stand-in daemon: notification actions, a daemon restart, the
// tray icon's connection state, and the conflicting-instance check beside the command line.
class TestTrayDaemon : public QObject
{
    Q_OBJECT

private:
    // The tray's connection as the daemon lists it; empty while there is none.
    static QJsonObject trayClient(RawClient &control)
    {
        // A missing member reads as an undefined value, which toObject and toArray turn into an
        // empty one. A reply without a result thus ends as an empty list and not as an error.
        const QJsonArray clients = control.call(QStringLiteral("control.clients"))
                                       .value(QLatin1String("result"))
                                       .toObject()
                                       .value(QLatin1String("clients"))
                                       .toArray();
        for (const QJsonValue &client : clients) {
            if (client.toObject().value(QLatin1String("agentType")).toInt() == 0)
                return client.toObject();
        }
        return {};
    }
    // False for the empty object that trayClient gives while there is no tray, so the two can be
    // chained inside a wait without a check in between.
    static bool hasEndpoint(const QJsonObject &client)
    {
        return !client.value(QLatin1String("guiServicesEndpoint")).toString().isEmpty();
    }
    // Plays one daemon callback to the tray. params are the callback's arguments, and changes
    // holds state fields, such as isLoggedIn, that go with it. The reply is not looked at, so a
    // test learns of the effect only by waiting for it.
    static void event(RawClient &control, const QString &delegate, const QString &callback,
                      const QJsonObject &params = {}, const QJsonObject &changes = {})
    {
        QJsonObject request{{QStringLiteral("delegate"), delegate},
                            {QStringLiteral("callback"), callback},
                            {QStringLiteral("params"), params}};
        // params is sent even when empty, whereas changes is left out, so an event that changes no
        // state does not mention any.
        if (!changes.isEmpty())
            request.insert(QStringLiteral("changes"), changes);
        control.call(QStringLiteral("control.event"), request);
    }

private Q_SLOTS:
    // Skipping here skips the tests of the whole class.
    void initTestCase()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (run under dbus-run-session)");
    }

    // Every action of a notification reaches the daemon or the windows in the running application.
    void notificationActions()
    {
        // A named connection of its own, apart from the process-wide session bus connection,
        // carries the server's object and name.
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("tray-notify-server"));
        // A bus name has one owner. With a desktop's own server holding it, the tray's
        // notifications would go there and not to the recording one.
        if (bus.interface()->isServiceRegistered(kService).value())
            QSKIP("a notification server already runs on this bus; the test needs a private one");
        RecordingNotificationServer server(bus);
        // The object is registered before the name, so whoever sees the name appear finds the
        // object in place.
        QVERIFY(bus.registerObject(kPath, &server, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(kService));

        // Declared before the tray run and so destroyed after it: the environment outlasts the run
        // that was launched with it.
        TestEnvironment env;
        SimTrayRun tray;
        QVERIFY(tray.started());
        RawClient &control = tray.control();
        TrayRun &run = tray.launch(env, false);
        if (!tray.waitFor([&] { return hasEndpoint(trayClient(control)); },
                          "the tray did not register its endpoint"))
            return;

        // Waits for a notification of the category, invokes one of its actions and waits for the
        // effect. Each way to fail ends in false, so the caller only has to return.
        const auto press = [&](const QString &category, const QString &key,
                               const std::function<bool()> &effect, const char *what) {
            if (!tray.waitFor([&] { return server.latest(category).has_value(); }, what))
                return false;
            const auto call = *server.latest(category);
            // The key default stands for a click on the notice itself, so it is not looked for
            // among the buttons.
            if (key != QLatin1String("default") && !call.actions.contains(key)) {
                qWarning() << call.actions;
                // QVERIFY cannot be used here, since its bare return does not fit a lambda that
                // gives a bool. qFail marks the test as failed but does not leave the lambda,
                // hence the return after it.
                QTest::qFail("the notification has no such button", __FILE__, __LINE__);
                return false;
            }
            server.invoke(call.id, key);
            return tray.waitFor(effect, what);
        };

        // Signed in: the main window opens and stays in front.
        event(control, QStringLiteral("login"), QStringLiteral("onSDPLoginSuccess"), {},
              {{QStringLiteral("isLoggedIn"), true}});
        // Later steps need a signed-in tray, and sending the event does not mean it has been
        // handled. The tray's own line shows that it has.
        if (!tray.waitFor(
                [&] { return run.output().contains(QStringLiteral("Setting auth = .authenticated")); },
                "signed in"))
            return;

        // "Renew" of the session-expiring notice renews the session.
        event(control, QStringLiteral("login"), QStringLiteral("onSessionExpiryNotice"),
              {{QStringLiteral("thresholdLeadSeconds"), 300},
               {QStringLiteral("sessionEnd"), QStringLiteral("2030-05-01T12:00:00.000Z")}});
        if (!press(
                QStringLiteral("x-orvelquadevyse.session_expiring"), QStringLiteral("SESSION_EXPIRING"),
                [&] { return control.requests(QStringLiteral("renewSession")).size() == 1; }, "Renew"))
            return;

        // The main window is in front: a notice shown as a badge only is not presented.
        event(control, QStringLiteral("remoteUI"), QStringLiteral("onUnstableNetworkDetected"));
        if (!tray.waitFor(
                [&] {
                    return run.output().contains(
                        QStringLiteral("notification not presented while the application is frontmost"));
                },
                "the frontmost rule"))
            return;
        // Means something only after the wait above: checked earlier, it would hold simply because
        // the notice had not been handled yet.
        QVERIFY(!server.latest(QStringLiteral("x-orvelquadevyse.internet_quality")));

        // A refused sign-in shows the error banner of the quick-access window.
        event(control, QStringLiteral("login"), QStringLiteral("onLoginError"),
              {{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), 2}}}});
        if (!tray.waitFor([&] { return run.output().contains(QStringLiteral("QAUI: error banner '")); },
                          "the error banner"))
            return;

        // A click on the session-expired notice opens the sign-in window.
        event(control, QStringLiteral("login"), QStringLiteral("onSessionTimeout"),
              {{QStringLiteral("reason"), 1}}, {{QStringLiteral("isLoggedIn"), false}});
        // The line may already be in the output from an earlier opening, so finding it would prove
        // nothing. If it is there once before the click, the click has to bring the count to 2.
        const qsizetype opened = run.output().count(QStringLiteral("AppNavigatorUI: Open Auth window"));
        if (!press(
                QStringLiteral("x-orvelquadevyse.session_expired"), QStringLiteral("default"),
                [&] {
                    return run.output().count(QStringLiteral("AppNavigatorUI: Open Auth window")) > opened;
                },
                "the session-expired click"))
            return;
        // Qt keeps a named connection open after this function ends, and the name would stay taken
        // with it. Later tests would then start their trays on a bus whose notification server is
        // gone.
        QVERIFY(bus.unregisterService(kService));
    }

    // The daemon restarts signed out: the tray follows it and registers itself again.
    void daemonRestart()
    {
        TestEnvironment env;
        SimTrayRun tray;
        QVERIFY(tray.started());
        TrayRun &run = tray.launch(env, false);
        // This test asks for control() at each use, so it holds no reference to the control
        // connection across the restart.
        if (!tray.waitFor([&] { return hasEndpoint(trayClient(tray.control())); },
                          "the tray did not register its endpoint"))
            return;
        // Signed in first, so that the new daemon's signed-out state is a change the tray has to
        // follow.
        event(tray.control(), QStringLiteral("login"), QStringLiteral("onSDPLoginSuccess"), {},
              {{QStringLiteral("isLoggedIn"), true}});
        if (!tray.waitFor(
                [&] { return run.output().contains(QStringLiteral("Setting auth = .authenticated")); },
                "signed in"))
            return;

        QVERIFY(tray.restartDaemon());
        // The awaited text speaks of the reconnect, so a sign-out for some other reason does not
        // satisfy it.
        if (!tray.waitFor(
                [&] {
                    return run.output().contains(QStringLiteral(
                        "Daemon reports no signed-in user after reconnect. Setting auth = .unauthenticated"));
                },
                "the application stayed signed in"))
            return;
        // What start-up told the daemon is told the new one.
        if (!tray.waitFor([&] { return hasEndpoint(trayClient(tray.control())); },
                          "the endpoint was not registered again"))
            return;
        // A count of 1 means the new daemon was told exactly once. The call made at start-up went
        // to the first daemon and would make it 2 if it were counted here.
        QCOMPARE(tray.control().requests(QStringLiteral("setupAppPath")).size(), 1);
        QCOMPARE(tray.control().requests(QStringLiteral("setupLocale")).size(), 1);
        // Sends a page through the daemon to the tray's new clientId. This shows that the endpoint
        // registered after the restart can be used and is not merely listed.
        const QJsonObject opened =
            tray.control()
                .call(QStringLiteral("control.openURL"),
                      {{QStringLiteral("url"), QStringLiteral("https://example.com/sign-in")},
                       {QStringLiteral("clientId"),
                        trayClient(tray.control()).value(QLatin1String("clientId"))}})
                .value(QLatin1String("result"))
                .toObject();
        QVERIFY2(opened.value(QLatin1String("opened")).toBool(), QJsonDocument(opened).toJson().constData());
        // The reply is only the tray's word for it. The page also has to turn up among the opened
        // ones, which can happen a little later, so this is a wait.
        QVERIFY(tray.waitFor(
            [&] { return run.openedPages().contains(QStringLiteral("https://example.com/sign-in")); },
            "the page did not open"));
    }

    // A failing browser is reported to the daemon, never as opened.
    void browserFailureIsReported()
    {
        TestEnvironment env;
        SimTrayRun tray;
        QVERIFY(tray.started());
        RawClient &control = tray.control();
        QProcessEnvironment extra;
        // /bin/false does nothing and ends with a failing exit code, so opening a page with this
        // browser cannot succeed.
        extra.insert(QStringLiteral("BROWSER"), QStringLiteral("/bin/false"));
        TrayRun &run = tray.launch(env, false, extra);
        if (!tray.waitFor([&] { return hasEndpoint(trayClient(control)); },
                          "the tray did not register its endpoint"))
            return;
        const QJsonObject result =
            control
                .call(QStringLiteral("control.openURL"),
                      {{QStringLiteral("url"), QStringLiteral("https://example.com/sign-in")},
                       {QStringLiteral("clientId"), trayClient(control).value(QLatin1String("clientId"))}})
                .value(QLatin1String("result"))
                .toObject();
        // toBool gives false for a missing member too. The line awaited below is what shows that
        // the browser was tried and failed.
        QVERIFY2(!result.value(QLatin1String("opened")).toBool(), QJsonDocument(result).toJson().constData());
        QVERIFY(tray.waitFor(
            [&] {
                return run.output().contains(
                    QStringLiteral("the browser could not be opened for the sign-in page"));
            },
            "the sign-in window was not told"));
    }

    // The tray icon follows the daemon's connection state from the first state frame, without any
    // window; while nobody is signed in it shows the disconnected icon.
    void trayIconFollowsConnectionState()
    {
        TestEnvironment env;
        // Changes the scenario before the daemon starts, so the tray meets a connected tunnel in
        // the first state it is sent and no event is needed for it.
        SimTrayRun tray([](QJsonObject &scenario) {
            QJsonObject state = scenario.value(QLatin1String("state")).toObject();
            state.insert(QStringLiteral("connectionState"), 2);
            state.insert(QStringLiteral("isConnectedToVPN"), true);
            // toObject gave a copy, so the changed state has to be put back, or both edits would
            // be lost.
            scenario.insert(QStringLiteral("state"), state);
        });
        QVERIFY(tray.started());
        RawClient &control = tray.control();
        TrayRun &run = tray.launch(env, false);
        // The icon's image names as the status item resolves them, repeats folded.
        const QString prefix = QStringLiteral("Resolved icon name: ");
        const auto icons = [&] {
            QStringList names;
            for (const QString &line : run.output().split(QLatin1Char('\n'))) {
                // The prefix may stand anywhere in the line, behind whatever the log puts in
                // front. It has 20 characters, so if it is found at 30 the name begins at 50.
                // Lines without it give an empty name and are passed over.
                const qsizetype at = line.indexOf(prefix);
                const QString name = at >= 0 ? line.mid(at + prefix.size()).trimmed() : QString();
                // Only neighbours are folded: A, A, B, A becomes A, B, A, so a return to an
                // earlier icon stays visible.
                if (!name.isEmpty() && (names.isEmpty() || names.constLast() != name))
                    names.append(name);
            }
            return names;
        };
        // Goes by the last name, which is what the icon shows now; having shown it at some earlier
        // time is not enough. False until the first icon is logged.
        const auto shows = [&](const QString &name) {
            const QStringList names = icons();
            return !names.isEmpty() && names.constLast() == name;
        };
        // Searches the whole output since the launch, so it suits only lines that have not
        // appeared before the step in question.
        const auto logged = [&](const char *line) { return run.output().contains(QLatin1String(line)); };
        // Nobody is signed in: the tunnel the daemon reports connected shows the disconnected icon,
        // whether its state or the start-up's authentication state reached the tray first.
        if (!tray.waitFor(
                [&] {
                    // All three have to hold together. The two lines show that both the
                    // authentication state and the daemon's state have been handled, so the icon
                    // is the final outcome and not one from in between.
                    return logged("Auth state management ready") &&
                           logged("ApplicationState: setUIState connected") &&
                           shows(QStringLiteral("menuBarNotAssociated"));
                },
                "the connected state of a signed-out tray"))
            return;
        // A connecting tunnel as well.
        event(control, QStringLiteral("vpnStatusUpdates"), QStringLiteral("onConnectingToVPN"),
              {{QStringLiteral("intentional"), true}}, {{QStringLiteral("connectionState"), 1}});
        if (!tray.waitFor([&] { return logged("ApplicationState: setUIState connecting"); },
                          "the connecting state did not reach the icon"))
            return;
        // An icon that stays the same adds no name to the folded list, so the last one is still
        // the signed-out image.
        QVERIFY(shows(QStringLiteral("menuBarNotAssociated")));
        // Everything up to here happened without the main window, so the icon cannot have depended
        // on it.
        QVERIFY(!run.output().contains(QStringLiteral("AppNavigatorUI: Open Main window")));

        // Signed in, the icon follows the daemon's state.
        event(control, QStringLiteral("vpnStatusUpdates"), QStringLiteral("onConnectedToVPN"), {},
              {{QStringLiteral("connectionState"), 2}, {QStringLiteral("isConnectedToVPN"), true}});
        // Sent after the tunnel is reported up again, so the tray is signed in with a connected
        // tunnel and has to leave the signed-out image.
        event(control, QStringLiteral("login"), QStringLiteral("onSDPLoginSuccess"), {},
              {{QStringLiteral("isLoggedIn"), true}});
        if (!tray.waitFor([&] { return shows(QStringLiteral("menuBarConnected")); },
                          "signed in, the icon did not show the connection"))
            return;
        event(control, QStringLiteral("vpnStatusUpdates"), QStringLiteral("onDisconnectedFromVPN"),
              {{QStringLiteral("intentional"), true}, {QStringLiteral("triggeredByUser"), true}},
              {{QStringLiteral("connectionState"), 0}, {QStringLiteral("isConnectedToVPN"), false}});
        // The same image was logged earlier, but the last name is menuBarConnected by now, so only
        // a new change can satisfy this.
        if (!tray.waitFor([&] { return shows(QStringLiteral("menuBarNotAssociated")); },
                          "the disconnect did not reach the icon"))
            return;
    }

    // A running command is no conflicting instance for the tray, nor the tray for a command.
    void commandsBesideTheTray()
    {
        TestEnvironment env;
        SimTrayRun tray;
        QVERIFY(tray.started());
        RawClient &control = tray.control();

        // The tray starts while `delay 15` runs.
        QProcess delay;
        // The command gets this process's environment plus the simulated daemon's socket, so it
        // talks to the same daemon as the tray.
        QProcessEnvironment delayEnvironment = QProcessEnvironment::systemEnvironment();
        delayEnvironment.insert(QStringLiteral("KESTROVAD_SOCKET"), tray.sim().socketPath());
        delay.setProcessEnvironment(delayEnvironment);
        delay.start(testProgram(), {QStringLiteral("delay"), QStringLiteral("15")});
        // The command has to be running before the tray is launched, or the tray's check would
        // have nothing to overlook.
        QVERIFY(delay.waitForStarted(5000));
        TrayRun &run = tray.launch(env, false);
        if (!tray.waitFor([&] { return hasEndpoint(trayClient(control)); },
                          "the tray did not come up beside a command"))
            return;
        // The tray checks for conflicts before it connects, and it registers its endpoint after
        // that. With the endpoint there, the check is over and a missing message counts.
        QVERIFY(!run.output().contains(QStringLiteral("Found conflicting app running")));
        QCOMPARE(run.tray().state(), QProcess::Running);
        // Ended before the second half, so that only the tray is running when the next command
        // starts.
        delay.kill();
        delay.waitForFinished(5000);

        // A command runs while the tray is up.
        QByteArray output;
        const int status = run.runBeside({QStringLiteral("status")}, &output);
        // Any exit code from 0 up will do: the question is whether the command could run beside
        // the tray, not whether it succeeded.
        QVERIFY2(status >= 0, output.constData());
        // The check must be seen to have run, or the missing conflict message on the next line
        // would prove nothing.
        QVERIFY2(output.contains("Check conflicting apps"), output.constData());
        QVERIFY2(!output.contains("Found conflicting app running"), output.constData());
        QVERIFY2(output.contains("Starting CLI with command"), output.constData());
        QCOMPARE(run.tray().state(), QProcess::Running);
    }
};

// No GUI application object is needed in this process, since the windows belong to the launched
// tray.
QTEST_GUILESS_MAIN(TestTrayDaemon)
#include "test_tray_daemon.moc"
