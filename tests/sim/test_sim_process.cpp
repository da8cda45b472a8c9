/*
 * Starts the simulated daemon as a process of its own and checks its protocol from outside, over
 * its local socket and its small web server. A test starts the daemon, connects one or more raw
 * clients, says hello on each and then sends requests; what a request brings about often comes
 * later as an event, not in the reply. The clients keep the frames they receive in order, so the
 * tests compare positions to show that a state change comes before the event that announces it.
 * The daemon is stopped after each test and each data row, so every row begins with fresh state.
 */
#include "SimHarness.h"
#include "support/ShortTemporaryDir.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"
#include "platform/daemonlink/wire/Protocol.h"

#include <QJsonArray>
#include <QLocalServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <QUrlQuery>

#include <memory>

namespace wire = daemonlink::wire;

namespace {
// A frame without parameters, or an empty one from a wait that ran out, gives an empty object, so
// a failed wait shows up as a failed comparison and not as a crash.
QJsonObject params(const QJsonObject &frame)
{
    return frame.value(QLatin1String("params")).toObject();
}

// Gives 0 both for a reply without an error and for no reply at all. Compare it with a code that
// is not 0, and a missing reply fails the test as well.
int errorCode(const QJsonObject &reply)
{
    return reply.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt();
}

// The locations are an array under "networks" inside an object that is itself called "networks";
// callers pass the outer object. An unknown ID gives an empty object.
QJsonObject location(const QJsonObject &networks, const QString &id)
{
    for (const QJsonValue &v : networks.value(QLatin1String("networks")).toArray()) {
        if (v.toObject().value(QLatin1String("id")) == id)
            return v.toObject();
    }
    return {};
}

// Nothing is checked here, so the rows with a wrong or an empty key can use it too.
QJsonObject tokenParams(const QString &tenant, const QString &email, const QString &key)
{
    return {{QStringLiteral("tenantId"), tenant},
            {QStringLiteral("email"), email},
            {QStringLiteral("managementApiKey"), key},
            {QStringLiteral("tryFastLogin"), false}};
}

// Tenant, e-mail and key must belong to an account of the scenario the daemon runs; otherwise
// signIn() fails, and with it the tests that build on it.
const QString kTenant = QStringLiteral("acme");
const QString kEmail = QStringLiteral("ada.lovelace@acme.example");
const QString kKey = QStringLiteral("acme-demo-management-key");

// One HTTP request to 127.0.0.1; returns the whole answer.
QByteArray httpGet(const QUrl &url, const QByteArray &method = "GET", const QByteArray &extraHeaders = {})
{
    QTcpSocket socket;
    // Only the port comes from the URL. The connection goes to the loopback address whatever host
    // the URL names.
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(url.port()));
    if (!socket.waitForConnected(3000))
        return {};
    // Without scheme and authority, the path and the query are left, which is what a request line
    // needs. Each extra header has to bring its own line end, since the last one here is the empty
    // line that closes the headers.
    socket.write(method + ' ' + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n");
    QByteArray answer;
    // The answer ends when the server closes the connection; its Content-Length is not looked at.
    // A server that kept the connection open would cost three seconds of waiting, and the bytes
    // received until then would be returned.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(3000))
        answer += socket.readAll();
    // Bytes that arrive together with the close are still in the buffer when the loop ends.
    return answer + socket.readAll();
}

QByteArray header(const QByteArray &answer, const QByteArray &name)
{
    // Only the part before the empty line is searched, so text in the body cannot pass for a
    // header. Splitting at the line feed leaves a carriage return on each line, which the trimming
    // below removes.
    for (const QByteArray &line : answer.left(answer.indexOf("\r\n\r\n")).split('\n')) {
        if (line.toLower().startsWith(QByteArray(name.toLower() + ':')))
            return line.mid(name.size() + 1).trimmed();
    }
    return {};
}
} // namespace

class TestSimProcess : public QObject
{
    Q_OBJECT

private:
    // `control` allows the control requests, and `tweak` may change the scenario before the daemon
    // gets it. The result stays valid until the next call or until cleanup(); the caller still has
    // to check started().
    SimProcess &startSim(bool control = false, const std::function<void(QJsonObject &)> &tweak = {})
    {
        m_sim = std::make_unique<SimProcess>(control, tweak);
        return *m_sim;
    }
    // The client must have said hello. The reply only tells that the sign-in may go ahead, the
    // outcome is the event. A failed check here leaves this helper only: the test is marked as
    // failed, but the caller goes on with its next line.
    void signIn(RawClient &client)
    {
        const QJsonObject r =
            client.call(QStringLiteral("loginUsingImplicitToken"), tokenParams(kTenant, kEmail, kKey));
        QVERIFY(r.value(QLatin1String("result")).toObject().value(QLatin1String("mayProceed")).toBool());
        QVERIFY(!client.waitEvent(QStringLiteral("onSDPLoginSuccess")).isEmpty());
    }

    // Declared before the daemon's process, so it is created first and destroyed last.
    TestEnvironment m_env;
    std::unique_ptr<SimProcess> m_sim;

private Q_SLOTS:
    // Qt Test calls this after each test and each data row, also after a failed one. The log has
    // to be printed before the reset, because it goes away with the process object. A test that
    // starts its daemon without startSim() leaves m_sim empty.
    void cleanup()
    {
        if (QTest::currentTestFailed() && m_sim)
            qWarning().noquote() << "kestrovad-sim output:\n" << QString::fromUtf8(m_sim->log());
        m_sim.reset();
    }

