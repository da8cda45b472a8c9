/*
 * Turns logind's D-Bus signals into the signals of SessionEventSource. The constructor subscribes
 * to the manager's sleep and shutdown signals, then looks for a login session and, when it finds
 * one, subscribes to that session's lock signals and property changes. Incoming signals arrive in
 * the private slots, and the lock reports meet in setLocked, which drops repeats. m_sessionPath
 * tells whether the session subscriptions exist, so the destructor reads it to undo the same set.
 */
#include "platform/session/LogindSessionEvents.h"

#include "platform/logging/Logger.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace {

// Limit for each blocking call in findSessionPath. Its three lookups run one after another, so the
// constructor can block for up to about 3 × 1000 ms.
constexpr int callTimeoutMs = 1000;

QString propertiesInterface()
{
    return QStringLiteral("org.freedesktop.DBus.Properties");
}

} // namespace

QString LogindSessionEvents::serviceName()
{
    return QStringLiteral("org.freedesktop.login1");
}

QString LogindSessionEvents::managerPath()
{
    return QStringLiteral("/org/freedesktop/login1");
}

QString LogindSessionEvents::managerInterface()
{
    return QStringLiteral("org.freedesktop.login1.Manager");
}

QString LogindSessionEvents::sessionInterface()
{
    return QStringLiteral("org.freedesktop.login1.Session");
}

bool LogindSessionEvents::isPresent(const QDBusConnection &bus)
{
    // interface() is null on a connection that is not open, so it is checked before it is
    // dereferenced below.
    if (!bus.isConnected() || !bus.interface())
        return false;
    QDBusReply<bool> registered = bus.interface()->isServiceRegistered(serviceName());
    // A failed query counts as absent, just like a valid answer of false.
    return registered.isValid() && registered.value();
}

