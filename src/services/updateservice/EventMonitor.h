#pragma once

#include "services/updateservice/EventMonitorProtocol.h"
#include "shared/TimeProvider.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>
#include <optional>

class IdleTimeSource;
class SessionEventSource;

// Where the event monitor learns of activity.
struct EventMonitorSources
{
    // Session-wide input (the desktop's idle time), polled every inputPollInterval.
    std::shared_ptr<IdleTimeSource> idleTime;
    // Sleep, wake and screen lock.
    std::shared_ptr<SessionEventSource> session;
    std::shared_ptr<TimeProviderProtocol> timeProvider;
    // Input to this application's own windows counts as activity too.
    bool watchApplicationInput = true;

    // The process-wide desktop sources and the real clock.
    static EventMonitorSources system();
};

// Reports activity of the kinds asked for. mouseKeyboard: the session's idle time going down
// between two polls, or input to our own windows. The idle time is asked for asynchronously, one
// question at a time. When it cannot be told for a while, every poll counts as activity, so
// nobody is taken for idle while working in other applications; when the desktop has no source
// at all, there is no polling and canObserveInput() is false. Sleep, wake and screen lock come
// from the session source. Main thread only.
class EventMonitor : public QObject, public EventMonitorProtocol
{
    Q_OBJECT

public:
    static constexpr double inputPollInterval = 2.0;

    explicit EventMonitor(EventTypes eventTypes, OnActivityDetected onActivityDetected = {},
                          EventMonitorSources sources = EventMonitorSources::system());
    ~EventMonitor() override;

    EventTypes eventTypes() const override { return m_eventTypes; }
    void setOnActivityDetected(OnActivityDetected callback) override;
    void startMonitoring() override;
    void stopMonitoring() override;

    bool canObserveInput() const override;
    bool canTellIdleTime() const override;
    void requestIdleTime(IdleTimeAnswer answer) override;
    void setInputPolling(bool on) override;

    bool isRunning() const { return m_inputTimer != nullptr || !m_connections.isEmpty(); }
    bool isPolling() const { return m_inputTimer != nullptr; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pollSessionInput();
    void startPolling();
    void handleSessionIdleTime(std::optional<std::chrono::milliseconds> idle);
    void stopPolling();
    void setupSystemObservers();
    void removeSystemObservers();
    void report(EventType type);

    EventTypes m_eventTypes;
    OnActivityDetected m_onActivityDetected;
    EventMonitorSources m_sources;
    std::shared_ptr<TimerProtocol> m_inputTimer;
    QPointer<QObject> m_filteredApplication;
    QList<QMetaObject::Connection> m_connections;
    double m_lastPollTime = 0;
    bool m_pollPending = false;
    bool m_pollingWanted = true;
    bool m_monitoring = false;
    // Answers of an earlier monitoring run are dropped.
    quint64 m_generation = 0;
    double m_lastApplicationInputReport = -1;
    bool m_unknownIdleTimeLogged = false;
};
