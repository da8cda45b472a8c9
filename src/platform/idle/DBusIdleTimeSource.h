#pragma once

#include "platform/idle/IdleTimeSource.h"

#include <QDBusConnection>

// Idle time from a D-Bus method that answers milliseconds (an unsigned number). Calls are
// asynchronous; a second request while one is under way shares its answer.
class DBusIdleTimeSource : public IdleTimeSource, public std::enable_shared_from_this<DBusIdleTimeSource>
{
public:
    struct Endpoint
    {
        QString name; // for logs
        QString service;
        QString path;
        QString interface;
        QString method;
    };

    // org.gnome.Mutter.IdleMonitor GetIdletime (milliseconds, 64 bit).
    static Endpoint mutter();
    // org.freedesktop.ScreenSaver GetSessionIdleTime (milliseconds, 32 bit).
    static Endpoint screenSaver();

    DBusIdleTimeSource(const QDBusConnection &bus, Endpoint endpoint,
                       std::chrono::milliseconds callTimeout = std::chrono::milliseconds(500));

    QString name() const override { return m_endpoint.name; }
    void requestSessionIdleTime(Answer answer) override;

private:
    void finish(std::optional<std::chrono::milliseconds> idle, const QString &error);

    QDBusConnection m_bus;
    Endpoint m_endpoint;
    int m_timeoutMs;
    // Failures are logged once per run of failures, and only once it has answered: trying a
    // service that this desktop lacks is no fault.
    bool m_hasAnswered = false;
    bool m_failureLogged = false;
    std::vector<Answer> m_waiting;
};