    void snapshotOnHello()
    {
        SimProcess &sim = startSim();
        QVERIFY(sim.started());
        RawClient early(sim.socketPath());
        // Before hello even a ping is refused, and with an error reply: the daemon does not just
        // stay silent.
        const QJsonObject before = early.call(QStringLiteral("ping"));
        QCOMPARE(errorCode(before), int(wire::InvalidState));

        RawClient client(sim.socketPath());
        const QJsonObject snapshot = client.hello();
        QCOMPARE(client.frames().size(), 1); // nothing before the snapshot
        const QJsonObject state = snapshot.value(QLatin1String("state")).toObject();
        QCOMPARE(state.value(QLatin1String("isLoggedIn")), QJsonValue(false));
        QCOMPARE(state.value(QLatin1String("connectionState")), QJsonValue(0));
        QVERIFY(state.value(QLatin1String("settings")).isObject());
        QVERIFY(state.contains(QLatin1String("currentNetwork"))); // absent optionals are still listed
        const QJsonObject appConfig = state.value(QLatin1String("appConfig")).toObject();
        QCOMPARE(appConfig.value(QLatin1String("latestAppVersion")).toString(), QStringLiteral("4.3.0"));
        // The package is offered by the daemon's own web server. The port is left out of the
        // comparison.
        QVERIFY(appConfig.value(QLatin1String("downloadLink"))
                    .toString()
                    .startsWith(QLatin1String("http://127.0.0.1:")));
        QVERIFY(!client.call(QStringLiteral("ping")).isEmpty());
    }

    // Follows a whole session as seen by several clients at once: one signs in, another connects,
    // and the first disconnects again. The others show what a client receives that asked for none
    // of it, that wants no count, or that comes late.
    void signInConnectDisconnect()
    {
        SimProcess &sim = startSim();
        QVERIFY(sim.started());
        RawClient gui(sim.socketPath());
        RawClient cli(sim.socketPath());
        // A client that shows the connected time from its start date and wants no per-second count.
        RawClient untimed(sim.socketPath());
        QVERIFY(!gui.hello(0).isEmpty());
        QVERIFY(!cli.hello(1).isEmpty());
        QVERIFY(!untimed.hello(0, false).isEmpty());

        signIn(cli);
        // The state that a callback announces comes before it, on every client.
        for (RawClient *c : {&gui, &cli}) {
            // The command line client has already waited for this event in signIn(). Waiting again
            // works because received frames stay recorded until clearFrames().
            QVERIFY(!c->waitEvent(QStringLiteral("onSDPLoginSuccess")).isEmpty());
            const qsizetype success = c->findEvent(QStringLiteral("onSDPLoginSuccess"));
            const qsizetype loggedIn = c->findState(QStringLiteral("isLoggedIn"));
            // A frame that is not there has the position -1, which is smaller than any real one.
            // Without the first half of the check, a missing state change would pass as an early
            // one.
            QVERIFY(loggedIn >= 0 && loggedIn < success);
            QVERIFY(c->findEvent(QStringLiteral("onExtendedAuthSucceed")) <
                    c->findEvent(QStringLiteral("onLoginSuccess")));
        }

        // A new client's snapshot holds the state after the sign-in in one piece, so the changes
        // sent so far need not be put together to find the locations.
        RawClient reader(sim.socketPath());
        const QJsonObject networks = reader.hello()
                                         .value(QLatin1String("state"))
                                         .toObject()
                                         .value(QLatin1String("networks"))
                                         .toObject();
        const QJsonObject paris = location(networks, QStringLiteral("fr-par"));
        QVERIFY(!paris.isEmpty());

        // Drops the frames of the sign-in, so that the positions below belong to the connection
        // alone.
        gui.clearFrames();
        const QJsonObject r = gui.call(QStringLiteral("manualConnect"),
                                       {{QStringLiteral("config"), paris.value(QLatin1String("vpnConfig"))}});
        QCOMPARE(r.value(QLatin1String("ok")), QJsonValue(true));
        QVERIFY(!gui.waitEvent(QStringLiteral("onConnectedToVPN")).isEmpty());
        const qsizetype connecting = gui.findEvent(QStringLiteral("onConnectingToVPN"));
        const qsizetype connected = gui.findEvent(QStringLiteral("onConnectedToVPN"));
        QVERIFY(connecting >= 0 && connecting < connected);
        QCOMPARE(params(gui.frames().at(connecting)).value(QLatin1String("intentional")), QJsonValue(true));
        // The changes may be spread over several frames. Merging them up to the event, later
        // values over earlier ones, gives what a client knows when the event reaches it: if state
        // 1 comes first and then 2, 2 remains.
        QJsonObject up;
        for (qsizetype i = 0; i < connected; ++i) {
            const QJsonObject changes = gui.frames().at(i).value(QLatin1String("changes")).toObject();
            for (auto it = changes.begin(); it != changes.end(); ++it)
                up.insert(it.key(), it.value());
        }
        QCOMPARE(up.value(QLatin1String("connectionState")), QJsonValue(2));
        QCOMPARE(up.value(QLatin1String("isConnectedToVPN")), QJsonValue(true));
        QVERIFY(up.value(QLatin1String("vpnConnectedDateTime")).isString());
        QVERIFY(
            up.value(QLatin1String("internalIPAddress")).toString().startsWith(QLatin1String("10.66.0.")));
        QCOMPARE(up.value(QLatin1String("currentNetwork")).toObject().value(QLatin1String("id")),
                 QJsonValue(QStringLiteral("fr-par")));
        QVERIFY(!gui.waitEvent(QStringLiteral("onConnectionTimeUpdated"), 3000).isEmpty());
        // The count went out before this answer: the untimed client has the other events only.
        QVERIFY(!untimed.call(QStringLiteral("ping")).isEmpty());
        QVERIFY(untimed.findEvent(QStringLiteral("onConnectedToVPN")) >= 0);
        QCOMPARE(untimed.findEvent(QStringLiteral("onConnectionTimeUpdated")), qsizetype(-1));

        // A client that connects now sees the state, and no past event.
        RawClient late(sim.socketPath());
        const QJsonObject lateState = late.hello().value(QLatin1String("state")).toObject();
        QCOMPARE(lateState.value(QLatin1String("connectionState")), QJsonValue(2));
        QCOMPARE(late.findEvent(QStringLiteral("onConnectedToVPN")), qsizetype(-1));

        cli.clearFrames();
        // The other client made the connection, so this also shows that a client may end one it
        // did not start.
        QCOMPARE(cli.call(QStringLiteral("manualDisconnect")).value(QLatin1String("ok")), QJsonValue(true));
        const QJsonObject down = cli.waitEvent(QStringLiteral("onDisconnectedFromVPN"));
        QCOMPARE(params(down).value(QLatin1String("triggeredByUser")), QJsonValue(true));
        QVERIFY(cli.findState(QStringLiteral("connectionState")) <
                cli.findEvent(QStringLiteral("onDisconnectedFromVPN")));
    }

