/*
 * Keeps refresh tokens in the desktop's Secret Service through libsecret, which is loaded at run
 * time. load, save and remove each fetch the function table from SecretLibrary, name the item by
 * application and account through Attributes, and pass errors to logError. A token that cannot be
 * stored goes to m_unsaved, a memory store that load asks first. createRefreshTokenStore chooses
 * this store only when the service answers on the given bus, and a plain memory store otherwise.
 */
#include "platform/sso/SecretServiceRefreshTokenStore.h"

#include "BuildInfo.h"
#include "platform/logging/Logger.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include <libsecret/secret.h>

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace sso {

namespace {

// libsecret, opened when a token is first read or written: the tray starts without it and the
// libraries it brings (GIO, GObject and theirs). Never closed: GObject types cannot be unloaded.
struct SecretLibrary
{
    // decltype takes the signatures from the libsecret header without evaluating the names, so the
    // program gains no link-time dependency on the library.
    decltype(&secret_password_lookupv_sync) lookup = nullptr;
    decltype(&secret_password_storev_sync) store = nullptr;
    decltype(&secret_password_clearv_sync) clear = nullptr;
    decltype(&secret_password_free) free = nullptr;

    // The library's functions, or null (logged once per file) when it cannot be opened.
    static const SecretLibrary *open(const QByteArray &file)
    {
        static std::mutex mutex;
        static std::map<QByteArray, std::unique_ptr<SecretLibrary>> opened;
        // Held across both the search and the load, so two threads cannot open the same file
        // twice.
        const std::lock_guard lock(mutex);
        const auto found = opened.find(file);
        if (found != opened.end())
            return found->second.get();
        std::unique_ptr<SecretLibrary> library = load(file);
        // A null result is stored too, so a file that failed is not tried again in this process.
        // Entries are never erased, which keeps the returned pointer usable after the lock is
        // released.
        return opened.emplace(file, std::move(library)).first->second.get();
    }

private:
    static std::unique_ptr<SecretLibrary> load(const QByteArray &file)
    {
        // RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_LOCAL keeps
        // the library's symbols out of the lookup for other modules.
        void *handle = ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            logweave::uiLogger().warning(
                QStringLiteral("[SSO/MSAL] Secret Service: cannot load %1 — %2")
                    .arg(QString::fromLocal8Bit(file), QString::fromLocal8Bit(::dlerror())));
            return nullptr;
        }
        auto library = std::make_unique<SecretLibrary>();
        const auto bind = [handle](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
            return function != nullptr;
        };
        // All four functions must be found or the whole table is refused, so callers need to check
        // only the table pointer.
        if (!bind(library->lookup, "secret_password_lookupv_sync") ||
            !bind(library->store, "secret_password_storev_sync") ||
            !bind(library->clear, "secret_password_clearv_sync") ||
            !bind(library->free, "secret_password_free")) {
            logweave::uiLogger().warning(QStringLiteral("[SSO/MSAL] Secret Service: %1 lacks a function")
                                             .arg(QString::fromLocal8Bit(file)));
            return nullptr;
        }
        return library;
    }
};

const SecretSchema *schema()
{
    static const SecretSchema instance = [] {
        SecretSchema s{};
        // Items are matched by this name and the attributes below, so changing any of these
        // strings would leave tokens stored earlier unfound.
        s.name = "org.viviredavar.SingleSignOnRefreshToken";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        // The entry with a null name ends the attribute list.
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &instance;
}

// The attribute table for one item; its keys and values point into the given arrays.
class Attributes
{
public:
    // The table is created without destroy functions and frees neither keys nor values. Both
    // arrays must therefore outlive this object, unchanged.
    Attributes(const QByteArray &application, const QByteArray &account)
        : m_table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(m_table, const_cast<char *>("application"),
                            const_cast<char *>(application.constData()));
        g_hash_table_insert(m_table, const_cast<char *>("account"), const_cast<char *>(account.constData()));
    }
    ~Attributes() { g_hash_table_unref(m_table); }
    // A copy would release the same table twice.
    Attributes(const Attributes &) = delete;
    Attributes &operator=(const Attributes &) = delete;

    GHashTable *get() const { return m_table; }

private:
    GHashTable *m_table;
};

// Logs and frees a libsecret error; messages name the failure, never a secret.
void logError(const char *what, GError *error)
{
    // The error stays null on success, so callers pass it here after each operation without
    // checking it.
    if (!error)
        return;
    logweave::uiLogger().warning(QStringLiteral("[SSO/MSAL] Secret Service: %1 failed — %2")
                                     .arg(QLatin1String(what), QString::fromUtf8(error->message)));
    g_error_free(error);
}

} // namespace

