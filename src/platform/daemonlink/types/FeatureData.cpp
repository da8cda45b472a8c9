#include "platform/daemonlink/types/FeatureData.h"

#include "platform/vpnapi/JsonFields.h"

using namespace jsonfields;

QJsonObject ZQSSOFeatureData::toJson() const
{
    QJsonObject o;
    o.insert(u"isSSOEnabled", isSSOEnabled);
    o.insert(u"clientId", clientId);
    o.insert(u"tenant", tenant);
    o.insert(u"isAutoTriggerSuppressed", isAutoTriggerSuppressed);
    o.insert(u"isRenewalPending", isRenewalPending);
    o.insert(u"shouldStayInSignInWindow", shouldStayInSignInWindow);
    return o;
}

ZQSSOFeatureData ZQSSOFeatureData::fromJson(const QJsonObject &json)
{
    ZQSSOFeatureData d;
    d.isSSOEnabled = readBool(json, u"isSSOEnabled");
    d.clientId = readString(json, u"clientId");
    d.tenant = readString(json, u"tenant");
    d.isAutoTriggerSuppressed = readBool(json, u"isAutoTriggerSuppressed");
    d.isRenewalPending = readBool(json, u"isRenewalPending");
    d.shouldStayInSignInWindow = readBool(json, u"shouldStayInSignInWindow");
    return d;
}

QJsonObject SIAFeatureData::toJson() const
{
    QJsonObject o;
    o.insert(u"isSWGEnabled", isSWGEnabled);
    o.insert(u"isProtectionEnabled", isProtectionEnabled);
    o.insert(u"isSecurityEngineEnabled", isSecurityEngineEnabled);
    o.insert(u"webFilterState", webFilterState);
    o.insert(u"malwareProtectionState", malwareProtectionState);
    return o;
}

SIAFeatureData SIAFeatureData::fromJson(const QJsonObject &json)
{
    SIAFeatureData d;
    d.isSWGEnabled = readBool(json, u"isSWGEnabled");
    d.isProtectionEnabled = readBool(json, u"isProtectionEnabled");
    d.isSecurityEngineEnabled = readBool(json, u"isSecurityEngineEnabled");
    d.webFilterState = readString(json, u"webFilterState");
    d.malwareProtectionState = readString(json, u"malwareProtectionState");
    return d;
}

QJsonObject ExtensiveLogsCollectionStatus::toJson() const
{
    return QJsonObject{{QStringLiteral("isEnabled"), isEnabled}};
}

ExtensiveLogsCollectionStatus ExtensiveLogsCollectionStatus::fromJson(const QJsonObject &json)
{
    return {readBool(json, u"isEnabled")};
}
