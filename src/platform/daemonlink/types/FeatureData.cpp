/*
 * Carries the SSO, web-protection and log-collection data to and from JSON. Each struct has one
 * field table that both its toJson() and fromJson() use, so the two directions agree on keys.
 */
#include "platform/daemonlink/types/FeatureData.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

// A generic lambda, because the same calls serve a const object when writing and a mutable one
// when reading; the visitor f decides which happens.
constexpr auto ssoFields = [](auto &f, auto &d) {
    f(u"isSSOEnabled", d.isSSOEnabled);
    f(u"clientId", d.clientId);
    f(u"tenant", d.tenant);
    f(u"isAutoTriggerSuppressed", d.isAutoTriggerSuppressed);
    f(u"isRenewalPending", d.isRenewalPending);
    f(u"shouldStayInSignInWindow", d.shouldStayInSignInWindow);
};

// A field added to the struct but not here would count in operator== yet never travel.
constexpr auto siaFields = [](auto &f, auto &d) {
    f(u"isSWGEnabled", d.isSWGEnabled);
    f(u"isProtectionEnabled", d.isProtectionEnabled);
    f(u"isSecurityEngineEnabled", d.isSecurityEngineEnabled);
    f(u"webFilterState", d.webFilterState);
    f(u"malwareProtectionState", d.malwareProtectionState);
};

constexpr auto logsFields = [](auto &f, auto &s) { f(u"isEnabled", s.isEnabled); };

} // namespace

QJsonObject ZQSSOFeatureData::toJson() const
{
    return writeFields(*this, ssoFields);
}

ZQSSOFeatureData ZQSSOFeatureData::fromJson(const QJsonObject &json)
{
    return readFields<ZQSSOFeatureData>(json, ssoFields);
}

QJsonObject SIAFeatureData::toJson() const
{
    return writeFields(*this, siaFields);
}

SIAFeatureData SIAFeatureData::fromJson(const QJsonObject &json)
{
    return readFields<SIAFeatureData>(json, siaFields);
}

QJsonObject ExtensiveLogsCollectionStatus::toJson() const
{
    return writeFields(*this, logsFields);
}

ExtensiveLogsCollectionStatus ExtensiveLogsCollectionStatus::fromJson(const QJsonObject &json)
{
    return readFields<ExtensiveLogsCollectionStatus>(json, logsFields);
}
