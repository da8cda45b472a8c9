#pragma once

#include <QJsonObject>
#include <QString>

// Single-sign-on configuration of the workspace.
struct ZQSSOFeatureData
{
    bool isSSOEnabled = false;
    QString clientId;
    QString tenant;
    bool isAutoTriggerSuppressed = false; // the daemon holds automatic SSO back for now
    bool isRenewalPending = false;        // a renewal of the SSO session is waiting
    bool shouldStayInSignInWindow = false;

    QJsonObject toJson() const;
    static ZQSSOFeatureData fromJson(const QJsonObject &json);
    friend bool operator==(const ZQSSOFeatureData &, const ZQSSOFeatureData &) = default;
};

// Secure-internet-access (web gateway, security engine) feature data.
struct SIAFeatureData
{
    bool isSWGEnabled = false;        // web gateway enabled
    bool isProtectionEnabled = false; // protection (certificate) in place
    bool isSecurityEngineEnabled = false;
    QString webFilterState;         // "WF State"
    QString malwareProtectionState; // "MP State"

    // Web-gateway protection is active when both flags are set.
    bool isSWGProtectionActive() const { return isSWGEnabled && isProtectionEnabled; }

    QJsonObject toJson() const;
    static SIAFeatureData fromJson(const QJsonObject &json);
    friend bool operator==(const SIAFeatureData &, const SIAFeatureData &) = default;
};

// Extensive log collection switch.
struct ExtensiveLogsCollectionStatus
{
    bool isEnabled = false;

    QJsonObject toJson() const;
    static ExtensiveLogsCollectionStatus fromJson(const QJsonObject &json);
    friend bool operator==(const ExtensiveLogsCollectionStatus &,
                           const ExtensiveLogsCollectionStatus &) = default;
};

// Feature flags by position.
enum class FeatureFlag : int {
    statisticsPage = 0,
    localLogsCollection = 1,
};
