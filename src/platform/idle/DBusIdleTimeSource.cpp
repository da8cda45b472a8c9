#include "platform/idle/DBusIdleTimeSource.h"

#include "platform/logging/Logger.h"

#include <QDBusMessage>

DBusIdleTimeSource::Endpoint DBusIdleTimeSource::mutter()
{
    return {QStringLiteral("mutter"), QStringLiteral("org.gnome.Mutter.IdleMonitor"),
            QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), QStringLiteral("org.gnome.Mutter.IdleMonitor"),
            QStringLiteral("GetIdletime")};
}

DBusIdleTimeSource::Endpoint DBusIdleTimeSource::screenSaver()
{
    return {QStringLiteral("screensaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
            QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
            QStringLiteral("GetSessionIdleTime")};
}

DBusIdleTimeSource::DBusIdleTimeSource(const QDBusConnection &bus, Endpoint endpoint,
                                       std::chrono::milliseconds callTimeout)
    : m_bus(bus)
    , m_endpoint(std::move(endpoint))
    , m_timeoutMs(int(callTimeout.count()))
{
}

std::optional<std::chrono::milliseconds> DBusIdleTimeSource::sessionIdleTime()
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_endpoint.service, m_endpoint.path, m_endpoint.interface,
                                                       m_endpoint.method);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, m_timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
        bool ok = false;
        const qulonglong value = reply.arguments().constFirst().toULongLong(&ok);
        if (ok) {
            m_failureLogged = false;
            return std::chrono::milliseconds(qint64(qMin<qulonglong>(value, qulonglong(INT64_MAX))));
        }
    }
    if (!m_failureLogged) {
        m_failureLogged = true;
        logweave::uiLogger().warning(QStringLiteral("IdleTime: ") + m_endpoint.name +
                                         QStringLiteral(" gave no idle time: ") + reply.errorName(),
                                     {logweave::Tag::System});
    }
    return std::nullopt;
}