    // A connection fails for two reasons in turn: nobody is signed in, then the location itself
    // does not work. Both times the failure is reported by an event.
    void failingLocationReportsError()
    {
        SimProcess &sim = startSim();
        QVERIFY(sim.started());
        RawClient client(sim.socketPath());
        client.hello();
        // Not signed in yet.
        client.call(QStringLiteral("manualConnect"),
                    {{QStringLiteral("config"),
                      QJsonObject{{QStringLiteral("identifier"), QStringLiteral("fr-par")}}}});
        QVERIFY(!client.waitEvent(QStringLiteral("onErrorConnectingToVPN")).isEmpty());
        signIn(client);
        // Needed because the first failure has the same event name: left in the list, it would
        // satisfy the wait below before the second attempt has failed.
        client.clearFrames();
        client.call(QStringLiteral("manualConnect"),
                    {{QStringLiteral("config"),
                      QJsonObject{{QStringLiteral("identifier"), QStringLiteral("br-sao")}}}});
        const QJsonObject error = client.waitEvent(QStringLiteral("onErrorConnectingToVPN"));
        // The word tells this failure apart from the earlier one, which came from not being signed
        // in.
        QVERIFY(params(error)
                    .value(QLatin1String("error"))
                    .toObject()
                    .value(QLatin1String("message"))
                    .toString()
                    .contains(QLatin1String("gateway")));
        QCOMPARE(client.findEvent(QStringLiteral("onConnectedToVPN")), qsizetype(-1));
    }

    void locationsAreSentOnlyWhenTheyChange()
    {
        SimProcess &sim = startSim();
        QVERIFY(sim.started());
        RawClient client(sim.socketPath());
        client.hello();
        signIn(client);
        // Clears the frames first, so that a search after it returns sees only what this
        // connection sent. The identifier alone is enough to name the location.
        const auto connectTo = [&client](const QString &id) {
            client.clearFrames();
            client.call(QStringLiteral("manualConnect"),
                        {{QStringLiteral("config"), QJsonObject{{QStringLiteral("identifier"), id}}}});
            return !client.waitEvent(QStringLiteral("onConnectedToVPN")).isEmpty();
        };
        // Relies on connectTo() having cleared the frames before; the event of an earlier
        // disconnect would otherwise end the wait too soon.
        const auto disconnect = [&client] {
            client.call(QStringLiteral("manualDisconnect"));
            return !client.waitEvent(QStringLiteral("onDisconnectedFromVPN")).isEmpty();
        };
        // The first connection to a location changes the recently used ones: the list goes out.
        QVERIFY(connectTo(QStringLiteral("fr-par")));
        // State changes go out before the event that announces them, and connectTo() has waited
        // for that event, so the list must be among the frames by now.
        QVERIFY(client.findState(QStringLiteral("networks")) >= 0);
        QVERIFY(disconnect());
        // Again to the most recent one: nothing of the list changes, nothing is sent.
        QVERIFY(connectTo(QStringLiteral("fr-par")));
        QCOMPARE(client.findState(QStringLiteral("networks")), qsizetype(-1));
    }

    void tokenSignIn_data()
    {
        QTest::addColumn<QString>("tenant");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("valid") << kTenant << kEmail << kKey << true;
        // The account is found whatever the case of the e-mail address.
        QTest::newRow("e-mail in other case") << kTenant << kEmail.toUpper() << kKey << true;
        // As long as the right key and different only in its last letter, while the next row has
        // the right beginning but only 10 characters. Neither may pass.
        QTest::newRow("wrong key") << kTenant << kEmail << QStringLiteral("acme-demo-management-kez")
                                   << false;
        QTest::newRow("key prefix") << kTenant << kEmail << kKey.left(10) << false;
        QTest::newRow("wrong tenant") << QStringLiteral("other") << kEmail << kKey << false;
        QTest::newRow("empty key") << kTenant << kEmail << QString() << false;
    }
    void tokenSignIn()
    {
        QFETCH(QString, tenant);
        QFETCH(QString, email);
        QFETCH(QString, key);
        QFETCH(bool, signedIn);
        SimProcess &sim = startSim();
        QVERIFY(sim.started());
        RawClient client(sim.socketPath());
        client.hello(1);
        const QJsonObject r =
            client.call(QStringLiteral("loginUsingImplicitToken"), tokenParams(tenant, email, key));
        // True in every row, also with a wrong key: the reply says that an attempt may start, not
        // that it will succeed.
        QCOMPARE(r.value(QLatin1String("result")).toObject().value(QLatin1String("mayProceed")),
                 QJsonValue(true));
        const QString expected =
            signedIn ? QStringLiteral("onSDPLoginSuccess") : QStringLiteral("onLoginError");
        QVERIFY(!client.waitEvent(expected).isEmpty());
        // The two outcomes exclude each other, so the opposite event must not have come either.
        QCOMPARE(
            client.findEvent(signedIn ? QStringLiteral("onLoginError") : QStringLiteral("onSDPLoginSuccess")),
            qsizetype(-1));
        // Every byte array contains the empty one, so a search for the empty key would always find
        // something. That row looks for a control byte instead.
        QVERIFY(!sim.log().contains(key.isEmpty() ? QByteArray("\x01")
                                                  : key.toUtf8())); // the key is never logged
        // A second token sign-in while signed in may not proceed.
        if (signedIn) {
            const QJsonObject again =
                client.call(QStringLiteral("loginUsingImplicitToken"), tokenParams(tenant, email, key));
            QCOMPARE(again.value(QLatin1String("result")).toObject().value(QLatin1String("mayProceed")),
                     QJsonValue(false));
        }
    }

