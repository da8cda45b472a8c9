#pragma once

#include "platform/session/SessionEventSource.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// logind's manager (PrepareForSleep, PrepareForShutdown) and this process's session (Lock,
// Unlock, LockedHint). Signals are taken only from the owner of the logind name.
class LogindSessionEvents : public SessionEventSource
{
    Q_OBJECT

public:
    static QString serviceName();
    static QString managerPath();
    static QString managerInterface();
    static QString sessionInterface();

    // Whether logind answers on the bus.
    static bool isPresent(const QDBusConnection &bus);

    explicit LogindSessionEvents(const QDBusConnection &bus, QObject *parent = nullptr);
    ~LogindSessionEvents() override;

    bool isAvailable() const override { return m_bus.isConnected(); }
    bool isScreenLocked() const override { return m_locked; }
    // Object path of the session followed for lock events; empty when none was found.
    QString sessionPath() const { return m_sessionPath; }

private Q_SLOTS:
    void onPrepareForSleep(bool start);
    void onPrepareForShutdown(bool start);
    void onLock();
    void onUnlock();
    void onSessionPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                    const QStringList &invalidated);

private:
    QString findSessionPath() const;
    void setLocked(bool locked);

    QDBusConnection m_bus;
    QString m_sessionPath;
    bool m_locked = false;
};
