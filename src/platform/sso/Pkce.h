#pragma once

#include <QByteArray>

namespace sso {

// Proof key for code exchange (RFC 7636, S256).
struct PkcePair
{
    QByteArray verifier;  // 43 characters of base64url
    QByteArray challenge; // base64url(SHA-256(verifier)), no padding
};

PkcePair makePkce();
QByteArray pkceChallenge(const QByteArray &verifier);

} // namespace sso