    // The daemon is started anew for each row, so what one row switches on is off again in the
    // next. That is why the kill switch is refused although the first row turns Always-On on.
    void settingsEnforcement_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("isOn");
        QTest::addColumn<int>("error"); // 0: accepted
        QTest::newRow("Always-On") << "setNetworkSetting" << 0 << true << 0;
        // The two enforced rows ask for the opposite of what the organisation has fixed: Wi-Fi
        // security off and crash reports on.
        QTest::newRow("Wi-Fi security enforced")
            << "setNetworkSetting" << 2 << false << int(wire::PolicyRefused);
        QTest::newRow("kill switch without Always-On")
            << "setNetworkSetting" << 1 << true << int(wire::InvalidState);
        QTest::newRow("notifications") << "setGeneralSetting" << 1 << false << 0;
        QTest::newRow("crash reports enforced")
            << "setGeneralSetting" << 4 << true << int(wire::PolicyRefused);
        // An item number outside the known ones is an error of the request, not of the policy.
        QTest::newRow("no such item") << "setGeneralSetting" << 9 << true << int(wire::MalformedRequest);
    }
    void settingsEnforcement()
    {
        QFETCH(QString, method);
        QFETCH(int, item);
        QFETCH(bool, isOn);
        QFETCH(int, error);
        SimProcess &sim = startSim();
        QVERIFY(sim.started());
        RawClient client(sim.socketPath());
        const QJsonObject before = client.hello()
                                       .value(QLatin1String("state"))
                                       .toObject()
                                       .value(QLatin1String("settings"))
                                       .toObject();
        const QJsonObject r =
            client.call(method, {{QStringLiteral("item"), item}, {QStringLiteral("isOn"), isOn}});
        if (error) {
            QCOMPARE(errorCode(r), error);
            // A refused change leaves no trace: neither a new state nor an event goes out.
            QCOMPARE(client.findState(QStringLiteral("settings")), qsizetype(-1));
            QCOMPARE(client.findEvent(QStringLiteral("onUpdated")), qsizetype(-1));
            return;
        }
        QCOMPARE(r.value(QLatin1String("ok")), QJsonValue(true));
        QVERIFY(!client.waitEvent(QStringLiteral("onUpdated")).isEmpty());
        const qsizetype change = client.findState(QStringLiteral("settings"));
        QVERIFY(change >= 0 && change < client.findEvent(QStringLiteral("onUpdated")));
        const QJsonObject after = client.frames()
                                      .at(change)
                                      .value(QLatin1String("changes"))
                                      .toObject()
                                      .value(QLatin1String("settings"))
                                      .toObject();
        // Compares the whole settings, not one field. A new row with an accepted change therefore
        // has to ask for a value that differs from the one in the scenario, or nothing changes and
        // the test fails.
        QVERIFY(after != before);
    }

    void controlNeedsTheFlag_data()
    {
        QTest::addColumn<bool>("control");
        QTest::newRow("without --control") << false;
        QTest::newRow("with --control") << true;
    }
    // Control requests let a test make the daemon send events, lose replies and close connections.
    // Without the flag they are refused and must have no effect on other clients; with it, the
    // second half goes through them one by one.
    void controlNeedsTheFlag()
    {
        QFETCH(bool, control);
        SimProcess &sim = startSim(control);
        QVERIFY(sim.started());
        RawClient target(sim.socketPath());
        RawClient tester(sim.socketPath());
        target.hello(0);
        tester.hello(1);
        const QJsonObject r =
            tester.call(QStringLiteral("control.event"),
                        {{QStringLiteral("delegate"), QStringLiteral("login")},
                         {QStringLiteral("callback"), QStringLiteral("onAccountExpired")},
                         {QStringLiteral("params"), QJsonObject()},
                         {QStringLiteral("changes"), QJsonObject{{QStringLiteral("isLoggedIn"), false}}}});
        if (!control) {
            QCOMPARE(errorCode(r), int(wire::ControlDisabled));
            QCOMPARE(errorCode(tester.call(QStringLiteral("control.close"))), int(wire::ControlDisabled));
            // The event must not come, so this wait always runs to its end when the test passes;
            // it is kept short for that reason.
            QVERIFY(target.waitEvent(QStringLiteral("onAccountExpired"), 300).isEmpty());
            return;
        }
        QCOMPARE(r.value(QLatin1String("ok")), QJsonValue(true));
        QVERIFY(!target.waitEvent(QStringLiteral("onAccountExpired")).isEmpty());
        QVERIFY(target.findState(QStringLiteral("isLoggedIn")) <
                target.findEvent(QStringLiteral("onAccountExpired")));
        QCOMPARE(tester.findEvent(QStringLiteral("onAccountExpired")), qsizetype(-1)); // not to the sender

        // A dropped reply never comes; the next one does.
        QVERIFY(tester
                    .call(QStringLiteral("control.dropReply"),
                          {{QStringLiteral("method"), QStringLiteral("ping")}})
                    .value(QLatin1String("ok"))
                    .toBool());
        // request() sends without waiting and returns the ID, by which the missing reply can be
        // looked for later.
        const qint64 dropped = tester.request(QStringLiteral("ping"));
        QVERIFY(!tester.call(QStringLiteral("ping")).isEmpty());
        // The second ping was sent after the first on the same connection and has been answered,
        // so the first reply is not merely slow and a short wait is enough.
        QVERIFY(tester.reply(dropped, 200).isEmpty());

        // Closes the other clients' connections. The sender keeps its own, or it could not receive
        // this reply.
        QVERIFY(tester.call(QStringLiteral("control.close")).value(QLatin1String("ok")).toBool());
        QVERIFY(target.waitClosed());
        QVERIFY(tester.isConnected());
    }

    // Two kinds of bad input: a request with wrong contents gets an error reply and the connection
    // goes on, while a frame that cannot be read as a message ends the connection. The bystander
    // shows that other clients notice neither.
    void badInput()
    {
        SimProcess &sim = startSim();
        QVERIFY(sim.started());
        RawClient bystander(sim.socketPath());
        bystander.hello();
        RawClient client(sim.socketPath());
        client.hello();

        // Wrong shapes get an error reply and the connection stays.
        client.send({{QStringLiteral("kind"), QStringLiteral("request")},
                     {QStringLiteral("id"), 41},
                     {QStringLiteral("method"), QStringLiteral("ping")},
                     {QStringLiteral("params"), QStringLiteral("x")}});
        QCOMPARE(errorCode(client.reply(41)), int(wire::MalformedRequest));
        client.send({{QStringLiteral("kind"), QStringLiteral("request")},
                     {QStringLiteral("id"), QStringLiteral("x")},
                     {QStringLiteral("method"), QStringLiteral("ping")}});
        // An ID that is not a number cannot be sent back, so the error reply carries the ID 0.
        QCOMPARE(errorCode(client.reply(0)), int(wire::MalformedRequest));
        // The text "0" is not taken for the number 0; types are not converted.
        QCOMPARE(errorCode(client.call(QStringLiteral("setNetworkSetting"),
                                       {{QStringLiteral("item"), QStringLiteral("0")}})),
                 int(wire::MalformedRequest));
        QCOMPARE(errorCode(client.call(QStringLiteral("noSuchMethod"))), int(wire::UnknownMethod));
        QVERIFY(client.isConnected());

        // A broken frame closes that client only.
        client.sendRaw(wire::encodeRawFrame("{not json"));
        QVERIFY(client.waitClosed());
        RawClient oversize(sim.socketPath());
        oversize.hello();
        // These four bytes make 16,777,217 in either byte order, one more than the limit. No
        // contents follow, so the daemon has to refuse the frame by its length alone and may not
        // wait for the rest.
        oversize.sendRaw(QByteArray::fromHex("01000001")); // 16 MiB + 1
        QVERIFY(oversize.waitClosed());
        RawClient unknown(sim.socketPath());
        unknown.hello();
        // Well-formed JSON in a proper frame, but of a kind the protocol does not have. Unlike an
        // unknown method, this closes the connection.
        unknown.send({{QStringLiteral("kind"), QStringLiteral("gossip")}});
        QVERIFY(unknown.waitClosed());
        QVERIFY(!bystander.call(QStringLiteral("ping")).isEmpty());
    }

    // Plays both the application and the browser. The daemon asks the application's endpoint to
    // open a page, the page redirects to the application's callback address with a token in it,
    // and the application hands that token to the daemon, which completes the sign-in.
    void browserSignInThroughThePage()
    {
        SimProcess &sim = startSim();
        QVERIFY(sim.started());
        // The application's GUI-services endpoint.
        QLocalServer endpoint;
        QVERIFY(endpoint.listen(sim.dirPath() + QStringLiteral("/gui.sock")));
        RawClient client(sim.socketPath());
        client.hello(0);
        // The daemon has to know the endpoint before the login starts, since it connects there to
        // have the page opened.
        QVERIFY(client
                    .call(QStringLiteral("setupGuiServicesProviderEndpoint"),
                          {{QStringLiteral("endpoint"), endpoint.fullServerName()}})
                    .value(QLatin1String("ok"))
                    .toBool());
        // The reply comes although nobody has served the endpoint yet: the daemon does not hold it
        // back until the page is open. If it did, this call would block, because the same thread
        // answers the endpoint below.
        QVERIFY(client.call(QStringLiteral("login")).value(QLatin1String("ok")).toBool());

        QVERIFY(endpoint.waitForNewConnection(5000));
        // The server is the parent of the socket it returns. The pointer is declared after the
        // server, so it deletes the socket first, and the server has nothing left to delete a
        // second time.
        std::unique_ptr<QLocalSocket> daemonSide(endpoint.nextPendingConnection());
        wire::FrameDecoder decoder;
        QJsonObject request;
        // A frame may arrive in pieces. Each round adds what has come in to the decoder until that
        // holds a complete frame.
        QVERIFY(QTest::qWaitFor(
            [&] {
                daemonSide->waitForReadyRead(10);
                decoder.append(daemonSide->readAll());
                return decoder.next(&request) == wire::FrameDecoder::Status::Frame;
            },
            5000));
        QCOMPARE(request.value(QLatin1String("method")).toString(), QStringLiteral("openURL"));
        // The reply must carry the ID of the request, by which the daemon matches the two. Writing
        // only fills a buffer; the flush sends it.
        daemonSide->write(wire::encodeFrame(wire::makeReply(request.value(QLatin1String("id")).toInteger())));
        daemonSide->flush();

        const QUrl page(params(request).value(QLatin1String("url")).toString());
        QCOMPARE(page.scheme(), QStringLiteral("http"));
        QCOMPARE(page.host(), QStringLiteral("127.0.0.1"));
        // httpGet() does not follow redirects, which is what this test needs: the target is an
        // address for the application and not a page to load.
        const QByteArray answer = httpGet(page);
        QVERIFY2(answer.startsWith("HTTP/1.1 302"), answer.left(200).constData());
        const QUrl callback(QString::fromUtf8(header(answer, "Location")));
        const QUrl expected = ZQEndpointConfig::prodConfig().callbackURLs().first();
        // Only scheme and host are compared, as the query differs with each sign-in. They have to
        // match a callback address the application is registered for, or the token would not reach
        // it.
        QCOMPARE(callback.scheme(), expected.scheme());
        QCOMPARE(callback.host(), expected.host());
        const QUrlQuery query(callback);
        const QString token = query.queryItemValue(QStringLiteral("id_token"));
        QCOMPARE(query.queryItemValue(QStringLiteral("tenant_id")), kTenant);
        QVERIFY(!token.isEmpty());
        QVERIFY(httpGet(page).startsWith("HTTP/1.1 404")); // the page hands the token out once
        // The token signs a user in, so it must not be in the log, just like the management key.
        QVERIFY(!sim.log().contains(token.toUtf8()));

        const QJsonObject auth{{QStringLiteral("tenant"), kTenant},
                               {QStringLiteral("token"), token},
                               {QStringLiteral("tokenType"), 0}};
        client.call(QStringLiteral("externalAuthSuccess"), {{QStringLiteral("authData"), auth}});
        QVERIFY(!client.waitEvent(QStringLiteral("onSDPLoginSuccess")).isEmpty());
        // The same token a second time is refused.
        client.call(QStringLiteral("externalAuthSuccess"), {{QStringLiteral("authData"), auth}});
        QVERIFY(!client.waitEvent(QStringLiteral("onExtendedAuthFailed")).isEmpty());
    }

    // The demo's installation guide page, on the port --web-port names.
    void installGuidePageOnTheGivenPort()
    {
        // Port 0 lets the system choose a free one. The probe only finds out the number and has to
        // be closed before the daemon can listen there.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        // The path of a Unix socket may have only about a hundred characters, so the folder needs
        // a short name. It is declared before the process and so outlives it.
        const ShortTemporaryDir dir(ShortTemporaryDir::kRuntimeRoom, QStringLiteral("sim"));
        QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
        const QString socket = dir.filePath(QStringLiteral("kestrovad.sock"));
        QProcess sim;
        sim.setProcessChannelMode(QProcess::MergedChannels);
        sim.start(QStringLiteral(KESTROVAD_SIM_BINARY),
                  {QStringLiteral("--socket"), socket, QStringLiteral("--web-port"), QString::number(port)});
        QVERIFY(sim.waitForStarted(5000));
        // The socket file is the sign that the daemon is up. The page is requested right after, so
        // the web server has to be listening by the time the file appears.
        QVERIFY2(QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 10000),
                 sim.readAll().constData());
        const QUrl page(QStringLiteral("http://127.0.0.1:%1/guides/install-agent").arg(port));
        const QByteArray answer = httpGet(page);
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.left(200).constData());
        QVERIFY(header(answer, "Content-Type").startsWith("text/html"));
        QVERIFY(answer.contains("<title>Installing the agent on devices</title>"));
        QVERIFY(httpGet(page, "HEAD").startsWith("HTTP/1.1 200"));
        // Asks the daemon to end, which it has to do by itself within the time below.
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));

        // 70000 is above the highest port, 65535. Cut to 16 bits it would become 4464, so the
        // daemon has to refuse the number and end with exit code 2 instead of listening on some
        // other port. Nothing terminates this process; it must end by itself.
        QProcess refused;
        refused.start(
            QStringLiteral(KESTROVAD_SIM_BINARY),
            {QStringLiteral("--socket"), socket, QStringLiteral("--web-port"), QStringLiteral("70000")});
        QVERIFY(refused.waitForFinished(5000));
        QCOMPARE(refused.exitCode(), 2);
    }

    void updatePackageServed()
    {
        SimProcess &sim = startSim();
        QVERIFY(sim.started());
        RawClient client(sim.socketPath());
        const QUrl link(client.hello()
                            .value(QLatin1String("state"))
                            .toObject()
                            .value(QLatin1String("appConfig"))
                            .toObject()
                            .value(QLatin1String("downloadLink"))
                            .toString());
        const QByteArray head = httpGet(link, "HEAD");
        QVERIFY(head.startsWith("HTTP/1.1 200"));
        // The package has 2 x 1024 x 1024 = 2,097,152 bytes. A HEAD request reports that size.
        QCOMPARE(header(head, "Content-Length"), QByteArray("2097152"));
        // From offset 2,097,150 to the last one, 2,097,151, there are two bytes. This is how an
        // interrupted download asks for the rest.
        const QByteArray part = httpGet(link, "GET", "Range: bytes=2097150-\r\n");
        QVERIFY(part.startsWith("HTTP/1.1 206"));
        QCOMPARE(header(part, "Content-Range"), QByteArray("bytes 2097150-2097151/2097152"));
        // Four characters make up the empty line between headers and body; what follows them is
        // the body alone.
        QCOMPARE(part.mid(part.indexOf("\r\n\r\n") + 4).size(), 2);
        QCOMPARE(client.call(QStringLiteral("prepareToInstallAppAutoUpdate"))
                     .value(QLatin1String("result"))
                     .toObject()
                     .value(QLatin1String("accepted")),
                 QJsonValue(true));
    }

    void terminationGuardsSignOutAndReset()
    {
        // Sets a fixed code for signing out, so that the test knows it. JSON objects are copied
        // when read, so each level is taken out, changed and put back; the rest of the policy
        // stays as the scenario has it.
        SimProcess &sim = startSim(false, [](QJsonObject &scenario) {
            QJsonObject policy = scenario.value(QLatin1String("policy")).toObject();
            QJsonObject termination = policy.value(QLatin1String("termination")).toObject();
            termination.insert(QStringLiteral("signOut"),
                               QJsonObject{{QStringLiteral("flow"), 1},
                                           {QStringLiteral("confirmationCode"), QStringLiteral("4821")}});
            policy.insert(QStringLiteral("termination"), termination);
            scenario.insert(QStringLiteral("policy"), policy);
        });
        QVERIFY(sim.started());
        RawClient client(sim.socketPath());
        client.hello(1);
        signIn(client);

        // The command line's plain sign-out is held to the same policy.
        QCOMPARE(errorCode(client.call(QStringLiteral("logout"))), int(wire::PolicyRefused));
        const QJsonObject ask =
            client.call(QStringLiteral("shouldServiceTerminate"), {{QStringLiteral("action"), 0}})
                .value(QLatin1String("result"))
                .toObject();
        QCOMPARE(ask.value(QLatin1String("flow")), QJsonValue(1));
        QCOMPARE(ask.value(QLatin1String("detail")), QJsonValue(QStringLiteral("4821")));
        // Returns the daemon's verdict, where 0 means accepted. A reply without a verdict gives
        // -1, since the usual default of 0 would look like success.
        auto validate = [&](int flow, const QJsonValue &code) {
            return client
                .call(QStringLiteral("validateServiceTermination"), {{QStringLiteral("flow"), flow},
                                                                     {QStringLiteral("confirmation"), code},
                                                                     {QStringLiteral("action"), 0}})
                .value(QLatin1String("result"))
                .toObject()
                .value(QLatin1String("result"))
                .toInt(-1);
        };
        QCOMPARE(validate(0, QJsonValue::Null), 4); // a plain confirmation does not pass a code policy
        QCOMPARE(validate(1, QStringLiteral("4822")), 1);
        client.call(QStringLiteral("shouldServiceTerminate"), {{QStringLiteral("action"), 0}});
        // Asking again did not change the code, because the scenario fixes it; the earlier wrong
        // try does not stand in the way.
        QCOMPARE(validate(1, QStringLiteral("4821")), 0);
        QVERIFY(!sim.log().contains("4821"));
        // The same request was refused at the beginning. The accepted code is what lets it through
        // now.
        QVERIFY(client.call(QStringLiteral("logout")).value(QLatin1String("ok")).toBool());
        QVERIFY(!client.waitEvent(QStringLiteral("onLogoutFinished")).isEmpty());

        // Reset is a quit: the default policy asks for a code, and a claimed uid changes nothing.
        const QJsonObject reset{
            {QStringLiteral("appProcessInfo"),
             QJsonObject{{QStringLiteral("bundlePath"), QStringLiteral("/usr/bin/viviredavar")},
                         {QStringLiteral("uid"), 0}}},
            {QStringLiteral("quitDaemon"), true}};
        QCOMPARE(client.call(QStringLiteral("resetAgent"), reset)
                     .value(QLatin1String("result"))
                     .toObject()
                     .value(QLatin1String("result")),
                 QJsonValue(1));
    }

    // The organisation ends the session: the state first, then the time-out on the delegate asked
    // for, then the sign-out when asked for; malformed requests and a signed-out daemon are refused.
    void endSession_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("delegate");
        QTest::addColumn<bool>("logoutFinished");
        // Without "via" the event goes to the login delegate.
        QTest::newRow("login road") << QJsonObject{{u"reason"_qs, 5}} << u"login"_qs << false;
        QTest::newRow("data-loading road, then signed out")
            << QJsonObject{{u"reason"_qs, 1}, {u"via"_qs, u"dataLoading"_qs}, {u"logoutFinished"_qs, true}}
            << u"dataLoading"_qs << true;
    }
    void endSession()
    {
        // This local variable hides the helper function of the same name, which is why the event's
        // parameters are read the long way further down.
        QFETCH(QJsonObject, params);
        QFETCH(QString, delegate);
        QFETCH(bool, logoutFinished);
        SimProcess &sim = startSim(true);
        QVERIFY(sim.started());
        RawClient client(sim.socketPath());
        client.hello(1);
        RawClient control(sim.socketPath());
        control.hello(1);
        const QString method = u"control.endSession"_qs;
        QCOMPARE(errorCode(control.call(method, params)), int(wire::InvalidState)); // nobody signed in
        signIn(client);
        // In turn: no reason, a reason that is not a whole number, an unknown delegate, and a
        // number in place of a truth value. They are sent after the sign-in, as a signed-out
        // daemon would answer InvalidState, and none of them may end the session: the good request
        // below still needs it.
        for (const QJsonObject &bad : {QJsonObject{}, QJsonObject{{u"reason"_qs, 1.5}},
                                       QJsonObject{{u"reason"_qs, 5}, {u"via"_qs, u"vpn"_qs}},
                                       QJsonObject{{u"reason"_qs, 5}, {u"logoutFinished"_qs, 1}}})
            QCOMPARE(errorCode(control.call(method, bad)), int(wire::MalformedRequest));

        client.clearFrames();
        QVERIFY(control.call(method, params).value(QLatin1String("ok")).toBool());
        QVERIFY(!client.waitEvent(u"onSessionTimeout"_qs).isEmpty());
        const qsizetype state = client.findState(u"isLoggedIn"_qs);
        const qsizetype timeout = client.findEvent(u"onSessionTimeout"_qs);
        QVERIFY(state >= 0 && state < timeout);
        const QJsonObject changes = client.frames().at(state).value(QLatin1String("changes")).toObject();
        QCOMPARE(changes.value(QLatin1String("isLoggedIn")), QJsonValue(false));
        const QJsonObject event = client.frames().at(timeout);
        QCOMPARE(event.value(QLatin1String("delegate")).toString(), delegate);
        QCOMPARE(event.value(QLatin1String("params")).toObject().value(QLatin1String("reason")),
                 params.value(QLatin1String("reason")));
        // The daemon's frames to a connection keep their order: the sign-out, when sent, came
        // before the answer to a later request.
        QVERIFY(!client.call(u"ping"_qs).isEmpty());
        // The search starts at the time-out. Without a sign-out event it gives -1, which is not
        // greater than the time-out's position, so the comparison is false as the first row
        // expects.
        QCOMPARE(client.findEvent(u"onLogoutFinished"_qs, timeout) > timeout, logoutFinished);
        // The session is over, so the request that just worked is refused as it was before the
        // sign-in.
        QCOMPARE(errorCode(control.call(method, params)), int(wire::InvalidState));
    }

    // The daemon writes into a folder that the request names, so it must accept only a real folder
    // given by its full path. With no folder named, it chooses a place itself.
    void logsCollectedIntoOwnFolderOnly_data()
    {
        QTest::addColumn<QString>("folder"); // relative to the test's temporary folder; "" = none
        QTest::addColumn<bool>("accepted");
        QTest::newRow("own folder") << "logs" << true;
        QTest::newRow("no folder") << "" << true;
        QTest::newRow("symbolic link") << "link" << false;
        QTest::newRow("relative path") << "relative" << false;
        QTest::newRow("missing") << "missing" << false;
    }
    void logsCollectedIntoOwnFolderOnly()
    {
        QFETCH(QString, folder);
        QFETCH(bool, accepted);
        SimProcess &sim = startSim();
        QVERIFY(sim.started());
        QDir base(sim.dirPath());
        QVERIFY(base.mkdir(QStringLiteral("logs")));
        // The link leads to the very folder that the first row accepts, so the refusal is due to
        // the link and not to its target.
        QVERIFY(QFile::link(base.filePath(QStringLiteral("logs")), base.filePath(QStringLiteral("link"))));
        QJsonValue path = QJsonValue::Null;
        if (folder == QLatin1String("relative"))
            path = QStringLiteral("logs");
        else if (!folder.isEmpty())
            path = base.filePath(folder);
        RawClient client(sim.socketPath());
        client.hello();
        // Sent and awaited in two steps to allow ten seconds, since collecting may take longer
        // than an ordinary request.
        const QJsonObject r = client.reply(
            client.request(QStringLiteral("collectLogsAndStats"), {{QStringLiteral("logsFolder"), path}}),
            10000);
        QCOMPARE(r.value(QLatin1String("ok")).toBool(), accepted);
        if (!accepted) {
            // Looks into the real folder, where files would turn up if the daemon had followed the
            // link before refusing.
            QCOMPARE(QDir(base.filePath(QStringLiteral("logs")))
                         .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                         .size(),
                     0);
            return;
        }
        const QString message =
            r.value(QLatin1String("result")).toObject().value(QLatin1String("message")).toString();
        // The path is the last word of the message, so this works only as long as the path
        // contains no space.
        const QString written = message.section(QLatin1Char(' '), -1);
        QVERIFY(QFileInfo::exists(written + QStringLiteral("/state.json")));
        // Without a folder in the request the place is the daemon's choice, and only the file in
        // it is checked.
        if (!folder.isEmpty())
            QVERIFY(written.startsWith(base.filePath(folder)));
    }

    void statisticsFromTheDevice()
    {
        SimProcess &sim = startSim();
        QVERIFY(sim.started());
        RawClient client(sim.socketPath());
        client.hello();
        const QJsonObject reply =
            client.call(QStringLiteral("statisticsLiveMeasurement"), {{QStringLiteral("kinds"), 3}})
                .value(QLatin1String("result"))
                .toObject()
                .value(QLatin1String("reply"))
                .toObject();
        QCOMPARE(reply.value(QLatin1String("measurementStatus")), QJsonValue(1));
        const QJsonObject live = reply.value(QLatin1String("liveStats")).toObject();
        QVERIFY(live.value(QLatin1String("memoryBytes")).toDouble() > 0);
        // The load may well be 0 at the moment of measuring, so only the type is checked, while
        // used memory has to be above 0.
        QVERIFY(live.value(QLatin1String("cpuPercent")).isDouble());
        QVERIFY(reply.value(QLatin1String("latency")).toObject().value(QLatin1String("baseMs")).toDouble() >
                0);
        const QJsonArray rows = client.call(QStringLiteral("statisticsConnectionDetails"))
                                    .value(QLatin1String("result"))
                                    .toObject()
                                    .value(QLatin1String("snapshot"))
                                    .toObject()
                                    .value(QLatin1String("rows"))
                                    .toArray();
        // Number and order of the rows are both fixed here: a row added before the fourteenth
        // moves "mtu" and needs a change in both checks.
        QCOMPARE(rows.size(), 19);
        QCOMPARE(rows.at(13).toObject().value(QLatin1String("id")), QJsonValue(QStringLiteral("mtu")));
    }
};

QTEST_GUILESS_MAIN(TestSimProcess)
#include "test_sim_process.moc"
