#pragma once

#include "platform/sso/RefreshTokenStore.h"

#include <QDBusConnection>
#include <QString>

#include <memory>

namespace sso {

// Refresh tokens as items of the desktop's Secret Service (org.freedesktop.secrets), through
// libsecret. Items carry the attributes "application" and "account"; the label names neither
// the token nor the account. A token the service refuses to store (a locked keyring, the service
// gone, libsecret missing) stays in process memory instead, and a token in memory wins over the
// service's copy. libsecret is opened on first use.
class SecretServiceRefreshTokenStore : public RefreshTokenStore
{
public:
    static constexpr int availabilityTimeoutMs = 5000;

    static constexpr const char *libraryFile = "libsecret-1.so.0";

    explicit SecretServiceRefreshTokenStore(
        QString application = defaultApplication(),
        QByteArray libraryFile = SecretServiceRefreshTokenStore::libraryFile);

    // Whether a Secret Service answers on the bus (starting it when the bus can).
    static bool isServiceAvailable(const QDBusConnection &bus, int timeoutMs = availabilityTimeoutMs);
    static QString defaultApplication();
    static QString itemLabel();

    std::optional<QString> load(const QString &account) override;
    void save(const QString &account, const QString &refreshToken) override;
    void remove(const QString &account) override;

private:
    QByteArray m_application;
    QByteArray m_libraryFile;
    MemoryRefreshTokenStore m_unsaved;
};

// The Secret Service store when one answers on the session bus, else the memory store.
std::shared_ptr<RefreshTokenStore>
createRefreshTokenStore(const QDBusConnection &bus = QDBusConnection::sessionBus());

} // namespace sso
