#pragma once

#include "platform/vpnapi/JsonFields.h"

// One support telephone line of the organisation.
struct SupportPhone
{
    QString country;
    QString number;

    QJsonObject toJson() const
    {
        return QJsonObject{{QStringLiteral("country"), country}, {QStringLiteral("number"), number}};
    }
    static SupportPhone fromJson(const QJsonObject &json)
    {
        return {jsonfields::readString(json, u"country"), jsonfields::readString(json, u"number")};
    }
    friend bool operator==(const SupportPhone &, const SupportPhone &) = default;
};
