/*
 * Implements a static facade over the link to the daemon. State getters read the mirror of the
 * hub's current connection, while commands become named requests with JSON parameters, sent either
 * without a handler or with one that turns the RequestOutcome into the caller's type. The helpers
 * in the unnamed namespace carry nearly all of this, so a change there reaches almost every
 * method. Method names and JSON keys are plain strings, so a misspelt one still compiles. Delegate
 * getters read a slot of the current connection, and their setters go through the hub.
 */
#include "platform/daemonlink/KestrovaXPC.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/logging/Logger.h"
#include "platform/vpnapi/JsonFields.h"

#include <QJsonArray>

using namespace daemonlink;
using namespace std::chrono_literals;

namespace {

DaemonLinkHub &hub()
{
    return DaemonLinkHub::shared();
}

// Holds the connection in a local until read returns, so one call works on a single connection
// even if hub().current() would give another by then. The plain auto return type drops references,
// so a caller receives a value and not a reference into the mirror.
template <class F> auto readMirror(F read)
{
    const auto connection = hub().current();
    return read(connection->mirror());
}

bool flag(const QString &key)
{
    return readMirror([&](StateMirror &m) { return m.boolValue(key); });
}

std::optional<QString> text(const QString &key)
{
    return readMirror([&](StateMirror &m) { return m.optionalString(key); });
}

// Relies on object() giving a non-null result when its second argument is false, because the
// result is dereferenced unchecked. The caller gets a copy. A field that can be absent belongs in
// optionalRecord() instead.
template <class T> T record(const QString &key)
{
    return readMirror([&](StateMirror &m) { return *m.object<T>(key, false); });
}

template <class T> std::optional<T> optionalRecord(const QString &key)
{
    // The return type is spelt out because the two branches return std::nullopt and a T, from
    // which the compiler could not deduce one common type.
    return readMirror([&](StateMirror &m) -> std::optional<T> {
        const auto value = m.object<T>(key, true);
        if (!value)
            return std::nullopt;
        return *value;
    });
}

// Passes no handler, so the caller learns nothing from here about a request that fails. Methods
// that must report a result or log a failure use ask() instead.
void send(const QString &method, const QJsonObject &params = {})
{
    hub().request(method, params);
}

// The handler owns the caller's completion until the outcome arrives, so whatever that completion
// captures has to stay valid until then. Methods with a limit of their own pass it, from 5 s for
// ping to 600 s for collecting logs; the rest leave the zero default for the hub to interpret.
void ask(const QString &method, const QJsonObject &params, ReplyHandler handler,
         std::chrono::milliseconds timeout = std::chrono::milliseconds::zero())
{
    hub().request(method, params, std::move(handler), timeout);
}

void logFailure(const QString &method, const RequestOutcome &outcome)
{
    // arg() applies only to the middle literal, before the other pieces are joined, so a percent
    // sign in the error message is left alone. For resetAgent with code 7 and message "busy" the
    // line reads "DaemonLink: resetAgent failed (7): busy".
    logweave::uiLogger().warning(QStringLiteral("DaemonLink: ") + method +
                                     QStringLiteral(" failed (%1): ").arg(outcome.errorCode) +
                                     outcome.errorMessage,
                                 {logweave::Tag::XPC});
}

// Meant for failed outcomes only: it does not look at ok, so callers test that first and use
// nullopt for success.
ZQError errorOf(const RequestOutcome &outcome)
{
    return ZQError::fromStatus(outcome.errorCode, outcome.errorMessage, std::nullopt);
}

} // namespace

// --- link --------------------------------------------------------------------------------------

void KestrovaXPC::launchClientXPCConnection(KestrovaAgentType agentType, bool isReconnect,
                                            std::function<void()> completion)
{
    // The hub takes the agent type as a plain int, so the numeric values of KestrovaAgentType
    // matter and should not be reordered casually. The completion is handed over as it is, without
    // a check for an empty function.
    hub().launch(static_cast<int>(agentType), isReconnect, std::move(completion));
}

bool KestrovaXPC::isDaemonWorking()
{
    const auto connection = hub().current();
    // A connection can exist without a client, so the pointer is tested before it is used. The
    // answer describes the state of the link only; pingDaemon() is the call that needs an actual
    // reply from the daemon.
    return connection->client && connection->client->isConnected();
}

void KestrovaXPC::pingDaemon(std::function<void(bool)> completion)
{
    // Any failed outcome reaches the caller as false, including no reply within 5 s. Nothing is
    // logged, so a caller can probe repeatedly without filling the log from here.
    ask(
        QStringLiteral("ping"), {},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            // Calling an empty std::function throws std::bad_function_call, so the handlers in
            // this file test theirs first. That makes the completion optional for callers.
            if (completion)
                completion(outcome.ok);
        },
        5s);
}

