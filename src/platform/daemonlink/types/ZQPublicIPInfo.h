#pragma once

#include <QJsonObject>
#include <QString>

// The public-IP information the daemon reports.
struct ZQPublicIPInfo
{
    QString ipAddress;

    ZQPublicIPInfo() = default;
    explicit ZQPublicIPInfo(const QString &ipAddress_) : ipAddress(ipAddress_) {}

    QJsonObject toJson() const;
    static ZQPublicIPInfo fromJson(const QJsonObject &json);
    friend bool operator==(const ZQPublicIPInfo &, const ZQPublicIPInfo &) = default;
};
// The library's protocol type for public-IP answers is this record.
using ZQPublicIPInfoProtocol = ZQPublicIPInfo;
