#pragma once

#include "platform/notifications/DesktopNotification.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The session's desktop notification service. Handlers and signals arrive on the thread of
// this object; every handler runs exactly once.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    // The key a server reports for a click on the notification's body.
    static QString defaultActionKey();

    // The icon sent with a notification that names none: the application icon's theme name,
    // which is the application id.
    static QString defaultAppIcon(); // "com.orvelQuadeVyse.app"

    // Capabilities the notifier cares about.
    static QString actionsCapability();    // "actions"
    static QString bodyMarkupCapability(); // "body-markup"

    using CapabilitiesHandler = std::function<void(std::optional<QStringList> capabilities, QString error)>;
    using NotifyHandler = std::function<void(std::optional<quint32> id, QString error)>;

    explicit DesktopNotifications(QObject *parent = nullptr);
    ~DesktopNotifications() override;

    // False when no server can be reached (the null service).
    virtual bool isAvailable() const = 0;
    // The server's capabilities, or none with an error text.
    virtual void getCapabilities(CapabilitiesHandler handler) = 0;
    // Shows the notification; the handler gets the server's id, or none with an error text.
    virtual void notify(const DesktopNotification &notification, NotifyHandler handler) = 0;
    // Withdraws a shown notification; unknown ids are ignored.
    virtual void closeNotification(quint32 id) = 0;

    // The freedesktop service on the session bus when a server is there (running or
    // activatable), else the null service.
    static std::unique_ptr<DesktopNotifications> createDefault(QObject *parent = nullptr);

Q_SIGNALS:
    void actionInvoked(quint32 id, const QString &actionKey);
    // reason: DesktopNotificationCloseReason as a number (servers may send others).
    void notificationClosed(quint32 id, quint32 reason);
};