void KestrovaXPC::requestDaemonToTerminate(std::function<void(bool)> completion)
{
    ask(QStringLiteral("requestDaemonToTerminate"), {},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            if (!outcome.ok)
                logFailure(QStringLiteral("requestDaemonToTerminate"), outcome);
            // True needs both a successful request and an "accepted" flag in the reply. A daemon
            // that answers but declines therefore gives false without a logged failure, while a
            // failed request gives false with one.
            if (completion)
                completion(outcome.ok && jsonfields::readBool(outcome.result, u"accepted"));
        });
}

logweave::Logger &KestrovaXPC::guiLogger()
{
    return logweave::uiLogger();
}

void KestrovaXPC::setupAppPath(const QString &appPath)
{
    send(QStringLiteral("setupAppPath"), {{QStringLiteral("appPath"), appPath}});
}

void KestrovaXPC::setupGuiServicesProviderEndpoint(const QString &endpoint)
{
    send(QStringLiteral("setupGuiServicesProviderEndpoint"), {{QStringLiteral("endpoint"), endpoint}});
}

void KestrovaXPC::setupLocale(const QString &locale)
{
    send(QStringLiteral("setupLocale"), {{QStringLiteral("locale"), locale}});
}

void KestrovaXPC::setupWithConfig(const ZQEndpointConfig &config, bool saveConfig)
{
    // saveConfig travels beside the config and not inside it, so the JSON form of the config stays
    // the same whether or not it is to be saved.
    send(QStringLiteral("setupWithConfig"),
         {{QStringLiteral("config"), config.toJson()}, {QStringLiteral("saveConfig"), saveConfig}});
}

void KestrovaXPC::applyChinaLaunchMode()
{
    send(QStringLiteral("applyChinaLaunchMode"));
}

void KestrovaXPC::setCustomMTU(const QString &mtu)
{
    send(QStringLiteral("setCustomMTU"), {{QStringLiteral("mtu"), mtu}});
}

// --- delegate slots ----------------------------------------------------------------------------

#define VIV_DELEGATE_SLOT(Type, getter, setter, member)                                                      \
    std::shared_ptr<Type> KestrovaXPC::getter()                                                              \
    {                                                                                                        \
        return hub().current()->slots.member.get();                                                          \
    }                                                                                                        \
    void KestrovaXPC::setter(const std::shared_ptr<Type> &delegate)                                          \
    {                                                                                                        \
        hub().setDelegate(&DelegateSlots::member, delegate);                                                 \
    }

// Each use expands into a getter and a setter. The getter reads the slot of the current
// connection, while the setter gives the hub a pointer to the member, which names the slot without
// tying it to one connection. The appManagementRecovery slot of DelegateSlots gets no such pair
// here.
VIV_DELEGATE_SLOT(ZQLoginDelegate, loginDelegate, setLoginDelegate, login)
VIV_DELEGATE_SLOT(XQConnectivityDelegate, connectivityDelegate, setConnectivityDelegate, connectivity)
VIV_DELEGATE_SLOT(ZQVPNConnectionStatusUpdatesDelegate, vpnStatusUpdatesDelegate, setVpnStatusUpdatesDelegate,
                  vpnStatusUpdates)
VIV_DELEGATE_SLOT(ZQDataLoadingDelegate, dataLoadingDelegate, setDataLoadingDelegate, dataLoading)
VIV_DELEGATE_SLOT(ZQSettingsDelegate, settingsDelegate, setSettingsDelegate, settings)
VIV_DELEGATE_SLOT(ZQPublicIpInfoServiceDelegate, publicIpInfoDelegate, setPublicIpInfoDelegate, publicIpInfo)
VIV_DELEGATE_SLOT(RemoteUIProtocol, remoteUI, setRemoteUI, remoteUI)

#undef VIV_DELEGATE_SLOT

// --- mirrored state ----------------------------------------------------------------------------

bool KestrovaXPC::isLoggedIn()
{
    return flag(QStringLiteral("isLoggedIn"));
}

XQVPNConnectionState KestrovaXPC::connectionState()
{
    // The mirror holds the state as a number. It goes through the FromRaw function and not through
    // a bare cast, so the mapping from numbers to states stays in one place.
    return xqVPNConnectionStateFromRaw(
        int(readMirror([](StateMirror &m) { return m.intValue(QStringLiteral("connectionState")); })));
}

bool KestrovaXPC::isConnectedToVPN()
{
    return flag(QStringLiteral("isConnectedToVPN"));
}

