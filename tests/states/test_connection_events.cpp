// The connection-events object over the daemon link: each callback of the two roles it holds
// reaches the GUI thread once, after the state change that the daemon sent before it.

#include "../daemonlink/FakeDaemon.h"
#include "../daemonlink/FakeLinkScheduler.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/utilities/NotificationCenter.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"

#include <QThread>
#include <QtTest>

using namespace daemonlink;

namespace {

// Fixed words for booleans, so that an expected line in a data row can be written by hand:
// disconnectedFromVPN(true, false) is traced as "disconnected true false".
QString word(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The model's connection signals and every event, by name, in the order they came.
class Trace : public QObject
{
public:
    // Each connection has this object as its context, so it ends when the trace is destroyed and
    // no lambda writes to a list that is gone. Model and events append to one list; that is what
    // lets a test check a state change against the event that follows it.
    Trace(DaemonModel &model, ConnectionEvents &events)
    {
        // Copied into each connection's lambda. It captures nothing but the pointer to this
        // object, so the copies append to the same list.
        auto add = [this](const QString &line) {
            lines << line;
            if (QThread::currentThread() != thread())
                foreignThread = true;
        };
        connect(&model, &DaemonModel::daemonReachableChanged, this,
                [add](bool up) { add(QStringLiteral("reachable ") + word(up)); });
        connect(&model, &DaemonModel::connectionStateChanged, this,
                [add](XQVPNConnectionState state) { add(QStringLiteral("state %1").arg(int(state))); });
        connect(&events, &ConnectionEvents::connectedToVPN, this,
                [add] { add(QStringLiteral("connected")); });
        connect(&events, &ConnectionEvents::connectingToVPN, this,
                [add](bool intentional) { add(QStringLiteral("connecting ") + word(intentional)); });
        connect(&events, &ConnectionEvents::disconnectedFromVPN, this, [add](bool intentional, bool user) {
            add(QStringLiteral("disconnected ") + word(intentional) + u' ' + word(user));
        });
        connect(&events, &ConnectionEvents::reconnectingToVPN, this,
                [add] { add(QStringLiteral("reconnecting")); });
        connect(&events, &ConnectionEvents::errorConnectingToVPN, this,
                [add](const XQVPNConnectionError &error) { add(QStringLiteral("error ") + error.message); });
        // The error itself is not traced, just whether one came: a callback without an error gives
        // "interrupted -".
        connect(&events, &ConnectionEvents::connectionInterrupted, this,
                [add](const std::optional<ZQError> &error) {
                    add(QStringLiteral("interrupted ") +
                        (error ? QStringLiteral("with error") : QStringLiteral("-")));
                });
        connect(&events, &ConnectionEvents::trustedWiredNetworkStatusUpdated, this,
                [add] { add(QStringLiteral("trusted wired")); });
        connect(&events, &ConnectionEvents::alwaysOnStatusChanged, this,
                [add](bool on) { add(QStringLiteral("always-on ") + word(on)); });
        connect(&events, &ConnectionEvents::connectionReachable, this,
                [add] { add(QStringLiteral("online")); });
        connect(&events, &ConnectionEvents::connectionUnreachable, this,
                [add] { add(QStringLiteral("offline")); });
        connect(&events, &ConnectionEvents::reconnectRequested, this,
                [add] { add(QStringLiteral("reconnect requested")); });
        // An absent address is traced as "-", which keeps it apart from an address that is present
        // but empty.
        connect(&events, &ConnectionEvents::internalIpChanged, this, [add](const std::optional<QString> &ip) {
            add(QStringLiteral("internal ip ") + ip.value_or(QStringLiteral("-")));
        });
        connect(&events, &ConnectionEvents::latencyMeasured, this,
                [add](const QString &result, qint64 protocol) {
                    add(QStringLiteral("latency %1 %2").arg(result).arg(protocol));
                });
        connect(&events, &ConnectionEvents::unsecuredNetworkConnected, this,
                [add](bool skip) { add(QStringLiteral("unsecured ") + word(skip)); });
        connect(&events, &ConnectionEvents::securedNetworkConnected, this,
                [add] { add(QStringLiteral("secured")); });
    }

    // Empties the list as it returns it, so each comparison covers just what came since the one
    // before. A line left over from an earlier step would make the next comparison fail.
    QStringList take() { return std::exchange(lines, {}); }

    QStringList lines;
    bool foreignThread = false;
};

// One frame of a daemon sequence: a state change or an event of a delegate.
struct Frame
{
    QString delegate; // empty: a state change
    // The callback's name as the daemon sends it. Like the delegate, it stays empty for a state
    // change, and sequences() does not read it then.
    QString callback;
    QJsonObject body;
};

// state(2) becomes the body {"connectionState": 2} with an empty delegate; the empty delegate is
// what makes sequences() send it as a state frame and not as an event.
Frame state(int connectionState)
{
    return {QString(), QString(), {{QStringLiteral("connectionState"), connectionState}}};
}

// A callback without parameters still carries a body, the empty object.
Frame vpn(const QString &callback, const QJsonObject &params = {})
{
    return {QStringLiteral("vpnStatusUpdates"), callback, params};
}

Frame net(const QString &callback, const QJsonObject &params = {})
{
    return {QStringLiteral("connectivity"), callback, params};
}

} // namespace

// Lets the list of frames be a test data column, which Qt Test stores and fetches through the
// meta-type system. It stands outside the unnamed namespace because the macro specializes a Qt
// template.
Q_DECLARE_METATYPE(QList<Frame>)

class TestConnectionEvents : public QObject
{
    Q_OBJECT

