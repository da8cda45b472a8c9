#pragma once

#include <QJsonObject>
#include <QString>

// A trusted Wi-Fi network.
struct ZQWiFiNetwork
{
    QString ssid;
    QString bssid;

    ZQWiFiNetwork() = default;
    ZQWiFiNetwork(const QString &ssid_, const QString &bssid_ = {}) : ssid(ssid_), bssid(bssid_) {}

    // What a list shows: the SSID, or the BSSID when the SSID is empty.
    QString displayText() const { return ssid.isEmpty() ? bssid : ssid; }

    QJsonObject toJson() const;
    static ZQWiFiNetwork fromJson(const QJsonObject &json);
    friend bool operator==(const ZQWiFiNetwork &, const ZQWiFiNetwork &) = default;
};

// A trusted wired network, known by its name.
struct ZQWiredNetwork
{
    QString name;
    QString identifier; // e.g. the gateway's hardware address

    QJsonObject toJson() const;
    static ZQWiredNetwork fromJson(const QJsonObject &json);
    friend bool operator==(const ZQWiredNetwork &, const ZQWiredNetwork &) = default;
};
