#pragma once

#include "platform/vpnapi/PredefinedEnvironment.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

// A server environment: which domain and hosts the daemon talks to.
struct XQEnvironment
{
    static constexpr quint32 defaultPort = 443;

    QString serverName;
    QString domain;
    QString sdpHostname;
    QString apiHostname;
    quint32 sdpPortValue = defaultPort;
    std::optional<QString> sdpv2Hostname;

    XQEnvironment() = default;
    // Fields left empty are filled from the predefined environment that serverName names
    // (case-insensitive); an unknown server name keeps them empty.
    explicit XQEnvironment(const QString &serverName, const QString &domain = {},
                           const QString &sdpHostname = {}, const QString &apiHostname = {},
                           std::optional<quint32> portValue = std::nullopt,
                           std::optional<QString> sdpv2Hostname = std::nullopt);

    static XQEnvironment predefined(PredefinedEnvironment env);
    static XQEnvironment production();
    static XQEnvironment staging();
    static XQEnvironment integration();
    // The environment the library uses when nothing was set up (production).
    static XQEnvironment libraryDefault();
    // Lower-case sign-in host of each production region -> that region's environment.
    static const QHash<QString, XQEnvironment> &hostToProductionEnvironment();
    // Host that serves the sign-in pages and callback of this environment.
    QString loginHost() const;

    QString description() const;

    QJsonObject toJson() const;
    static XQEnvironment fromJson(const QJsonObject &json);

    friend bool operator==(const XQEnvironment &, const XQEnvironment &) = default;
};
