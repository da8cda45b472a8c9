#pragma once

#include "platform/vpnapi/XQVPNConfig.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One location (gateway) the user can connect to, or a section header of a location list.
struct ZQNetworkItem
{
    QString id; // equal ids mean the same location
    QString name;
    QString displayName;
    std::optional<XQVPNConfig> vpnConfig;
    QString iconSource; // flag image: a resource name or URL the UI loads asynchronously
    bool isPrivate = false;
    bool isHeader = false;
    bool isCollapsible = false; // headers only
    bool isAutomatic = false;
    bool splitTunneling = false;
    bool dnsFiltering = false;
    bool privateDNS = false;
    bool customDNS = false;
    bool customConfiguration = false;

    // The display name, else the name.
    QString title() const { return displayName.isEmpty() ? name : displayName; }
    bool isSameLocation(const ZQNetworkItem &other) const { return !id.isEmpty() && id == other.id; }
    QString description() const;

    QJsonObject toJson() const;
    static ZQNetworkItem fromJson(const QJsonObject &json);
    // The same record from JSON text (false: read the document instead).
    static bool readFromText(JsonTextReader &reader, ZQNetworkItem &value);
    friend bool operator==(const ZQNetworkItem &, const ZQNetworkItem &) = default;
};

// Index of the first item with the same id, -1 when there is none.
qsizetype firstIndexOfNetwork(const QList<ZQNetworkItem> &list, const ZQNetworkItem &network);
