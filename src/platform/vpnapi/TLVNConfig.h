#pragma once

#include <QJsonDocument>
#include <QJsonObject>

// The daemon's global client configuration. The application never reads into it;
// it is carried whole.
struct TLVNConfig
{
    QJsonObject values;

    QString description() const
    {
        return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
    }
    QJsonObject toJson() const { return values; }
    static TLVNConfig fromJson(const QJsonObject &json) { return {json}; }
    friend bool operator==(const TLVNConfig &, const TLVNConfig &) = default;
};
