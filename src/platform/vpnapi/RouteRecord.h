#pragma once

#include "platform/vpnapi/JsonFields.h"

// A routing-table entry, as reported on default-gateway changes.
struct RouteRecord
{
    QString destination;
    QString gateway;
    QString interfaceName;

    QString description() const
    {
        return QStringLiteral("RouteRecord(destination: %1, gateway: %2, interface: %3)")
            .arg(destination, gateway, interfaceName);
    }
    QJsonObject toJson() const
    {
        return QJsonObject{{QStringLiteral("destination"), destination},
                           {QStringLiteral("gateway"), gateway},
                           {QStringLiteral("interfaceName"), interfaceName}};
    }
    static RouteRecord fromJson(const QJsonObject &json)
    {
        return {jsonfields::readString(json, u"destination"), jsonfields::readString(json, u"gateway"),
                jsonfields::readString(json, u"interfaceName")};
    }
    friend bool operator==(const RouteRecord &, const RouteRecord &) = default;
};