std::optional<QDateTime> KestrovaXPC::vpnConnectedDateTime()
{
    // readOptDate() looks a date up by key in an object, so the bare mirror value is wrapped in a
    // one-field object first. The key "d" is a throwaway name that only has to be the same in both
    // places.
    return readMirror([](StateMirror &m) {
        return jsonfields::readOptDate(
            QJsonObject{{QStringLiteral("d"), m.value(QStringLiteral("vpnConnectedDateTime"))}}, u"d");
    });
}

bool KestrovaXPC::wasVPNStartedOnLaunch()
{
    return flag(QStringLiteral("wasVPNStartedOnLaunch"));
}

DPCComplianceStatus KestrovaXPC::dpcComplianceStatus()
{
    return dpcComplianceStatusFromRaw(
        int(readMirror([](StateMirror &m) { return m.intValue(QStringLiteral("dpcComplianceStatus")); })));
}

std::shared_ptr<ZQSettings> KestrovaXPC::settings()
{
    // Hands out the shared pointer that object() gives, where record() would copy the value. The
    // false argument is the one used for fields that are expected to yield an object, as in
    // record().
    return readMirror([](StateMirror &m) { return m.object<ZQSettings>(QStringLiteral("settings"), false); });
}

std::shared_ptr<ZQSettings> KestrovaXPC::unappliedSettings()
{
    return readMirror(
        [](StateMirror &m) { return m.object<ZQSettings>(QStringLiteral("unappliedSettings"), false); });
}

std::shared_ptr<ZQNetworksModel> KestrovaXPC::networks()
{
    // Passes true, unlike settings(), so the result can be null and callers have to test it before
    // use.
    return readMirror(
        [](StateMirror &m) { return m.object<ZQNetworksModel>(QStringLiteral("networks"), true); });
}

std::optional<ZQNetworkItem> KestrovaXPC::currentNetwork()
{
    return optionalRecord<ZQNetworkItem>(QStringLiteral("currentNetwork"));
}

void KestrovaXPC::setCurrentNetwork(const std::optional<ZQNetworkItem> &network)
{
    // Clearing the choice is expressed as an explicit JSON null, not by leaving the key out, and
    // the same value goes to the mirrors and to the daemon.
    const QJsonValue json = network ? QJsonValue(network->toJson()) : QJsonValue(QJsonValue::Null);
    // The mirrors are written before the request goes out, so currentNetwork() can return the new
    // choice without waiting for the daemon. Each connection the hub lists is updated, not just
    // the current one; otherwise a switch between them could bring back the old choice.
    for (const auto &connection : hub().connections()) {
        // The JSON and the decoded object are stored together and must describe the same network:
        // a null value is paired with a null pointer. A new object is made in each round, so the
        // mirrors do not share one.
        connection->mirror().set(QStringLiteral("currentNetwork"), json,
                                 network ? std::make_shared<ZQNetworkItem>(*network) : nullptr);
        // Comes after set(), so that code which reacts to the notice by reading the mirror finds
        // the new value there.
        hub().notifyLocalWrite(*connection, {QStringLiteral("currentNetwork")});
    }
    send(QStringLiteral("setCurrentNetwork"), {{QStringLiteral("network"), json}});
}

ZQAppConfig KestrovaXPC::appConfig()
{
    return record<ZQAppConfig>(QStringLiteral("appConfig"));
}
ZQSSOFeatureData KestrovaXPC::ssoFeatureData()
{
    return record<ZQSSOFeatureData>(QStringLiteral("ssoFeatureData"));
}
SIAFeatureData KestrovaXPC::siaFeatureData()
{
    return record<SIAFeatureData>(QStringLiteral("siaFeatureData"));
}

bool KestrovaXPC::isFeatureFlagEnabled(FeatureFlag type)
{
    return readMirror([type](StateMirror &m) {
        // The enabled flags are kept as an array of raw enum numbers, and being listed means being
        // on. With [2, 5] the flag numbered 5 is enabled and the one numbered 3 is not. A value
        // that is not an array converts to an empty one, so every flag then reads as off.
        return m.value(QStringLiteral("featureFlags")).toArray().contains(QJsonValue(static_cast<int>(type)));
    });
}

