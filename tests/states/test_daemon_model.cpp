/*
 * Drives a DaemonModel from a fake daemon over a real link and checks which change signals it
 * emits, in what order, and how frames merge while the GUI thread is busy. A typical test builds a
 * model on the shared hub, attaches a SignalLog, launches the tray's connection and takes the
 * first snapshot's signals off the log. It then sends state frames and calls settle(), which waits
 * for a ping's answer and runs the model's queued calls, before it compares the log. The hub is
 * shared by the process, so init() and cleanup() reset it around each test. Reconnects wait for
 * the fake scheduler's clock.
 */
#include "../daemonlink/FakeDaemon.h"
#include "../daemonlink/FakeLinkScheduler.h"
#include "StateDoubles.h"
#include "support/TestEnvironment.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/utilities/NotificationCenter.h"
#include "states/ConnectionEvents.h"
#include "states/DaemonModel.h"
#include "states/DaemonStateAdapter.h"
#include "states/GUIAppStateManager.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QThread>
#include <QtTest>

using namespace daemonlink;
using namespace std::chrono_literals;

namespace {

// Sets id and name and leaves the rest at its defaults, so two calls with the same arguments give
// equal items. The rows that expect no signal for an equal location depend on that.
ZQNetworkItem location(const QString &id, const QString &name)
{
    ZQNetworkItem item;
    item.id = id;
    item.name = name;
    return item;
}

// Goes through the application's own serializer, so a frame carries the list in the form that
// toJson() writes and the test needs no copy of the format.
QJsonObject locationsJson(const QList<ZQNetworkItem> &items)
{
    return ZQNetworksModel(items).toJson();
}

// Everything but the kill switch keeps its default, so settingsJson(false) and settingsJson(true)
// differ in that one value.
QJsonObject settingsJson(bool killSwitch)
{
    ZQSettings settings;
    settings.killSwitch.value = killSwitch;
    return settings.toJson();
}

// The filter state is the same for both arguments, so a webGateway signal between the two comes
// from the enabled flag alone.
QJsonObject webGatewayJson(bool enabled)
{
    SIAFeatureData data;
    data.isSWGEnabled = enabled;
    data.webFilterState = QStringLiteral("on");
    return data.toJson();
}

// The daemon's state the tests start from: every field the model shows, not all at defaults.
QJsonObject startState()
{
    // Rows in the data tables are changes against these values. Posture 1 reads as compliant, the
    // null statistics flag reads as false, and publicIPAddress is there as a field that has no
    // signal in the model.
    return {
        {QStringLiteral("isLoggedIn"), true},
        {QStringLiteral("connectionState"), 0},
        {QStringLiteral("networks"),
         locationsJson({location(QStringLiteral("fra"), QStringLiteral("Frankfurt"))})},
        {QStringLiteral("currentNetwork"),
         location(QStringLiteral("fra"), QStringLiteral("Frankfurt")).toJson()},
        {QStringLiteral("settings"), settingsJson(false)},
        {QStringLiteral("dpcComplianceStatus"), 1},
        {QStringLiteral("siaFeatureData"), webGatewayJson(false)},
        {QStringLiteral("isStatisticsPageEnabled"), QJsonValue::Null},
        {QStringLiteral("isForcedUpdateAvailable"), false},
        {QStringLiteral("publicIPAddress"), QStringLiteral("192.0.2.1")},
    };
}

// The order in which the model emits when several values change at once. Tests compare against the
// list as it stands, so a reordering of the model's signals shows up here; mid(1) gives the same
// list without "reachable".
const QStringList kAllSignals = {QStringLiteral("reachable"),       QStringLiteral("loggedIn"),
                                 QStringLiteral("connectionState"), QStringLiteral("locations"),
                                 QStringLiteral("currentLocation"), QStringLiteral("settings"),
                                 QStringLiteral("posture"),         QStringLiteral("webGateway"),
                                 QStringLiteral("statisticsPage"),  QStringLiteral("forcedUpdate")};

// Records the model's signals by name, in order, and the thread each came on.
class SignalLog : public QObject
{
public:
    // The slots leave out the signals' arguments: this log is about which signals came and in what
    // order. Tests that care about a value add a QSignalSpy or read the model.
    explicit SignalLog(DaemonModel &model)
    {
        auto add = [this](const QString &name) {
            names << name;
            if (QThread::currentThread() != thread())
                foreignThread = true;
        };
        connect(&model, &DaemonModel::daemonReachableChanged, this,
                [add] { add(QStringLiteral("reachable")); });
        connect(&model, &DaemonModel::loggedInChanged, this, [add] { add(QStringLiteral("loggedIn")); });
        connect(&model, &DaemonModel::connectionStateChanged, this,
                [add] { add(QStringLiteral("connectionState")); });
        connect(&model, &DaemonModel::locationsChanged, this, [add] { add(QStringLiteral("locations")); });
        connect(&model, &DaemonModel::currentLocationChanged, this,
                [add] { add(QStringLiteral("currentLocation")); });
        connect(&model, &DaemonModel::settingsChanged, this, [add] { add(QStringLiteral("settings")); });
        connect(&model, &DaemonModel::postureChanged, this, [add] { add(QStringLiteral("posture")); });
        connect(&model, &DaemonModel::webGatewayChanged, this, [add] { add(QStringLiteral("webGateway")); });
        connect(&model, &DaemonModel::statisticsPageEnabledChanged, this,
                [add] { add(QStringLiteral("statisticsPage")); });
        connect(&model, &DaemonModel::forcedUpdateAvailableChanged, this,
                [add] { add(QStringLiteral("forcedUpdate")); });
    }

