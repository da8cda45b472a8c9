#pragma once

#include "platform/notifications/DesktopNotifications.h"

#include <QDBusConnection>
#include <QStringList>

#include <chrono>
#include <optional>

class QDBusPendingCall;

// org.freedesktop.Notifications over QtDBus. Calls are asynchronous with a time limit;
// signals are taken only from the owner of the service name.
class FreedesktopNotifications : public DesktopNotifications
{
    Q_OBJECT

public:
    static QString serviceName();   // "org.freedesktop.Notifications"
    static QString objectPath();    // "/org/freedesktop/Notifications"
    static QString interfaceName(); // "org.freedesktop.Notifications"

    // True when a server owns the name or the bus can start one.
    static bool isServerPresent(const QDBusConnection &connection);

    explicit FreedesktopNotifications(const QDBusConnection &connection, QObject *parent = nullptr,
                                      std::chrono::milliseconds callTimeout = std::chrono::seconds(5));
    ~FreedesktopNotifications() override;

    bool isAvailable() const override;
    void getCapabilities(CapabilitiesHandler handler) override;
    void notify(const DesktopNotification &notification, NotifyHandler handler) override;
    void closeNotification(quint32 id) override;

    // Capabilities from the last answer of the server; none before the first.
    std::optional<QStringList> knownCapabilities() const { return m_capabilities; }

    // The body as sent: cut to kMaxBodyLength characters, markup-escaped when the server reads
    // body markup.
    static constexpr qsizetype kMaxBodyLength = 1000;
    static QString bodyForServer(const QString &plainText, const QStringList &capabilities);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    void sendNotify(const DesktopNotification &notification, NotifyHandler handler);
    void watch(const QDBusPendingCall &call, std::function<void(const QDBusPendingCall &)> done);

    QDBusConnection m_connection;
    int m_timeoutMs;
    std::optional<QStringList> m_capabilities;
};
