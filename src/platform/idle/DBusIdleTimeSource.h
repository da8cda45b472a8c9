#pragma once

#include "platform/idle/IdleTimeSource.h"

#include <QDBusConnection>

// Idle time from a D-Bus method that answers milliseconds (an unsigned number).
class DBusIdleTimeSource : public IdleTimeSource
{
public:
    struct Endpoint
    {
        QString name;    // for logs
        QString service;
        QString path;
        QString interface;
        QString method;
    };

    // org.gnome.Mutter.IdleMonitor GetIdletime (milliseconds, 64 bit).
    static Endpoint mutter();
    // org.freedesktop.ScreenSaver GetSessionIdleTime (milliseconds, 32 bit).
    static Endpoint screenSaver();

    DBusIdleTimeSource(const QDBusConnection &bus, Endpoint endpoint, std::chrono::milliseconds callTimeout =
                                                                          std::chrono::milliseconds(500));

    QString name() const override { return m_endpoint.name; }
    std::optional<std::chrono::milliseconds> sessionIdleTime() override;

private:
    QDBusConnection m_bus;
    Endpoint m_endpoint;
    int m_timeoutMs;
    bool m_failureLogged = false;
};