bool KestrovaXPC::isForcedUpdateAvailable()
{
    return flag(QStringLiteral("isForcedUpdateAvailable"));
}
bool KestrovaXPC::isSilentUpdateAvailable()
{
    return flag(QStringLiteral("isSilentUpdateAvailable"));
}
bool KestrovaXPC::isUpdateAvailable()
{
    return flag(QStringLiteral("isUpdateAvailable"));
}
bool KestrovaXPC::enableAlwaysON()
{
    return flag(QStringLiteral("enableAlwaysON"));
}
bool KestrovaXPC::enableKillSwitch()
{
    return flag(QStringLiteral("enableKillSwitch"));
}
bool KestrovaXPC::enableWiFiSecurity()
{
    return flag(QStringLiteral("enableWiFiSecurity"));
}
bool KestrovaXPC::wifiSecurityActivated()
{
    return flag(QStringLiteral("wifiSecurityActivated"));
}
bool KestrovaXPC::isStandaloneTrustedNetworkConnected()
{
    return flag(QStringLiteral("isStandaloneTrustedNetworkConnected"));
}
bool KestrovaXPC::isStandaloneTnSwgPaused()
{
    return flag(QStringLiteral("isStandaloneTnSwgPaused"));
}
bool KestrovaXPC::hasStandaloneTrustedNetworkPolicy()
{
    return flag(QStringLiteral("hasStandaloneTrustedNetworkPolicy"));
}
bool KestrovaXPC::isTrustedWiredNetwork()
{
    return flag(QStringLiteral("isTrustedWiredNetwork"));
}

std::optional<bool> KestrovaXPC::isLimitedNetwork()
{
    // Keeps three states apart: true, false and not known. Reading this key through flag() would
    // merge the last two, so callers should handle nullopt on its own.
    return readMirror([](StateMirror &m) { return m.optionalBool(QStringLiteral("isLimitedNetwork")); });
}

bool KestrovaXPC::shouldLaunchFastLogin()
{
    return flag(QStringLiteral("shouldLaunchFastLogin"));
}
bool KestrovaXPC::doesFastLoginAvailable()
{
    return flag(QStringLiteral("doesFastLoginAvailable"));
}
bool KestrovaXPC::shouldStartTenantAwarenessOnLaunch()
{
    return flag(QStringLiteral("shouldStartTenantAwarenessOnLaunch"));
}
bool KestrovaXPC::softLogoutPerformed()
{
    return flag(QStringLiteral("softLogoutPerformed"));
}

std::optional<ZQEndpointConfig> KestrovaXPC::recentEndpointConfig()
{
    return optionalRecord<ZQEndpointConfig>(QStringLiteral("recentEndpointConfig"));
}

std::optional<ZQEndpointConfig> KestrovaXPC::config()
{
    return optionalRecord<ZQEndpointConfig>(QStringLiteral("config"));
}

std::optional<QString> KestrovaXPC::recentUserEmail()
{
    return text(QStringLiteral("recentUserEmail"));
}
std::optional<QString> KestrovaXPC::recentWorkspace()
{
    return text(QStringLiteral("recentWorkspace"));
}
std::optional<QString> KestrovaXPC::recentUserName()
{
    return text(QStringLiteral("recentUserName"));
}
bool KestrovaXPC::isEnterpriseAccount()
{
    return flag(QStringLiteral("isEnterpriseAccount"));
}
std::optional<QString> KestrovaXPC::publicIPAddress()
{
    return text(QStringLiteral("publicIPAddress"));
}
// Kestrova::internalIPAddress() forwards to this method, so a change of key or meaning here shows
// up there as well.
std::optional<QString> KestrovaXPC::internalIPAddress()
{
    return text(QStringLiteral("internalIPAddress"));
}
std::optional<QString> KestrovaXPC::latestRegionName()
{
    return text(QStringLiteral("latestRegionName"));
}

XQVPNProtocol KestrovaXPC::currentVPNProtocol()
{
    // Passes 1 as the default, where the other numeric getters pass none. A mirror without this
    // field therefore reports the protocol whose raw value is 1, and renumbering XQVPNProtocol
    // would change that default.
    return xqVPNProtocolFromRaw(
        int(readMirror([](StateMirror &m) { return m.intValue(QStringLiteral("currentVPNProtocol"), 1); })));
}

std::optional<bool> KestrovaXPC::isStatisticsPageEnabled()
{
    return readMirror(
        [](StateMirror &m) { return m.optionalBool(QStringLiteral("isStatisticsPageEnabled")); });
}

ExtensiveLogsCollectionStatus KestrovaXPC::extensiveLogsCollectionStatus()
{
    return record<ExtensiveLogsCollectionStatus>(QStringLiteral("extensiveLogsCollectionStatus"));
}

void KestrovaXPC::currentWiFiSSID(std::function<void(std::optional<QString>)> completion)
{
    // The network name is asked for on each call and not read from the mirror, hence the
    // completion. A failed request and a reply without a name both arrive as nullopt, so the
    // caller cannot tell them apart.
    ask(QStringLiteral("currentWiFiSSID"), {},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            if (completion)
                completion(outcome.ok ? jsonfields::readOptString(outcome.result, u"ssid") : std::nullopt);
        });
}

// --- sign-in and session -----------------------------------------------------------------------

