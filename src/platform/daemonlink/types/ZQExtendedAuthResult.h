#pragma once

#include <QJsonObject>
#include <QString>

// What a browser or SSO sign-in hands to the daemon.
struct ZQExtendedAuthResult
{
    enum class TokenType : int {
        defaultToken = 0,  // browser sign-in
        implicitToken = 1, // "tokenType=implicitToken"
        ssoIdpToken = 2,   // identity-provider token of single sign-on
    };

    // Tenant text used when the tenant is left to the daemon to resolve.
    static constexpr QLatin1String unresolvedTenant{"__unresolved__"};

    QString tenant;
    QString token;
    TokenType tokenType = TokenType::defaultToken;

    ZQExtendedAuthResult() = default;
    ZQExtendedAuthResult(const QString &tenant_, const QString &token_,
                         TokenType tokenType_ = TokenType::defaultToken)
        : tenant(tenant_), token(token_), tokenType(tokenType_)
    {
    }

    // Never shows the token.
    QString description() const;

    QJsonObject toJson() const;
    static ZQExtendedAuthResult fromJson(const QJsonObject &json);
    friend bool operator==(const ZQExtendedAuthResult &, const ZQExtendedAuthResult &) = default;
};
