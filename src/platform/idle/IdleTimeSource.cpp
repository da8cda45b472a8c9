/*
 * Builds the process's idle-time source from an ordered list of factories: Mutter, the freedesktop
 * screen saver, then X11. create opens no candidate itself; SessionIdleTimeSource runs a factory
 * when its turn comes, so the order of the list is the order of preference.
 */
#include "platform/idle/IdleTimeSource.h"

#include "platform/idle/DBusIdleTimeSource.h"
#include "platform/idle/SessionIdleTimeSource.h"
#include "platform/idle/X11IdleTimeSource.h"

#include <QDBusConnection>

std::shared_ptr<IdleTimeSource> IdleTimeSource::create(const QDBusConnection &sessionBus)
{
    std::vector<SessionIdleTimeSource::Candidate> candidates;
    for (const DBusIdleTimeSource::Endpoint &endpoint :
         {DBusIdleTimeSource::mutter(), DBusIdleTimeSource::screenSaver()}) {
        // The bus and endpoint are captured by value because the factory outlives this loop.
        candidates.push_back([sessionBus, endpoint]() -> std::shared_ptr<IdleTimeSource> {
            if (!sessionBus.isConnected())
                return nullptr;
            return std::make_shared<DBusIdleTimeSource>(sessionBus, endpoint);
        });
    }
    candidates.push_back([]() -> std::shared_ptr<IdleTimeSource> { return X11IdleTimeSource::open(); });
    return std::make_shared<SessionIdleTimeSource>(std::move(candidates));
}

std::shared_ptr<IdleTimeSource> IdleTimeSource::shared()
{
    // Kept to the end of the process: bus connections must not be torn down by static destructors.
    static auto *source = new std::shared_ptr<IdleTimeSource>(create(QDBusConnection::sessionBus()));
    return *source;
}