    // Returns the names and clears them, so the next comparison starts from nothing. Tests call it
    // once after the first snapshot to drop that snapshot's ten names.
    QStringList take() { return std::exchange(names, {}); }

    // Read directly by tests that poll with QTRY_COMPARE: take() would empty the list at each try,
    // and names that arrive one by one would never add up.
    QStringList names;
    bool foreignThread = false;
};

// A GUI thread that falls behind the daemon: counts the hops that reach the model (its queued
// calls) and holds the GUI thread in the first one after hold() until the link has read that many
// more state frames of the tray's connection.
class BusyGuiThread : public QObject
{
public:
    // Create it after the model, and after the first snapshot has been applied: then both counters
    // start at 0 and count just the frames and hops of the test.
    BusyGuiThread(DaemonModel &model, DaemonLinkHub &hub) : m_hub(hub)
    {
        // Told after the model's observer (added before): the model has read each frame counted.
        m_token = hub.addMirrorObserver([this](const MirrorChange &change) {
            // Runs while the GUI thread sleeps in eventFilter(), on another thread than the test;
            // that is why the counter is atomic. Events and the frames of other connections are
            // not counted.
            if (change.agentType == 0 && change.kind == MirrorChange::Kind::State)
                ++read;
        });
        model.installEventFilter(this);
    }
    // The observer's lambda uses this object, so it has to be taken off the hub before the members
    // go. Qt drops the event filter by itself.
    ~BusyGuiThread() override { m_hub.removeMirrorObserver(m_token); }

    // Call it before the frames are sent: the target is counted from what has been read so far.
    // With 0 read, hold(3) waits for the third frame; called after one had arrived, it would wait
    // for a fourth.
    void hold(int frames)
    {
        m_until = read + frames;
        m_holding = true;
    }

    std::atomic<int> read{0};
    // Touched on the GUI thread alone, by the filter and the test, so it needs no atomic.
    int hops = 0;

protected:
    // Sees each event before the model does. Waiting here keeps the first hop undelivered while
    // more frames arrive, which gives the model the chance to merge them into it.
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Queued calls arrive as MetaCall events; other events to the model are neither counted
        // nor held.
        if (event->type() != QEvent::MetaCall)
            return false;
        ++hops;
        // Disarms the hold as it tests it, so one call of hold() delays one hop and later hops
        // pass straight through.
        if (std::exchange(m_holding, false)) {
            // A limit of 20 seconds: if a frame never comes, the test goes on to a failed
            // comparison and does not hang.
            const QDeadlineTimer deadline(20000);
            while (read < m_until && !deadline.hasExpired())
                QThread::msleep(1);
        }
        // False lets the event go on to the model: the filter delays and counts but swallows
        // nothing.
        return false;
    }

private:
    DaemonLinkHub &m_hub;
    MirrorObservers::Token m_token = 0;
    int m_until = 0;
    bool m_holding = false;
};

// Tells each application state it is given.
class StateProbe : public GUIAppStateObserver
{
public:
    explicit StateProbe(std::function<void(const GUIAppState &)> heard) : m_heard(std::move(heard)) {}
    void appStateDidChange(const GUIAppState &state) override { m_heard(state); }

private:
    std::function<void(const GUIAppState &)> m_heard;
};

// Counts the settings delegate's callbacks (on the link's thread).
class SettingsProbe : public ZQSettingsDelegate
{
public:
    void onUpdated(const ZQSettings &) override { ++updates; }
    // Raised on the link's thread and read by the test on the GUI thread, hence atomic.
    std::atomic<int> updates{0};
};

} // namespace

