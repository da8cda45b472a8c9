#pragma once

#include "platform/vpnapi/JsonFields.h"

// Why a connection attempt failed; the message is shown to the user unchanged.
struct XQVPNConnectionError
{
    QString message;
    int code = 0;

    QString description() const { return message; }
    QJsonObject toJson() const;
    static XQVPNConnectionError fromJson(const QJsonObject &json);
    friend bool operator==(const XQVPNConnectionError &, const XQVPNConnectionError &) = default;
};
