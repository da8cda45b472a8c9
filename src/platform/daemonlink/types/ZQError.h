#pragma once

#include <QJsonObject>
#include <QLatin1String>
#include <QString>

#include <optional>

// An error reported by the daemon or raised by the client library.
struct ZQError
{
    static constexpr QLatin1String DEFAULT_ERROR_DOMAIN{"com.kestrova.error"};
    static constexpr QLatin1String SDP_CHANNEL_ERROR_DOMAIN{"com.kestrova.sdp.channel"};

    // Error types the library raises itself for a login callback URL that cannot be used.
    enum ErrorType : int {
        badScheme = 4,
        regionChange = 5,
        invalidURL = 6,
        missingTokenOrTenant = 7,
    };

    int code = 0;                     // numeric code (status)
    std::optional<QString> message;   // human-readable text
    std::optional<QString> errorCode; // the error-code text (message code)
    QString errorDomain = DEFAULT_ERROR_DOMAIN;
    bool isSDPError = false;
    std::optional<QString> displayTitle; // title and message to show, when the daemon gives them
    std::optional<QString> displayMessage;

    ZQError() = default;
    // An error of the given type; its message is the type's text.
    ZQError(int ofType, bool isSDPError, const QString &errorDomain);
    // An error from a status, message, message code and domain.
    static ZQError fromStatus(std::optional<int> status, std::optional<QString> message,
                              std::optional<QString> messageCode,
                              const QString &errorDomain = DEFAULT_ERROR_DOMAIN);

    // The message when there is one, else a text naming code and domain.
    QString description() const;
    QString localizedDescription() const { return description(); }

    QJsonObject toJson() const;
    static ZQError fromJson(const QJsonObject &json);

    friend bool operator==(const ZQError &, const ZQError &) = default;
};
