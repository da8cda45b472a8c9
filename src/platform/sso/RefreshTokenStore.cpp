/*
 * Keeps refresh tokens in a hash keyed by account, with each method holding the mutex throughout.
 */
#include "platform/sso/RefreshTokenStore.h"

namespace sso {

std::optional<QString> MemoryRefreshTokenStore::load(const QString &account)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_tokens.constFind(account);
    if (it == m_tokens.constEnd())
        return std::nullopt;
    // The copy is made before the lock is released, so later changes cannot affect it.
    return it.value();
}

void MemoryRefreshTokenStore::save(const QString &account, const QString &refreshToken)
{
    QMutexLocker lock(&m_mutex);
    m_tokens.insert(account, refreshToken);
}

void MemoryRefreshTokenStore::remove(const QString &account)
{
    QMutexLocker lock(&m_mutex);
    m_tokens.remove(account);
}

} // namespace sso
