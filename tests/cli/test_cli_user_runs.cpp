#include "app/SingleInstanceChannel.h"
#include "CliProcessRun.h"
#include "platform/utilities/InstanceLock.h"
#include "shared/SingleInstanceClient.h"

#include "SimHarness.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include <csignal>

#include <sys/types.h>

// Every command run as a new user would, against the stand-in daemon: the faults such a run
// found, one case each.

namespace {

const QString kFirstMilestone = QStringLiteral("Wrap Main processing finished -> Connect to daemon");
const QString kAddressPrompt = QStringLiteral("Open this address in a web browser to sign in:");
const QString kCallbackHint = QStringLiteral("Then run: viviredavar login \"<callback URL>\"");

QByteArray cliLog()
{
    QFile file(QString::fromUtf8(qgetenv("XDG_STATE_HOME")) +
               QStringLiteral("/com.orvelQuadeVyse.app/logs/TesselVyse/cli.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The hellos of the command-line connection of the process pid in the stand-in's log (its first
// connection and every return).
int hellosOf(const QByteArray &log, qint64 pid)
{
    const QByteArray client = QStringLiteral("pid %1,").arg(pid).toUtf8();
    int count = 0;
    for (const QByteArray &line : log.split('\n')) {
        if (line.contains("Hello from client") && line.contains(client) && line.contains(", CLI)"))
            ++count;
    }
    return count;
}

// A private XDG_RUNTIME_DIR for this test and the runs it starts (instance and GUI-services sockets).
class PrivateRuntime
{
public:
    PrivateRuntime() : m_old(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", m_dir.path().toUtf8());
    }
    ~PrivateRuntime()
    {
        if (m_old.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_old);
    }
    QString path() const { return m_dir.path(); }

    // Sockets and folders of the GUI-services listener left under it.
    QStringList guiServicesLeftovers() const
    {
        QStringList found;
        QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("gui-services")))
                found << path;
        }
        return found;
    }

private:
    QByteArray m_old;
    ShortTemporaryDir m_dir{ShortTemporaryDir::kRuntimeRoom, QStringLiteral("rt")};
};

// The address a sign-in page redirects to, without following it.
QString redirectOf(const QString &page)
{
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(page)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    if (!QTest::qWaitFor([&reply] { return reply->isFinished(); }, 10000))
        return {};
    return QString::fromUtf8(reply->rawHeader("Location"));
}

// A stand-in desktop opener: records the address and exits with the given status.
QString writeOpener(const QTemporaryDir &dir, int status)
{
    QFile script(dir.filePath(QStringLiteral("xdg-open")));
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                     .arg(dir.filePath(QStringLiteral("opened")))
                     .arg(status)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir.path();
}

void setTermination(QJsonObject &scenario, const QString &action, const QJsonObject &rule)
{
    QJsonObject policy = scenario.value(QLatin1String("policy")).toObject();
    QJsonObject termination = policy.value(QLatin1String("termination")).toObject();
    termination.insert(action, rule);
    policy.insert(QStringLiteral("termination"), termination);
    scenario.insert(QStringLiteral("policy"), policy);
}

QJsonObject location(const char *id, const char *name)
{
    return QJsonObject{
        {QStringLiteral("id"), QString::fromLatin1(id)},
        {QStringLiteral("name"), QString::fromLatin1(name)},
        {QStringLiteral("vpnConfig"), QJsonObject{{QStringLiteral("identifier"), QString::fromLatin1(id)}}}};
}

// A connect that the stand-in takes delayMs to complete.
void setConnectDelay(QJsonObject &scenario, int delayMs)
{
    QJsonObject connection = scenario.value(QLatin1String("connection")).toObject();
    connection.insert(QStringLiteral("connectDelayMs"), delayMs);
    scenario.insert(QStringLiteral("connection"), connection);
}

// The daemon offers these locations and is on none of them; more changes of the state go along.
bool offerLocations(RawClient &control, const QJsonArray &locations, QJsonObject changes = {})
{
    changes.insert(QStringLiteral("networks"), QJsonObject{{QStringLiteral("networks"), locations}});
    changes.insert(QStringLiteral("currentNetwork"), QJsonValue::Null);
    return control.call(QStringLiteral("control.state"), {{QStringLiteral("changes"), changes}})
        .value(QLatin1String("ok"))
        .toBool();
}

} // namespace

