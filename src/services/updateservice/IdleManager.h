#pragma once

#include "services/updateservice/EventMonitorProtocol.h"
#include "services/updateservice/IdleManagerProtocol.h"
#include "services/updateservice/MeetingDetector.h"
#include "shared/TimeProvider.h"

#include <memory>
#include <optional>

// Tells its owner when the user has become idle and when active again: activity comes from an
// event monitor, a repeating check every checkInterval seconds compares the time since the last
// activity with the idle time-out. Where the monitor can tell the session's idle time, there is no
// polling while the user is active: one check reads the idle time at the moment the user could
// first be idle (the last input plus the time-out), and the monitor polls for input only while the
// user is idle, to see the return. Sleep and screen lock pause the measuring. With mediaActivity
// among the monitor's types, a running meeting withholds the idle transition (checked again every
// checkInterval).
// Main thread only (the check runs on the time provider's scheduler).
class IdleManager : public IdleManagerProtocol
{
public:
    static constexpr double checkInterval = 5.0;

    // The real clock on the main-thread scheduler.
    static std::shared_ptr<TimeProviderProtocol> defaultTimeProvider();

    IdleManager(std::shared_ptr<EventMonitorProtocol> eventMonitor, double idleTimeout,
                std::shared_ptr<TimeProviderProtocol> timeProvider = defaultTimeProvider(),
                OnIdleStateChanged onIdleStateChanged = {},
                std::shared_ptr<MeetingDetector> meetingDetector = MeetingDetector::system());
    ~IdleManager() override;

    IdleManager(const IdleManager &) = delete;
    IdleManager &operator=(const IdleManager &) = delete;

    bool isMonitoring() const override { return m_isMonitoring; }
    void reconfigure(bool enabled, double idleTimeout) override;
    void setOnIdleStateChanged(OnIdleStateChanged callback) override;
    void startMonitoring() override;
    void stopMonitoring() override;

    double idleTimeout() const { return m_idleTimeout; }
    bool isCurrentlyIdle() const { return m_isCurrentlyIdle; }
    bool isIdleDetectionPaused() const { return m_isIdleDetectionPaused; }
    double lastActivityTime() const { return m_lastActivityTime; }

private:
    void handleActivity(EventType type);
    void startPeriodicCheck();
    void check();
    void scheduleIdleTimeCheck(double seconds);
    void readIdleTime();
    void idleTimeRead(std::optional<double> idleSeconds);
    bool isMeetingRunning(MeetingApplicationType app);
    void report(bool idle);

    std::shared_ptr<EventMonitorProtocol> m_eventMonitor;
    std::shared_ptr<TimeProviderProtocol> m_timeProvider;
    std::shared_ptr<MeetingDetector> m_meetingDetector;
    std::shared_ptr<TimerProtocol> m_checkTimer;
    OnIdleStateChanged m_onIdleStateChanged;
    double m_idleTimeout = 0;
    double m_lastActivityTime = 0;
    bool m_isCurrentlyIdle = false;
    bool m_isIdleDetectionPaused = false;
    bool m_isMonitoring = false;
    bool m_pauseLogged = false;
    bool m_readsIdleTime = false; // checks read the session's idle time at the deadline
    bool m_readPending = false;
    // Callbacks hold this weakly so nothing runs once the manager is gone.
    std::shared_ptr<IdleManager *> m_self;
};
