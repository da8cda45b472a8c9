#pragma once

#include "platform/vpnapi/SupportPhone.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The application configuration the daemon hands out: update offer, links and switches.
struct ZQAppConfig
{
    std::optional<QString> latestAppVersion;
    QString downloadLink;              // package of the latest version
    std::optional<qint64> packageSize; // its size in bytes, when the offer says
    QString packageSha256;             // its SHA-256 in hex, when the offer says
    QString updateDestination;         // where the downloaded package goes
    QString signUpURL;
    QDateTime configDate; // when the configuration was issued
    bool hideLiveChat = false;
    bool hideContactInfo = false;
    bool hideUserGuide = false;
    QString liveChatURL;
    QString userGuideURL;
    QList<SupportPhone> supportPhones;

    QJsonObject toJson() const;
    static ZQAppConfig fromJson(const QJsonObject &json);
    friend bool operator==(const ZQAppConfig &, const ZQAppConfig &) = default;
};
