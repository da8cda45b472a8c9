/*
 * Supplies the strings that the notification services share and chooses which service a session
 * gets. createDefault checks the bus connection first, since looking for a server needs the bus,
 * and falls back to the null service with a reason for the failed step. Callers can therefore use
 * the returned object without a null check and ask isAvailable when the difference matters.
 */
#include "platform/notifications/DesktopNotifications.h"

#include "platform/notifications/FreedesktopNotifications.h"
#include "platform/notifications/NullDesktopNotifications.h"

#include <QDBusConnection>

QString DesktopNotifications::defaultActionKey()
{
    return QStringLiteral("default");
}

QString DesktopNotifications::actionsCapability()
{
    return QStringLiteral("actions");
}

QString DesktopNotifications::bodyMarkupCapability()
{
    return QStringLiteral("body-markup");
}

DesktopNotifications::DesktopNotifications(QObject *parent) : QObject(parent) {}

DesktopNotifications::~DesktopNotifications() = default;

QString DesktopNotifications::defaultAppIcon()
{
    return QStringLiteral("com.orvelQuadeVyse.app");
}

std::unique_ptr<DesktopNotifications> DesktopNotifications::createDefault(QObject *parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::make_unique<NullDesktopNotifications>(QStringLiteral("no session bus"), parent);
    // This check can block for a moment, because it asks the bus and waits for the answer.
    if (!FreedesktopNotifications::isServerPresent(bus))
        return std::make_unique<NullDesktopNotifications>(
            QStringLiteral("no notification server on the session bus"), parent);
    return std::make_unique<FreedesktopNotifications>(bus, parent);
}

#include "moc_DesktopNotifications.cpp"
