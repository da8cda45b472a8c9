#pragma once

#include <QList>
#include <QString>

#include <optional>

// One button of a desktop notification: the key reported back when pressed and its label.
struct DesktopNotificationAction
{
    QString key;
    QString label;

    friend bool operator==(const DesktopNotificationAction &, const DesktopNotificationAction &) = default;
};

// What a desktop notification server is asked to show.
struct DesktopNotification
{
    QString appName;
    // Server id of a shown notification this one replaces; 0 for a new one.
    quint32 replacesId = 0;
    QString appIcon;
    QString summary;
    // Plain text; escaped for servers that read body markup.
    QString body;
    QList<DesktopNotificationAction> actions;
    // "category" hint; empty sends none.
    QString category;
    // "desktop-entry" hint; empty sends none.
    QString desktopEntry;
    // "urgency" hint (0 low, 1 normal, 2 critical); none sends none.
    std::optional<quint8> urgency;
    bool suppressSound = false;
    // Milliseconds; -1 leaves it to the server, 0 never expires.
    qint32 expireTimeout = -1;
};

// Why a server closed a notification (NotificationClosed reasons).
enum class DesktopNotificationCloseReason : quint32 {
    expired = 1,
    dismissedByUser = 2,
    closedByCall = 3,
    undefined = 4,
};
