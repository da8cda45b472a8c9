/*
 * Talks to the desktop's notification server over D-Bus. notify first makes sure the server's
 * capabilities are known, because they decide whether the body is escaped, and then sendNotify
 * builds and sends the message. Replies to the asynchronous calls come back through watch, which
 * hands them to the callbacks, while the server's own signals reach two slots that emit them again
 * as Qt signals. m_capabilities is the state shared between calls: each successful GetCapabilities
 * reply replaces it, and a failed one leaves it alone.
 */
#include "platform/notifications/FreedesktopNotifications.h"

#include "platform/logging/Logger.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QPointer>
#include <QVariantMap>

QString FreedesktopNotifications::serviceName()
{
    return QStringLiteral("org.freedesktop.Notifications");
}

QString FreedesktopNotifications::objectPath()
{
    return QStringLiteral("/org/freedesktop/Notifications");
}

QString FreedesktopNotifications::interfaceName()
{
    return QStringLiteral("org.freedesktop.Notifications");
}

bool FreedesktopNotifications::isServerPresent(const QDBusConnection &connection)
{
    if (!connection.isConnected() || !connection.interface())
        return false;
    // A failed query yields false here and falls through to the question about activatable names.
    if (connection.interface()->isServiceRegistered(serviceName()).value())
        return true;
    QDBusMessage listActivatable = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    // Blocks the calling thread for up to 2000 ms; an error or a timeout counts as no server.
    QDBusReply<QStringList> names = connection.call(listActivatable, QDBus::Block, 2000);
    return names.isValid() && names.value().contains(serviceName());
}

FreedesktopNotifications::FreedesktopNotifications(const QDBusConnection &connection, QObject *parent,
                                                   std::chrono::milliseconds callTimeout)
    : DesktopNotifications(parent), m_connection(connection), m_timeoutMs(int(callTimeout.count()))
{
    // QtDBus only offers string-based slots for bus signals. Naming the service makes QtDBus
    // accept the signals only from the current owner of the name.
    m_connection.connect(serviceName(), objectPath(), interfaceName(), QStringLiteral("ActionInvoked"), this,
                         SLOT(onActionInvoked(uint, QString)));
    // The slot signature is matched at run time, so a change to the slot's parameters must be
    // repeated in this string; the compiler does not notice a mismatch.
    m_connection.connect(serviceName(), objectPath(), interfaceName(), QStringLiteral("NotificationClosed"),
                         this, SLOT(onNotificationClosed(uint, uint)));
}

FreedesktopNotifications::~FreedesktopNotifications()
{
    // The arguments have to be the same as in the constructor for QtDBus to find the connection to
    // remove.
    m_connection.disconnect(serviceName(), objectPath(), interfaceName(), QStringLiteral("ActionInvoked"),
                            this, SLOT(onActionInvoked(uint, QString)));
    m_connection.disconnect(serviceName(), objectPath(), interfaceName(),
                            QStringLiteral("NotificationClosed"), this,
                            SLOT(onNotificationClosed(uint, uint)));
}

bool FreedesktopNotifications::isAvailable() const
{
    return m_connection.isConnected();
}

void FreedesktopNotifications::watch(const QDBusPendingCall &call,
                                     std::function<void(const QDBusPendingCall &)> done)
{
    // The watcher is a child of this object, and this object is also the context of the connection
    // below. Once the service is destroyed, done no longer runs, which is what lets the callbacks
    // capture this.
    auto *watcher = new QDBusPendingCallWatcher(call, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [done = std::move(done)](QDBusPendingCallWatcher *finished) {
                // The watcher is still emitting its signal, so it must not be deleted directly.
                // deleteLater waits for the event loop, which keeps it valid for done on the next
                // line.
                finished->deleteLater();
                done(*finished);
            });
}

void FreedesktopNotifications::getCapabilities(CapabilitiesHandler handler)
{
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(),
                                                          QStringLiteral("GetCapabilities"));
    watch(m_connection.asyncCall(message, m_timeoutMs),
          [this, handler = std::move(handler)](const QDBusPendingCall &call) {
              // The typed reply also checks the signature: an answer that is not a string list
              // counts as an error.
              QDBusPendingReply<QStringList> reply = call;
              if (reply.isError()) {
                  if (handler)
                      handler(std::nullopt, reply.error().message());
                  return;
              }
              // Stored before the handler runs, because the handler that notify passes goes
              // straight on to sendNotify, which reads this field.
              m_capabilities = reply.value();
              if (handler)
                  handler(m_capabilities, QString());
          });
}

