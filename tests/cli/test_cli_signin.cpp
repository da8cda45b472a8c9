/*
 * Checks the sign-in side of the command-line tool at two levels. The first tests call the command
 * classes and the single-instance client directly with table rows, so parsing and choosing are
 * checked without a daemon. The later ones start the real tool against a simulated daemon process
 * and compare its printed lines and exit code. In those, a second connection named control
 * prepares the daemon's state before the tool starts, or afterwards reads back the requests the
 * daemon received. The tray application is played by a channel object in one test and by a
 * separate process in another.
 */
#include "app/SingleInstanceChannel.h"
#include "appcli/commands/CLIRemainingCommands.h"
#include "appcli/commands/CLISignInCommands.h"
#include "CliProcessRun.h"
#include "shared/SingleInstanceClient.h"

#include "SimHarness.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QProcess>
#include <QtTest>

#include <future>
#include <thread>

#include <unistd.h>

namespace {

// Has neither query nor fragment, so rows can append "?..." or "#..." to build a complete
// callback. Its host lies under kestrova.net, the domain that prodConfig() must accept.
const QString kProdCallback = QStringLiteral("orvelquadevyse://login.kestrova.net/callback");

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot named without that ending, which then runs once per row. Renaming
// one of a pair without the other breaks the link.
class TestCliSignIn : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Scheme and host are judged separately: https is accepted with a host in the domain, while
    // either part being foreign is enough to refuse the word. Letter case counts in neither part,
    // and both the bare domain and hosts below it qualify.
    void callbackWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("first callback URL")
            << kProdCallback + QStringLiteral("?id_token=t&tenant_id=a") << true;
        QTest::newRow("scheme in other letter case")
            << QStringLiteral("OrvelQuadeVyse://LOGIN.kestrova.net/cb") << true;
        QTest::newRow("scheme of one, host of another")
            << QStringLiteral("https://kestrova.net/callback") << true;
        QTest::newRow("host under the domain")
            << QStringLiteral("orvelquadevyse://eu.kestrova.net/x") << true;
        QTest::newRow("foreign host")
            << QStringLiteral("orvelquadevyse://login.example.org/callback") << false;
        QTest::newRow("foreign scheme") << QStringLiteral("ftp://login.kestrova.net/callback") << false;
        // Without "//" the text after the colon is a path, so the URL has the right scheme but an
        // empty host and must be refused.
        QTest::newRow("no host") << QStringLiteral("orvelquadevyse:callback") << false;
        QTest::newRow("plain word") << QStringLiteral("acme") << false;
    }

    void callbackWord()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(CLISignInCommands::isLoginCallbackURL(text, ZQEndpointConfig::prodConfig()), accepted);
    }

    // The rows fix the order of search: the words from first to last, then the clipboard. Both
    // sources must pass the same scheme and host test.
    void chooseCallback_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("clipboard"); // "<none>": nothing read
        QTest::addColumn<QString>("chosen");    // "<none>": no candidate
        const QString none = QStringLiteral("<none>");
        const QString third = kProdCallback + QStringLiteral("#id_token=3");
        // "x" is no URL and example.org is outside the domain, so the search has to go on past two
        // failures instead of stopping at the first word.
        QTest::newRow("only the third word qualifies")
            << QStringList{QStringLiteral("x"), QStringLiteral("https://example.org/a"), third} << none
            << third;
        // The two URLs differ in their ending, "#id_token=3" against "?id_token=c", so the
        // comparison shows which source was used.
        QTest::newRow("a word wins over the clipboard")
            << QStringList{third} << kProdCallback + QStringLiteral("?id_token=c") << third;
        // Copied text often carries stray white space. Here two leading spaces and a trailing line
        // feed must be gone from the result, not merely tolerated by the check.
        QTest::newRow("clipboard URL, trimmed")
            << QStringList() << QStringLiteral("  ") + kProdCallback + QStringLiteral("?a=1\n")
            << kProdCallback + QStringLiteral("?a=1");
        QTest::newRow("clipboard URL of a foreign host is refused")
            << QStringList()
            << QStringLiteral("orvelquadevyse://evil.example/callback?id_token=t&tenant_id=a") << none;
        QTest::newRow("clipboard text that is no URL") << QStringList() << QStringLiteral("hello") << none;
        QTest::newRow("nothing anywhere") << QStringList() << none << none;
    }

    void chooseCallback()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, clipboard);
        QFETCH(QString, chosen);
        const QString none = QStringLiteral("<none>");
        const auto result = CLISignInCommands::chooseCallbackURL(
            arguments, ZQEndpointConfig::prodConfig(),
            clipboard == none ? std::nullopt : std::optional<QString>(clipboard));
        QCOMPARE(result.value_or(none), chosen);
    }

    // The error column decides which half of callbackItems() runs: when it is empty, tenant and
    // token are compared, otherwise only the message is. A new failing row therefore needs its
    // error text, as leaving out the tenant alone does not make it one.
    void callbackItems_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("tenant"); // empty: error expected
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("error");
        const QString jwtError = QStringLiteral("Error: failed to get JWT and tenant from URL parameters");
        QTest::newRow("query") << kProdCallback + QStringLiteral("?id_token=J.W.T&tenant_id=acme")
                               << QStringLiteral("acme") << QStringLiteral("J.W.T") << QString();
        QTest::newRow("fragment") << kProdCallback + QStringLiteral("#id_token=J&tenant_id=acme&state=s")
                                  << QStringLiteral("acme") << QStringLiteral("J") << QString();
        // Split at "&" alone, this query would give an item named "amp;id_token" and no id_token.
        // The row requires the HTML form of the separator to be understood as well.
        QTest::newRow("copied from HTML") << kProdCallback + QStringLiteral("?tenant_id=acme&amp;id_token=J")
                                          << QStringLiteral("acme") << QStringLiteral("J") << QString();
        // With id_token=1 followed by id_token=2 the result must be "1"; a later duplicate may not
        // replace the earlier value.
        QTest::newRow("first item of a name counts")
            << kProdCallback + QStringLiteral("?id_token=1&id_token=2&tenant_id=a") << QStringLiteral("a")
            << QStringLiteral("1") << QString();
        QTest::newRow("names are case-sensitive") << kProdCallback + QStringLiteral("?ID_TOKEN=1&tenant_id=a")
                                                  << QString() << QString() << jwtError;
        QTest::newRow("tenant missing")
            << kProdCallback + QStringLiteral("?id_token=1") << QString() << QString() << jwtError;
        // An item that is present but empty counts as missing and gives the same message as no
        // item at all.
        QTest::newRow("empty token") << kProdCallback + QStringLiteral("?id_token=&tenant_id=a") << QString()
                                     << QString() << jwtError;
        QTest::newRow("no items") << kProdCallback << QString() << QString() << jwtError;
        // "%zz" is no valid percent escape. Although the text does begin with a scheme, the
        // expected message is the one about the scheme, not jwtError.
        QTest::newRow("not a URL") << QStringLiteral("orvelquadevyse://login.kestrova.net/%zz") << QString()
                                   << QString() << QStringLiteral("Error: URL scheme not found");
    }

    void callbackItems()
    {
        QFETCH(QString, url);
        QFETCH(QString, tenant);
        QFETCH(QString, token);
        QFETCH(QString, error);
        const auto result = CLISignInCommands::callbackAuthResult(url);
        if (error.isEmpty()) {
            // The alternative is checked first because std::get throws on the wrong one. QVERIFY
            // leaves the slot on failure, so the lines below run only with an auth result.
            QVERIFY(std::holds_alternative<ZQExtendedAuthResult>(result));
            const auto &auth = std::get<ZQExtendedAuthResult>(result);
            QCOMPARE(auth.tenant, tenant);
            QCOMPARE(auth.token, token);
            QCOMPARE(auth.tokenType, ZQExtendedAuthResult::TokenType::defaultToken);
        } else {
            QCOMPARE(std::get<QString>(result), error);
        }
    }

    void signInEnvironment_data()
    {
        QTest::addColumn<bool>("recent");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("domain");
        // The words name STAGING while the daemon's configuration is integration, so the two
        // sources disagree and the result shows which has priority.
        QTest::newRow("the daemon's configuration wins")
            << true << cliWords("acme ada@acme.example key STAGING")
            << QStringLiteral("integration.kestrova.dev");
        // Tenant and key look like domain names here on purpose. If they reached the environment
        // parser they could be taken for a custom domain, whereas the production default is
        // expected.
        QTest::newRow("tenant, e-mail and key name no environment")
            << false << cliWords("acme.example ada@acme.example api.acme.example")
            << QStringLiteral("kestrova.net");
        QTest::newRow("a word after the key names it")
            << false << cliWords("acme ada@acme.example key STAGING")
            << QStringLiteral("staging.kestrova.dev");
        // Three words after the key describe an environment of their own; the first of them,
        // d.example, becomes its domain.
        QTest::newRow("custom words after the key")
            << false << cliWords("acme ada key d.example sdp.d.example api.d.example")
            << QStringLiteral("d.example");
    }

    void signInEnvironment()
    {
        QFETCH(bool, recent);
        QFETCH(QStringList, arguments);
        QFETCH(QString, domain);
        const auto config = CLISignInCommands::environmentConfiguration(
            recent ? std::optional(ZQEndpointConfig::integrationConfig()) : std::nullopt,
            CLISignInCommands::tokenLoginEnvironmentWords(arguments));
        QCOMPARE(config.domain(), domain);
    }

    // Only the first line counts and its ending is cut off: "s3cret\nrest" gives "s3cret", and
    // "k\r\n" gives "k" without the carriage return. End of input also ends a line, but if no byte
    // came before it the result is a missing value.
    void secretLine_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("key"); // "<none>" when nothing was read
        QTest::newRow("line") << QByteArray("s3cret\nrest") << QStringLiteral("s3cret");
        QTest::newRow("no line break") << QByteArray("s3cret") << QStringLiteral("s3cret");
        QTest::newRow("carriage return") << QByteArray("k\r\n") << QStringLiteral("k");
        QTest::newRow("nothing") << QByteArray() << QStringLiteral("<none>");
    }

    void secretLine()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, key);
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        // Writing everything before anyone reads works because these inputs are a few bytes and
        // fit in the pipe's buffer. An input larger than the buffer would block here for good.
        QCOMPARE(::write(fds[1], input.constData(), size_t(input.size())), ssize_t(input.size()));
        ::close(fds[1]);
        // The write end has to be closed by now. Otherwise the rows without a line break would
        // never see the end of input, and the read would wait for more.
        const auto read = CLISignInCommands::readSecretLine(fds[0]);
        ::close(fds[0]);
        QCOMPARE(read.value_or(QStringLiteral("<none>")), key);
    }

    // Anything other than a positive, finite number gives the default of 5 seconds. A unit as in
    // "2s" spoils the whole word, so it is not read as 2.
    void delaySeconds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<double>("seconds");
        QTest::newRow("2.5") << cliWords("2.5") << 2.5;
        QTest::newRow("0") << cliWords("0") << 5.0;
        QTest::newRow("-3") << cliWords("-3") << 5.0;
        QTest::newRow("abc") << cliWords("abc") << 5.0;
        QTest::newRow("2s") << cliWords("2s") << 5.0;
        QTest::newRow("inf") << cliWords("inf") << 5.0;
        QTest::newRow("none") << QStringList() << 5.0;
    }

    void delaySeconds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(double, seconds);
        QCOMPARE(CLIRemainingCommands::delaySeconds(arguments), seconds);
    }

    // Drives requestQuit() through its three outcomes in turn: nobody listening, an instance that
    // answers but stays, and one that answers and goes away. The order matters, since the same
    // channel serves the second and third and is gone at the end.
    void quitRequest()
    {
        TestEnvironment env;
        using Q = SingleInstanceClient::QuitResult;
        const QString path = SingleInstanceClient::defaultSocketPath();
        const QString lock = SingleInstanceClient::defaultLockPath();
        QCOMPARE(SingleInstanceClient::requestQuit(path, lock, 2000, 2000), Q::noInstance);

        // The tray's side: a quit request is answered, then the connection lasts until it ends.
        auto channel = std::make_unique<SingleInstanceChannel>(path, lock);
        QVERIFY(channel->listen());
        bool quitAsked = false;
        // The channel is also the context object, so the lambda runs on this thread, where the
        // channel lives. That is why a plain bool is enough although the request comes from
        // another thread.
        QObject::connect(channel.get(), &SingleInstanceChannel::quitRequested, channel.get(),
                         [&] { quitAsked = true; });
        // requestQuit() blocks, while the channel needs this thread's event loop to accept and
        // answer. Calling it here directly would leave the client waiting for an answer that
        // nobody could send. The last argument is short, 300, because the channel stays and the
        // wait is meant to run out.
        auto stays = std::async(std::launch::async, [path, lock] {
            return SingleInstanceClient::requestQuit(path, lock, 20000, 300);
        });
        // A zero wait only polls the future, and the macro processes events between polls, which
        // is what lets the channel work. Calling get() straight away would block the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(stays.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 30000);
        QCOMPARE(stays.get(), Q::stillRunning);
        QVERIFY(quitAsked);

        // Destroying the channel inside its own signal would delete the sender while it is still
        // emitting. The queued connection puts reset() off until control is back in the event
        // loop. The earlier connection stays in place and merely sets quitAsked again.
        QObject::connect(
            channel.get(), &SingleInstanceChannel::quitRequested, channel.get(), [&] { channel.reset(); },
            Qt::QueuedConnection);
        auto ends = std::async(std::launch::async, [path, lock] {
            return SingleInstanceClient::requestQuit(path, lock, 20000, 20000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(ends.wait_for(std::chrono::seconds(0)) == std::future_status::ready, 30000);
        QCOMPARE(ends.get(), Q::quit);
        QVERIFY(!channel);
    }

    // Valid lines are made by encode() itself, the refused ones by hand. A request with an unknown
    // name is refused, and so is a callbackURL request that lacks its URL.
    void requestLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("valid");
        using R = SingleInstanceClient::Request;
        QTest::newRow("quit") << SingleInstanceClient::encode(R{R::Kind::quit, {}}) << true;
        QTest::newRow("url") << SingleInstanceClient::encode(R{R::Kind::callbackURL, QStringLiteral("x://y")})
                             << true;
        QTest::newRow("activate") << SingleInstanceClient::encode(R{}) << true;
        QTest::newRow("unknown") << QByteArray("{\"request\":\"kill\"}\n") << false;
        QTest::newRow("url without url") << QByteArray("{\"request\":\"callbackURL\"}\n") << false;
    }

    void requestLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, valid);
        const auto decoded = SingleInstanceClient::decode(line);
        QCOMPARE(decoded.has_value(), valid);
        // Encoding the decoded request again must give the same bytes, line feed included. That
        // covers the kind and the URL at once without comparing fields.
        if (valid)
            QCOMPARE(SingleInstanceClient::encode(*decoded), line);
    }

    // --- the real tool against the stand-in daemon -------------------------------------------

    void commands_data()
    {
        // Each row describes one run of the tool: its words, whether the daemon starts with
        // signInScenario, what is then changed in the daemon's state, the input and display, and
        // finally the expected output and exit code.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QJsonObject>("stateChanges");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("platform");     // ":N" sets an X11 display instead of a platform
        QTest::addColumn<QStringList>("expected"); // a last "..." compares only the lines before it
        QTest::addColumn<int>("exitCode");
        const QString more = QStringLiteral("...");
        // Put into the daemon's state, this makes it report a recent configuration. Rows without
        // it test the fallback to the default environment.
        const QJsonObject prod{
            {QStringLiteral("recentEndpointConfig"), ZQEndpointConfig::prodConfig().toJson()}};
        const QString key = QStringLiteral("acme-demo-management-key");
        const QString refusal = QStringLiteral("The sign-in token is not valid.");

        QTest::newRow("token login")
            << QStringList{QStringLiteral("login"), QStringLiteral("token"), QStringLiteral("acme"),
                           QStringLiteral("ada.lovelace@acme.example"), key}
            << false << QJsonObject() << QByteArray() << QString()
            << QStringList{QStringLiteral("You are trying to connect to the kestrova.net"),
                           QStringLiteral("Tenant: acme, email: ada.lovelace@acme.example"),
                           QStringLiteral("Please wait up to 25 seconds"), more}
            << 0;
        // A "-" in place of the key makes the tool read it from standard input; the row with empty
        // input below must fail before any connection line is printed.
        QTest::newRow("token login, key from standard input")
            << cliWords("login token acme ada.lovelace@acme.example -") << false << QJsonObject()
            << (key.toUtf8() + '\n') << QString()
            << QStringList{QStringLiteral("You are trying to connect to the kestrova.net"), more} << 0;
        QTest::newRow("token login, nothing on standard input")
            << cliWords("login token acme ada.lovelace@acme.example -") << false << QJsonObject()
            << QByteArray() << QString()
            << QStringList{QStringLiteral("Error: no management API key on standard input")} << 1;
        // Output starts as in a successful login, because the key is judged only later. The exit
        // code of 1 is what tells the two apart.
        QTest::newRow("token login, wrong key")
            << cliWords("login token acme ada.lovelace@acme.example wrong") << false << QJsonObject()
            << QByteArray() << QString()
            << QStringList{QStringLiteral("You are trying to connect to the kestrova.net"), more} << 1;
        QTest::newRow("token login, tenant only")
            << cliWords("login token acme") << false << QJsonObject() << QByteArray() << QString()
            << QStringList{QStringLiteral("You should specify tenant and your email")} << 1;
        QTest::newRow("token login, no key")
            << cliWords("login token acme ada@acme.example") << false << QJsonObject() << QByteArray()
            << QString() << QStringList{QStringLiteral("Usage: login token <tenant> <email> <apiKey>")} << 1;
        // The daemon answers: the default environment checks the URL, and the daemon decides.
        QTest::newRow("callback login without a configuration")
            << QStringList{QStringLiteral("login"),
                           kProdCallback + QStringLiteral("?id_token=t&tenant_id=acme")}
            << false << QJsonObject() << QByteArray() << QString()
            << QStringList{QStringLiteral("Error: %1").arg(refusal)} << 1;
        QTest::newRow("callback login waits and reports the refusal")
            << QStringList{QStringLiteral("login"), QStringLiteral("x"),
                           kProdCallback + QStringLiteral("#id_token=forged&tenant_id=acme")}
            << false << prod << QByteArray() << QString()
            << QStringList{QStringLiteral("Error: %1").arg(refusal)} << 1;
        // With neither platform nor display there is no clipboard to read, and the message has to
        // say so. The next two rows get the shorter message, since there a clipboard was at least
        // tried.
        QTest::newRow("callback login, no URL and no display")
            << QStringList{QStringLiteral("login"), QStringLiteral("nothing")} << false << prod
            << QByteArray() << QString()
            << QStringList{QStringLiteral("Error: \"Callback url\" missing in arguments, and the clipboard "
                                          "cannot be read (no display)")}
            << 1;
        QTest::newRow("callback login, empty clipboard")
            << QStringList{QStringLiteral("login")} << false << prod << QByteArray()
            << QStringLiteral("offscreen")
            << QStringList{QStringLiteral("Error: \"Callback url\" missing either in argument or pasteboard")}
            << 1;
        // Naming a display that does not answer must end in an ordinary error line and exit code
        // 1, with the same text as for an empty clipboard.
        QTest::newRow("callback login, display that cannot be reached")
            << QStringList{QStringLiteral("login")} << false << prod << QByteArray() << QStringLiteral(":97")
            << QStringList{QStringLiteral("Error: \"Callback url\" missing either in argument or pasteboard")}
            << 1;
        // This URL passes the scheme and host check, so the failure comes from the step after it,
        // which finds no tenant_id.
        QTest::newRow("callback login, items missing")
            << QStringList{QStringLiteral("login"), kProdCallback + QStringLiteral("?id_token=t")} << false
            << prod << QByteArray() << QString()
            << QStringList{QStringLiteral("Error: failed to get JWT and tenant from URL parameters")} << 1;
        QTest::newRow("checkEnv without a configuration")
            << cliWords("checkEnv") << false << QJsonObject() << QByteArray() << QString()
            << QStringList{QStringLiteral("Current env is default prod")} << 0;
        QTest::newRow("checkEnv") << cliWords("checkEnv") << false << prod << QByteArray() << QString()
                                  << QStringList{QStringLiteral("Current env is kestrova.net")} << 0;
        QTest::newRow("env without words")
            << cliWords("env") << true << QJsonObject() << QByteArray() << QString()
            << QStringList{QStringLiteral("Endpoint parsing error: No arguments provided"), more} << 1;
        // Starts signed in, so "Logged in: NO" shows that changing the environment ended the
        // session.
        QTest::newRow("env signs out")
            << cliWords("env STAGING") << true << QJsonObject() << QByteArray() << QString()
            << QStringList{QStringLiteral("Env staging.kestrova.dev successfully set"),
                           QStringLiteral("Logged in: NO")}
            << 0;
        QTest::newRow("delay") << cliWords("delay 0.2") << false << QJsonObject() << QByteArray() << QString()
                               << QStringList() << 0;
        // Refusal shows only in the exit code, as nothing is printed. resetAccepted() runs the
        // same command after changing the quit entry of the policy.
        QTest::newRow("reset refused by the quit policy")
            << cliWords("reset") << true << QJsonObject() << QByteArray() << QString() << QStringList() << 1;
        QTest::newRow("exit without a tray application")
            << cliWords("exit") << false << QJsonObject() << QByteArray() << QString()
            << QStringList{QStringLiteral("Force closing UI Process..."),
                           QStringLiteral("UI Process is not running")}
            << 0;
    }

    void commands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, signedIn);
        QFETCH(QJsonObject, stateChanges);
        QFETCH(QByteArray, input);
        QFETCH(QString, platform);
        QFETCH(QStringList, expected);
        QFETCH(int, exitCode);
        TestEnvironment env;
        SimProcess sim(true, signedIn ? signInScenario : std::function<void(QJsonObject &)>());
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        control.hello(0);
        // The change must be confirmed before the tool is started, or the tool could still read
        // the old state.
        if (!stateChanges.isEmpty())
            QVERIFY(control.call(QStringLiteral("control.state"), {{QStringLiteral("changes"), stateChanges}})
                        .value(QLatin1String("ok"))
                        .toBool());

        // One column serves two settings: "offscreen" is passed on as the platform, while ":97"
        // leaves the platform empty and becomes the display.
        CliRunOptions options =
            CliRunOptions::stdinAndPlatform(input, platform.startsWith(u':') ? QString() : platform);
        if (platform.startsWith(u':'))
            options.display = platform;
        CliRun run(arguments, sim.socketPath(), options);
        QVERIFY2(run.finish(), sim.log().constData());
        const QStringList output = run.commandLines();
        // The isEmpty() test protects last(), which must not be called on an empty list. For an
        // expected list of A and "..." both sides are cut to one line, so later output is ignored;
        // output shorter than that still fails.
        if (!expected.isEmpty() && expected.last() == QLatin1String("..."))
            QCOMPARE(output.mid(0, expected.size() - 1), expected.mid(0, expected.size() - 1));
        else
            QCOMPARE(output, expected);
        QCOMPARE(run.exitCode(), exitCode);
        // This holds for failing commands too: their "Error: ..." lines are expected among
        // commandLines(), and errors() has to stay empty.
        QCOMPARE(run.errors(), QByteArray());
    }

    // Follows a token login to its end, which the table rows do not: the tool must report being
    // signed in, and the daemon must have been set up with the right configuration. The e-mail is
    // written with capitals to show that its letter case does not prevent the login.
    void tokenLoginSignsIn()
    {
        TestEnvironment env;
        SimProcess sim(true);
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        control.hello(0);
        CliRun run(cliWords("login token acme ADA.lovelace@acme.example -"), sim.socketPath(),
                   CliRunOptions::stdinAndPlatform("acme-demo-management-key\n"));
        QVERIFY(run.finish());
        const QStringList output = run.commandLines();
        QVERIFY2(output.contains(QStringLiteral("Logged in: YES")),
                 qPrintable(output.join(QLatin1Char('\n'))));
        QCOMPARE(run.exitCode(), 0);
        // No saved configuration: the three words named no environment.
        const QJsonArray setups = control.requests(QStringLiteral("setupWithConfig"));
        QVERIFY(!setups.isEmpty());
        // The last setup request is the one in force. Its configuration is rebuilt with fromJson()
        // so that whole configurations are compared instead of their JSON text. A missing
        // saveConfig would also read as false here.
        const QJsonObject params = setups.last().toObject().value(QLatin1String("params")).toObject();
        QCOMPARE(ZQEndpointConfig::fromJson(params.value(QLatin1String("config")).toObject()),
                 ZQEndpointConfig::prodConfig());
        QCOMPARE(params.value(QLatin1String("saveConfig")).toBool(), false);
    }

    // The daemon's answer is replaced so that mayProceed is false. The output must then be exactly
    // one line, so the tool may not print "You are trying to connect..." before it has this
    // answer.
    void tokenLoginRefused()
    {
        TestEnvironment env;
        SimProcess sim(true);
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        control.hello(0);
        QVERIFY(control
                    .call(QStringLiteral("control.overrideReply"),
                          {{QStringLiteral("method"), QStringLiteral("loginUsingImplicitToken")},
                           {QStringLiteral("result"), QJsonObject{{QStringLiteral("mayProceed"), false}}}})
                    .value(QLatin1String("ok"))
                    .toBool());
        CliRun run(cliWords("login token acme ada@acme.example key"), sim.socketPath());
        QVERIFY(run.finish());
        QCOMPARE(run.commandLines(),
                 QStringList{QStringLiteral("Can not login, check your tenant settings")});
        QCOMPARE(run.exitCode(), 1);
    }

    // The table already checks the usage text; here the daemon's record shows that an incomplete
    // command is turned down before any login request goes out.
    void tokenLoginUsageSendsNothing()
    {
        TestEnvironment env;
        SimProcess sim(true);
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        control.hello(0);
        CliRun run(cliWords("login token acme ada@acme.example"), sim.socketPath());
        QVERIFY(run.finish());
        QCOMPARE(run.exitCode(), 1);
        QCOMPARE(control.requests(QStringLiteral("loginUsingImplicitToken")).size(), 0);
    }

    void resetAccepted()
    {
        TestEnvironment env;
        SimProcess sim(true, [](QJsonObject &scenario) {
            signInScenario(scenario);
            // toObject() returns a copy, so changing termination does not touch the scenario by
            // itself. Each level has to be inserted back into the one above it, from the inside
            // out. signInScenario() comes first because it supplies the policy that is changed.
            QJsonObject policy = scenario.value(QLatin1String("policy")).toObject();
            QJsonObject termination = policy.value(QLatin1String("termination")).toObject();
            termination.insert(QStringLiteral("quit"), QJsonObject{{QStringLiteral("flow"), 0}});
            policy.insert(QStringLiteral("termination"), termination);
            scenario.insert(QStringLiteral("policy"), policy);
        });
        QVERIFY(sim.started());
        RawClient control(sim.socketPath());
        control.hello(0);
        CliRun run(cliWords("reset"), sim.socketPath());
        QVERIFY(run.finish());
        QCOMPARE(run.commandLines(), QStringList());
        QCOMPARE(run.exitCode(), 0);
        const QJsonArray resets = control.requests(QStringLiteral("resetAgent"));
        // Exactly one request is required, so a reset sent twice fails, and its quitDaemon
        // parameter must be true.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(resets.first()
                     .toObject()
                     .value(QLatin1String("params"))
                     .toObject()
                     .value(QLatin1String("quitDaemon"))
                     .toBool(),
                 true);
    }

    // "exit" reports the tray closed once its process has ended, not when it closed its socket.
    void exitQuitsTheTray()
    {
        TestEnvironment env;
        SimProcess sim(false);
        QVERIFY(sim.started());
        QProcess tray;
        tray.start(QStringLiteral(INSTANCE_STAND_IN), {TestPrograms::testApplicationID()});
        QVERIFY(tray.waitForStarted());
        // A started process need not be listening yet. Its first line of output is taken as the
        // sign that it is ready; without this wait "exit" could run too early and find no tray.
        QVERIFY(QTest::qWaitFor([&tray] { return tray.canReadLine(); }, 20000));
        // Kept now because QProcess forgets the process ID once the process has ended, and it is
        // needed for the look into /proc below.
        const qint64 trayPid = tray.processId();
        CliRun run(cliWords("exit"), sim.socketPath());
        // Waiting this way keeps the event loop going, so the tray, a child of this test process,
        // can be noticed as ended and reaped meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(!run.running(), 60000);
        QCOMPARE(run.commandLines(), (QStringList{QStringLiteral("Force closing UI Process..."),
                                                  QStringLiteral("UI Process closed")}));
        QCOMPARE(run.exitCode(), 0);
        // Ended (at most not yet reaped), not just disconnected.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(trayPid));
        // An unreadable file leaves the line empty, which means the process is already gone.
        // Otherwise the state letter follows the program name in brackets. The name may itself
        // contain brackets or spaces, so the last ")" is searched: in "4711 (tray) Z 4700" two
        // places further on is "Z", an ended process not yet reaped.
        const QByteArray line = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
        QVERIFY2(line.isEmpty() || line.mid(line.lastIndexOf(')') + 2, 1) == "Z", line.constData());
        QTRY_COMPARE(tray.state(), QProcess::NotRunning);
        // Normal exit with code 0 shows that the tray left by itself and was not killed by a
        // signal.
        QCOMPARE(tray.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tray.exitCode(), 0);
    }
};

// Supplies main() with an application object and runs the slots. The .moc include after it is
// needed because a class with Q_OBJECT is defined in a source file instead of a header.
QTEST_MAIN(TestCliSignIn)
#include "test_cli_signin.moc"
