/*
 * Holds a route as three texts, with JSON conversion, equality over all fields and a one-line
 * description.
 */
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
        // The multi-argument arg() substitutes in one pass, so a "%2" inside destination stays
        // literal.
        return QStringLiteral("RouteRecord(destination: %1, gateway: %2, interface: %3)")
            .arg(destination, gateway, interfaceName);
    }
    QJsonObject toJson() const;
    static RouteRecord fromJson(const QJsonObject &json);
    friend bool operator==(const RouteRecord &, const RouteRecord &) = default;
};