void KestrovaXPC::login()
{
    send(QStringLiteral("login"));
}

void KestrovaXPC::login(const QString &state)
{
    // Uses the same method name as the overload without arguments; only the presence of the
    // "state" key sets the two requests apart. An empty string still sends the key.
    send(QStringLiteral("login"), {{QStringLiteral("state"), state}});
}

void KestrovaXPC::externalAuthSuccess(const ZQExtendedAuthResult &authData)
{
    send(QStringLiteral("externalAuthSuccess"), {{QStringLiteral("authData"), authData.toJson()}});
}

void KestrovaXPC::loginUsingImplicitToken(const QString &tenantId, const QString &email,
                                          const QString &managementApiKey, bool tryFastLogin,
                                          std::function<void(bool)> onCompleted)
{
    const QJsonObject params{
        {QStringLiteral("tenantId"), tenantId},
        {QStringLiteral("email"), email},
        {QStringLiteral("managementApiKey"), managementApiKey},
        {QStringLiteral("tryFastLogin"), tryFastLogin},
    };
    // Both a failed request and a reply that withholds "mayProceed" end in false. Only the failed
    // request is logged, so the log is the way to tell them apart.
    ask(QStringLiteral("loginUsingImplicitToken"), params,
        [onCompleted = std::move(onCompleted)](const RequestOutcome &outcome) {
            if (!outcome.ok)
                logFailure(QStringLiteral("loginUsingImplicitToken"), outcome);
            if (onCompleted)
                onCompleted(outcome.ok && jsonfields::readBool(outcome.result, u"mayProceed"));
        });
}

void KestrovaXPC::logout()
{
    send(QStringLiteral("logout"));
}

void KestrovaXPC::logout(std::function<void(std::optional<ZQError>)> completion)
{
    // Unlike the overload above, this one reports the result: nullopt means success. The explicit
    // std::optional<ZQError> is needed because std::nullopt and a bare ZQError have no common type
    // for the conditional operator. The same pattern recurs in the methods below that return an
    // optional error.
    ask(QStringLiteral("logout"), {}, [completion = std::move(completion)](const RequestOutcome &outcome) {
        if (completion)
            completion(outcome.ok ? std::nullopt : std::optional<ZQError>(errorOf(outcome)));
    });
}

void KestrovaXPC::logoutForSSOReauth(std::function<void(SSOReauthLogoutOutcome)> completion)
{
    ask(QStringLiteral("logoutForSSOReauth"), {},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            // Starts from daemonUnavailable, so any failure other than a timeout keeps that value.
            // It is also the fallback given to readEnum(), which means a successful reply with an
            // unusable "outcome" looks the same to the caller as a missing daemon.
            SSOReauthLogoutOutcome result = SSOReauthLogoutOutcome::daemonUnavailable;
            if (outcome.ok)
                result = jsonfields::readEnum(outcome.result, u"outcome",
                                              SSOReauthLogoutOutcome::daemonUnavailable);
            else if (outcome.errorCode == wire::TimedOut)
                result = SSOReauthLogoutOutcome::timedOut;
            if (completion)
                completion(result);
        });
}

void KestrovaXPC::renewSession()
{
    send(QStringLiteral("renewSession"));
}
void KestrovaXPC::stopTenantAwareness()
{
    send(QStringLiteral("stopTenantAwareness"));
}
void KestrovaXPC::installSiaCertificate()
{
    send(QStringLiteral("installSiaCertificate"));
}
void KestrovaXPC::handleInternetQualityNotificationIgnored()
{
    send(QStringLiteral("handleInternetQualityNotificationIgnored"));
}
void KestrovaXPC::handleInternetQualityNotificationDismissed()
{
    send(QStringLiteral("handleInternetQualityNotificationDismissed"));
}

void KestrovaXPC::sendAnalytics(const AnalyticsEvent &event)
{
    send(QStringLiteral("sendAnalytics"), {{QStringLiteral("event"), event.toJson()}});
}

// --- connection --------------------------------------------------------------------------------

void KestrovaXPC::manualConnect(const XQVPNConfig &config)
{
    // No handler is passed, so this call returns before anything is known about the attempt. The
    // resulting state has to be read separately, for example through connectionState().
    send(QStringLiteral("manualConnect"), {{QStringLiteral("config"), config.toJson()}});
}

void KestrovaXPC::connectToAnotherLocation(const XQVPNConfig &config)
{
    send(QStringLiteral("connectToAnotherLocation"), {{QStringLiteral("config"), config.toJson()}});
}

void KestrovaXPC::manualDisconnect()
{
    send(QStringLiteral("manualDisconnect"));
}