class TestDaemonModel : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    int m_socketNumber = 0;
    std::unique_ptr<FakeDaemon> m_daemon;
    std::shared_ptr<FakeLinkScheduler> m_scheduler;
    NotificationCenter m_center;

    DaemonLinkHub &hub() { return DaemonLinkHub::shared(); }

    // The default is the tray's connection, the one the model follows.
    // otherConnectionsAreIgnored() passes cli to open a second connection in the same process.
    void launch(KestrovaAgentType agentType = KestrovaAgentType::gui)
    {
        // Shared with the callback, so a callback that comes after the wait has timed out still
        // finds its flag.
        auto launched = std::make_shared<std::atomic<bool>>(false);
        KestrovaXPC::launchClientXPCConnection(agentType, false, [launched]() { *launched = true; });
        QTRY_VERIFY(launched->load());
    }

    // Every frame the daemon sent before is handled by the link, and what the model was told
    // of it has reached the model.
    void settle(DaemonModel &model)
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        KestrovaXPC::pingDaemon([done](bool) { *done = true; });
        QTRY_VERIFY(done->load());
        // Delivers the pending calls of this one model without waiting for the event loop. A test
        // with two models has to settle each, and calls queued for other objects are not covered
        // by this line.
        QCoreApplication::sendPostedEvents(&model, QEvent::MetaCall);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // QSignalSpy keeps signal arguments as QVariant, and the tests read these enums back with
        // value<>(), so both types are registered before the first spy is made.
        qRegisterMetaType<XQVPNConnectionState>();
        qRegisterMetaType<DPCComplianceStatus>();
    }

    void init()
    {
        hub().reset();
        m_daemon = std::make_unique<FakeDaemon>(
            m_environment.path(QStringLiteral("m%1.sock").arg(++m_socketNumber)));
        // The daemon has to listen before a test launches the link, since the factory below gives
        // the link this daemon's path.
        QVERIFY(m_daemon->listen());
        // A default for all tests. One that needs another start replaces the snapshot before it
        // calls launch(), as snapshotAfterReconnect() does.
        m_daemon->setSnapshot(startState());
        m_scheduler = std::make_shared<FakeLinkScheduler>();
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
        // Hub before daemon: the options factory reads m_daemon, and the links use its socket.
        hub().reset();
        m_daemon.reset();
    }

    // The first snapshot gives every value once, in the declared order, on the model's thread;
    // the model takes no delegate slot.
    void firstSnapshotEmitsEveryValueOnce()
    {
        DaemonModel model(hub());
        SignalLog log(model);
        QSignalSpy connection(&model, &DaemonModel::connectionStateChanged);
        QSignalSpy current(&model, &DaemonModel::currentLocationChanged);
        QSignalSpy locations(&model, &DaemonModel::locationsChanged);
        QVERIFY(!model.hasSnapshot());
        QCOMPARE(model.isDaemonReachable(), false);

        launch();
        QTRY_VERIFY(model.hasSnapshot());

        // All ten names, although some values equal what an empty model would report: connection
        // state 0 and the null statistics flag get their signal too. A view can thus fill itself
        // from signals alone.
        QCOMPARE(log.take(), kAllSignals);
        QVERIFY(!log.foreignThread);
        QCOMPARE(connection.size(), 1);
        QCOMPARE(connection.at(0).at(0).value<XQVPNConnectionState>(), XQVPNConnectionState::disconnected);
        QCOMPARE(current.at(0).at(0).value<std::optional<ZQNetworkItem>>()->id, QStringLiteral("fra"));
        // Compares pointers: the model hands out the very list the link decoded, not a copy of it.
        QCOMPARE(locations.at(0).at(0).value<std::shared_ptr<ZQNetworksModel>>(), KestrovaXPC::networks());
        QVERIFY(model.isDaemonReachable());
        QVERIFY(model.isLoggedIn());
        QCOMPARE(model.posture(), DPCComplianceStatus::compliant);
        QCOMPARE(model.settings(), KestrovaXPC::settings());
        QCOMPARE(model.isStatisticsPageEnabled(), false);

        QCOMPARE(KestrovaXPC::loginDelegate(), nullptr);
        QCOMPARE(KestrovaXPC::vpnStatusUpdatesDelegate(), nullptr);
        QCOMPARE(KestrovaXPC::dataLoadingDelegate(), nullptr);
        QCOMPARE(KestrovaXPC::settingsDelegate(), nullptr);
    }

    void stateChanges_data()
    {
        // Each row is one frame on top of startState(). A field left out of the frame keeps its
        // value, so the expected names come from the listed fields alone.
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QStringList>("emitted");

        const auto frankfurt = location(QStringLiteral("fra"), QStringLiteral("Frankfurt"));
        const auto paris = location(QStringLiteral("par"), QStringLiteral("Paris"));
        QTest::newRow("connecting") << QJsonObject{{QStringLiteral("connectionState"), 1}}
                                    << QStringList{QStringLiteral("connectionState")};
        QTest::newRow("connection state unchanged")
            << QJsonObject{{QStringLiteral("connectionState"), 0}} << QStringList();
        // 9 is no known state and is read as disconnected. The model holds disconnected already,
        // so the odd number causes no signal.
        QTest::newRow("unknown state reads disconnected")
            << QJsonObject{{QStringLiteral("connectionState"), 9}} << QStringList();
        // Two fields in one frame: the signals follow the model's declared order, loggedIn before
        // posture, not the order in which the row writes them.
        QTest::newRow("signed out, posture pending")
            << QJsonObject{{QStringLiteral("dpcComplianceStatus"), 0}, {QStringLiteral("isLoggedIn"), false}}
            << QStringList{QStringLiteral("loggedIn"), QStringLiteral("posture")};
        QTest::newRow("posture unchanged")
            << QJsonObject{{QStringLiteral("dpcComplianceStatus"), 1}} << QStringList();
        QTest::newRow("fields the model does not show")
            << QJsonObject{{QStringLiteral("publicIPAddress"), QStringLiteral("192.0.2.9")},
                           {QStringLiteral("enableKillSwitch"), true}}
            << QStringList();
        QTest::newRow("locations reported again, equal")
            << QJsonObject{{QStringLiteral("networks"), locationsJson({frankfurt})}} << QStringList();
        QTest::newRow("a location added")
            << QJsonObject{{QStringLiteral("networks"), locationsJson({frankfurt, paris})}}
            << QStringList{QStringLiteral("locations")};
        QTest::newRow("locations gone") << QJsonObject{{QStringLiteral("networks"), QJsonValue::Null}}
                                        << QStringList{QStringLiteral("locations")};
        QTest::newRow("current location equal")
            << QJsonObject{{QStringLiteral("currentNetwork"), frankfurt.toJson()}} << QStringList();
        QTest::newRow("current location moved")
            << QJsonObject{{QStringLiteral("currentNetwork"), paris.toJson()}}
            << QStringList{QStringLiteral("currentLocation")};
        QTest::newRow("current location cleared")
            << QJsonObject{{QStringLiteral("currentNetwork"), QJsonValue::Null}}
            << QStringList{QStringLiteral("currentLocation")};
        QTest::newRow("settings equal")
            << QJsonObject{{QStringLiteral("settings"), settingsJson(false)}} << QStringList();
        QTest::newRow("kill switch on") << QJsonObject{{QStringLiteral("settings"), settingsJson(true)}}
                                        << QStringList{QStringLiteral("settings")};
        QTest::newRow("web gateway equal")
            << QJsonObject{{QStringLiteral("siaFeatureData"), webGatewayJson(false)}} << QStringList();
        QTest::newRow("web gateway on")
            << QJsonObject{{QStringLiteral("siaFeatureData"), webGatewayJson(true)}}
            << QStringList{QStringLiteral("webGateway")};
        // The null of the first snapshot was shown as false, so an explicit false is no change to
        // anyone who reads the model.
        QTest::newRow("statistics false, was null")
            << QJsonObject{{QStringLiteral("isStatisticsPageEnabled"), false}} << QStringList();
        QTest::newRow("statistics page on") << QJsonObject{{QStringLiteral("isStatisticsPageEnabled"), true}}
                                            << QStringList{QStringLiteral("statisticsPage")};
        QTest::newRow("forced update equal")
            << QJsonObject{{QStringLiteral("isForcedUpdateAvailable"), false}} << QStringList();
        QTest::newRow("forced update offered")
            << QJsonObject{{QStringLiteral("isForcedUpdateAvailable"), true}}
            << QStringList{QStringLiteral("forcedUpdate")};
        // The fields are written in the reverse of the declared order to show that the frame has
        // no say in the order of signals. "reachable" is missing from the expected names because
        // the link was up before and stays up.
        QTest::newRow("everything at once, declared order")
            << QJsonObject{{QStringLiteral("isForcedUpdateAvailable"), true},
                           {QStringLiteral("isStatisticsPageEnabled"), true},
                           {QStringLiteral("siaFeatureData"), webGatewayJson(true)},
                           {QStringLiteral("dpcComplianceStatus"), 2},
                           {QStringLiteral("settings"), settingsJson(true)},
                           {QStringLiteral("currentNetwork"), paris.toJson()},
                           {QStringLiteral("networks"), locationsJson({paris})},
                           {QStringLiteral("connectionState"), 2},
                           {QStringLiteral("isLoggedIn"), false}}
            << kAllSignals.mid(1);
    }

    // One state frame: a signal for each value that really changed, none for equal values.
    void stateChanges()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QStringList, emitted);

        DaemonModel model(hub());
        SignalLog log(model);
        launch();
        // Waits for the first snapshot and then clears its signals; without that, the ten first
        // names would be mixed with those of the row.
        QTRY_VERIFY(model.hasSnapshot());
        log.take();

        m_daemon->sendState(changes);
        settle(model);
        QCOMPARE(log.take(), emitted);

        // The same frame again changes nothing.
        m_daemon->sendState(changes);
        // Whatever the first sending changed is now held by the model, so the repeat has to be
        // silent in each row, including those that emitted before.
        settle(model);
        QCOMPARE(log.take(), QStringList());
        QVERIFY(!log.foreignThread);
    }

    // The link keeps its decoded list while the same list arrives again: the model takes the
    // same object for no change without comparing it (no copy is held to compare with); another
    // object with an equal list is compared by value and only re-pointed.
    void locationsComparedByIdentityFirst()
    {
        DaemonModel model(hub());
        SignalLog log(model);
        launch();
        QTRY_VERIFY(model.hasSnapshot());
        log.take();
        // The same object the link holds, so a write through this pointer also alters what the
        // model sees. The test uses that to tell a check by identity from one by value.
        const std::shared_ptr<ZQNetworksModel> first = model.locations();
        QVERIFY(first);
        QCOMPARE(first, KestrovaXPC::networks());

        // The same list again: the same object, no signal. The object is changed behind the
        // model's back first: only a comparison by value (with a held copy) would notice.
        *first =
            ZQNetworksModel(QList<ZQNetworkItem>{location(QStringLiteral("par"), QStringLiteral("Paris"))});
        m_daemon->sendState(
            {{QStringLiteral("networks"),
              locationsJson({location(QStringLiteral("fra"), QStringLiteral("Frankfurt"))})}});
        settle(model);
        // The object said Paris while the frame said Frankfurt. Silence here shows that the
        // contents were not looked at: the link kept its object and the model saw the same
        // pointer.
        QCOMPARE(log.take(), QStringList());
        QCOMPARE(model.locations(), first);

        // An equal list in other words (an unknown field): a new object, equal by value.
        *first = ZQNetworksModel(
            QList<ZQNetworkItem>{location(QStringLiteral("fra"), QStringLiteral("Frankfurt"))});
        QJsonObject other = locationsJson({location(QStringLiteral("fra"), QStringLiteral("Frankfurt"))});
        // The extra field makes the JSON differ from the last report, so the link decodes it anew,
        // while the decoded list has the same contents as before.
        other.insert(QStringLiteral("unknownField"), 1);
        m_daemon->sendState({{QStringLiteral("networks"), other}});
        settle(model);
        QCOMPARE(log.take(), QStringList());
        // No signal, yet the pointer has moved: the model follows the link's current object even
        // when the lists are equal, so a later check by identity compares with the right one.
        QVERIFY(model.locations() != first);
        QCOMPARE(model.locations(), KestrovaXPC::networks());
        QCOMPARE(*model.locations(), *first);
    }

    // A report that leaves the statistics flag out (null) keeps the value the model holds.
    void absentStatisticsFlagChangesNothing()
    {
        DaemonModel model(hub());
        SignalLog log(model);
        launch();
        QTRY_VERIFY(model.hasSnapshot());
        log.take();
        // The flag goes true, then null, then false. Null is no statement and leaves true in
        // place, so the false after it is a real change and emits again.
        m_daemon->sendState({{QStringLiteral("isStatisticsPageEnabled"), true}});
        settle(model);
        QCOMPARE(log.take(), QStringList{QStringLiteral("statisticsPage")});
        m_daemon->sendState({{QStringLiteral("isStatisticsPageEnabled"), QJsonValue::Null}});
        settle(model);
        QCOMPARE(log.take(), QStringList());
        QVERIFY(model.isStatisticsPageEnabled());
        m_daemon->sendState({{QStringLiteral("isStatisticsPageEnabled"), false}});
        settle(model);
        QCOMPARE(log.take(), QStringList{QStringLiteral("statisticsPage")});
        QVERIFY(!model.isStatisticsPageEnabled());
    }

    void valuesFollowTheFrames()
    {
        DaemonModel model(hub());
        launch();
        QTRY_VERIFY(model.hasSnapshot());
        QSignalSpy state(&model, &DaemonModel::connectionStateChanged);

        // A frame the GUI applied before the next came is a change of its own: connecting, then
        // connected, shows both.
        m_daemon->sendState({{QStringLiteral("connectionState"), 1}});
        // Settling between the two frames gives each a hop of its own. Sent back to back they
        // could merge, and the connecting state might not be seen.
        settle(model);
        m_daemon->sendState({{QStringLiteral("connectionState"), 2}});
        settle(model);
        QCOMPARE(state.size(), 2);
        QCOMPARE(state.at(0).at(0).value<XQVPNConnectionState>(), XQVPNConnectionState::connecting);
        QCOMPARE(state.at(1).at(0).value<XQVPNConnectionState>(), XQVPNConnectionState::connected);
        QCOMPARE(model.connectionState(), XQVPNConnectionState::connected);
    }

    void framesWhileTheGuiIsBusyMerge_data()
    {
        QTest::addColumn<QList<QJsonObject>>("frames");
        QTest::addColumn<QStringList>("emitted");
        // The raw connection state the model must hold at the end, also in rows that touch other
        // fields; those stay at the 0 of the start.
        QTest::addColumn<int>("state");

        const auto frankfurt = location(QStringLiteral("fra"), QStringLiteral("Frankfurt"));
        const auto paris = location(QStringLiteral("par"), QStringLiteral("Paris"));
        const auto connection = [](int state) {
            return QJsonObject{{QStringLiteral("connectionState"), state}};
        };
        // 40 frames that alternate 1, 2, 1, 2 and a last one with 3. None of the 41 equals the
        // held 0, yet one signal is expected, with the newest value.
        QList<QJsonObject> turns;
        for (int i = 0; i < 40; ++i)
            turns << connection(1 + i % 2);
        turns << connection(3);
        QTest::newRow("states in turns: the newest once")
            << turns << QStringList{QStringLiteral("connectionState")} << 3;
        // The states pass through 2 and 1 but end at the 0 the model held before the hop. The
        // comparison is between held and newest value, so what lay between leaves no trace.
        QTest::newRow("back to the state held: nothing")
            << QList<QJsonObject>{connection(2), connection(1), connection(0)} << QStringList() << 0;
        // Each frame carries a different field, so merging must keep the earlier fields and not
        // just the last frame. The signals come in the declared order although forcedUpdate was
        // sent first.
        QTest::newRow("fields of several frames, in the declared order")
            << QList<QJsonObject>{{{QStringLiteral("isForcedUpdateAvailable"), true}},
                                  connection(2),
                                  {{QStringLiteral("isLoggedIn"), false}}}
            << QStringList{QStringLiteral("loggedIn"), QStringLiteral("connectionState"),
                           QStringLiteral("forcedUpdate")}
            << 2;
        // The second list is equal in content to the one the model holds, so no signal comes,
        // although the link reported a change twice.
        QTest::newRow("a list changed and back: nothing")
            << QList<QJsonObject>{{{QStringLiteral("networks"), locationsJson({frankfurt, paris})}},
                                  {{QStringLiteral("networks"), locationsJson({frankfurt})}}}
            << QStringList() << 0;
        QTest::newRow("a list changed, then the same again: once")
            << QList<QJsonObject>{{{QStringLiteral("networks"), locationsJson({frankfurt, paris})}},
                                  {{QStringLiteral("networks"), locationsJson({frankfurt, paris})}}}
            << QStringList{QStringLiteral("locations")} << 0;
        // The null arrives while the true is still waiting in the hop. It must not wipe out that
        // true, or the flag would be lost before the model had shown it.
        QTest::newRow("a flag, then a report without it: the flag")
            << QList<QJsonObject>{{{QStringLiteral("isStatisticsPageEnabled"), true}},
                                  {{QStringLiteral("isStatisticsPageEnabled"), QJsonValue::Null}}}
            << QStringList{QStringLiteral("statisticsPage")} << 0;
    }

    // Frames that come while the GUI thread is busy wait in one hop: the model applies the newest
    // value of each field as one change, a signal for each value that really changed.
    void framesWhileTheGuiIsBusyMerge()
    {
        QFETCH(QList<QJsonObject>, frames);
        QFETCH(QStringList, emitted);
        QFETCH(int, state);

        DaemonModel model(hub());
        SignalLog log(model);
        launch();
        QTRY_VERIFY(model.hasSnapshot());
        log.take();
        // Made after the first snapshot was applied, so that snapshot's hop is not among those
        // counted below.
        BusyGuiThread busy(model, hub());
        QSignalSpy states(&model, &DaemonModel::connectionStateChanged);

        // Armed for the number of frames in the row before the first is sent: the first hop then
        // stays open until the link has read them all.
        busy.hold(int(frames.size()));
        for (const QJsonObject &frame : frames)
            m_daemon->sendState(frame);
        // The wait runs the event loop, which delivers the first hop and so enters the hold. When
        // the count is reached, all frames have been read and the hop goes on to the model.
        QTRY_COMPARE(busy.read.load(), int(frames.size()));
        settle(model);
        // One hop for the row, be it 41 frames or two. More would mean that a frame was queued on
        // its own while the earlier hop was still waiting.
        QCOMPARE(busy.hops, 1);
        QCOMPARE(log.take(), emitted);
        QCOMPARE(model.connectionState(), xqVPNConnectionStateFromRaw(state));
        // A row may expect no state signal at all; when one came, its argument has to agree with
        // what the model reports afterwards.
        if (!states.isEmpty())
            QCOMPARE(states.last().at(0).value<XQVPNConnectionState>(), model.connectionState());
        // Compared by contents, so that the check holds whether or not the model has the link's
        // own list object in every row.
        QCOMPARE(*model.locations(), *KestrovaXPC::networks());
    }

    // A connection event between two frames keeps them apart even while the GUI thread is busy:
    // the event finds the state that came before it, the second frame follows it.
    void eventsKeepTheFramesAroundThemApart()
    {
        DaemonModel model(hub());
        ConnectionEvents events;
        // Set before launch(), so the delegate is in its slot when the link comes up.
        KestrovaXPC::setVpnStatusUpdatesDelegate(events.vpnStatusDelegate());
        launch();
        QTRY_VERIFY(model.hasSnapshot());
        BusyGuiThread busy(model, hub());
        QStringList heard;
        connect(&model, &DaemonModel::connectionStateChanged, this,
                [&heard](XQVPNConnectionState s) { heard << QStringLiteral("state %1").arg(int(s)); });
        // Reads the model at the moment the event is delivered, which is what shows whether the
        // state before it had been applied already.
        connect(&events, &ConnectionEvents::connectingToVPN, this, [&heard, &model] {
            heard << QStringLiteral("connecting, model at %1").arg(int(model.connectionState()));
        });

        // Three state frames are sent; the event between them does not count. The hold thus lasts
        // until the frame after the event has been read, when a careless merge would pull it
        // forward.
        busy.hold(3);
        m_daemon->sendState({{QStringLiteral("connectionState"), 1}});
        m_daemon->sendState({{QStringLiteral("isLoggedIn"), false}});
        m_daemon->sendEvent(QStringLiteral("vpnStatusUpdates"), QStringLiteral("onConnectingToVPN"),
                            {{QStringLiteral("intentional"), true}});
        m_daemon->sendState({{QStringLiteral("connectionState"), 2}});
        QTRY_COMPARE(busy.read.load(), 3);
        settle(model);
        QCOMPARE(busy.hops, 2); // the two frames before the event merged, the one after on its own
        // With all frames merged into the first hop, the event would have found the model at 2,
        // and "state 1" would be missing from the list.
        QCOMPARE(heard, (QStringList{QStringLiteral("state 1"), QStringLiteral("connecting, model at 1"),
                                     QStringLiteral("state 2")}));
        QVERIFY(!model.isLoggedIn());
    }

    // A login event between two frames keeps them apart too: the state adapter's hop to the GUI
    // thread (postToMainThread) finds the state read before the event, the second frame follows it.
    void loginEventsKeepTheFramesAroundThemApart()
    {
        DaemonModel model(hub());
        Journal journal;
        auto manager = std::make_shared<GUIAppStateManager>();
        const auto adapter = DaemonStateAdapter::create(
            manager, std::make_shared<RecordingAnalytics>(journal),
            std::make_shared<FakeCoordinator>(journal), std::make_shared<FakeSSOFailureNotifier>(journal));
        KestrovaXPC::setLoginDelegate(adapter);
        QStringList heard;
        // Notes just the authenticating state, together with the model's connection state at that
        // moment; other application states are passed over.
        const auto probe = std::make_shared<StateProbe>([&heard, &model](const GUIAppState &state) {
            if (state.auth.kind() == AuthState::Case::authenticating)
                heard << QStringLiteral("authenticating, model at %1").arg(int(model.connectionState()));
        });
        manager->addObserver(probe);
        launch();
        QTRY_VERIFY(model.hasSnapshot());
        BusyGuiThread busy(model, hub());
        // Connected after the first snapshot, so its "state 0" is not part of what is heard.
        connect(&model, &DaemonModel::connectionStateChanged, this,
                [&heard](XQVPNConnectionState s) { heard << QStringLiteral("state %1").arg(int(s)); });

        // Two state frames, one on each side of the login event; the event itself is not counted
        // by the hold.
        busy.hold(2);
        m_daemon->sendState({{QStringLiteral("connectionState"), 1}});
        m_daemon->sendEvent(QStringLiteral("login"), QStringLiteral("onExtendedAuthSucceed"));
        m_daemon->sendState({{QStringLiteral("connectionState"), 2}});
        QTRY_COMPARE(busy.read.load(), 2);
        // Everything queued reaches the GUI thread in the order it was queued.
        QTRY_VERIFY(manager->currentState().auth.kind() == AuthState::Case::authenticating &&
                    model.connectionState() == XQVPNConnectionState::connected);
        QCOMPARE(heard, (QStringList{QStringLiteral("state 1"), QStringLiteral("authenticating, model at 1"),
                                     QStringLiteral("state 2")}));
        // One hop for each side of the login event. A single hop would mean the second frame had
        // joined the first and overtaken the event.
        QCOMPARE(busy.hops, 2);
    }

    // The application's own write of the current location goes through the same path.
    void localWriteOfTheCurrentLocation()
    {
        DaemonModel model(hub());
        SignalLog log(model);
        launch();
        QTRY_VERIFY(model.hasSnapshot());
        log.take();

        KestrovaXPC::setCurrentNetwork(location(QStringLiteral("par"), QStringLiteral("Paris")));
        // No frame is sent by the test here, so it polls for the signal and does not settle. It
        // reads names, not take(), to leave the log intact between tries.
        QTRY_COMPARE(log.names, QStringList{QStringLiteral("currentLocation")});
        QCOMPARE(model.currentLocation()->id, QStringLiteral("par"));

        log.take();
        KestrovaXPC::setCurrentNetwork(location(QStringLiteral("par"), QStringLiteral("Paris")));
        // The second write is equal to the current location, so there is no signal to wait for.
        // The ping gives a wrong one time to arrive before the log is checked.
        settle(model);
        QCOMPARE(log.take(), QStringList());
    }

    // A lost daemon says that, and no tunnel stays connected on its word; the snapshot after
    // the reconnect emits what differs.
    void snapshotAfterReconnect()
    {
        // Starts from a connected tunnel, since the loss of the daemon has to change the
        // connection state; from 0 the drop would emit "reachable" alone.
        QJsonObject connected = startState();
        connected.insert(QStringLiteral("connectionState"), 2);
        m_daemon->setSnapshot(connected);
        DaemonModel model(hub());
        SignalLog log(model);
        QSignalSpy reachable(&model, &DaemonModel::daemonReachableChanged);
        launch();
        QTRY_VERIFY(model.hasSnapshot());
        QCOMPARE(model.connectionState(), XQVPNConnectionState::connected);
        log.take();

        QJsonObject later = connected;
        later.insert(QStringLiteral("isStatisticsPageEnabled"), true);
        // Set before the connections are dropped, so the reconnect gets this snapshot and not the
        // first one.
        m_daemon->setSnapshot(later);
        m_daemon->dropConnections();
        // The drop changes two values: reachable goes to false and connection state 2 is replaced
        // by disconnected. "reachable" comes first, as in the declared order.
        QTRY_COMPARE(log.names,
                     (QStringList{QStringLiteral("reachable"), QStringLiteral("connectionState")}));
        QCOMPARE(reachable.last().at(0).toBool(), false);
        QCOMPARE(model.connectionState(), XQVPNConnectionState::disconnected);
        QVERIFY(model.isLoggedIn()); // the other values stay
        QCOMPARE(model.currentLocation()->id, QStringLiteral("fra"));
        log.take();

        // The link waits on the fake scheduler, so the reconnect happens when the test moves the
        // clock and not before. That leaves time to check the values in between.
        m_scheduler->advance(500ms);
        // Three names and not ten: a later snapshot is compared with what the model holds.
        // Reachable and the connection state come back, the statistics flag goes from null to
        // true, and the rest is equal.
        QTRY_COMPARE(log.names.size(), 3);
        QCOMPARE(log.take(), (QStringList{QStringLiteral("reachable"), QStringLiteral("connectionState"),
                                          QStringLiteral("statisticsPage")}));
        QCOMPARE(reachable.last().at(0).toBool(), true);
        QCOMPARE(model.connectionState(), XQVPNConnectionState::connected);
        // The daemon can tell a reconnect from a first launch by this field of the link's
        // greeting.
        QCOMPARE(m_daemon->hellos().last().isReconnect, true);
        QVERIFY(!log.foreignThread);
    }

    // A model made while the link is up starts from the mirror, as from a first snapshot.
    void modelMadeWhileTheLinkIsUp()
    {
        launch();
        DaemonModel model(hub());
        SignalLog log(model);
        // The constructor applies nothing itself, so a listener connected right after it still
        // hears all ten signals.
        QVERIFY(!model.hasSnapshot()); // the values come through the event loop, like any change
        QTRY_VERIFY(model.hasSnapshot());
        QCOMPARE(log.take(), kAllSignals);

        m_daemon->sendState({{QStringLiteral("isLoggedIn"), false}});
        settle(model);
        QCOMPARE(log.take(), QStringList{QStringLiteral("loggedIn")});
    }

    // The command line's connection in the same process is not the tray's model's business.
    void otherConnectionsAreIgnored()
    {
        DaemonModel model(hub());
        SignalLog log(model);
        launch();
        QTRY_VERIFY(model.hasSnapshot());
        // Comes after the tray's snapshot, so the last greeting the daemon has seen belongs to the
        // command line; its connection number is taken from there below.
        launch(KestrovaAgentType::cli);
        log.take();

        const int cliConnection = m_daemon->hellos().last().connection;
        // The second argument limits the frame to that one connection. The model would show
        // connected if it did not check whose state it was told.
        m_daemon->sendState({{QStringLiteral("connectionState"), 2}}, cliConnection);
        settle(model); // pings over the command line's (current) connection
        QCOMPARE(log.take(), QStringList());
        QCOMPARE(model.connectionState(), XQVPNConnectionState::disconnected);
    }

    // Any number of models observe the mirror, and the delegate in the slot still gets its call.
    void sideBySideWithTheDelegates()
    {
        DaemonModel first(hub());
        DaemonModel second(hub());
        launch();
        auto probe = std::make_shared<SettingsProbe>();
        KestrovaXPC::setSettingsDelegate(probe);
        QTRY_VERIFY(first.hasSnapshot() && second.hasSnapshot());
        QSignalSpy firstSettings(&first, &DaemonModel::settingsChanged);
        QSignalSpy secondSettings(&second, &DaemonModel::settingsChanged);

        // Two messages, as they are separate paths: the state frame feeds the models through the
        // mirror, and the event calls the delegate in the slot.
        m_daemon->sendState({{QStringLiteral("settings"), settingsJson(true)}});
        m_daemon->sendEvent(QStringLiteral("settings"), QStringLiteral("onUpdated"));
        // settle() runs the queued calls of one model, so each is settled before its spy is read.
        settle(first);
        settle(second);
        // One signal per model and one delegate call: neither model takes the change away from the
        // other, and the slot still holds the probe.
        QCOMPARE(firstSettings.size(), 1);
        QCOMPARE(secondSettings.size(), 1);
        QCOMPARE(probe->updates.load(), 1);
        QCOMPARE(KestrovaXPC::settingsDelegate(), probe);
        QVERIFY(first.settings()->killSwitch.value);
    }

    // Gone before the link speaks again: nothing reaches a deleted model.
    void destroyedModelHearsNothing()
    {
        launch();
        {
            // Destroyed at once, before the event loop has run. Its starting values come through
            // the event loop, so they may still be queued when it goes.
            DaemonModel model(hub());
        }
        m_daemon->sendState({{QStringLiteral("connectionState"), 2}});
        auto done = std::make_shared<std::atomic<bool>>(false);
        // Waits until the link has handled the frame, by which time an observer left behind by the
        // model would have been called.
        KestrovaXPC::pingDaemon([done](bool) { *done = true; });
        QTRY_VERIFY(done->load());
        // Delivers all that is queued on this thread. There is no value to compare; the test
        // passes by getting through this without a call on the deleted model.
        QCoreApplication::sendPostedEvents();
    }
};

// Runs with a QCoreApplication, whose event loop the queued calls and the QTRY macros need; no
// display is required.
QTEST_GUILESS_MAIN(TestDaemonModel)
#include "test_daemon_model.moc"
