#include "platform/session/SessionEventSource.h"

#include "platform/logging/Logger.h"
#include "platform/session/DeferredSessionEventSource.h"
#include "platform/session/LogindSessionEvents.h"

#include <QDBusConnection>

std::shared_ptr<SessionEventSource> SessionEventSource::create(const QDBusConnection &systemBus)
{
    if (LogindSessionEvents::isPresent(systemBus))
        return std::make_shared<LogindSessionEvents>(systemBus);
    logweave::uiLogger().info(
        QStringLiteral("SessionEvents: logind is not reachable; sleep, wake, power-off and "
                       "screen lock are not followed"),
        {logweave::Tag::System});
    return std::make_shared<NullSessionEventSource>();
}

std::shared_ptr<SessionEventSource> SessionEventSource::shared()
{
    // Kept to the end of the process: bus connections must not be torn down by static destructors.
    // Made on the first turn of the event loop, off the start's path to its first window.
    static auto *source = new std::shared_ptr<SessionEventSource>(
        std::make_shared<DeferredSessionEventSource>([] { return create(QDBusConnection::systemBus()); }));
    return *source;
}

#include "moc_SessionEventSource.cpp"