void KestrovaXPC::changeVPNProtocol(XQVPNProtocol protocol, std::function<void()> completion)
{
    // The completion runs after a failure too and carries no sign of it; only the log does. A
    // caller that must know whether the protocol changed needs changeVPNProtocolWithOutcome().
    ask(QStringLiteral("changeVPNProtocol"), {{QStringLiteral("protocol"), static_cast<int>(protocol)}},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            if (!outcome.ok)
                logFailure(QStringLiteral("changeVPNProtocol"), outcome);
            if (completion)
                completion();
        });
}

void KestrovaXPC::changeVPNProtocolWithOutcome(XQVPNProtocol protocol,
                                               std::function<void(std::optional<ZQError>)> completion)
{
    // Sends the same "changeVPNProtocol" request as the plain variant. The suffix exists only on
    // this side, so a change to the parameters has to be made in both methods.
    ask(QStringLiteral("changeVPNProtocol"), {{QStringLiteral("protocol"), static_cast<int>(protocol)}},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            if (!outcome.ok)
                logFailure(QStringLiteral("changeVPNProtocol"), outcome);
            if (completion)
                completion(outcome.ok ? std::nullopt : std::optional<ZQError>(errorOf(outcome)));
        });
}

void KestrovaXPC::refreshPublicIpInfo()
{
    send(QStringLiteral("refreshPublicIpInfo"));
}

// --- settings ----------------------------------------------------------------------------------

void KestrovaXPC::setNetworkSetting(ZQSettingsNetworkItem item, bool isOn)
{
    // The item is sent as its raw enum number, so the values of ZQSettingsNetworkItem are part of
    // the message format and cannot be renumbered on one side alone.
    send(QStringLiteral("setNetworkSetting"),
         {{QStringLiteral("item"), static_cast<int>(item)}, {QStringLiteral("isOn"), isOn}});
}

void KestrovaXPC::setNetworkSetting(ZQSettingsNetworkItem item, bool isOn,
                                    std::function<void(std::optional<ZQError>)> completion)
{
    // Same request as the overload without a completion, but here a failure is both logged and
    // returned as an error.
    ask(QStringLiteral("setNetworkSetting"),
        {{QStringLiteral("item"), static_cast<int>(item)}, {QStringLiteral("isOn"), isOn}},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            if (!outcome.ok)
                logFailure(QStringLiteral("setNetworkSetting"), outcome);
            if (completion)
                completion(outcome.ok ? std::nullopt : std::optional<ZQError>(errorOf(outcome)));
        });
}

void KestrovaXPC::setGeneralSetting(ZQSettingsGeneralItem item, bool isOn)
{
    // An item number has meaning only together with the method name: the same number under
    // "setNetworkSetting" comes from a different enum. Mixing up the two names would therefore
    // switch another setting without a type error.
    send(QStringLiteral("setGeneralSetting"),
         {{QStringLiteral("item"), static_cast<int>(item)}, {QStringLiteral("isOn"), isOn}});
}

void KestrovaXPC::setGeneralSetting(ZQSettingsGeneralItem item, bool isOn,
                                    std::function<void(std::optional<ZQError>)> completion)
{
    ask(QStringLiteral("setGeneralSetting"),
        {{QStringLiteral("item"), static_cast<int>(item)}, {QStringLiteral("isOn"), isOn}},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            if (!outcome.ok)
                logFailure(QStringLiteral("setGeneralSetting"), outcome);
            if (completion)
                completion(outcome.ok ? std::nullopt : std::optional<ZQError>(errorOf(outcome)));
        });
}

void KestrovaXPC::applySettingsChanges()
{
    send(QStringLiteral("applySettingsChanges"));
}

void KestrovaXPC::userUpdateTrustedNetworks(const QList<ZQWiFiNetwork> &networks,
                                            std::function<void()> onCompleted)
{
    // Sends the list as given, not as a difference from an earlier one, so an empty list still
    // goes out as an empty array. The completion also runs after a failure, which it cannot see.
    ask(QStringLiteral("userUpdateTrustedNetworks"),
        {{QStringLiteral("networks"), jsonfields::arrayOf(networks)}},
        [onCompleted = std::move(onCompleted)](const RequestOutcome &outcome) {
            if (!outcome.ok)
                logFailure(QStringLiteral("userUpdateTrustedNetworks"), outcome);
            if (onCompleted)
                onCompleted();
        });
}

void KestrovaXPC::userUpdateTrustedNetworksWithOutcome(const QList<ZQWiFiNetwork> &networks,
                                                       std::function<void(std::optional<ZQError>)> completion)
{
    // Shares its request with userUpdateTrustedNetworks() and differs only in passing the error
    // on, with nullopt for success. Keep the parameters of the two alike.
    ask(QStringLiteral("userUpdateTrustedNetworks"),
        {{QStringLiteral("networks"), jsonfields::arrayOf(networks)}},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            if (!outcome.ok)
                logFailure(QStringLiteral("userUpdateTrustedNetworks"), outcome);
            if (completion)
                completion(outcome.ok ? std::nullopt : std::optional<ZQError>(errorOf(outcome)));
        });
}

