/*
 * Creates errors from a library error type or from a status, words them and converts them to and
 * from JSON. An error made from a type gets its message at construction, while one made from a
 * status may have none, and description() then falls back on the code and domain.
 */
#include "platform/daemonlink/types/ZQError.h"

#include "platform/vpnapi/JsonFieldTable.h"

using namespace jsonfields;

namespace {

QString typeText(int type)
{
    switch (type) {
    case ZQError::badScheme:
        return QStringLiteral("The callback URL scheme is not this application's");
    case ZQError::regionChange:
        return QStringLiteral("The sign-in came from another region");
    case ZQError::invalidURL:
        return QStringLiteral("The callback URL is missing or invalid");
    case ZQError::missingTokenOrTenant:
        return QStringLiteral("The callback URL lacks the token or the tenant");
    // Any other number still gets a text, 9 giving "Error 9", so an error built from a type has a
    // message in every case.
    default:
        return QStringLiteral("Error %1").arg(type);
    }
}

} // namespace

// The type serves twice: invalidURL gives code 6 and errorCode "6".
ZQError::ZQError(int ofType, bool isSDPError_, const QString &errorDomain_)
    : code(ofType), message(typeText(ofType)), errorCode(QString::number(ofType)), errorDomain(errorDomain_),
      isSDPError(isSDPError_)
{
}

ZQError ZQError::fromStatus(std::optional<int> status, std::optional<QString> message,
                            std::optional<QString> messageCode, const QString &errorDomain)
{
    ZQError e;
    // A missing status becomes 0, so it cannot be told from a status of 0 afterwards.
    e.code = status.value_or(0);
    e.message = std::move(message);
    e.errorCode = std::move(messageCode);
    e.errorDomain = errorDomain;
    return e;
}

QString ZQError::description() const
{
    if (message && !message->isEmpty())
        return *message;
    // An empty message or error code counts as missing. Code 403 in domain "net" with error code
    // "E12" reads "Error E12 (net, 403)", and without one "Error 403 (net)".
    if (errorCode && !errorCode->isEmpty())
        return QStringLiteral("Error %1 (%2, %3)").arg(*errorCode, errorDomain).arg(code);
    return QStringLiteral("Error %1 (%2)").arg(code).arg(errorDomain);
}

namespace {

constexpr auto errorFields = [](auto &f, auto &e) {
    f(u"code", e.code);
    f(u"message", e.message);
    f(u"errorCode", e.errorCode);
    f(u"errorDomain", e.errorDomain);
    f(u"isSDPError", e.isSDPError);
    f(u"displayTitle", e.displayTitle);
    f(u"displayMessage", e.displayMessage);
};

} // namespace

QJsonObject ZQError::toJson() const
{
    return writeFields(*this, errorFields);
}

ZQError ZQError::fromJson(const QJsonObject &json)
{
    return readFields<ZQError>(json, errorFields);
}
