#include "platform/session/SessionEventSource.h"

#include "platform/logging/Logger.h"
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
    static auto *source = new std::shared_ptr<SessionEventSource>(create(QDBusConnection::systemBus()));
    return *source;
}

#include "moc_SessionEventSource.cpp"
