/*
 * Makes the verifier and challenge of one PKCE sign-in from system randomness.
 */
#include "platform/sso/Pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace sso {

namespace {
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
}

QByteArray pkceChallenge(const QByteArray &verifier)
{
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256).toBase64(kBase64Url);
}

PkcePair makePkce()
{
    // Filled as 8 words of 4 bytes; 256 bits at 6 per character give 43 characters without
    // padding.
    QByteArray random(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
    PkcePair pair;
    pair.verifier = random.toBase64(kBase64Url);
    pair.challenge = pkceChallenge(pair.verifier);
    return pair;
}

} // namespace sso
