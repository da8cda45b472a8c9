#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/utilities/NotificationCenter.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class Scheduler;

// Collaborators of the health monitor; every empty member takes the real one.
struct AgentHealthMonitorEnvironment
{
    using ReachableProvider = std::function<bool()>;
    using TransactionIDProvider = std::function<QString()>;
    // Performs one ping; the completion gets true when the daemon answered. It may never be
    // called, or be called on any thread.
    using PingExecutor = std::function<void(std::function<void(bool answered)>)>;

    Clock *clock = nullptr;                           // Clock::system()
    Scheduler *scheduler = nullptr;                   // LinkThreadScheduler: the link's thread
    ReachableProvider xpcReachableProvider;           // KestrovaXPC::isDaemonWorking
    TransactionIDProvider transactionIDProvider;      // TransactionIDGenerator::generate
    PingExecutor pingExecutor;                        // KestrovaXPC::pingDaemon
    NotificationCenter *notificationCenter = nullptr; // NotificationCenter::defaultCenter()
};

// Watches the link to the daemon and reports its failures as analytics events: one "xpc_broken"
// per broken-link episode (from the link's connection notifications) and one "service_unhealthy"
// per episode of failed or slow pings. Quiet during the launch grace; events that cannot be sent
// while the daemon is down wait (at most 32) until the link comes back. Thread-safe.
class AgentHealthMonitorAppCompanion
{
public:
    using AnalyticsSender = std::function<void(const AnalyticsEvent &)>;

    // The decision taken on a failure notification.
    enum class Outcome { stopped, suppressedInGrace, suppressedDuplicate, willEmit };

    // The health-check kinds the event carries; the monitor emits xpcBroken and serviceUnhealthy.
    enum class HealthCheckType {
        xpcBroken = 0,
        stuckConnecting = 1,
        staleRoutes = 2,
        staleWfp = 3,
        serviceUnhealthy = 4
    };

    static constexpr int maxPendingEvents = 32;

    // Intervals in seconds. Nothing starts before start().
    explicit AgentHealthMonitorAppCompanion(AnalyticsSender analyticsSender,
                                            AgentHealthMonitorEnvironment environment = {},
                                            double pingProbeInterval = 60, double pingTimeout = 5,
                                            double launchGrace = 30);
    ~AgentHealthMonitorAppCompanion();
    AgentHealthMonitorAppCompanion(const AgentHealthMonitorAppCompanion &) = delete;
    AgentHealthMonitorAppCompanion &operator=(const AgentHealthMonitorAppCompanion &) = delete;

    // Observes the connection notifications and starts the ping loop (first cycle at once, then
    // pingProbeInterval after each cycle ends). A second call while started does nothing.
    void start();
    // Removes the observers, ends the loop and drops unsent events.
    void stop();

    // Reaction to a retrying or failed connection notification.
    Outcome handleXPCFailure();
    // One probe of the daemon; completion runs when the cycle has decided (on the thread of the
    // ping's answer or of the time-out).
    void runOnePingCycle(std::function<void()> completion = {});

    // Sends the event now while the daemon works, else queues it (the oldest of 32 makes room).
    void deliver(const AnalyticsEvent &event);

    bool isStarted() const;
    int pendingEventCount() const;

    static QString healthCheckTypeText(HealthCheckType type);
    // Category 2, type 192, no trigger, eight parameters; latency in seconds.
    AnalyticsEvent buildEvent(HealthCheckType type, std::optional<double> latency) const;

private:
    struct Core;
    std::shared_ptr<Core> m_core;
};
