#pragma once

#include "platform/vpnapi/XQEnvironment.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// Which servers the daemon uses: a predefined environment, or custom hosts.
struct ZQEndpointConfig
{
    static constexpr QLatin1String callbackScheme{"orvelquadevyse"};

    XQEnvironment environment;
    bool isCustom = false;

    ZQEndpointConfig() = default;
    explicit ZQEndpointConfig(const XQEnvironment &predefinedAppEnv);
    // Custom hosts, no predefined environment; the port defaults to 443.
    static ZQEndpointConfig custom(const QString &customDomain, const QString &customSdpHostname,
                                   const QString &customApiHostname, quint32 customSdpPort = 443,
                                   std::optional<QString> customSDPv2Hostname = std::nullopt);
    static ZQEndpointConfig prodConfig();
    static ZQEndpointConfig stagingConfig();
    static ZQEndpointConfig integrationConfig();

    QString domain() const { return environment.domain; }
    // The application's three callback URLs for this configuration, in fixed order:
    // orvelquadevyse://login.<domain>/callback, orvelquadevyse://<domain>/callback,
    // https://login.<domain>/callback. The host of the first is the expected host.
    QList<QUrl> callbackURLs() const;
    // True for the domain itself, any host under it, and the configured SDP, SDPv2 and API hosts
    // (case-insensitive).
    bool acceptsHost(const QString &host) const;

    QString description() const;

    QJsonObject toJson() const;
    static ZQEndpointConfig fromJson(const QJsonObject &json);
    friend bool operator==(const ZQEndpointConfig &, const ZQEndpointConfig &) = default;
};
