#pragma once

#include "platform/daemonlink/types/ZQSettingItems.h"
#include "platform/daemonlink/types/ZQSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The settings the command line reads and changes by key, in listing and lookup order.
enum class SettingItemCLI {
    vpnProtocol,
    alwaysOn,
    automaticWifiSecurity,
    trustedWifiStatus,
    trustedWifiList,
    killSwitch,
    connectOnLaunch,
    showNotifications,
    showIASecurity,
    autoUpdate,
    crashReport,
    forcedUpdate,
    stubDNSLeak,
    disableSignOut,
    wiredTrustedNetworksEnabled,
    wiredTrustedNetworksList,
};

// All settings in declaration order.
const QList<SettingItemCLI> &allSettingItemsCLI();
// The display name ("Always ON").
QString settingItemCLIDisplayName(SettingItemCLI item);
// The normalised keys that name the setting.
QStringList settingItemCLIKeys(SettingItemCLI item);
// Blanks removed, lower case.
QString normalisedSettingKey(const QString &key);
// The first setting (in order) whose keys hold the normalised key.
std::optional<SettingItemCLI> settingItemCLIFromKey(const QString &key);
// The daemon's item behind the setting.
const ZQSettingItemProtocol &settingItemCLIItem(SettingItemCLI item, const ZQSettings &settings);

// Command-line text of a setting item: "on"/"off" plus " (Enforced)", or the quoted names
// of a network list ("none" when empty).
QString cliDescription(const ZQSettingBoolItem &item);
QString cliDescription(const ZQSettingNetworksItem &item);
QString cliDescription(const ZQSettingWiredNetworksItem &item);
QString cliDescription(const ZQSettingItemProtocol &item);

// The verdict on one requested change.
struct EvaluationDecision
{
    enum class Kind {
        requiredAnotherFeature,
        incorrectType,
        alreadyInstalled,
        enforcedByAdmin,
        denied,
        allowed
    };

    Kind kind = Kind::denied;
    // The setting that must be on first (requiredAnotherFeature only).
    std::optional<SettingItemCLI> required;

    static EvaluationDecision requiredAnotherFeature(SettingItemCLI item)
    {
        return {Kind::requiredAnotherFeature, item};
    }
    static EvaluationDecision incorrectType() { return {Kind::incorrectType, std::nullopt}; }
    static EvaluationDecision alreadyInstalled() { return {Kind::alreadyInstalled, std::nullopt}; }
    static EvaluationDecision enforcedByAdmin() { return {Kind::enforcedByAdmin, std::nullopt}; }
    static EvaluationDecision denied() { return {Kind::denied, std::nullopt}; }
    static EvaluationDecision allowed() { return {Kind::allowed, std::nullopt}; }

    QString description() const;
    friend bool operator==(const EvaluationDecision &, const EvaluationDecision &) = default;
};