QString FreedesktopNotifications::bodyForServer(const QString &plainText, const QStringList &capabilities)
{
    QString body = plainText;
    // Lengths count UTF-16 units. A body of 1001 units keeps 999 and gains the ellipsis, which
    // makes 1000. If the last kept unit is the first half of a surrogate pair, it is dropped too,
    // since half a pair is not a valid character, and the result has 999.
    if (body.size() > kMaxBodyLength) {
        qsizetype keep = kMaxBodyLength - 1;
        if (body.at(keep - 1).isHighSurrogate())
            --keep;
        body = body.left(keep) + QChar(0x2026);
    }
    // Escaping comes after the cut, so no entity is split in the middle. The limit therefore
    // applies to the plain text, and the escaped body may be longer: 1000 ampersands go out as
    // 5000 characters.
    if (capabilities.contains(bodyMarkupCapability()))
        return body.toHtmlEscaped();
    return body;
}

void FreedesktopNotifications::notify(const DesktopNotification &notification, NotifyHandler handler)
{
    // Once the capabilities are known, the message goes out at once. Until the first successful
    // answer, each notify sends its own GetCapabilities request.
    if (m_capabilities) {
        sendNotify(notification, std::move(handler));
        return;
    }
    // The body's form depends on the server: learn its capabilities first.
    getCapabilities([this, notification, handler = std::move(handler)](
                        std::optional<QStringList> capabilities, QString error) mutable {
        // Without the capabilities nothing is sent; the caller gets the error of the
        // GetCapabilities call.
        if (!capabilities) {
            if (handler)
                handler(std::nullopt, error);
            return;
        }
        // The lambda holds its own copy of the notification, since the caller's reference may be
        // gone when the reply arrives. It is mutable so that the handler can be moved out here.
        sendNotify(notification, std::move(handler));
    });
}

void FreedesktopNotifications::sendNotify(const DesktopNotification &notification, NotifyHandler handler)
{
    const QStringList capabilities = m_capabilities.value_or(QStringList());
    // The protocol wants one flat list of alternating keys and labels, so two actions become four
    // strings.
    QStringList actions;
    for (const DesktopNotificationAction &action : notification.actions)
        actions << action.key << action.label;
    QVariantMap hints;
    if (!notification.category.isEmpty())
        hints.insert(QStringLiteral("category"), notification.category);
    if (!notification.desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), notification.desktopEntry);
    // The type matters: the protocol defines urgency as a byte, and QtDBus sends uchar as one,
    // whereas an int would go out as a 32-bit number.
    if (notification.urgency)
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(*notification.urgency));
    if (notification.suppressSound)
        hints.insert(QStringLiteral("suppress-sound"), true);

    QDBusMessage message = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(),
                                                          QStringLiteral("Notify"));
    const QString appIcon = notification.appIcon.isEmpty() ? defaultAppIcon() : notification.appIcon;
    // Order and types of these arguments form the D-Bus signature of Notify, "susssasa{sv}i", so
    // neither may change.
    message << notification.appName << notification.replacesId << appIcon << notification.summary
            << bodyForServer(notification.body, capabilities) << actions << hints
            << notification.expireTimeout;
    watch(m_connection.asyncCall(message, m_timeoutMs),
          [handler = std::move(handler)](const QDBusPendingCall &call) {
              QDBusPendingReply<uint> reply = call;
              if (!handler)
                  return;
              if (reply.isError())
                  handler(std::nullopt, reply.error().message());
              else
                  handler(quint32(reply.value()), QString());
          });
}

void FreedesktopNotifications::closeNotification(quint32 id)
{
    // 0 is not a valid notification id; in replacesId it stands for a new notification.
    if (id == 0)
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(),
                                                          QStringLiteral("CloseNotification"));
    message << id;
    // There is no handler to tell about a failure, for example when the notification is already
    // gone, so it only reaches the debug log.
    watch(m_connection.asyncCall(message, m_timeoutMs), [id](const QDBusPendingCall &call) {
        if (call.isError())
            logweave::uiLogger().debug(
                QStringLiteral("CloseNotification %1 failed: %2").arg(id).arg(call.error().message()));
    });
}

void FreedesktopNotifications::onActionInvoked(uint id, const QString &actionKey)
{
    // Only converts the D-Bus argument types to those of the base class signal, so that users need
    // not know about D-Bus.
    Q_EMIT actionInvoked(quint32(id), actionKey);
}

void FreedesktopNotifications::onNotificationClosed(uint id, uint reason)
{
    Q_EMIT notificationClosed(quint32(id), quint32(reason));
}

#include "moc_FreedesktopNotifications.cpp"
