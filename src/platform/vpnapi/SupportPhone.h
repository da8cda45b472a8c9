#pragma once

#include "platform/vpnapi/JsonFields.h"

// One support telephone line of the organisation.
struct SupportPhone
{
    QString country;
    QString number;

    QJsonObject toJson() const;
    static SupportPhone fromJson(const QJsonObject &json);
    friend bool operator==(const SupportPhone &, const SupportPhone &) = default;
};
