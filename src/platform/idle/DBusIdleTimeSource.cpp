/*
 * Asks a desktop service over D-Bus how long the session has been idle. requestSessionIdleTime
 * queues each answer, and the first one in the queue starts the call; finish ends that round by
 * handing one result to the whole queue. The object must be owned by a shared_ptr, since the reply
 * handler holds only a weak reference and drops the reply when the source is gone.
 */
#include "platform/idle/DBusIdleTimeSource.h"

#include "platform/logging/Logger.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

DBusIdleTimeSource::Endpoint DBusIdleTimeSource::mutter()
{
    return {QStringLiteral("mutter"), QStringLiteral("org.gnome.Mutter.IdleMonitor"),
            QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
            QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime")};
}

DBusIdleTimeSource::Endpoint DBusIdleTimeSource::screenSaver()
{
    return {QStringLiteral("screensaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
            QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
            QStringLiteral("GetSessionIdleTime")};
}

DBusIdleTimeSource::DBusIdleTimeSource(const QDBusConnection &bus, Endpoint endpoint,
                                       std::chrono::milliseconds callTimeout)
    : m_bus(bus), m_endpoint(std::move(endpoint)), m_timeoutMs(int(callTimeout.count()))
{
}

void DBusIdleTimeSource::requestSessionIdleTime(Answer answer)
{
    m_waiting.push_back(std::move(answer));
    // An answer already in the queue means a call is under way, and finish will serve this one
    // too.
    if (m_waiting.size() > 1)
        return;
    if (!m_bus.isConnected()) {
        finish(std::nullopt, QStringLiteral("no bus"));
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(m_endpoint.service, m_endpoint.path,
                                                             m_endpoint.interface, m_endpoint.method);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_timeoutMs));
    std::weak_ptr<DBusIdleTimeSource> weak = weak_from_this();
    // The watcher is its own context and has no parent, so the handler runs even after the source
    // is gone and must free the watcher itself.
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher, [weak](QDBusPendingCallWatcher *done) {
            done->deleteLater();
            const auto self = weak.lock();
            if (!self)
                return;
            const QDBusMessage reply = done->reply();
            if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1) {
                bool ok = false;
                const qulonglong value = reply.arguments().constFirst().toULongLong(&ok);
                if (ok) {
                    // The clamp keeps a value above the signed range from turning negative:
                    // 18446744073709551615 becomes 9223372036854775807 rather than -1.
                    self->finish(
                        std::chrono::milliseconds(qint64(qMin<qulonglong>(value, qulonglong(INT64_MAX)))),
                        {});
                    return;
                }
            }
            // Reached by errors, timeouts and replies of the wrong shape; for the last, the error
            // name is empty.
            self->finish(std::nullopt, reply.errorName());
        });
}

void DBusIdleTimeSource::finish(std::optional<std::chrono::milliseconds> idle, const QString &error)
{
    if (idle) {
        m_hasAnswered = true;
        m_failureLogged = false;
    } else if (m_hasAnswered && !m_failureLogged) {
        m_failureLogged = true;
        logweave::uiLogger().warning(QStringLiteral("IdleTime: ") + m_endpoint.name +
                                         QStringLiteral(" gave no idle time: ") + error,
                                     {logweave::Tag::System});
    }
    // Answers may ask again: take the list first.
    std::vector<Answer> waiting;
    waiting.swap(m_waiting);
    for (Answer &answer : waiting) {
        if (answer)
            answer(idle);
    }
}