class TestCliUserRuns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "login start", then "login <callback URL>", on a daemon that has no saved endpoint.
    void browserSignInWithoutASavedEndpoint()
    {
        TestEnvironment env;
        PrivateRuntime runtime;
        SimProcess sim(true);
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        const QJsonValue saved = control.hello(0)
                                     .value(QLatin1String("state"))
                                     .toObject()
                                     .value(QLatin1String("recentEndpointConfig"));
        QVERIFY(saved.isNull() || saved.isUndefined());

        CliRun start(cliWords("login start"), sim.socketPath());
        QVERIFY2(start.finish(), sim.log().constData());
        const QStringList shown = start.commandLines();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.value(0), kAddressPrompt);
        QVERIFY2(shown.value(1).startsWith(QStringLiteral("http://127.0.0.1:")), qPrintable(shown.value(1)));
        QCOMPARE(shown.value(2), kCallbackHint);
        QCOMPARE(start.exitCode(), 0);

        // The user opens the address elsewhere and signs in; the browser shows the callback URL.
        const QString callback = redirectOf(shown.value(1));
        QVERIFY2(callback.startsWith(QStringLiteral("orvelquadevyse://")), qPrintable(callback));

        CliRun finish({QStringLiteral("login"), callback}, sim.socketPath());
        QVERIFY2(finish.finish(), sim.log().constData());
        QCOMPARE(finish.commandLines().value(0), QStringLiteral("Logged in: YES"));
        QCOMPARE(finish.exitCode(), 0);

        // The endpoint is kept as the daemon's current configuration, never saved for the user.
        const QJsonArray setups = control.requests(QStringLiteral("setupWithConfig"));
        QVERIFY(!setups.isEmpty());
        for (const QJsonValue &setup : setups)
            QCOMPARE(setup.toObject()
                         .value(QLatin1String("params"))
                         .toObject()
                         .value(QLatin1String("saveConfig"))
                         .toBool(),
                     false);
    }

    void loginStartWithADisplay_data()
    {
        QTest::addColumn<int>("openerStatus");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("the opener opens the page") << 0 << true << 0;
        QTest::newRow("the opener fails") << 3 << false << 1;
    }

    void loginStartWithADisplay()
    {
        QFETCH(int, openerStatus);
        QFETCH(bool, opened);
        QFETCH(int, exitCode);
        TestEnvironment env;
        SimProcess sim(true);
        QVERIFY(sim.started());
        QTemporaryDir bin;
        CliRunOptions options;
        options.display = QStringLiteral(":97");
        options.pathPrefix = writeOpener(bin, openerStatus);
        CliRun run(cliWords("login start"), sim.socketPath(), options);
        QVERIFY2(run.finish(), sim.log().constData());

        QFile record(bin.filePath(QStringLiteral("opened")));
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(record.readAll());
        QVERIFY2(page.startsWith(QStringLiteral("http://127.0.0.1:")), qPrintable(page));
        if (opened)
            QCOMPARE(run.commandLines(), QStringList{QStringLiteral("Web page opened...")});
        else
            QCOMPARE(run.commandLines(),
                     (QStringList{kAddressPrompt, page,
                                  QStringLiteral("Error: the web browser could not be opened")}));
        QCOMPARE(run.exitCode(), exitCode);
    }

    // The GUI-services socket and its folder go, however the run ends.
    void guiServicesFilesRemoved_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("terminate");
        QTest::newRow("login start ends") << cliWords("login start") << false;
        QTest::newRow("env ends") << cliWords("env STAGING") << false;
        QTest::newRow("terminated while waiting for the page") << cliWords("login start") << true;
    }

    void guiServicesFilesRemoved()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, terminate);
        TestEnvironment env;
        PrivateRuntime runtime;
        SimProcess sim(true);
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        control.hello(0);
        if (terminate) // the daemon takes the sign-in but never has a page opened
            QVERIFY(control
                        .call(QStringLiteral("control.overrideReply"),
                              {{QStringLiteral("method"), QStringLiteral("login")},
                               {QStringLiteral("result"), QJsonObject()}})
                        .value(QLatin1String("ok"))
                        .toBool());

        CliRun run(words, sim.socketPath());
        if (terminate) {
            QTRY_VERIFY_WITH_TIMEOUT(control.requests(QStringLiteral("login")).size() == 1, 20000);
            QVERIFY(!runtime.guiServicesLeftovers().isEmpty());
            run.terminate();
            run.finish();
            QVERIFY(run.crashed());
        } else {
            QVERIFY2(run.finish(), sim.log().constData());
        }
        QCOMPARE(runtime.guiServicesLeftovers(), QStringList());
    }

    void envWhileSignedOutEndsAtOnce()
    {
        TestEnvironment env;
        SimProcess sim(true);
        QVERIFY(sim.started());
        CliRun run(cliWords("env STAGING"), sim.socketPath(), CliRunOptions::limits(10000));
        QVERIFY2(run.finish(), sim.log().constData());
        QCOMPARE(run.commandLines(), (QStringList{QStringLiteral("Env staging.kestrova.dev successfully set"),
                                                  QStringLiteral("Logged in: NO")}));
        QCOMPARE(run.exitCode(), 0);
    }

    void logoutRefusedByPolicy_data()
    {
        QTest::addColumn<bool>("signOutDisabled");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a code is needed")
            << false
            << QStringList{
                   QStringLiteral("Error: Sign-out needs the code the policy asks for"),
                   QStringLiteral("Sign out from the application's menu instead: it asks for the code your "
                                  "organisation requires.")};
        QTest::newRow("sign-out disabled")
            << true << QStringList{QStringLiteral("Error: Sign-out is disabled by policy")};
    }

    void logoutRefusedByPolicy()
    {
        QFETCH(bool, signOutDisabled);
        QFETCH(QStringList, expected);
        TestEnvironment env;
        SimProcess sim(true, [signOutDisabled](QJsonObject &scenario) {
            signInScenario(scenario);
            setTermination(
                scenario, QStringLiteral("signOut"),
                {{QStringLiteral("flow"), 1}, {QStringLiteral("confirmationCode"), QStringLiteral("4821")}});
            if (signOutDisabled) {
                QJsonObject state = scenario.value(QLatin1String("state")).toObject();
                QJsonObject settings = state.value(QLatin1String("settings")).toObject();
                settings.insert(
                    QStringLiteral("disableSignOut"),
                    QJsonObject{{QStringLiteral("value"), true}, {QStringLiteral("enforced"), true}});
                state.insert(QStringLiteral("settings"), settings);
                scenario.insert(QStringLiteral("state"), state);
            }
        });
        QVERIFY(sim.started());
        CliRun run(cliWords("logout"), sim.socketPath(), CliRunOptions::limits(10000));
        QVERIFY2(run.finish(), sim.log().constData());
        QCOMPARE(run.commandLines(), expected);
        QCOMPARE(run.exitCode(), 1);
    }

    // `exit` without a daemon: none runs only when nobody holds the tray's instance lock; a holder
    // that does not answer on the instance socket (its socket removed, or not listening yet after
    // the hand-over's time) cannot be reached, which is no success.
    void exitNeedsNoDaemon_data()
    {
        QTest::addColumn<bool>("lockHeld");
        QTest::newRow("no tray") << false;
        QTest::newRow("lock held, no socket") << true;
    }
    void exitNeedsNoDaemon()
    {
        QFETCH(bool, lockHeld);
        TestEnvironment env;
        PrivateRuntime runtime;
        const QString lock = TestPrograms::ofThisTest().instanceLock(runtime.path());
        if (lockHeld) {
            QVERIFY(QDir().mkpath(QFileInfo(lock).absolutePath()));
            QVERIFY(QFile::setPermissions(QFileInfo(lock).absolutePath(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QCOMPARE(oqutilities::InstanceLock::take(lock).state, oqutilities::InstanceLock::State::held);
        }
        const auto release = qScopeGuard([&] { oqutilities::InstanceLock::release(lock); });
        CliRun run(cliWords("exit"), env.path(QStringLiteral("nobody-listens.sock")),
                   CliRunOptions::limits(10000));
        QVERIFY(run.finish());
        QCOMPARE(run.lines(),
                 (QStringList{
                     kFirstMilestone, QStringLiteral("Skip check conflicting apps"),
                     QStringLiteral("Starting CLI with command exit"),
                     QStringLiteral("Force closing UI Process..."),
                     lockHeld ? QStringLiteral("Error: UI Process cannot be reached: the instance (process "
                                               "%1) does not answer on its socket")
                                    .arg(QCoreApplication::applicationPid())
                              : QStringLiteral("UI Process is not running")}));
        QCOMPARE(run.exitCode(), lockHeld ? 1 : 0);
    }

    // An unknown word is refused with status 2; launch options and callback URLs still reach the
    // tray application, which hands them to the running instance (this test's channel).
    void launchWords_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("handedOver"); // "activate", the URL, or empty
        const QString callback =
            QStringLiteral("orvelquadevyse://login.kestrova.net/callback?id_token=t&tenant_id=acme");
        QTest::newRow("typo") << cliWords("stauts") << 2 << QString();
        QTest::newRow("--version") << cliWords("--version") << 2 << QString();
        QTest::newRow("-v") << cliWords("-v") << 2 << QString();
        QTest::newRow("launch option") << cliWords("-RunAsAgent") << 0 << QStringLiteral("activate");
        QTest::newRow("callback URL") << QStringList{callback} << 0 << callback;
    }

    void launchWords()
    {
        QFETCH(QStringList, words);
        QFETCH(int, exitCode);
        QFETCH(QString, handedOver);
        TestEnvironment env;
        PrivateRuntime runtime;
        SimProcess sim(false);
        QVERIFY(sim.started());
        // The instance of the programs the runs start.
        SingleInstanceChannel channel(SingleInstanceClient::socketPath(TestPrograms::testApplicationID()),
                                      SingleInstanceClient::lockPath(TestPrograms::testApplicationID()));
        QVERIFY(channel.listen());
        QString received;
        QObject::connect(&channel, &SingleInstanceChannel::activationRequested, &channel,
                         [&received] { received = QStringLiteral("activate"); });
        QObject::connect(&channel, &SingleInstanceChannel::callbackURLReceived, &channel,
                         [&received](const QString &url) { received = url; });

        CliRunOptions options;
        options.platform = QStringLiteral("offscreen");
        options.runtimeDirectory = runtime.path();
        CliRun run(words, sim.socketPath(), options);
        QTRY_VERIFY_WITH_TIMEOUT(!run.running(), 30000);
        QCOMPARE(run.exitCode(), exitCode);
        if (exitCode == 2) {
            QCOMPARE(run.lines(), QStringList());
            QCOMPARE(QString::fromUtf8(run.errors()),
                     QStringLiteral("Unknown command: %1\nUSAGE: Viviredavar <subcommand>\n"
                                    "See \"viviredavar help\" for the commands.\n")
                         .arg(words.first()));
            QVERIFY(
                !QFile::exists(QString::fromUtf8(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/autostart")));
        }
        QTRY_COMPARE(received, handedOver);
    }

    // Paris and Tokyo at the same time: one connection wins, the other run says it was overtaken.
    void concurrentConnects()
    {
        TestEnvironment env;
        SimProcess sim(true, [](QJsonObject &scenario) {
            signInScenario(scenario);
            setConnectDelay(scenario, 6000); // both requests arrive before it ends
        });
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        control.hello(0);
        QVERIFY(
            offerLocations(control, QJsonArray{location("fr-par", "Paris"), location("jp-tyo", "Tokyo")}));

        CliRun paris(cliWords("connect Paris"), sim.socketPath(), CliRunOptions::limits(20000));
        CliRun tokyo(cliWords("connect Tokyo"), sim.socketPath(), CliRunOptions::limits(20000));
        QVERIFY2(paris.finish(), sim.log().constData());
        QVERIFY2(tokyo.finish(), sim.log().constData());

        // The winner is the request the daemon took last.
        const QJsonArray requests = control.requests(QStringLiteral("connectToAnotherLocation"));
        QCOMPARE(requests.size(), 2);
        const QString last = requests.last()
                                 .toObject()
                                 .value(QLatin1String("params"))
                                 .toObject()
                                 .value(QLatin1String("config"))
                                 .toObject()
                                 .value(QLatin1String("identifier"))
                                 .toString();
        CliRun &winner = last == QLatin1String("fr-par") ? paris : tokyo;
        CliRun &loser = last == QLatin1String("fr-par") ? tokyo : paris;
        const QString winnerName =
            last == QLatin1String("fr-par") ? QStringLiteral("Paris") : QStringLiteral("Tokyo");
        const QString loserName =
            last == QLatin1String("fr-par") ? QStringLiteral("Tokyo") : QStringLiteral("Paris");
        QCOMPARE(winner.commandLines().mid(0, 2),
                 (QStringList{QStringLiteral("Network:         ") + winnerName,
                              QStringLiteral("Status:          connected")}));
        QCOMPARE(winner.exitCode(), 0);
        QCOMPARE(loser.commandLines(),
                 QStringList{
                     QStringLiteral("Error: the connection to \"%1\" was overtaken by a connection to \"%2\"")
                         .arg(loserName, winnerName)});
        QCOMPARE(loser.exitCode(), 1);
    }

    // The daemon killed and started again while a command waits for its answer: the new daemon
    // knows nothing of the request. Once the command's connection is back, the state it reports
    // ends the wait, within seconds instead of the watchdog's limit.
    void daemonRestartUnderAWait_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("signedInAtStart"); // the scenario's, which the new daemon has
        QTest::addColumn<QString>("waitsFor");     // the request sent before the restart
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<int>("exitCode");
        const QStringList restarted{QStringLiteral("Error: com.kestrovad restarted before it answered")};
        QTest::newRow("connect, comes back disconnected")
            << cliWords("connect Paris") << true << QStringLiteral("connectToAnotherLocation") << restarted
            << 1;
        QTest::newRow("logout, comes back signed in")
            << cliWords("logout") << true << QStringLiteral("logout") << restarted << 1;
        QTest::newRow("logout, comes back signed out")
            << cliWords("logout") << false << QStringLiteral("logout")
            << QStringList{QStringLiteral("Logged in: NO")} << 0;
    }

    void daemonRestartUnderAWait()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, signedInAtStart);
        QFETCH(QString, waitsFor);
        QFETCH(QStringList, output);
        QFETCH(int, exitCode);
        TestEnvironment env;
        SimProcess sim(true, [signedInAtStart](QJsonObject &scenario) {
            if (signedInAtStart)
                signInScenario(scenario);
            setConnectDelay(scenario, 6000);
        });
        QVERIFY(sim.started());
        {
            RawClient control(sim.socketPath());
            control.hello(0);
            QVERIFY(offerLocations(control, QJsonArray{location("fr-par", "Paris")},
                                   QJsonObject{{QStringLiteral("isLoggedIn"), true}}));
            // This daemon never says it signed out: only the restart can end the wait.
            QVERIFY(control
                        .call(QStringLiteral("control.overrideReply"),
                              {{QStringLiteral("method"), QStringLiteral("logout")},
                               {QStringLiteral("result"), QJsonObject()}})
                        .value(QLatin1String("ok"))
                        .toBool());

            CliRun run(words, sim.socketPath(), CliRunOptions::limits(30000));
            QTRY_VERIFY_WITH_TIMEOUT(control.requests(waitsFor).size() == 1, 10000);
            QVERIFY(!run.finish(300)); // waiting for the daemon
            QElapsedTimer clock;
            clock.start();
            QVERIFY(sim.restart());
            QVERIFY2(run.finish(), sim.log().constData());
            qInfo("ended %lld ms after the restart", clock.elapsed());
            QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(run.commandLines(), output);
            QCOMPARE(run.exitCode(), exitCode);
            // The restart is the wait's own record, not one of the daemon's events.
            QVERIFY(!cliLog().contains("daemonRestarted"));
        }
    }

    // The daemon restarted while the command had not sent its request yet (it reads the key from
    // standard input): the new daemon gets the request and answers it.
    void daemonRestartBeforeTheRequest()
    {
        TestEnvironment env;
        SimProcess sim(true);
        QVERIFY(sim.started());
        CliRunOptions options = CliRunOptions::limits(30000);
        options.holdInput = true;
        CliRun run(cliWords("login token acme ada.lovelace@acme.example -"), sim.socketPath(), options);
        QTRY_VERIFY_WITH_TIMEOUT(hellosOf(sim.log(), run.pid()) == 1, 10000);
        // The command gives a missing daemon its quick retries (about 3 s), and a busy machine can
        // take that long to start the new one: the command sleeps through the restart, so that it
        // meets the daemon gone and a new one listening, whatever the restart's time.
        QVERIFY(::kill(pid_t(run.pid()), SIGSTOP) == 0);
        const bool restarted = sim.restart();
        QVERIFY(::kill(pid_t(run.pid()), SIGCONT) == 0);
        QVERIFY(restarted);
        QTRY_VERIFY_WITH_TIMEOUT(hellosOf(sim.log(), run.pid()) == 2 || !run.running(), 10000);
        QVERIFY2(run.running(), qPrintable(run.commandLines().join(u'\n')));
        run.writeInput("acme-demo-management-key\n");
        QVERIFY2(run.finish(), sim.log().constData());
        const QStringList output = run.commandLines();
        QVERIFY2(output.contains(QStringLiteral("Logged in: YES")), qPrintable(output.join(u'\n')));
        QCOMPARE(run.exitCode(), 0);
    }

    // Started with standard descriptors closed: the program opens /dev/null on them before anything
    // else, so that no file it opens (an eventfd, the daemon's socket) takes their number; output to
    // a closed standard output is an error that says so.
    void closedStandardDescriptors_data()
    {
        QTest::addColumn<QString>("program"); // beside viviredavar; empty: viviredavar itself
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("redirections");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("firstLine"); // how the command's output begins; empty: no output
        QTest::addColumn<QString>("errors");
        const QString closed = QStringLiteral("Error: cannot write to standard output: it is closed\n");
        QTest::newRow("help, output closed")
            << QString() << cliWords("help") << QStringLiteral(">&-") << 1 << QString() << closed;
        QTest::newRow("status, output closed")
            << QString() << cliWords("status") << QStringLiteral(">&-") << 1 << QString() << closed;
        QTest::newRow("tray program, help, output closed")
            << QStringLiteral("viviredavar-tray") << cliWords("help") << QStringLiteral(">&-") << 1
            << QString() << closed;
        QTest::newRow("status, input and error closed")
            << QString() << cliWords("status") << QStringLiteral("<&- 2>&-") << 0
            << QStringLiteral("Network:         ") << QString();
    }

    void closedStandardDescriptors()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, words);
        QFETCH(QString, redirections);
        QFETCH(int, exitCode);
        QFETCH(QString, firstLine);
        QFETCH(QString, errors);
        TestEnvironment env;
        SimProcess sim(true, signInScenario);
        QVERIFY(sim.started());
        CliRunOptions options = CliRunOptions::limits(20000);
        options.redirections = redirections;
        if (!program.isEmpty())
            options.program = QFileInfo(testProgram()).dir().filePath(program);
        CliRun run(words, sim.socketPath(), options);
        QVERIFY2(run.finish(), sim.log().constData());
        QCOMPARE(QString::fromUtf8(run.errors()), errors);
        const QString first = run.commandLines().value(0);
        QVERIFY2(firstLine.isEmpty() ? first.isEmpty() : first.startsWith(firstLine), qPrintable(first));
        QCOMPARE(run.exitCode(), exitCode);
    }

    // A socket path longer than the local sockets take is named in the error, not taken for a daemon
    // that is away or a page that never came: at the first length over the limit as further on.
    void socketPathTooLong_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("longRuntime"); // else the daemon's socket path is the long one
        QTest::addColumn<int>("bytes");        // of the long socket path
        QTest::addColumn<QString>("error");
        for (const int bytes : {107, 108, 130}) {
            QTest::addRow("sign-in page listener, %d bytes", bytes)
                << cliWords("login start") << true << bytes
                << QStringLiteral(
                       "Error: cannot receive the sign-in page from com.kestrovad: the socket path ");
            QTest::addRow("daemon socket, %d bytes", bytes)
                << cliWords("status") << false << bytes
                << QStringLiteral("Error: com.kestrovad is not reachable: the socket path ");
        }
    }

    void socketPathTooLong()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, longRuntime);
        QFETCH(int, bytes);
        QFETCH(QString, error);
        TestEnvironment env;
        PrivateRuntime runtime;
        SimProcess sim(true);
        QVERIFY(sim.started());
        // The sign-in page listens at
        // "<runtime>/com.orvelQuadeVyse.app/gui-services-XXXXXX/gui-services.sock".
        const qsizetype below =
            longRuntime
                ? qsizetype(sizeof("/com.orvelQuadeVyse.app/gui-services-XXXXXX/gui-services.sock") - 1)
                : qsizetype(sizeof("/kestrovad.sock") - 1);
        const qsizetype folderBytes = bytes - below - runtime.path().size() - 1;
        QVERIFY(folderBytes > 0);
        const QString deep = runtime.path() + QLatin1Char('/') + QString(folderBytes, u'r');
        QVERIFY(QDir().mkpath(deep));
        QFile::setPermissions(deep, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        CliRunOptions options = CliRunOptions::limits(20000);
        if (longRuntime)
            options.runtimeDirectory = deep;
        CliRun run(words, longRuntime ? sim.socketPath() : deep + QStringLiteral("/kestrovad.sock"), options);
        QVERIFY2(run.finish(), sim.log().constData());
        const QString last = run.lines().value(run.lines().size() - 1);
        QVERIFY2(
            last.startsWith(error) &&
                last.contains(QStringLiteral("is %1 bytes long, longer than the 106 bytes the system takes")
                                  .arg(bytes)),
            qPrintable(run.lines().join(u'\n')));
        QCOMPARE(run.exitCode(), 1);
    }

    // The daemon stalls after the connect request went out: the run ends on its watchdog, saying
    // that the daemon has the request and how to look, and the tunnel comes up once it resumes.
    void connectTimesOutWhileTheDaemonStalls()
    {
        TestEnvironment env;
        SimProcess sim(true, [](QJsonObject &scenario) {
            signInScenario(scenario);
            setConnectDelay(scenario, 3000);
        });
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        control.hello(0);
        QVERIFY(offerLocations(control, QJsonArray{location("fr-par", "Paris")}));

        CliRun run(cliWords("connect Paris"), sim.socketPath(), CliRunOptions::limits(6000));
        QTRY_VERIFY_WITH_TIMEOUT(!control.requests(QStringLiteral("connectToAnotherLocation")).isEmpty() ||
                                     !control.requests(QStringLiteral("manualConnect")).isEmpty(),
                                 20000);
        sim.pause(true);
        const bool finished = run.finish();
        sim.pause(false);
        QVERIFY2(finished, sim.log().constData());
        const QStringList lines = run.commandLines();
        QVERIFY2(lines.size() >= 2, qPrintable(lines.join(u'\n')));
        QCOMPARE(
            lines.mid(lines.size() - 2),
            (QStringList{QStringLiteral("CLI: Timed out"),
                         QStringLiteral("com.kestrovad got the connection request and may still connect; "
                                        "check with `viviredavar status`")}));
        QCOMPARE(run.exitCode(), 1);
        const auto connectionState = [&sim] {
            return RawClient(sim.socketPath())
                .hello(0)
                .value(QLatin1String("state"))
                .toObject()
                .value(QLatin1String("connectionState"))
                .toInt();
        };
        QTRY_COMPARE_WITH_TIMEOUT(connectionState(), 2, 20000);
    }

    void writeErrorOnStandardOutput()
    {
        TestEnvironment env;
        SimProcess sim(true, signInScenario);
        QVERIFY(sim.started());
        CliRunOptions options;
        options.stdoutFile = QStringLiteral("/dev/full");
        CliRun run(cliWords("status"), sim.socketPath(), options);
        QVERIFY2(run.finish(), sim.log().constData());
        QCOMPARE(run.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(run.errors()),
                 QStringLiteral("Error: cannot write to standard output: No space left on device\n"));
    }
};

QTEST_MAIN(TestCliUserRuns)
#include "test_cli_user_runs.moc"
