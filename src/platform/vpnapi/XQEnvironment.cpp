/*
 * Works out the host names of a server environment and carries the result to and from JSON. A
 * server name that matches a predefined environment selects a domain, and the constructor derives
 * the missing hosts from it; the named factories pass nothing but that name, so all their hosts
 * are derived. The table keyed by sign-in host is built from the same factories. JSON uses one
 * field list for both directions.
 */
#include "platform/vpnapi/XQEnvironment.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

QString domainOf(PredefinedEnvironment env)
{
    switch (env) {
    case PredefinedEnvironment::production:
        return QStringLiteral("kestrova.net");
    case PredefinedEnvironment::staging:
        return QStringLiteral("staging.kestrova.dev");
    case PredefinedEnvironment::integration:
        return QStringLiteral("integration.kestrova.dev");
    // Other environments get their raw value as a subdomain, so a region added to the enum needs
    // no case here.
    default:
        return predefinedEnvironmentRawValue(env) + QStringLiteral(".kestrova.net");
    }
}

} // namespace

XQEnvironment::XQEnvironment(const QString &serverName_, const QString &domain_, const QString &sdpHostname_,
                             const QString &apiHostname_, std::optional<quint32> portValue,
                             std::optional<QString> sdpv2Hostname_)
    : serverName(serverName_), domain(domain_), sdpHostname(sdpHostname_), apiHostname(apiHostname_),
      sdpPortValue(portValue.value_or(defaultPort)), sdpv2Hostname(std::move(sdpv2Hostname_))
{
    const auto known = predefinedEnvironmentFromRawValue(serverName_);
    if (!known)
        return;
    const QString d = domainOf(*known);
    // The domain is settled first because the hosts below are built on it: a caller's own domain D
    // with no hosts gives sdp.D, api.D and sdpv2.D.
    if (domain.isEmpty())
        domain = d;
    if (sdpHostname.isEmpty())
        sdpHostname = QStringLiteral("sdp.") + domain;
    if (apiHostname.isEmpty())
        apiHostname = QStringLiteral("api.") + domain;
    // Tests for an unset optional, unlike the checks above, so an empty string passed on purpose
    // is kept.
    if (!sdpv2Hostname)
        sdpv2Hostname = QStringLiteral("sdpv2.") + domain;
}

XQEnvironment XQEnvironment::predefined(PredefinedEnvironment env)
{
    return XQEnvironment(predefinedEnvironmentRawValue(env));
}

XQEnvironment XQEnvironment::production()
{
    return predefined(PredefinedEnvironment::production);
}
XQEnvironment XQEnvironment::staging()
{
    return predefined(PredefinedEnvironment::staging);
}
XQEnvironment XQEnvironment::integration()
{
    return predefined(PredefinedEnvironment::integration);
}
XQEnvironment XQEnvironment::libraryDefault()
{
    return production();
}

const QHash<QString, XQEnvironment> &XQEnvironment::hostToProductionEnvironment()
{
    // Built on the first call and kept, so the returned reference stays usable. Keys match
    // exactly: lower-case a host before looking it up.
    static const QHash<QString, XQEnvironment> map = [] {
        QHash<QString, XQEnvironment> m;
        for (PredefinedEnvironment env : allPredefinedEnvironments()) {
            if (!isProductionEnvironment(env))
                continue;
            const XQEnvironment e = predefined(env);
            m.insert(e.loginHost().toLower(), e);
        }
        return m;
    }();
    return map;
}

QString XQEnvironment::loginHost() const
{
    // Without a domain the result is empty rather than a bare "login." prefix.
    return domain.isEmpty() ? QString() : QStringLiteral("login.") + domain;
}

QString XQEnvironment::description() const
{
    // Compares every field, so production with another port is printed in full.
    if (*this == libraryDefault())
        return QStringLiteral("default prod");
    return QStringLiteral("XQEnvironment(serverName: %1, domain: %2, sdp: %3:%4, api: %5, sdpv2: %6)")
        .arg(serverName, domain, sdpHostname)
        .arg(sdpPortValue)
        .arg(apiHostname, sdpv2Hostname.value_or(QStringLiteral("none")));
}

namespace {

constexpr auto environmentFields = [](auto &f, auto &e) {
    f(u"serverName", e.serverName);
    f(u"domain", e.domain);
    f(u"sdpHostname", e.sdpHostname);
    f(u"apiHostname", e.apiHostname);
    f(u"sdpPortValue", e.sdpPortValue);
    f(u"sdpv2Hostname", e.sdpv2Hostname);
};

} // namespace

QJsonObject XQEnvironment::toJson() const
{
    return writeFields(*this, environmentFields);
}

// Field by field: a stored environment is taken as it was, not re-filled from the table.
XQEnvironment XQEnvironment::fromJson(const QJsonObject &json)
{
    return readFields<XQEnvironment>(json, environmentFields);
}