    TestEnvironment m_environment;
    // Raised before each use, so each test function and data row listens on a path of its own:
    // e1.sock, then e2.sock, and so on. A socket file left by an earlier daemon can't get in the
    // way.
    int m_socketNumber = 0;
    std::unique_ptr<FakeDaemon> m_daemon;
    std::shared_ptr<FakeLinkScheduler> m_scheduler;
    // The link options carry this object's address. As a member it outlives each link, since
    // cleanup() resets the hub after every test.
    NotificationCenter m_center;

    // One hub for the whole process: delegates, options and links would carry over from one row to
    // the next if init() and cleanup() did not reset it.
    DaemonLinkHub &hub() { return DaemonLinkHub::shared(); }

    void launch()
    {
        // The flag is shared with the callback and not a plain local: when the wait times out,
        // this function returns while the callback may still be to come, and it then needs a flag
        // that exists.
        auto launched = std::make_shared<std::atomic<bool>>(false);
        KestrovaXPC::launchClientXPCConnection(KestrovaAgentType::gui, false,
                                               [launched]() { *launched = true; });
        QTRY_VERIFY(launched->load());
    }

    // Every frame sent before has been handled by the link and has reached the GUI thread.
    void settle()
    {
        // The ping goes out after the frames, so its answer marks the point where the link has got
        // through them. QTRY_VERIFY runs the event loop while it waits.
        auto done = std::make_shared<std::atomic<bool>>(false);
        KestrovaXPC::pingDaemon([done](bool) { *done = true; });
        QTRY_VERIFY(done->load());
        // The answer may be seen before the calls queued for the GUI thread have run. With a null
        // receiver this delivers the pending queued calls of all objects on this thread, so both
        // the model and the events object are up to date on return.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

private Q_SLOTS:
    void init()
    {
        hub().reset();
        m_daemon = std::make_unique<FakeDaemon>(
            m_environment.path(QStringLiteral("e%1.sock").arg(++m_socketNumber)));
        QVERIFY(m_daemon->listen());
        // The state each row starts from: connection state 0. It is the source of the "state 0"
        // line that sequences() takes off before it sends the row's frames.
        m_daemon->setSnapshot({{QStringLiteral("isLoggedIn"), true}, {QStringLiteral("connectionState"), 0}});
        m_scheduler = std::make_shared<FakeLinkScheduler>();
        // The factory reads m_daemon when it is called, so the options name the daemon of the
        // current test. That daemon has to exist for as long as the hub may ask for options.
        hub().setOptionsFactory([this](int) {
            DaemonClientOptions options;
            options.socketPath = m_daemon->path();
            options.scheduler = m_scheduler;
            options.notificationCenter = &m_center;
            return options;
        });
    }

    void cleanup()
    {
        // The hub goes first: its links are bound to this daemon's socket, and the options factory
        // dereferences m_daemon.
        hub().reset();
        m_daemon.reset();
    }

    void sequences_data()
    {
        QTest::addColumn<QList<Frame>>("frames");
        QTest::addColumn<QStringList>("expected");

        // The error sits under its own key in the parameters. Of its two fields the trace shows
        // the message alone, so the row expects "error no route" and no 7.
        const QJsonObject error{
            {QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), 7},
                                                  {QStringLiteral("message"), QStringLiteral("no route")}}}};
        QTest::newRow("a user's connect")
            << QList<Frame>{state(1),
                            vpn(QStringLiteral("onConnectingToVPN"), {{QStringLiteral("intentional"), true}}),
                            state(2), vpn(QStringLiteral("onConnectedToVPN"))}
            << QStringList{QStringLiteral("state 1"), QStringLiteral("connecting true"),
                           QStringLiteral("state 2"), QStringLiteral("connected")};
        QTest::newRow("a user's disconnect")
            << QList<Frame>{state(2), vpn(QStringLiteral("onConnectedToVPN")), state(0),
                            vpn(QStringLiteral("onDisconnectedFromVPN"),
                                {{QStringLiteral("intentional"), true},
                                 {QStringLiteral("triggeredByUser"), true}})}
            << QStringList{QStringLiteral("state 2"), QStringLiteral("connected"), QStringLiteral("state 0"),
                           QStringLiteral("disconnected true true")};
        // Four frames, three lines: the second state(2) equals what the model holds and emits
        // nothing, while the second callback is passed on although nothing changed.
        QTest::newRow("a repeated report is an event each time, the state once")
            << QList<Frame>{state(2), vpn(QStringLiteral("onConnectedToVPN")), state(2),
                            vpn(QStringLiteral("onConnectedToVPN"))}
            << QStringList{QStringLiteral("state 2"), QStringLiteral("connected"),
                           QStringLiteral("connected")};
        QTest::newRow("reconnect, then an error")
            << QList<Frame>{state(3), vpn(QStringLiteral("onReConnectingToVPN")), state(0),
                            vpn(QStringLiteral("onErrorConnectingToVPN"), error)}
            << QStringList{QStringLiteral("state 3"), QStringLiteral("reconnecting"),
                           QStringLiteral("state 0"), QStringLiteral("error no route")};
        // No state frames here, so no state lines are expected: these callbacks are events alone.
        // The interruption is sent without an error and reads "interrupted -".
        QTest::newRow("interrupted, trusted wired network, Always-On")
            << QList<Frame>{vpn(QStringLiteral("connectionToVPNInterrupted")),
                            vpn(QStringLiteral("onTrustedWiredNetworkStatusUpdated")),
                            vpn(QStringLiteral("onAlwaysOnStatusChanged"),
                                {{QStringLiteral("status"), true}})}
            << QStringList{QStringLiteral("interrupted -"), QStringLiteral("trusted wired"),
                           QStringLiteral("always-on true")};
        // The frames are sent like any others, but none may leave a line. The empty list means
        // something because settle() has waited for them to be handled.
        QTest::newRow("callbacks that are only logged, or not answered")
            << QList<Frame>{vpn(QStringLiteral("onVPNModuleLoaded")),
                            vpn(QStringLiteral("onConnectionTimeUpdated"), {{QStringLiteral("time"), 3.0}}),
                            vpn(QStringLiteral("onVPNAutoStartRequested")),
                            net(QStringLiteral("onWiFiSecurityDeactivated"))}
            << QStringList{};
        // Seven callbacks of the second role, each with its line in the order sent. The parameters
        // are checked through the text: result "12ms" and protocol 2 give "latency 12ms 2".
        QTest::newRow("connectivity")
            << QList<Frame>{net(QStringLiteral("onConnectionUnReachable")),
                            net(QStringLiteral("onConnectionReachable")),
                            net(QStringLiteral("onReConnectRequested")),
                            net(QStringLiteral("onInternalIpChanged"),
                                {{QStringLiteral("ip"), QStringLiteral("10.0.0.2")}}),
                            net(QStringLiteral("onVPNLatencyMeasurementResultReceived"),
                                {{QStringLiteral("result"), QStringLiteral("12ms")},
                                 {QStringLiteral("vpnProtocol"), 2}}),
                            net(QStringLiteral("onUnsecuredNetworkConnected"),
                                {{QStringLiteral("skipNotification"), true}}),
                            net(QStringLiteral("onSecuredNetworkConnected"))}
            << QStringList{QStringLiteral("offline"),
                           QStringLiteral("online"),
                           QStringLiteral("reconnect requested"),
                           QStringLiteral("internal ip 10.0.0.2"),
                           QStringLiteral("latency 12ms 2"),
                           QStringLiteral("unsecured true"),
                           QStringLiteral("secured")};
    }

    // A daemon sequence, frame by frame, against what the GUI thread hears.
    void sequences()
    {
        QFETCH(QList<Frame>, frames);
        QFETCH(QStringList, expected);

        // Model, delegates and trace are all in place before launch(), so the signals of the first
        // snapshot are recorded too and can be checked and taken off before the row's own frames.
        DaemonModel model(hub());
        ConnectionEvents events;
        KestrovaXPC::setVpnStatusUpdatesDelegate(events.vpnStatusDelegate());
        KestrovaXPC::setConnectivityDelegate(events.connectivityDelegate());
        Trace trace(model, events);
        launch();
        settle();
        QCOMPARE(trace.take(), (QStringList{QStringLiteral("reachable true"), QStringLiteral("state 0")}));

        // All frames go out without a wait between them, so their order on the GUI thread is the
        // work of the link and its queued calls, not of the test.
        for (const Frame &frame : frames) {
            if (frame.delegate.isEmpty())
                m_daemon->sendState(frame.body);
            else
                m_daemon->sendEvent(frame.delegate, frame.callback, frame.body);
        }
        settle();
        QCOMPARE(trace.take(), expected);
        QVERIFY(!trace.foreignThread);
    }

    // The link dropping is state, not an event; a callback after the object is gone is dropped.
    void linkLostAndLateCallbacks()
    {
        DaemonModel model(hub());
        auto events = std::make_unique<ConnectionEvents>();
        // Held here so that the delegate outlives the events object, as it does when the link
        // still has a reference to it while the GUI side is torn down.
        const std::shared_ptr<ZQVPNConnectionStatusUpdatesDelegate> vpnStatus = events->vpnStatusDelegate();
        KestrovaXPC::setVpnStatusUpdatesDelegate(vpnStatus);
        Trace trace(model, *events);
        launch();
        settle();
        trace.take();

        m_daemon->dropConnections();
        // The connection state was 0 before the drop and reads the same after it, so "reachable
        // false" is the one line expected.
        QTRY_VERIFY(!model.isDaemonReachable());
        QCOMPARE(trace.take(), QStringList{QStringLiteral("reachable false")});

        // Queued, then the object goes before the GUI thread runs it; and one more after.
        vpnStatus->onConnectedToVPN();
        events.reset();
        // Called with the owner already gone: the delegate has to cope with that on its own, since
        // its caller can't know.
        vpnStatus->onDisconnectedFromVPN(false, false);
        // Runs whatever is still queued, so the empty list below means the callbacks were dropped
        // and not that they are yet to be delivered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCOMPARE(trace.take(), QStringList{});
    }
};

// A QCoreApplication is enough: the tests need an event loop for queued calls but no display. The
// .moc include below is needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestConnectionEvents)
#include "test_connection_events.moc"