SecretServiceRefreshTokenStore::SecretServiceRefreshTokenStore(QString application, QByteArray libraryFile)
    : m_application(application.toUtf8()), m_libraryFile(std::move(libraryFile))
{
}

QString SecretServiceRefreshTokenStore::defaultApplication()
{
    return QString::fromLatin1(BuildInfo::bundleId);
}

QString SecretServiceRefreshTokenStore::itemLabel()
{
    return QStringLiteral("Single sign-on refresh token");
}

bool SecretServiceRefreshTokenStore::isServiceAvailable(const QDBusConnection &bus, int timeoutMs)
{
    if (!bus.isConnected())
        return false;
    // Reading a property shows more than a check for the name's owner would: the call can make the
    // bus start the service, and a valid reply proves that it responds in time. The property's
    // value is not used.
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.Secret.Service") << QStringLiteral("Collections");
    const QDBusReply<QDBusVariant> reply = bus.call(get, QDBus::Block, timeoutMs);
    return reply.isValid();
}

std::optional<QString> SecretServiceRefreshTokenStore::load(const QString &account)
{
    // save leaves a token here only when storing it failed, so this one is newer than whatever the
    // service may still hold.
    if (auto unsaved = m_unsaved.load(account))
        return unsaved;
    const SecretLibrary *library = SecretLibrary::open(m_libraryFile);
    if (!library)
        return std::nullopt;
    // A named local declared before the table that points into it; a temporary would be gone
    // before the lookup.
    const QByteArray key = account.toUtf8();
    const Attributes attributes(m_application, key);
    GError *error = nullptr;
    // Null without an error means no such item, and null with an error means the lookup failed.
    // Both return nullopt, but only the second is logged.
    gchar *secret = library->lookup(schema(), attributes.get(), nullptr, &error);
    logError("lookup", error);
    if (!secret)
        return std::nullopt;
    QString token = QString::fromUtf8(secret);
    // Memory from libsecret has to go back through its own function, which also wipes the secret
    // before freeing it.
    library->free(secret);
    return token;
}

void SecretServiceRefreshTokenStore::save(const QString &account, const QString &refreshToken)
{
    const SecretLibrary *library = SecretLibrary::open(m_libraryFile);
    bool stored = false;
    if (library) {
        const QByteArray key = account.toUtf8();
        QByteArray secret = refreshToken.toUtf8();
        const Attributes attributes(m_application, key);
        GError *error = nullptr;
        stored = library->store(schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                itemLabel().toUtf8().constData(), secret.constData(), nullptr, &error);
        // Wipes the UTF-8 copy before its buffer is released.
        secret.fill('\0');
        logError("store", error);
    }
    if (stored) {
        // An older fallback copy has to go, or load would return it in place of the token just
        // stored.
        m_unsaved.remove(account);
        return;
    }
    logweave::uiLogger().warning(QStringLiteral("[SSO/MSAL] Refresh token kept in memory only"));
    m_unsaved.save(account, refreshToken);
}

void SecretServiceRefreshTokenStore::remove(const QString &account)
{
    // Memory is cleared first, so the fallback copy goes even when the library cannot be loaded.
    m_unsaved.remove(account);
    const SecretLibrary *library = SecretLibrary::open(m_libraryFile);
    if (!library)
        return;
    const QByteArray key = account.toUtf8();
    const Attributes attributes(m_application, key);
    GError *error = nullptr;
    library->clear(schema(), attributes.get(), nullptr, &error);
    logError("clear", error);
}

std::shared_ptr<RefreshTokenStore> createRefreshTokenStore(const QDBusConnection &bus)
{
    // The service is probed once, here; the returned store does not switch kind later, though the
    // Secret Service store still falls back to memory for single tokens.
    if (SecretServiceRefreshTokenStore::isServiceAvailable(bus)) {
        logweave::uiLogger().info(QStringLiteral("[SSO/MSAL] Refresh tokens are kept in the Secret Service"));
        return std::make_shared<SecretServiceRefreshTokenStore>();
    }
    logweave::uiLogger().info(QStringLiteral(
        "[SSO/MSAL] No Secret Service on the session bus — refresh tokens are kept in memory only"));
    return std::make_shared<MemoryRefreshTokenStore>();
}

} // namespace sso
