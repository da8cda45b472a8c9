/*
 * Tests the static KestrovaXPC and Kestrova calls end to end: a real link client talks over a
 * socket to a fake daemon that the test owns and scripts. Requests go from the static call to the
 * daemon, where the test reads them back; state and events go the other way, into recorder
 * delegates that turn each callback into a line of text in a shared CallLog. Time limits and
 * reconnect delays run on a fake scheduler, so they pass when a test advances it. Each test starts
 * from a reset hub, scripts the daemon, launches a connection and then installs its delegates.
 * Before it compares the log, it must wait until the frames sent so far have been handled.
 */
#include "FakeDaemon.h"
#include "FakeLinkScheduler.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/Kestrova.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/daemonlink/wire/Message.h"
#include "platform/utilities/NotificationCenter.h"
#include "support/TestEnvironment.h"

#include "CallLog.h"

#include <QJsonArray>
#include <QtTest>

#include <mutex>

using namespace daemonlink;
using namespace std::chrono_literals;

namespace {

// The name prefixes each entry, so two recorders can share one log and still be told apart, as
// "gui:" and "cli:" are in the command line test. The callbacks with empty bodies leave no trace,
// so an entry in the log can't be used to check them.
class LoginRecorder : public ZQLoginDelegate
{
public:
    explicit LoginRecorder(CallLog &log, QString name = QStringLiteral("login"))
        : m_log(log), m_name(std::move(name))
    {
    }
    void onExtendedAuthSucceed() override { m_log.add(m_name + QStringLiteral(":onExtendedAuthSucceed")); }
    void onLoginError(const ZQError &error) override
    {
        m_log.add(m_name + QStringLiteral(":onLoginError %1 %2").arg(error.code).arg(error.description()));
    }
    void onAccountExpired() override {}
    void onLogoutFinished() override { m_log.add(m_name + QStringLiteral(":onLogoutFinished")); }
    void onDPCResultChanged(const DPCResult &) override {}
    void onSWGConfigValidationStarted() override {}
    void onSwgConfigVerificationFailed() override {}
    void onSWGStatusChanged() override {}
    // Implemented and announced.
    void onDaemonStateChanged() override
    {
        // The values are read back through KestrovaXPC inside the callback, not taken from the
        // event. The entry therefore shows what a delegate sees at that moment: if the event
        // overtook the state sent before it, the line would read loggedIn=0.
        m_log.add(m_name + QStringLiteral(":onDaemonStateChanged loggedIn=%1 dpc=%2")
                               .arg(KestrovaXPC::isLoggedIn())
                               .arg(int(KestrovaXPC::dpcComplianceStatus())));
    }
    void onSessionTimeout(int reason) override
    {
        m_log.add(m_name + QStringLiteral(":onSessionTimeout %1").arg(reason));
    }
    // Implemented but not announced: the link must not call it.
    void onSDPClosed() override { m_log.add(m_name + QStringLiteral(":onSDPClosed")); }
    // Overriding an optional callback is not enough to receive it; it has to be listed here as
    // well. onLogoutFinished is not listed and still arrives in the tests below, so it counts as
    // required.
    bool respondsTo(Callback callback) const override
    {
        return isRequired(callback) || callback == Callback::onDaemonStateChanged ||
               callback == Callback::onSessionTimeout;
    }

private:
    // Held by reference, so the log has to outlive the recorder. The tests declare the CallLog
    // before the recorders for this reason.
    CallLog &m_log;
    QString m_name;
};

class VpnRecorder : public ZQVPNConnectionStatusUpdatesDelegate
{
public:
    explicit VpnRecorder(CallLog &log) : m_log(log) {}
    void onConnectedToVPN() override
    {
        // Reads three mirrored properties during the callback, so the entry proves that the state
        // frame was applied before the event was delivered. A region that was not reported shows
        // as "-".
        m_log.add(QStringLiteral("onConnectedToVPN state=%1 connected=%2 region=%3")
                      .arg(int(KestrovaXPC::connectionState()))
                      .arg(KestrovaXPC::isConnectedToVPN())
                      .arg(KestrovaXPC::latestRegionName().value_or(QStringLiteral("-"))));
    }
    void onConnectingToVPN(bool intentional) override
    {
        m_log.add(QStringLiteral("onConnectingToVPN %1").arg(intentional));
    }
    void onDisconnectedFromVPN(bool intentional, bool byUser) override
    {
        // The flags are written as 1 or 0, in the order intentional, then by user:
        // intentional=true with triggeredByUser=false gives "onDisconnectedFromVPN 1 0".
        m_log.add(QStringLiteral("onDisconnectedFromVPN %1 %2").arg(intentional).arg(byUser));
    }
    void onReConnectingToVPN() override {}
    void onErrorConnectingToVPN(const XQVPNConnectionError &error) override
    {
        m_log.add(QStringLiteral("onErrorConnectingToVPN ") + error.message);
    }
    void onConnectionTimeUpdated(double time) override { m_log.add(QStringLiteral("time %1").arg(time)); }
    void onRegionNameAvailable(const QString &) override {}
    void connectionToVPNInterrupted(const std::optional<ZQError> &error) override
    {
        // Keeps an absent error distinct from an error with code 0: the first is logged as "none",
        // the second as "0".
        m_log.add(QStringLiteral("interrupted ") +
                  (error ? QString::number(error->code) : QStringLiteral("none")));
    }
    void onTrustedWiredNetworkStatusUpdated() override {}
    void onAlwaysOnStatusChanged(bool status) override
    {
        m_log.add(QStringLiteral("alwaysOn %1").arg(status));
    }

private:
    CallLog &m_log;
};

class ConnectivityRecorder : public XQConnectivityDelegate
{
public:
    explicit ConnectivityRecorder(CallLog &log) : m_log(log) {}
    void onConnectionReachable() override {}
    void onConnectionUnReachable() override {}
    void onReConnectRequested() override {}
    void onInternalIpChanged(const std::optional<QString> &address) override
    {
        // A JSON null address has to arrive as an empty optional, which is logged as "none"; an
        // empty string would leave nothing after the space.
        m_log.add(QStringLiteral("internalIp ") + address.value_or(QStringLiteral("none")));
    }
    void onVPNLatencyMeasurementResultReceived(const QString &result, qint64 protocol) override
    {
        m_log.add(QStringLiteral("latency %1 %2").arg(result).arg(protocol));
    }

private:
    CallLog &m_log;
};

// Records object addresses instead of text, because the settings test is about identity: whether
// the object handed to the delegate is the very one that KestrovaXPC::settings() returns.
class SettingsRecorder : public ZQSettingsDelegate
{
public:
    void onUpdated(const ZQSettings &settings) override
    {
        // The test reads both pointers under this same mutex, so it can't see one updated without
        // the other.
        std::lock_guard lock(mutex);
        received = &settings;
        // Must be read inside the callback. Read later, it would show only which object is current
        // by then, not whether the new one was already in place when the delegate was told.
        current = KestrovaXPC::settings().get();
    }
    std::mutex mutex;
    const ZQSettings *received = nullptr;
    const ZQSettings *current = nullptr;
};

// Stands in for the user interface. With completeProxy set, it finishes a proxy request at once,
// inside the callback; without it, the completion is dropped unused.
class RemoteRecorder : public RemoteUIProtocol
{
public:
    explicit RemoteRecorder(CallLog &log, bool completeProxy) : m_log(log), m_completeProxy(completeProxy) {}
    void onSecurityEngineStateChanged() override {}
    void onSiaCertificateStatusChanged() override {}
    void onMalwareBlocked(const QString &name, const QString &file) override
    {
        m_log.add(QStringLiteral("malware ") + name + u' ' + file);
    }
    void onContinuousScanning(const QString &) override {}
    void requestedProxyStateChange(qint64 state, std::function<void()> completion) override
    {
        m_log.add(QStringLiteral("proxy %1").arg(state));
        // Running the completion is what makes the link send completeCallback to the daemon. A
        // test that waits for that request needs a recorder built with true.
        if (m_completeProxy)
            completion();
    }
    void onSecurityEngineUIEvent(const QString &data) override
    {
        m_log.add(QStringLiteral("seEvent ") + data);
    }
    void onTenantAwarenessStatusChanged(bool enabled) override
    {
        m_log.add(QStringLiteral("tenantAwareness %1").arg(enabled));
    }
    void onLimitedNetworkVPNConnected() override {}
    void onLimitedNetworkVPNConnectionFailed() override {}
    void onUnstableNetworkDetected() override { m_log.add(QStringLiteral("unstable")); }
    void onLogLevelChanged(const QString &level) override { m_log.add(QStringLiteral("logLevel ") + level); }

private:
    CallLog &m_log;
    bool m_completeProxy;
};

class RecoveryRecorder : public AppManagementRecoveryDelegate
{
public:
    explicit RecoveryRecorder(CallLog &log) : m_log(log) {}
    void recoveryStateDidChange(AppManagementRecoveryState state) override
    {
        // Logs the state from the event next to the one the coordinator holds at that moment.
        // Equal numbers, as in "recovery 1 coordinator=1", show that the coordinator was updated
        // before its delegate was called.
        m_log.add(QStringLiteral("recovery %1 coordinator=%2")
                      .arg(int(state))
                      .arg(int(Kestrova::appManagementRecoveryCoordinator().state())));
    }

private:
    CallLog &m_log;
};

// Sets the id and name and leaves the other fields at their defaults, so two calls with the same
// arguments give items that serialize alike. The table of requests relies on that: it builds its
// expected item separately from the one that is sent.
ZQNetworkItem location(const QString &id, const QString &name)
{
    ZQNetworkItem item;
    item.id = id;
    item.name = name;
    return item;
}

} // namespace