void KestrovaXPC::setExtensiveLogsCollectionEnabled(bool enabled, std::function<void(bool)> completion)
{
    ask(QStringLiteral("setExtensiveLogsCollectionEnabled"), {{QStringLiteral("enabled"), enabled}},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            // False covers both a failed request and a reply without success. Nothing is logged in
            // either case, so a caller that wants a trace has to write it.
            if (completion)
                completion(outcome.ok && jsonfields::readBool(outcome.result, u"success"));
        });
}

// --- service termination -----------------------------------------------------------------------

void KestrovaXPC::shouldServiceTerminate(
    ServiceTerminationAction action,
    std::function<void(ServiceTerminationFlow, std::optional<QString>)> reply)
{
    // Wraps the asynchronous variant and unpacks the decision into two arguments. Without a
    // decision the reply is not called at all, so a caller that waits for it or has to react to a
    // failure should use shouldServiceTerminateAsync().
    shouldServiceTerminateAsync(
        action, [reply = std::move(reply)](std::optional<ServiceTerminationDecision> decision) {
            if (decision && reply)
                reply(decision->flow, decision->detail);
        });
}

void KestrovaXPC::shouldServiceTerminateAsync(
    ServiceTerminationAction action,
    std::function<void(std::optional<ServiceTerminationDecision>)> completion)
{
    ask(QStringLiteral("shouldServiceTerminate"), {{QStringLiteral("action"), static_cast<int>(action)}},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            // Stays empty when the request fails, and the completion is still called with it. The
            // failure is logged here, which is why the wrapper above has no logging of its own.
            std::optional<ServiceTerminationDecision> decision;
            if (outcome.ok)
                decision = ServiceTerminationDecision::fromJson(outcome.result);
            else
                logFailure(QStringLiteral("shouldServiceTerminate"), outcome);
            if (completion)
                completion(decision);
        });
}

void KestrovaXPC::validateServiceTermination(
    ServiceTerminationFlow flow, const std::optional<QString> &confirmation, ServiceTerminationAction action,
    std::function<void(ServiceTerminationValidationResult)> completion)
{
    QJsonObject params{{QStringLiteral("flow"), static_cast<int>(flow)},
                       {QStringLiteral("action"), static_cast<int>(action)}};
    // The key is present either way: no confirmation is sent as JSON null, which keeps it distinct
    // from an empty string that the user may have entered.
    params.insert(QStringLiteral("confirmation"),
                  confirmation ? QJsonValue(*confirmation) : QJsonValue(QJsonValue::Null));
    ask(QStringLiteral("validateServiceTermination"), params,
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            if (!outcome.ok)
                logFailure(QStringLiteral("validateServiceTermination"), outcome);
            // A failed request ends in refusedAdminCode, and so does a result that readEnum()
            // cannot use. A lost link is thus never taken for consent to stop the service, though
            // the caller cannot tell it from a rejected code.
            if (completion)
                completion(outcome.ok
                               ? jsonfields::readEnum(outcome.result, u"result",
                                                      ServiceTerminationValidationResult::refusedAdminCode)
                               : ServiceTerminationValidationResult::refusedAdminCode);
        });
}

void KestrovaXPC::resetAgent(const QVariantMap &appProcessInfo, bool quitDaemon,
                             std::function<void(ServiceTerminationValidationResult)> completion)
{
    const QJsonObject params{
        {QStringLiteral("appProcessInfo"), QJsonObject::fromVariantMap(appProcessInfo)},
        {QStringLiteral("quitDaemon"), quitDaemon},
    };
    // Answers with the same result type and the same fallback as validateServiceTermination():
    // whatever goes wrong on the way is reported as refusedAdminCode and, if the request itself
    // failed, logged.
    ask(QStringLiteral("resetAgent"), params,
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            if (!outcome.ok)
                logFailure(QStringLiteral("resetAgent"), outcome);
            if (completion)
                completion(outcome.ok
                               ? jsonfields::readEnum(outcome.result, u"result",
                                                      ServiceTerminationValidationResult::refusedAdminCode)
                               : ServiceTerminationValidationResult::refusedAdminCode);
        });
}

void KestrovaXPC::uninstallAgent(std::function<void(std::optional<ZQError>)> completion)
{
    // Waits up to 120 s. An error after that time says only that no answer came, not that the
    // daemon left the work undone. The error goes to the caller without being logged here.
    ask(
        QStringLiteral("uninstallAgent"), {},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            if (completion)
                completion(outcome.ok ? std::nullopt : std::optional<ZQError>(errorOf(outcome)));
        },
        120s);
}

