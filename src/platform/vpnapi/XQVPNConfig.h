#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

class JsonTextReader;

// The tunnel configuration of one location, as the daemon hands it out and takes it back
// in connect requests.
struct XQVPNConfig
{
    QString identifier;             // the location this configuration belongs to
    QString gatewayLocation;        // region text shown to the user
    QString publicIP;               // the gateway's public address
    QString hostname;               // gateway host
    int vpnProtocol = 1;            // XQVPNProtocol number
    bool isSplitTunnelList = false; // the split-tunnel list is in force
    QStringList splitTunnelList;

    QString description() const;

    QJsonObject toJson() const;
    static XQVPNConfig fromJson(const QJsonObject &json);
    // The same record from JSON text (false: read the document instead).
    static bool readFromText(JsonTextReader &reader, XQVPNConfig &value);

    friend bool operator==(const XQVPNConfig &, const XQVPNConfig &) = default;
};