LogindSessionEvents::LogindSessionEvents(const QDBusConnection &bus, QObject *parent)
    : SessionEventSource(parent), m_bus(bus)
{
    // QtDBus only offers string-based slots for bus signals. Naming the service makes QtDBus
    // accept the signals only from the current owner of the name.
    m_bus.connect(serviceName(), managerPath(), managerInterface(), QStringLiteral("PrepareForSleep"), this,
                  SLOT(onPrepareForSleep(bool)));
    m_bus.connect(serviceName(), managerPath(), managerInterface(), QStringLiteral("PrepareForShutdown"),
                  this, SLOT(onPrepareForShutdown(bool)));

    // Done after the manager signals are connected, so sleep and shutdown are followed even when
    // no session is found and the constructor returns early.
    m_sessionPath = findSessionPath();
    if (m_sessionPath.isEmpty()) {
        logweave::uiLogger().warning(
            QStringLiteral("SessionEvents: no login session found; screen lock is not followed"),
            {logweave::Tag::System});
        return;
    }
    m_bus.connect(serviceName(), m_sessionPath, sessionInterface(), QStringLiteral("Lock"), this,
                  SLOT(onLock()));
    m_bus.connect(serviceName(), m_sessionPath, sessionInterface(), QStringLiteral("Unlock"), this,
                  SLOT(onUnlock()));
    // LockedHint changes are announced through the standard properties interface on the session's
    // object, not through the session interface.
    m_bus.connect(serviceName(), m_sessionPath, propertiesInterface(), QStringLiteral("PropertiesChanged"),
                  this, SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
    logweave::uiLogger().info(QStringLiteral("SessionEvents: following logind session ") + m_sessionPath,
                              {logweave::Tag::System});
}

// Each disconnect repeats the exact arguments of its connect in the constructor, because QtDBus
// finds the subscription by them. A change to one side needs the same change on the other.
LogindSessionEvents::~LogindSessionEvents()
{
    m_bus.disconnect(serviceName(), managerPath(), managerInterface(), QStringLiteral("PrepareForSleep"),
                     this, SLOT(onPrepareForSleep(bool)));
    m_bus.disconnect(serviceName(), managerPath(), managerInterface(), QStringLiteral("PrepareForShutdown"),
                     this, SLOT(onPrepareForShutdown(bool)));
    if (m_sessionPath.isEmpty())
        return;
    m_bus.disconnect(serviceName(), m_sessionPath, sessionInterface(), QStringLiteral("Lock"), this,
                     SLOT(onLock()));
    m_bus.disconnect(serviceName(), m_sessionPath, sessionInterface(), QStringLiteral("Unlock"), this,
                     SLOT(onUnlock()));
    m_bus.disconnect(serviceName(), m_sessionPath, propertiesInterface(), QStringLiteral("PropertiesChanged"),
                     this, SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
}

// Tries the session of this process's PID, then the one named by XDG_SESSION_ID, then logind's
// "auto", and stops at the first path found. A process that runs outside a session scope, such as
// a systemd user service, gets no answer to the first lookup.
QString LogindSessionEvents::findSessionPath() const
{
    auto ask = [this](const QString &method, const QVariant &argument) -> QString {
        QDBusMessage call =
            QDBusMessage::createMethodCall(serviceName(), managerPath(), managerInterface(), method);
        call << argument;
        QDBusReply<QDBusObjectPath> reply = m_bus.call(call, QDBus::Block, callTimeoutMs);
        // An error and a timeout both become an empty path, which sends the caller on to the next
        // lookup.
        return reply.isValid() ? reply.value().path() : QString();
    };

    // QtDBus takes the wire type from the variant, and the method expects an unsigned 32-bit PID,
    // so the 64-bit value is narrowed first.
    QString path =
        ask(QStringLiteral("GetSessionByPID"), QVariant::fromValue(uint(QCoreApplication::applicationPid())));
    if (path.isEmpty()) {
        const QString sessionId = qEnvironmentVariable("XDG_SESSION_ID");
        if (!sessionId.isEmpty())
            path = ask(QStringLiteral("GetSession"), sessionId);
    }
    if (path.isEmpty())
        path = ask(QStringLiteral("GetSession"), QStringLiteral("auto"));
    return path;
}

void LogindSessionEvents::onPrepareForSleep(bool start)
{
    logweave::uiLogger().info(start ? QStringLiteral("SessionEvents: system will sleep")
                                    : QStringLiteral("SessionEvents: system did wake"),
                              {logweave::Tag::System});
    // One D-Bus signal carries both edges: true before the system sleeps, false after it wakes.
    if (start)
        Q_EMIT systemWillSleep();
    else
        Q_EMIT systemDidWake();
}

void LogindSessionEvents::onPrepareForShutdown(bool start)
{
    logweave::uiLogger().info(start ? QStringLiteral("SessionEvents: system will power off")
                                    : QStringLiteral("SessionEvents: power-off cancelled"),
                              {logweave::Tag::System});
    if (start)
        Q_EMIT systemWillPowerOff();
    else
        Q_EMIT systemPowerOffCancelled();
}

void LogindSessionEvents::onLock()
{
    setLocked(true);
}

void LogindSessionEvents::onUnlock()
{
    setLocked(false);
}

void LogindSessionEvents::onSessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                                     const QStringList &invalidated)
{
    Q_UNUSED(invalidated);
    if (interface != sessionInterface())
        return;
    // The map holds only what changed, so a missing LockedHint means no news and must not be read
    // as unlocked.
    const auto hint = changed.constFind(QStringLiteral("LockedHint"));
    if (hint != changed.constEnd() && hint->canConvert<bool>())
        setLocked(hint->toBool());
}

// From m_locked = false, Lock followed by LockedHint = true emits screenLocked once: the second
// call finds the values equal and returns.
void LogindSessionEvents::setLocked(bool locked)
{
    // Lock/Unlock and LockedHint both report the same change; tell it once.
    if (locked == m_locked)
        return;
    // Stored before the signal goes out, so a directly connected slot that asks isScreenLocked()
    // sees the new state.
    m_locked = locked;
    logweave::uiLogger().info(locked ? QStringLiteral("SessionEvents: screen locked")
                                     : QStringLiteral("SessionEvents: screen unlocked"),
                              {logweave::Tag::System});
    if (locked)
        Q_EMIT screenLocked();
    else
        Q_EMIT screenUnlocked();
}

#include "moc_LogindSessionEvents.cpp"
