#include "platform/idle/IdleTimeSource.h"

#include "platform/idle/DBusIdleTimeSource.h"
#include "platform/logging/Logger.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

std::shared_ptr<IdleTimeSource> IdleTimeSource::create(const QDBusConnection &sessionBus)
{
    if (sessionBus.isConnected() && sessionBus.interface()) {
        for (const DBusIdleTimeSource::Endpoint &endpoint :
             {DBusIdleTimeSource::mutter(), DBusIdleTimeSource::screenSaver()}) {
            QDBusReply<bool> registered = sessionBus.interface()->isServiceRegistered(endpoint.service);
            if (!registered.isValid() || !registered.value())
                continue;
            // Some desktops own the name but do not implement the method: try it once.
            auto source = std::make_shared<DBusIdleTimeSource>(sessionBus, endpoint);
            if (source->sessionIdleTime()) {
                logweave::uiLogger().info(QStringLiteral("IdleTime: using ") + endpoint.name,
                                          {logweave::Tag::System});
                return source;
            }
        }
    }
    logweave::uiLogger().info(QStringLiteral("IdleTime: no session idle time on this desktop; only input to our "
                                             "own windows is seen"),
                              {logweave::Tag::System});
    return std::make_shared<NullIdleTimeSource>();
}

std::shared_ptr<IdleTimeSource> IdleTimeSource::shared()
{
    // Kept to the end of the process: bus connections must not be torn down by static destructors.
    static auto *source = new std::shared_ptr<IdleTimeSource>(create(QDBusConnection::sessionBus()));
    return *source;
}