// --- logs, statistics, update ------------------------------------------------------------------

void KestrovaXPC::collectLogsAndStats(const std::optional<QString> &logsFolder,
                                      std::function<void(const LogsCollectionResult &)> completion)
{
    const QJsonObject params{
        {QStringLiteral("logsFolder"), logsFolder ? QJsonValue(*logsFolder) : QJsonValue(QJsonValue::Null)}};
    // Has the longest limit in this class, 600 s, so the completion may come many minutes after
    // the call and its captures must live that long.
    ask(
        QStringLiteral("collectLogsAndStats"), params,
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            if (!completion)
                return;
            // The type of the constructor argument tells success from failure: a string builds a
            // result with the daemon's message, a ZQError builds a failed one.
            if (outcome.ok)
                completion(LogsCollectionResult(jsonfields::readString(outcome.result, u"message")));
            else
                completion(LogsCollectionResult(errorOf(outcome)));
        },
        600s);
}

void KestrovaXPC::stopCollectLogsAndStats()
{
    // Goes out as a request of its own and leaves the handler of a running collectLogsAndStats()
    // in place, so that completion still depends on the outcome of the earlier request.
    send(QStringLiteral("stopCollectLogsAndStats"));
}

void KestrovaXPC::statisticsConnectionDetails(
    std::function<void(std::optional<StatisticsSnapshot>)> completion)
{
    ask(QStringLiteral("statisticsConnectionDetails"), {},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            // Gives nullopt for a failed request as well as for a reply without a snapshot, so
            // nullopt means no data and not necessarily an error.
            if (completion)
                completion(outcome.ok
                               ? jsonfields::readOptObject<StatisticsSnapshot>(outcome.result, u"snapshot")
                               : std::nullopt);
        });
}

void KestrovaXPC::statisticsLiveMeasurement(StatisticsMeasurementKinds kinds,
                                            std::function<void(StatisticsMeasurementReply)> completion)
{
    ask(QStringLiteral("statisticsLiveMeasurement"), {{QStringLiteral("kinds"), kinds.rawValue}},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            // A failure yields a default-constructed reply and not an optional, so the type does
            // not warn the caller. Code that has to notice failures must recognise such a default
            // reply.
            if (completion)
                completion(outcome.ok
                               ? jsonfields::readObject<StatisticsMeasurementReply>(outcome.result, u"reply")
                               : StatisticsMeasurementReply{});
        });
}

void KestrovaXPC::prepareToInstallAppAutoUpdate(std::function<void(bool)> onCompleted)
{
    // Allows 120 s for the answer. True needs a successful request and "accepted" in its reply; a
    // timeout gives false and is logged.
    ask(
        QStringLiteral("prepareToInstallAppAutoUpdate"), {},
        [onCompleted = std::move(onCompleted)](const RequestOutcome &outcome) {
            if (!outcome.ok)
                logFailure(QStringLiteral("prepareToInstallAppAutoUpdate"), outcome);
            if (onCompleted)
                onCompleted(outcome.ok && jsonfields::readBool(outcome.result, u"accepted"));
        },
        120s);
}

void KestrovaXPC::prepareForDowngrade(const QString &targetVersion,
                                      std::function<void(DowngradePrepareStatus)> onCompleted)
{
    ask(
        QStringLiteral("prepareForDowngrade"), {{QStringLiteral("targetVersion"), targetVersion}},
        [onCompleted = std::move(onCompleted)](const RequestOutcome &outcome) {
            // This value survives only when no branch below matches, that is, for a code of zero
            // or less that is neither TimedOut nor NotConnected.
            DowngradePrepareStatus status = DowngradePrepareStatus::backupFailed;
            // The named link codes are tested before the general check for positive codes, which
            // stand for a refusal by the daemon: code 7, unless it is one of the named ones, gives
            // refusedByDaemon. A successful reply with an unusable "status" is treated as a
            // refusal too, so it cannot pass for a finished preparation.
            if (outcome.ok)
                status =
                    jsonfields::readEnum(outcome.result, u"status", DowngradePrepareStatus::refusedByDaemon);
            else if (outcome.errorCode == wire::TimedOut)
                status = DowngradePrepareStatus::timedOut;
            else if (outcome.errorCode == wire::NotConnected)
                status = DowngradePrepareStatus::skippedNoDaemon;
            else if (outcome.errorCode > 0)
                status = DowngradePrepareStatus::refusedByDaemon;
            if (onCompleted)
                onCompleted(status);
        },
        120s);
}
