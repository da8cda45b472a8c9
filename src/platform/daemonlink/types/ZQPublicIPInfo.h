#pragma once

#include <QJsonObject>
#include <QString>

// The public-IP information the daemon reports.
struct ZQPublicIPInfo
{
    QString ipAddress;

    ZQPublicIPInfo() = default;
    explicit ZQPublicIPInfo(const QString &ipAddress_) : ipAddress(ipAddress_) {}

    QJsonObject toJson() const { return QJsonObject{{QStringLiteral("ipAddress"), ipAddress}}; }
    static ZQPublicIPInfo fromJson(const QJsonObject &json)
    {
        return ZQPublicIPInfo(json.value(u"ipAddress").toString());
    }
    friend bool operator==(const ZQPublicIPInfo &, const ZQPublicIPInfo &) = default;
};
// The library's protocol type for public-IP answers is this record.
using ZQPublicIPInfoProtocol = ZQPublicIPInfo;
