#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

namespace sso {

// Where the identity provider's refresh token is kept: never a file, never the log.
class RefreshTokenStore
{
public:
    virtual ~RefreshTokenStore() = default;

    virtual std::optional<QString> load(const QString &account) = 0;
    virtual void save(const QString &account, const QString &refreshToken) = 0;
    virtual void remove(const QString &account) = 0;
};

// Process memory only: lost when the application ends.
class MemoryRefreshTokenStore : public RefreshTokenStore
{
public:
    std::optional<QString> load(const QString &account) override;
    void save(const QString &account, const QString &refreshToken) override;
    void remove(const QString &account) override;

private:
    QMutex m_mutex;
    QHash<QString, QString> m_tokens;
};

} // namespace sso