class TestKestrovaXPC : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    // Qt Test runs every test function and data row on this one object, so the counter keeps
    // rising and each run listens on a socket name of its own: k1.sock, k2.sock and so on.
    int m_socketNumber = 0;
    std::unique_ptr<FakeDaemon> m_daemon;
    // Shared with the link clients through their options. Calling advance() on it is how a test
    // makes a time limit or a retry delay run out.
    std::shared_ptr<FakeLinkScheduler> m_scheduler;
    // The options carry a plain pointer to it, so it has to outlive the clients. It does, because
    // cleanup() resets the hub while this object still exists.
    NotificationCenter m_center;

    // Opens the connection for an agent type and returns once its launch completion has run.
    // Snapshots and answers that the connection should meet from the start have to be set on the
    // daemon before this call.
    void launch(KestrovaAgentType agentType = KestrovaAgentType::gui)
    {
        // On the heap and shared with the completion, because the completion may still run after
        // the wait below has given up and this function has returned. A local flag would be gone
        // by then.
        auto launched = std::make_shared<std::atomic<bool>>(false);
        KestrovaXPC::launchClientXPCConnection(agentType, false, [launched]() { *launched = true; });
        // A time-out normally returns from this helper only. The test is marked as failed, but its
        // remaining lines still run.
        QTRY_VERIFY(launched->load());
    }

    // Every frame sent before has been handled on both sides.
    void roundTrip()
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        // A socket keeps its frames in order, so when the ping is answered, everything the daemon
        // sent earlier on that connection has arrived first. This covers only the connection that
        // carries the ping; with two open, events on the other may still be under way. The result
        // is ignored, and without a launched link the ping completes at once with false, so the
        // call then waits for nothing.
        KestrovaXPC::pingDaemon([done](bool) { *done = true; });
        QTRY_VERIFY(done->load());
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row, so no connection,
    // delegate or scripted answer carries over from one to the next.
    void init()
    {
        // The hub is one object for the whole process, so what an earlier test left in it has to
        // go before the new options are installed.
        DaemonLinkHub::shared().reset();
        m_daemon = std::make_unique<FakeDaemon>(
            m_environment.path(QStringLiteral("k%1.sock").arg(++m_socketNumber)));
        // The daemon listens before any test can launch, so a first connection does not have to go
        // through the retry path.
        QVERIFY(m_daemon->listen());
        m_scheduler = std::make_shared<FakeLinkScheduler>();
        // The argument is ignored: every connection, whether gui or cli, gets the same socket,
        // scheduler and notification center. m_daemon is looked up when the factory runs, not when
        // it is installed.
        DaemonLinkHub::shared().setOptionsFactory([this](int) {
            DaemonClientOptions options;
            options.socketPath = m_daemon->path();
            options.scheduler = m_scheduler;
            options.notificationCenter = &m_center;
            return options;
        });
    }

    void cleanup()
    {
        // The clients go first. Were the daemon destroyed while they were still connected, they
        // would see a dropped link and start to schedule reconnects.
        DaemonLinkHub::shared().reset();
        m_daemon.reset();
    }

    void propertiesMirrorTheSnapshot()
    {
        QCOMPARE(KestrovaXPC::isDaemonWorking(), false);
        QCOMPARE(KestrovaXPC::isLoggedIn(), false); // before launch: defaults
        QCOMPARE(KestrovaXPC::networks(), nullptr);
        // Set before launch(), so that the properties can be checked as soon as it returns. Keys
        // left out on purpose, such as isLimitedNetwork and recentWorkspace, test what a property
        // gives when the daemon does not report it.
        m_daemon->setSnapshot({
            {QStringLiteral("isLoggedIn"), true},
            {QStringLiteral("connectionState"), 2},
            {QStringLiteral("dpcComplianceStatus"), 2},
            {QStringLiteral("currentVPNProtocol"), 6},
            {QStringLiteral("isStatisticsPageEnabled"), true},
            {QStringLiteral("recentUserEmail"), QStringLiteral("ana@example.com")},
            {QStringLiteral("featureFlags"), QJsonArray{1}},
            {QStringLiteral("vpnConnectedDateTime"), QStringLiteral("2024-05-01T12:00:00.000Z")},
            {QStringLiteral("currentNetwork"),
             location(QStringLiteral("de-1"), QStringLiteral("Frankfurt")).toJson()},
        });
        launch();
        QVERIFY(KestrovaXPC::isDaemonWorking());
        QCOMPARE(KestrovaXPC::isLoggedIn(), true);
        QCOMPARE(KestrovaXPC::connectionState(), XQVPNConnectionState::connected);
        // The enums travel as plain numbers, so these checks pin the mapping: compliance 2 is
        // nonCompliant and protocol 6 is wireGuard. Renumbering an enum would break the exchange
        // with the daemon.
        QCOMPARE(KestrovaXPC::dpcComplianceStatus(), DPCComplianceStatus::nonCompliant);
        QCOMPARE(KestrovaXPC::currentVPNProtocol(), XQVPNProtocol::wireGuard);
        QCOMPARE(KestrovaXPC::isStatisticsPageEnabled(), std::optional<bool>(true));
        // An optional property that was not reported stays empty and does not turn into false, so
        // callers can tell "off" from "not known".
        QCOMPARE(KestrovaXPC::isLimitedNetwork(), std::optional<bool>());
        QCOMPARE(KestrovaXPC::recentUserEmail(), std::optional<QString>(QStringLiteral("ana@example.com")));
        QCOMPARE(KestrovaXPC::recentWorkspace(), std::optional<QString>());
        // The flags arrive as a list of numbers, and 1 stands for localLogsCollection. The
        // statisticsPage flag is off although isStatisticsPageEnabled is true: the two values are
        // independent.
        QVERIFY(KestrovaXPC::isFeatureFlagEnabled(FeatureFlag::localLogsCollection));
        QVERIFY(!KestrovaXPC::isFeatureFlagEnabled(FeatureFlag::statisticsPage));
        // The trailing Z has to be honoured. Parsed as local time, the value would be a different
        // instant on a machine outside UTC.
        QCOMPARE(KestrovaXPC::vpnConnectedDateTime(),
                 std::optional<QDateTime>(QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC)));
        QCOMPARE(KestrovaXPC::currentNetwork()->id, QStringLiteral("de-1"));
        QVERIFY(!KestrovaXPC::recentEndpointConfig());
    }

    void callbacksGetDecodedParametersAfterTheState()
    {
        CallLog log;
        auto login = std::make_shared<LoginRecorder>(log);
        auto vpn = std::make_shared<VpnRecorder>(log);
        auto connectivity = std::make_shared<ConnectivityRecorder>(log);
        launch();
        KestrovaXPC::setLoginDelegate(login);
        KestrovaXPC::setVpnStatusUpdatesDelegate(vpn);
        KestrovaXPC::setConnectivityDelegate(connectivity);
        QCOMPARE(KestrovaXPC::loginDelegate(), std::shared_ptr<ZQLoginDelegate>(login));

        FakeDaemon &d = *m_daemon;
        // The error makes the full trip: it is serialized here, decoded by the link and logged as
        // "44 posture" from its code and description.
        d.sendEvent(QStringLiteral("login"), QStringLiteral("onLoginError"),
                    {{QStringLiteral("error"),
                      ZQError::fromStatus(44, QStringLiteral("posture"), std::nullopt).toJson()}});
        // This frame goes out before the event on purpose. The log line for onDaemonStateChanged
        // must read loggedIn=1 dpc=1, which holds only if the link applies frames in the order
        // they were sent.
        d.sendState({{QStringLiteral("isLoggedIn"), true}, {QStringLiteral("dpcComplianceStatus"), 1}});
        d.sendEvent(QStringLiteral("login"), QStringLiteral("onDaemonStateChanged"));
        d.sendEvent(QStringLiteral("login"), QStringLiteral("onSDPClosed")); // not announced: skipped
        d.sendEvent(QStringLiteral("login"), QStringLiteral("onSessionTimeout"),
                    {{QStringLiteral("reason"), -3}});
        d.sendState({{QStringLiteral("connectionState"), 2},
                     {QStringLiteral("isConnectedToVPN"), true},
                     {QStringLiteral("latestRegionName"), QStringLiteral("Paris")}});
        d.sendEvent(QStringLiteral("vpnStatusUpdates"), QStringLiteral("onConnectedToVPN"));
        d.sendEvent(QStringLiteral("vpnStatusUpdates"), QStringLiteral("onDisconnectedFromVPN"),
                    {{QStringLiteral("intentional"), true}, {QStringLiteral("triggeredByUser"), false}});
        d.sendEvent(QStringLiteral("vpnStatusUpdates"), QStringLiteral("onErrorConnectingToVPN"),
                    {{QStringLiteral("error"),
                      QJsonObject{{QStringLiteral("message"), QStringLiteral("gateway down")}}}});
        // There is no error parameter at all here, and the delegate must still be called, with an
        // empty optional.
        d.sendEvent(QStringLiteral("vpnStatusUpdates"), QStringLiteral("connectionToVPNInterrupted"), {});
        // The key is present but null, unlike the event above, where it is left out. Both cases
        // have to end as an empty optional.
        d.sendEvent(QStringLiteral("connectivity"), QStringLiteral("onInternalIpChanged"),
                    {{QStringLiteral("ip"), QJsonValue::Null}});
        d.sendEvent(QStringLiteral("connectivity"), QStringLiteral("onVPNLatencyMeasurementResultReceived"),
                    {{QStringLiteral("result"), QStringLiteral("31ms")}, {QStringLiteral("vpnProtocol"), 6}});
        d.sendEvent(QStringLiteral("connectivity"),
                    QStringLiteral("onSomethingNew")); // unknown: logged, dropped
        // The login recorder does announce onSessionTimeout, yet no entry with reason 5 may
        // appear. The slot name in the event picks the delegate, not the callback name.
        d.sendEvent(QStringLiteral("dataLoading"), QStringLiteral("onSessionTimeout"),
                    {{QStringLiteral("reason"), 5}}); // empty slot
        roundTrip();
        // Three recorders write to the same log, so this compares the order across delegates as
        // well as the text. An entry for either of the skipped or dropped events would make it
        // fail.
        QCOMPARE(log.entries(), (QStringList{
                                    QStringLiteral("login:onLoginError 44 posture"),
                                    QStringLiteral("login:onDaemonStateChanged loggedIn=1 dpc=1"),
                                    QStringLiteral("login:onSessionTimeout -3"),
                                    QStringLiteral("onConnectedToVPN state=2 connected=1 region=Paris"),
                                    QStringLiteral("onDisconnectedFromVPN 1 0"),
                                    QStringLiteral("onErrorConnectingToVPN gateway down"),
                                    QStringLiteral("interrupted none"),
                                    QStringLiteral("internalIp none"),
                                    QStringLiteral("latency 31ms 6"),
                                }));
        QVERIFY(KestrovaXPC::isDaemonWorking()); // unknown events do not break the link
    }

    void delegatesAreHeldWeakly()
    {
        CallLog log;
        launch();
        auto login = std::make_shared<LoginRecorder>(log);
        KestrovaXPC::setLoginDelegate(login);
        // Releases the only strong reference. Installing a delegate does not keep it alive, so
        // real callers have to hold on to theirs for as long as they want callbacks.
        login.reset();
        QCOMPARE(KestrovaXPC::loginDelegate(), nullptr);
        m_daemon->sendEvent(QStringLiteral("login"), QStringLiteral("onLogoutFinished"));
        // Without this wait the log would be empty simply because the event had not arrived yet,
        // and the check below would prove nothing.
        roundTrip();
        QVERIFY(log.entries().isEmpty());
    }

    void settingsAreOneSharedObjectPerReport()
    {
        m_daemon->setSnapshot({{QStringLiteral("settings"), ZQSettings().toJson()}});
        launch();
        auto delegate = std::make_shared<SettingsRecorder>();
        KestrovaXPC::setSettingsDelegate(delegate);

        const std::shared_ptr<ZQSettings> first = KestrovaXPC::settings();
        // Compares pointers, not contents: repeated calls must return the same object until the
        // daemon reports new settings. The unapplied settings are a separate object.
        QCOMPARE(KestrovaXPC::settings(), first);
        QVERIFY(KestrovaXPC::unappliedSettings() != first);
        const int requestsBefore = int(m_daemon->requests().size());
        // Writes straight into the shared object. The next settings() call sees the change because
        // it returns that same object, not because anything was stored or sent.
        first->alwaysOn.value = !first->alwaysOn.value; // a local write, sent nowhere
        QCOMPARE(KestrovaXPC::settings()->alwaysOn.value, first->alwaysOn.value);
        // Also acts as a barrier for requests: had the write above caused a message, it would have
        // reached the daemon ahead of this ping and raised the count by two instead of one.
        roundTrip();
        QCOMPARE(int(m_daemon->requests().size()), requestsBefore + 1); // only the ping

        ZQSettings reported;
        reported.killSwitch.value = true;
        // A new report replaces the object instead of changing the old one in place, so a caller
        // still holding the first pointer keeps its old values, local write included.
        m_daemon->sendState({{QStringLiteral("settings"), reported.toJson()}});
        m_daemon->sendEvent(QStringLiteral("settings"), QStringLiteral("onUpdated"));
        roundTrip();
        const std::shared_ptr<ZQSettings> second = KestrovaXPC::settings();
        // The first object is still held here, so its address can't have been reused and different
        // pointers really do mean different objects.
        QVERIFY(second != first);
        QCOMPARE(second->killSwitch.value, true);
        std::lock_guard lock(delegate->mutex);
        // The delegate was handed the object that settings() already returned during the callback,
        // and that object is still the current one afterwards.
        QCOMPARE(delegate->received, delegate->current);
        QCOMPARE(delegate->received, second.get());
    }

    void remoteUIAndRecoveryEvents()
    {
        CallLog log;
        launch();
        auto remote = std::make_shared<RemoteRecorder>(log, true);
        auto recovery = std::make_shared<RecoveryRecorder>(log);
        KestrovaXPC::setRemoteUI(remote);
        // The recovery delegate is installed on the coordinator, not through KestrovaXPC like the
        // others, but its events arrive over the same link.
        Kestrova::appManagementRecoveryCoordinator().setDelegate(recovery);
        FakeDaemon &d = *m_daemon;
        d.sendEvent(QStringLiteral("remoteUI"), QStringLiteral("onMalwareBlocked"),
                    {{QStringLiteral("name"), QStringLiteral("Eicar")},
                     {QStringLiteral("file"), QStringLiteral("/tmp/x")}});
        d.sendEvent(QStringLiteral("remoteUI"), QStringLiteral("onSecurityEngineUIEvent"),
                    {{QStringLiteral("data"), QStringLiteral("{}")}});
        d.sendEvent(QStringLiteral("remoteUI"), QStringLiteral("onTenantAwarenessStatusChanged"),
                    {{QStringLiteral("enabled"), true}});
        d.sendEvent(QStringLiteral("remoteUI"), QStringLiteral("onUnstableNetworkDetected"));
        d.sendEvent(QStringLiteral("remoteUI"), QStringLiteral("onLogLevelChanged"),
                    {{QStringLiteral("level"), QStringLiteral("debug")}});
        // The callbackId ties the later completion to this request. The recorder completes at
        // once, so the link should answer with completeCallback carrying the same 5.
        d.sendEvent(QStringLiteral("remoteUI"), QStringLiteral("requestedProxyStateChange"),
                    {{QStringLiteral("state"), 2}, {QStringLiteral("callbackId"), 5}});
        // Sent ahead of its event so that the coordinator already holds state 1 when the delegate
        // is called; the recorder logs both numbers.
        d.sendState({{QStringLiteral("appManagementRecoveryState"), 1}});
        d.sendEvent(QStringLiteral("appManagementRecovery"), QStringLiteral("recoveryStateDidChange"),
                    {{QStringLiteral("state"), 1}});
        // Waits for traffic in the other direction, from the link to the daemon. The round trip
        // that follows then covers the recovery event, which was sent after the proxy request.
        QTRY_COMPARE(d.requests(QStringLiteral("completeCallback")).size(), 1);
        roundTrip();
        QCOMPARE(log.entries(), (QStringList{
                                    QStringLiteral("malware Eicar /tmp/x"),
                                    QStringLiteral("seEvent {}"),
                                    QStringLiteral("tenantAwareness 1"),
                                    QStringLiteral("unstable"),
                                    QStringLiteral("logLevel debug"),
                                    QStringLiteral("proxy 2"),
                                    QStringLiteral("recovery 1 coordinator=1"),
                                }));
        QCOMPARE(d.requests(QStringLiteral("completeCallback"))
                     .first()
                     .params.value(QStringLiteral("callbackId"))
                     .toInt(),
                 5);
        QCOMPARE(Kestrova::appManagementRecoveryCoordinator().state(), AppManagementRecoveryState::needed);
    }

    // Each row gives a message name and the exact parameters expected on the wire. The call that
    // should produce them sits in the test function below, at the same position in its list.
    void requestsBecomeTheirMessages_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QJsonObject>("params");
        const ZQNetworkItem item = location(QStringLiteral("fr-2"), QStringLiteral("Paris"));
        // Serves as the index into the list of calls, so rows and calls must keep the same order.
        // A new row in the middle needs its call inserted at the same place, or later rows will be
        // checked against the wrong call.
        int row = 0;
        QTest::newRow("setNetworkSetting")
            << row++ << QStringLiteral("setNetworkSetting")
            << QJsonObject{{QStringLiteral("item"), 1}, {QStringLiteral("isOn"), true}};
        QTest::newRow("setGeneralSetting")
            << row++ << QStringLiteral("setGeneralSetting")
            << QJsonObject{{QStringLiteral("item"), 5}, {QStringLiteral("isOn"), false}};
        QTest::newRow("changeVPNProtocol")
            << row++ << QStringLiteral("changeVPNProtocol") << QJsonObject{{QStringLiteral("protocol"), 2}};
        QTest::newRow("resetAgent") << row++ << QStringLiteral("resetAgent")
                                    << QJsonObject{{QStringLiteral("appProcessInfo"),
                                                    QJsonObject{{QStringLiteral("bundlePath"),
                                                                 QStringLiteral("/opt/app")},
                                                                {QStringLiteral("uid"), 1000}}},
                                                   {QStringLiteral("quitDaemon"), true}};
        // The confirmation has a leading space and leading zeros, and both must survive: the code
        // is passed on as text, neither trimmed nor read as a number.
        QTest::newRow("validateServiceTermination")
            << row++ << QStringLiteral("validateServiceTermination")
            << QJsonObject{{QStringLiteral("flow"), 1},
                           {QStringLiteral("confirmation"), QStringLiteral(" 0042")},
                           {QStringLiteral("action"), 2}};
        QTest::newRow("setCurrentNetwork") << row++ << QStringLiteral("setCurrentNetwork")
                                           << QJsonObject{{QStringLiteral("network"), item.toJson()}};
        QTest::newRow("setUseAutomaticNetwork") << row++ << QStringLiteral("setUseAutomaticNetwork")
                                                << QJsonObject{{QStringLiteral("enabled"), true}};
        // An absent folder is sent as an explicit null. The key has to be there, because the whole
        // parameter object is compared.
        QTest::newRow("collectLogsAndStats without folder")
            << row++ << QStringLiteral("collectLogsAndStats")
            << QJsonObject{{QStringLiteral("logsFolder"), QJsonValue::Null}};
        // The kinds are flags joined into one number: os and network together are sent as 3.
        QTest::newRow("statisticsLiveMeasurement") << row++ << QStringLiteral("statisticsLiveMeasurement")
                                                   << QJsonObject{{QStringLiteral("kinds"), 3}};
        QTest::newRow("loginUsingImplicitToken")
            << row++ << QStringLiteral("loginUsingImplicitToken")
            << QJsonObject{{QStringLiteral("tenantId"), QStringLiteral("t")},
                           {QStringLiteral("email"), QStringLiteral("e@x")},
                           {QStringLiteral("managementApiKey"), QStringLiteral("k")},
                           {QStringLiteral("tryFastLogin"), false}};
    }

    void requestsBecomeTheirMessages()
    {
        QFETCH(int, row);
        QFETCH(QString, method);
        QFETCH(QJsonObject, params);
        launch();
        const ZQNetworkItem item = location(QStringLiteral("fr-2"), QStringLiteral("Paris"));
        // One entry per data row, in the same order. An empty completion means the caller does not
        // want the answer; the request still has to be sent. The setUseAutomaticNetwork entry goes
        // through Kestrova instead of KestrovaXPC and must end as a daemon message too.
        const std::vector<std::function<void()>> calls{
            [] { KestrovaXPC::setNetworkSetting(ZQSettingsNetworkItem::killSwitch, true); },
            [] { KestrovaXPC::setGeneralSetting(ZQSettingsGeneralItem::gatewayDNS, false); },
            [] { KestrovaXPC::changeVPNProtocol(XQVPNProtocol::openVPN, {}); },
            [] {
                KestrovaXPC::resetAgent({{QStringLiteral("bundlePath"), QStringLiteral("/opt/app")},
                                         {QStringLiteral("uid"), 1000}},
                                        true, {});
            },
            [] {
                KestrovaXPC::validateServiceTermination(ServiceTerminationFlow::confirmationCode,
                                                        QStringLiteral(" 0042"),
                                                        ServiceTerminationAction::uninstall, {});
            },
            [&item] { KestrovaXPC::setCurrentNetwork(item); },
            [] { Kestrova::setUseAutomaticNetwork(true); },
            [] { KestrovaXPC::collectLogsAndStats(std::nullopt, {}); },
            [] {
                KestrovaXPC::statisticsLiveMeasurement(
                    {StatisticsMeasurementKinds::os | StatisticsMeasurementKinds::network}, {});
            },
            [] {
                KestrovaXPC::loginUsingImplicitToken(QStringLiteral("t"), QStringLiteral("e@x"),
                                                     QStringLiteral("k"), false, {});
            },
        };
        // Uses at(), so a row without a matching call throws instead of reading past the end of
        // the list.
        calls.at(row)();
        QTRY_COMPARE(m_daemon->requests(method).size(), 1);
        // Compares the whole object, so an extra key fails the test just as a wrong value does.
        QCOMPARE(m_daemon->requests(method).first().params, params);
        if (method == QLatin1String("setCurrentNetwork"))
            QCOMPARE(KestrovaXPC::currentNetwork(), std::optional<ZQNetworkItem>(item)); // mirrored at once
    }

    void answersAndFailureValues()
    {
        // Without a launched link every completion runs at once with its failure value.
        std::optional<bool> ping, terminate, implicitLogin, extensive;
        // Each result is wrapped in an optional so that "the completion never ran" (empty) differs
        // from "it ran with its failure value", for example false.
        std::optional<SSOReauthLogoutOutcome> reauth;
        std::optional<ServiceTerminationValidationResult> validation, reset;
        std::optional<DowngradePrepareStatus> downgrade;
        // Two layers: the outer one tells whether the completion ran, the inner one is the value
        // it was given. A completion called with no decision leaves the outer filled and the inner
        // empty. The uninstall error below works the same way.
        std::optional<std::optional<ServiceTerminationDecision>> decision;
        std::optional<std::optional<ZQError>> uninstall;
        bool replied = false;
        int plainCompletions = 0;
        // The results are checked right after the calls without any waiting, so the completions
        // must run before each call returns. A completion deferred to an event loop would fail
        // here.
        KestrovaXPC::pingDaemon([&](bool v) { ping = v; });
        KestrovaXPC::requestDaemonToTerminate([&](bool v) { terminate = v; });
        KestrovaXPC::loginUsingImplicitToken({}, {}, {}, false, [&](bool v) { implicitLogin = v; });
        KestrovaXPC::setExtensiveLogsCollectionEnabled(true, [&](bool v) { extensive = v; });
        KestrovaXPC::logoutForSSOReauth([&](SSOReauthLogoutOutcome v) { reauth = v; });
        KestrovaXPC::validateServiceTermination(
            ServiceTerminationFlow::adminCode, {}, ServiceTerminationAction::quit,
            [&](ServiceTerminationValidationResult v) { validation = v; });
        KestrovaXPC::resetAgent({}, true, [&](ServiceTerminationValidationResult v) { reset = v; });
        KestrovaXPC::prepareForDowngrade(QStringLiteral("4.1.0"),
                                         [&](DowngradePrepareStatus v) { downgrade = v; });
        // The exception among these calls: without a link its callback is not run at all, whereas
        // the Async variant below runs its callback with an empty decision. Callers of this one
        // can't count on an answer.
        KestrovaXPC::shouldServiceTerminate(
            ServiceTerminationAction::quit,
            [&](ServiceTerminationFlow, std::optional<QString>) { replied = true; });
        KestrovaXPC::shouldServiceTerminateAsync(
            ServiceTerminationAction::quit,
            [&](std::optional<ServiceTerminationDecision> v) { decision = v; });
        KestrovaXPC::uninstallAgent([&](std::optional<ZQError> v) { uninstall = v; });
        KestrovaXPC::changeVPNProtocol(XQVPNProtocol::automatic, [&] { ++plainCompletions; });
        KestrovaXPC::userUpdateTrustedNetworks({}, [&] { ++plainCompletions; });
        QCOMPARE(ping, std::optional<bool>(false));
        QCOMPARE(terminate, std::optional<bool>(false));
        QCOMPARE(implicitLogin, std::optional<bool>(false));
        QCOMPARE(extensive, std::optional<bool>(false));
        QCOMPARE(reauth, std::optional<SSOReauthLogoutOutcome>(SSOReauthLogoutOutcome::daemonUnavailable));
        // Without a daemon a termination code can't be checked, so the result is a refusal and not
        // an approval. resetAgent gives the same value although it takes no flow.
        QCOMPARE(validation, std::optional<ServiceTerminationValidationResult>(
                                 ServiceTerminationValidationResult::refusedAdminCode));
        QCOMPARE(reset, std::optional<ServiceTerminationValidationResult>(
                            ServiceTerminationValidationResult::refusedAdminCode));
        QCOMPARE(downgrade, std::optional<DowngradePrepareStatus>(DowngradePrepareStatus::skippedNoDaemon));
        QVERIFY(!replied); // no policy answer, nothing to show
        QVERIFY(decision && !*decision);
        // Checks from the outside in: the completion ran, it carried an error, and the code is
        // NotConnected. The order matters, because each step makes the next dereference valid.
        QVERIFY(uninstall && *uninstall && (*uninstall)->code == wire::NotConnected);
        QCOMPARE(plainCompletions, 2);

        // With a link: the daemon's answers, and the time-out value when it stays silent.
        m_daemon->setAnswer(QStringLiteral("logoutForSSOReauth"),
                            [](const FakeDaemon::Request &) { return std::nullopt; });
        // The answer travels as a number, and 3 must be decoded as throttled. The logout handler
        // above returns nothing, which leaves that request open until its time limit passes.
        m_daemon->setAnswer(QStringLiteral("validateServiceTermination"), [](const FakeDaemon::Request &) {
            return QJsonObject{{QStringLiteral("result"), 3}};
        });
        m_daemon->setAnswer(QStringLiteral("shouldServiceTerminate"), [](const FakeDaemon::Request &) {
            return ServiceTerminationDecision{ServiceTerminationFlow::adminCode, QStringLiteral("30")}
                .toJson();
        });
        launch();
        // Each callback stores its result before it raises this counter, so once the test has seen
        // the count, the matching results can be read without a lock.
        std::atomic<int> answered{0};
        std::optional<SSOReauthLogoutOutcome> timedOutReauth;
        std::optional<ServiceTerminationValidationResult> throttled;
        std::optional<std::pair<ServiceTerminationFlow, std::optional<QString>>> flow;
        KestrovaXPC::logoutForSSOReauth([&](SSOReauthLogoutOutcome v) {
            timedOutReauth = v;
            ++answered;
        });
        KestrovaXPC::validateServiceTermination(ServiceTerminationFlow::adminCode, QStringLiteral("1"),
                                                ServiceTerminationAction::quit,
                                                [&](ServiceTerminationValidationResult v) {
                                                    throttled = v;
                                                    ++answered;
                                                });
        KestrovaXPC::shouldServiceTerminate(ServiceTerminationAction::signOut,
                                            [&](ServiceTerminationFlow f, std::optional<QString> t) {
                                                flow = std::make_pair(f, t);
                                                ++answered;
                                            });
        // Two of the three requests have scripted answers. The logout stays open, so the count
        // must stop at 2 until the clock is moved.
        QTRY_COMPARE(answered.load(), 2);
        QTRY_COMPARE(m_daemon->requests(QStringLiteral("logoutForSSOReauth")).size(), 1);
        roundTrip(); // the request is written, its time limit running
        // Moves the fake clock, so nothing waits for 30 real seconds. Advancing before the
        // request's limit had been started would leave it open, and the count would never reach 3.
        m_scheduler->advance(30s);
        QTRY_COMPARE(answered.load(), 3);
        // A silent daemon gives timedOut, while the same call without a link gave
        // daemonUnavailable, so callers can tell the two apart.
        QCOMPARE(timedOutReauth, std::optional<SSOReauthLogoutOutcome>(SSOReauthLogoutOutcome::timedOut));
        QCOMPARE(throttled, std::optional<ServiceTerminationValidationResult>(
                                ServiceTerminationValidationResult::throttled));
        QCOMPARE(flow->first, ServiceTerminationFlow::adminCode);
        QCOMPARE(flow->second, std::optional<QString>(QStringLiteral("30")));
    }

    void commandLineConnectionTakesTheDelegatesOver()
    {
        CallLog log;
        auto guiLogin = std::make_shared<LoginRecorder>(log, QStringLiteral("gui"));
        auto cliLogin = std::make_shared<LoginRecorder>(log, QStringLiteral("cli"));
        auto remote = std::make_shared<RemoteRecorder>(log, false);
        // The launch order fixes the indexes used below: hello 0 belongs to the gui connection and
        // hello 1 to the cli connection.
        launch(KestrovaAgentType::gui);
        KestrovaXPC::setLoginDelegate(guiLogin);
        KestrovaXPC::setRemoteUI(remote);

        launch(KestrovaAgentType::cli);
        // Another agent type opens a connection of its own instead of taking over the first, so
        // the daemon has been greeted twice.
        QCOMPARE(m_daemon->hellos().size(), 2);
        QCOMPARE(m_daemon->hellos().at(1).agentType, 1);
        const int guiConnection = m_daemon->hellos().at(0).connection;
        const int cliConnection = m_daemon->hellos().at(1).connection;
        // After the cli launch, setting and reading delegates works on the cli connection's slots.
        // The gui's own delegate is not removed, but it must not receive the logout event below.
        KestrovaXPC::setLoginDelegate(cliLogin);
        QCOMPARE(KestrovaXPC::loginDelegate(), std::shared_ptr<ZQLoginDelegate>(cliLogin));
        QCOMPARE(KestrovaXPC::remoteUI(), nullptr); // the command line did not install one

        // The daemon tells both connections; each event reaches one delegate only.
        m_daemon->sendEvent(QStringLiteral("login"), QStringLiteral("onLogoutFinished"));
        // The command line has no remote UI, so this event must still reach the one the gui
        // installed, and only once. For login the cli delegate takes over, because there the slot
        // is filled on both connections.
        m_daemon->sendEvent(QStringLiteral("remoteUI"), QStringLiteral("onUnstableNetworkDetected"));
        KestrovaXPC::logout();
        QTRY_COMPARE(m_daemon->requests(QStringLiteral("logout")).size(), 1);
        // Requests go out on the connection launched last, here the cli one.
        QCOMPARE(m_daemon->requests(QStringLiteral("logout")).first().connection, cliConnection);
        roundTrip();
        // Waits on the log itself, because the round trip vouches for one connection only and the
        // remote UI event may come in on the other.
        QTRY_COMPARE(log.entries().size(), 2);
        // The entries are picked out by name because the order between two connections is not
        // fixed.
        QCOMPARE(log.entries().filter(QStringLiteral("onLogoutFinished")),
                 QStringList{QStringLiteral("cli:onLogoutFinished")});
        QCOMPARE(log.entries().filter(QStringLiteral("unstable")).size(), 1);
        Q_UNUSED(guiConnection);

        // Launching an agent type again reuses its connection.
        launch(KestrovaAgentType::cli);
        QCOMPARE(m_daemon->hellos().size(), 2);
    }

    void daemonRestartKeepsDelegatesAndNotifiesOnce()
    {
        CallLog log;
        QStringList notes;
        std::mutex notesMutex;
        // Returns a copy made under the lock, so the comparisons below work on a list that an
        // observer can't change meanwhile.
        auto notesNow = [&]() {
            std::lock_guard lock(notesMutex);
            return notes;
        };
        for (QLatin1String name :
             {daemonConnectionRetrying, daemonConnectionFailed, daemonConnectionSucceeded}) {
            // One observer per notification name, each appending its own name. The list therefore
            // keeps the order of arrival, and a repeated notification would show up as a second
            // entry.
            m_center.addObserver(name, this, [&notes, &notesMutex, name](const QVariantMap &) {
                std::lock_guard lock(notesMutex);
                notes.append(QString(name));
            });
        }
        auto login = std::make_shared<LoginRecorder>(log);
        launch(KestrovaAgentType::gui);
        launch(KestrovaAgentType::cli);
        KestrovaXPC::setLoginDelegate(login);

        m_daemon->close(); // killed: both connections drop
        QTRY_VERIFY(!KestrovaXPC::isDaemonWorking());
        // Each dropped connection schedules its own retry, so two tasks mean that both have
        // noticed the loss. Advancing the clock earlier could leave one of them behind.
        QTRY_COMPARE(m_scheduler->taskCount(), 2);
        QCOMPARE(notesNow(),
                 QStringList{QStringLiteral("daemonConnectionRetrying")}); // the primary connection only
        QVERIFY(m_daemon->listen());                                       // restarted
        // Half a second of fake time is enough to start the first retry of both connections. The
        // daemon has to be listening again by now, or the attempts would fail.
        m_scheduler->advance(500ms);
        QTRY_VERIFY(KestrovaXPC::isDaemonWorking());
        // Two greetings from the launches plus two from the reconnects. The order of the last two
        // is left open; both just have to be marked as reconnects.
        QTRY_COMPARE(m_daemon->hellos().size(), 4);
        QVERIFY(m_daemon->hellos().at(2).isReconnect && m_daemon->hellos().at(3).isReconnect);
        // Two connections came back, yet only one success is announced, and no failure in between.
        QTRY_COMPARE(notesNow(), (QStringList{QStringLiteral("daemonConnectionRetrying"),
                                              QStringLiteral("daemonConnectionSucceeded")}));
        // The delegate was installed before the daemon went down and was not set again, so this
        // entry shows that a reconnect keeps the slots. Both connections are up, and still only
        // one entry may appear.
        m_daemon->sendEvent(QStringLiteral("login"), QStringLiteral("onLogoutFinished"));
        QTRY_COMPARE(log.entries(), QStringList{QStringLiteral("login:onLogoutFinished")});
    }
};

// Runs on a core application with an event loop but no display. The moc include that follows is
// needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestKestrovaXPC)
#include "test_kestrova_xpc.moc"
