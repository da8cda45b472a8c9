/*
 * Builds server configurations from predefined environments or custom hosts, derives the sign-in
 * callback URLs and decides which hosts belong to a configuration. The URLs and the host check are
 * worked out from the environment at each call, so nothing needs refreshing after it changes. In
 * JSON the environment is an object nested under its own key.
 */
#include "platform/daemonlink/types/ZQEndpointConfig.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

ZQEndpointConfig::ZQEndpointConfig(const XQEnvironment &predefinedAppEnv) : environment(predefinedAppEnv) {}

ZQEndpointConfig ZQEndpointConfig::custom(const QString &customDomain, const QString &customSdpHostname,
                                          const QString &customApiHostname, quint32 customSdpPort,
                                          std::optional<QString> customSDPv2Hostname)
{
    // Environment members not assigned below keep the values of a default-constructed
    // XQEnvironment.
    ZQEndpointConfig c;
    c.isCustom = true;
    c.environment.serverName = QStringLiteral("custom");
    c.environment.domain = customDomain;
    c.environment.sdpHostname = customSdpHostname;
    c.environment.apiHostname = customApiHostname;
    c.environment.sdpPortValue = customSdpPort;
    c.environment.sdpv2Hostname = std::move(customSDPv2Hostname);
    return c;
}

ZQEndpointConfig ZQEndpointConfig::prodConfig()
{
    return ZQEndpointConfig(XQEnvironment::production());
}
ZQEndpointConfig ZQEndpointConfig::stagingConfig()
{
    return ZQEndpointConfig(XQEnvironment::staging());
}
ZQEndpointConfig ZQEndpointConfig::integrationConfig()
{
    return ZQEndpointConfig(XQEnvironment::integration());
}

QList<QUrl> ZQEndpointConfig::callbackURLs() const
{
    // Lower case makes the URLs come out the same however the domain is written: Example.COM gives
    // example.com in the second one.
    const QString d = environment.domain.toLower();
    const QString login = environment.loginHost().toLower();
    const QString scheme = QString(callbackScheme);
    return {QUrl(scheme + QStringLiteral("://") + login + QStringLiteral("/callback")),
            QUrl(scheme + QStringLiteral("://") + d + QStringLiteral("/callback")),
            QUrl(QStringLiteral("https://") + login + QStringLiteral("/callback"))};
}

bool ZQEndpointConfig::acceptsHost(const QString &host) const
{
    const QString h = host.trimmed().toLower();
    const QString d = environment.domain.toLower();
    // An empty domain refuses every host, even the configured ones. Without this test the suffix
    // below would be a lone dot, which matches any host ending in a dot.
    if (h.isEmpty() || d.isEmpty())
        return false;
    // The dot keeps the match on a label boundary: for example.com, api.example.com is accepted
    // but myexample.com is not.
    if (h == d || h.endsWith(QLatin1Char('.') + d))
        return true;
    // These hosts may lie outside the domain, so they are compared whole and hosts beneath them do
    // not count. An absent SDPv2 host becomes an empty text, which the loop skips.
    for (const QString &known :
         {environment.sdpHostname, environment.apiHostname, environment.sdpv2Hostname.value_or(QString())}) {
        if (!known.isEmpty() && h == known.toLower())
            return true;
    }
    return false;
}

QString ZQEndpointConfig::description() const
{
    // Both texts go into one arg() call, which replaces in a single pass, so a percent sign in the
    // first is not taken for a place marker.
    return QStringLiteral("ZQEndpointConfig(%1%2)")
        .arg(isCustom ? QStringLiteral("custom, ") : QString(), environment.description());
}

namespace {

// The environment is written whole and read apart: a missing one is the library's default.
constexpr auto endpointConfigFields = [](auto &f, auto &c) { f(u"isCustom", c.isCustom); };

} // namespace

QJsonObject ZQEndpointConfig::toJson() const
{
    QJsonObject o = writeFields(*this, endpointConfigFields);
    o.insert(u"environment", environment.toJson());
    return o;
}

ZQEndpointConfig ZQEndpointConfig::fromJson(const QJsonObject &json)
{
    ZQEndpointConfig c = readFields<ZQEndpointConfig>(json, endpointConfigFields);
    // Only a JSON object is read as an environment; a missing key, null or plain text leads to the
    // library default.
    if (json.value(u"environment").isObject())
        c.environment = readObject<XQEnvironment>(json, u"environment");
    else
        c.environment = XQEnvironment::libraryDefault();
    return c;
}
