#pragma once

#include <QObject>

#include <memory>

class QDBusConnection;

// Sleep, wake, power-off and screen lock of the user's session. The process-wide source
// follows logind on the system bus; where that is absent it is a quiet null source.
class SessionEventSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~SessionEventSource() override = default;

    // Whether events can arrive at all (false for the null source).
    virtual bool isAvailable() const = 0;
    // Last known screen-lock state (false when unknown).
    virtual bool isScreenLocked() const = 0;

    // The process-wide source on the system bus (main thread), which connects on the next turn of
    // the event loop after first use.
    static std::shared_ptr<SessionEventSource> shared();
    // logind over the given bus when it is there, otherwise a null source (logged once).
    static std::shared_ptr<SessionEventSource> create(const QDBusConnection &systemBus);

Q_SIGNALS:
    void systemWillSleep();
    void systemDidWake();
    void systemWillPowerOff();
    // A power-off announced earlier was called off.
    void systemPowerOffCancelled();
    void screenLocked();
    void screenUnlocked();
};

// Never emits anything.
class NullSessionEventSource : public SessionEventSource
{
    Q_OBJECT

public:
    using SessionEventSource::SessionEventSource;

    bool isAvailable() const override { return false; }
    bool isScreenLocked() const override { return false; }
};
