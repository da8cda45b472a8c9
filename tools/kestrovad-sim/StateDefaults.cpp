/*
 * Builds the full property set that a state starts from, then lays a scenario's values over it.
 * defaultState() makes a fresh object on each call: scalars get plain values, optionals get null,
 * and record properties take their fields from default-constructed daemonlink types, so they
 * follow those types' own defaults. stateWithDefaults() starts from that object and replaces or
 * merges one scenario key at a time. Neither function keeps anything between calls.
 */
#include "StateDefaults.h"

#include "platform/daemonlink/types/FeatureData.h"
#include "platform/daemonlink/types/ZQAppConfig.h"
#include "platform/daemonlink/types/ZQSettings.h"

#include <QJsonArray>

namespace kestrovadsim {

QJsonObject defaultState()
{
    // Null has to be stored explicitly: QJsonObject does not keep a key whose value is undefined,
    // so the property would be missing instead of present and empty.
    const QJsonValue null = QJsonValue::Null;
    return QJsonObject{
        {QStringLiteral("isLoggedIn"), false},
        {QStringLiteral("connectionState"), 0},
        {QStringLiteral("isConnectedToVPN"), false},
        {QStringLiteral("vpnConnectedDateTime"), null},
        {QStringLiteral("wasVPNStartedOnLaunch"), false},
        {QStringLiteral("dpcComplianceStatus"), 0},
        {QStringLiteral("settings"), ZQSettings().toJson()},
        {QStringLiteral("unappliedSettings"), ZQSettings().toJson()},
        {QStringLiteral("networks"), null},
        {QStringLiteral("currentNetwork"), null},
        {QStringLiteral("currentAutomaticNetwork"), null},
        {QStringLiteral("appConfig"), ZQAppConfig().toJson()},
        {QStringLiteral("ssoFeatureData"), ZQSSOFeatureData().toJson()},
        {QStringLiteral("siaFeatureData"), SIAFeatureData().toJson()},
        {QStringLiteral("featureFlags"), QJsonArray()},
        {QStringLiteral("isForcedUpdateAvailable"), false},
        {QStringLiteral("isSilentUpdateAvailable"), false},
        {QStringLiteral("isUpdateAvailable"), false},
        {QStringLiteral("enableAlwaysON"), false},
        {QStringLiteral("enableKillSwitch"), false},
        {QStringLiteral("enableWiFiSecurity"), false},
        {QStringLiteral("wifiSecurityActivated"), false},
        {QStringLiteral("isStandaloneTrustedNetworkConnected"), false},
        {QStringLiteral("isStandaloneTnSwgPaused"), false},
        {QStringLiteral("hasStandaloneTrustedNetworkPolicy"), false},
        {QStringLiteral("isTrustedWiredNetwork"), false},
        {QStringLiteral("isLimitedNetwork"), null},
        {QStringLiteral("shouldLaunchFastLogin"), false},
        {QStringLiteral("doesFastLoginAvailable"), false},
        {QStringLiteral("shouldStartTenantAwarenessOnLaunch"), false},
        {QStringLiteral("softLogoutPerformed"), false},
        {QStringLiteral("recentEndpointConfig"), null},
        {QStringLiteral("config"), null},
        {QStringLiteral("recentUserEmail"), null},
        {QStringLiteral("recentWorkspace"), null},
        {QStringLiteral("recentUserName"), null},
        {QStringLiteral("isEnterpriseAccount"), false},
        {QStringLiteral("publicIPAddress"), null},
        {QStringLiteral("internalIPAddress"), null},
        {QStringLiteral("latestRegionName"), null},
        {QStringLiteral("currentVPNProtocol"), 1},
        {QStringLiteral("isStatisticsPageEnabled"), null},
        {QStringLiteral("extensiveLogsCollectionStatus"), ExtensiveLogsCollectionStatus().toJson()},
        {QStringLiteral("appManagementRecoveryState"), 0},
    };
}

QJsonObject stateWithDefaults(const QJsonObject &scenarioState)
{
    QJsonObject state = defaultState();
    for (auto it = scenarioState.constBegin(); it != scenarioState.constEnd(); ++it) {
        const QJsonValue base = state.value(it.key());
        // Merging needs an object on both sides. With a default record {a: 1, b: 2} and a scenario
        // record {b: 5} the result is {a: 1, b: 5}. An object nested inside a field is replaced
        // whole, since only the record's own fields are walked.
        if (base.isObject() && it.value().isObject()) {
            QJsonObject merged = base.toObject();
            const QJsonObject over = it.value().toObject();
            for (auto f = over.constBegin(); f != over.constEnd(); ++f)
                merged.insert(f.key(), f.value());
            state.insert(it.key(), merged);
        } else {
            // Takes scalars, arrays and keys that have no default, and also a change of kind: a
            // scenario null replaces a default record, and an object given for a null default such
            // as config is stored as it stands.
            state.insert(it.key(), it.value());
        }
    }
    return state;
}

} // namespace kestrovadsim
