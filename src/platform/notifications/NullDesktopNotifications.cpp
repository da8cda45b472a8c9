/*
 * Answers every request without a server: getCapabilities and notify report an error to their
 * handler, and closeNotification does nothing. The first of those two calls also logs the reason.
 */
#include "platform/notifications/NullDesktopNotifications.h"

#include "platform/logging/Logger.h"

namespace {
QString unavailableText()
{
    return QStringLiteral("no desktop notification server");
}
} // namespace

NullDesktopNotifications::NullDesktopNotifications(QString reason, QObject *parent)
    : DesktopNotifications(parent), m_reason(reason.isEmpty() ? unavailableText() : std::move(reason))
{
}

void NullDesktopNotifications::getCapabilities(CapabilitiesHandler handler)
{
    logOnce();
    // The handler runs before this function returns, not later from the event loop, so callers
    // must be ready for that.
    if (handler)
        handler(std::nullopt, unavailableText());
}

void NullDesktopNotifications::notify(const DesktopNotification &notification, NotifyHandler handler)
{
    Q_UNUSED(notification);
    logOnce();
    if (handler)
        handler(std::nullopt, unavailableText());
}

void NullDesktopNotifications::closeNotification(quint32 id)
{
    Q_UNUSED(id);
}

void NullDesktopNotifications::logOnce()
{
    // One flag serves both callers, so repeated notifications do not fill the log.
    if (m_logged)
        return;
    m_logged = true;
    logweave::uiLogger().info(QStringLiteral("Desktop notifications: ") + m_reason +
                              QStringLiteral("; notifications are not shown"));
}

#include "moc_NullDesktopNotifications.cpp"
