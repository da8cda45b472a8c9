/*
 * Watches the connection between the app and its daemon and reports failures as analytics events.
 * start() subscribes to the connection notifications and begins a loop of pings; a failure
 * notification leads to an xpc_broken event, a late or missing ping answer to service_unhealthy.
 * Each of the two is reported once per episode. Events raised while the daemon is unreachable are
 * queued until the connection returns, and stop() drops them. Timers, pings and notifications hold
 * weak references to the shared Core, so a late callback finds nothing to act on once the
 * companion is gone.
 */
#include "healthmonitor/AgentHealthMonitorAppCompanion.h"

#include "healthmonitor/LinkThreadScheduler.h"

#include "platform/analytics/TransactionIDGenerator.h"
#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/TextExtensions.h"
#include "shared/Clock.h"
#include "shared/Scheduler.h"

#include <QList>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

using namespace std::chrono;

namespace {
// Zero, negative, infinite and NaN durations become 0; others are rounded to the nearest
// millisecond, so 2.5 gives 2500 and 0.0004 gives 0. A launchGrace of 0 means no grace.
// pingTimeout has to be positive, because finishPing() treats a latency equal to it as failed.
milliseconds finiteMilliseconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return milliseconds(0);
    return milliseconds(qint64(std::llround(seconds * 1000.0)));
}

void logAgentEvent(const QString &message)
{
    logweave::uiLogger().info(message, {logweave::Tag::AgentEvents});
}
} // namespace

// Has to be held by a shared_ptr, as m_core does, or weak_from_this() gives empty pointers and the
// callbacks do nothing. Clock, scheduler and notification center are not owned and must outlive
// it. The fields above the mutex are set by the companion's constructor, before any callback
// exists, and are read without the lock.
struct AgentHealthMonitorAppCompanion::Core : std::enable_shared_from_this<Core>
{
    AnalyticsSender analyticsSender;
    Clock *clock = nullptr;
    Scheduler *scheduler = nullptr;
    AgentHealthMonitorEnvironment::ReachableProvider xpcReachableProvider;
    AgentHealthMonitorEnvironment::TransactionIDProvider transactionIDProvider;
    AgentHealthMonitorEnvironment::PingExecutor pingExecutor;
    NotificationCenter *notificationCenter = nullptr;
    milliseconds pingProbeInterval{};
    milliseconds pingTimeout{};
    milliseconds launchGrace{};

    // Everything below is guarded by mutex.
    mutable std::mutex mutex;
    bool isStarted = false;
    // True once the current break has been reported; cleared by recover() and start().
    bool hasReportedXPCBroken = false;
    // Works like the flag above, and is also cleared by a ping answered in time.
    bool hasReportedServiceUnhealthy = false;
    std::optional<milliseconds> startedAt; // monotonic
    // Oldest first, at most maxPendingEvents; filled by deliver(), sent by recover(), dropped by
    // stop().
    QList<AnalyticsEvent> pendingEvents;
    QList<NotificationCenter::Token> observers;
    // Identifies the running loop; start() and stop() move it on, so callbacks of an earlier
    // loop end quietly.
    quint64 loopGeneration = 0;
    Scheduler::Handle nextCycleTimer;
    Scheduler::Handle pingTimeoutTimer;

    // The caller holds the mutex. Before the first start() there is no start time, which counts as
    // grace. With a start at 1000 ms and a grace of 5000 ms, 5999 is still inside and 6000 is not.
    bool inGraceLocked(milliseconds now) const { return !startedAt || launchGrace > now - *startedAt; }

    // The timer is made without the mutex, because its callback takes it in runLoopCycle(). stop()
    // may run in that gap, so the check afterwards cancels a timer that stop() could not have
    // seen.
    void scheduleNextCycle(quint64 generation, milliseconds delay)
    {
        std::weak_ptr<Core> weak = weak_from_this();
        auto handle = scheduler->scheduleAfter(delay, [weak, generation] {
            if (auto core = weak.lock())
                core->runLoopCycle(generation);
        });
        std::lock_guard lock(mutex);
        if (!isStarted || generation != loopGeneration) {
            handle->invalidate();
            return;
        }
        nextCycleTimer = handle;
    }

    // The lock is released before the ping because runOnePingCycle() takes it too. The next cycle
    // is scheduled when this one completes, so the pings of one loop do not overlap: with an
    // interval of 10 s and an answer after 2 s, they start 12 s apart.
    void runLoopCycle(quint64 generation)
    {
        {
            std::lock_guard lock(mutex);
            if (!isStarted || generation != loopGeneration)
                return;
        }
        std::weak_ptr<Core> weak = weak_from_this();
        runOnePingCycle([weak, generation] {
            if (auto core = weak.lock())
                core->scheduleNextCycle(generation, core->pingProbeInterval);
        });
    }

    // Ends without a ping while the daemon is unreachable or the launch grace lasts. Otherwise the
    // answer races a timer, and the first to arrive finishes the cycle. completion may be empty;
    // it does not run if stop() cancels the timer and no answer comes.
    void runOnePingCycle(std::function<void()> completion)
    {
        auto finishCycle = [completion = std::move(completion)] {
            if (completion)
                completion();
        };
        const milliseconds now = clock->monotonic();
        if (!xpcReachableProvider()) {
            finishCycle();
            return;
        }
        bool inGrace = false;
        {
            std::lock_guard lock(mutex);
            inGrace = inGraceLocked(now);
        }
        if (inGrace) {
            finishCycle();
            return;
        }

        const milliseconds pingStart = clock->monotonic();
        // Exactly one of the answer and the time-out decides the cycle.
        auto claimed = std::make_shared<std::atomic<bool>>(false);
        auto timeoutHandle = std::make_shared<Scheduler::Handle>();
        std::weak_ptr<Core> weak = weak_from_this();
        // Copied into both the timer and the answer callback. The copies share claimed, and
        // exchange(true) returns false to the first caller alone. The completion is still called
        // when Core is gone.
        auto decide = [weak, claimed, pingStart, finishCycle](bool failed) {
            if (claimed->exchange(true))
                return;
            if (auto core = weak.lock())
                core->finishPing(failed, pingStart);
            finishCycle();
        };
        auto timer = scheduler->scheduleAfter(pingTimeout, [decide] { decide(true); });
        {
            std::lock_guard lock(mutex);
            // Kept so that stop() can cancel a time-out that is still running.
            pingTimeoutTimer = timer;
        }
        pingExecutor([decide, timer](bool answered) {
            timer->invalidate();
            decide(!answered);
        });
    }

    // An answer that beats the timer still fails if it took pingTimeout or longer: with 5000 ms,
    // 4999 passes and 5000 does not. A good ping ends the episode, so the next failure is reported
    // again.
    void finishPing(bool failed, milliseconds pingStart)
    {
        const milliseconds latency = clock->monotonic() - pingStart;
        if (failed || latency >= pingTimeout) {
            bool emit = false;
            {
                std::lock_guard lock(mutex);
                // Reachability is asked again because a connection lost during the ping belongs to
                // the xpc_broken report. The provider runs under the mutex here and in deliver(),
                // so it must not call back into code that locks it.
                emit = isStarted && xpcReachableProvider() && !hasReportedServiceUnhealthy;
                if (emit)
                    hasReportedServiceUnhealthy = true;
            }
            if (emit)
                deliver(buildEvent(HealthCheckType::serviceUnhealthy, double(latency.count()) / 1000.0));
            return;
        }
        std::lock_guard lock(mutex);
        hasReportedServiceUnhealthy = false;
    }

    // Decides under the mutex, then logs and sends after releasing it, since deliver() locks
    // again. A failure in the grace period sets no flag, so one that repeats afterwards is still
    // reported. After the grace, a retrying notification followed by a failed one gives one event;
    // the second returns suppressedDuplicate.
    Outcome handleXPCFailure()
    {
        const milliseconds now = clock->monotonic();
        Outcome outcome;
        {
            std::lock_guard lock(mutex);
            if (!isStarted) {
                outcome = Outcome::stopped;
            } else if (startedAt && launchGrace > now - *startedAt) {
                outcome = Outcome::suppressedInGrace;
            } else if (hasReportedXPCBroken) {
                outcome = Outcome::suppressedDuplicate;
            } else {
                hasReportedXPCBroken = true;
                outcome = Outcome::willEmit;
            }
        }
        switch (outcome) {
        case Outcome::stopped:
            break;
        case Outcome::suppressedInGrace:
            logAgentEvent(
                QStringLiteral("AgentHealthMonitor.companion: xpc_broken suppressed in launch grace"));
            break;
        case Outcome::suppressedDuplicate:
            logAgentEvent(QStringLiteral(
                "AgentHealthMonitor.companion: xpc_broken suppressed — episode already reported"));
            break;
        case Outcome::willEmit:
            logAgentEvent(
                QStringLiteral("AgentHealthMonitor.companion: xpc_broken detected — emitting failed_single"));
            deliver(buildEvent(HealthCheckType::xpcBroken, std::nullopt));
            break;
        }
        return outcome;
    }

    // A full queue gives up its oldest event to keep the latest ones. The sender is called after
    // unlocking, so it does not hold up other threads that need the mutex.
    void deliver(const AnalyticsEvent &event)
    {
        bool sendNow = false;
        {
            std::lock_guard lock(mutex);
            sendNow = xpcReachableProvider();
            if (!sendNow) {
                if (pendingEvents.size() >= maxPendingEvents)
                    pendingEvents.removeFirst();
                pendingEvents.append(event);
            }
        }
        if (sendNow)
            analyticsSender(event);
    }

    // Closes both episodes, so the next failure counts as new. The swap empties the queue under
    // the lock, so two recoveries in a row cannot send the same event twice; sending follows in
    // the order of queuing.
    void recover()
    {
        QList<AnalyticsEvent> events;
        {
            std::lock_guard lock(mutex);
            if (!isStarted)
                return;
            hasReportedXPCBroken = false;
            hasReportedServiceUnhealthy = false;
            events.swap(pendingEvents);
        }
        for (const AnalyticsEvent &event : std::as_const(events))
            analyticsSender(event);
    }

    // latency is in seconds and appears in the message as whole milliseconds, 5.5 as 5500ms;
    // xpcBroken ignores it. The stuck and stale types keep an empty code and message.
    AnalyticsEvent buildEvent(HealthCheckType type, std::optional<double> latency) const
    {
        QString code;
        QString message;
        switch (type) {
        case HealthCheckType::xpcBroken:
            code = QStringLiteral("xpc_invalidated");
            message = QStringLiteral("App↔Daemon XPC connection invalidated");
            break;
        case HealthCheckType::serviceUnhealthy:
            code = QStringLiteral("ping_timeout");
            message = latency ? QStringLiteral("ping latency %1ms").arg(qint64(*latency * 1000.0))
                              : QStringLiteral("ping timed out");
            break;
        case HealthCheckType::stuckConnecting:
        case HealthCheckType::staleRoutes:
        case HealthCheckType::staleWfp:
            break;
        }
        AnalyticsParameters parameters;
        // Taken when the event is built, so one that waits in the queue keeps the time of
        // detection.
        parameters.insert(AnalyticsParameter::eventTimeV2, oqutilities::iso8601String(clock->now()));
        parameters.insert(AnalyticsParameter::transactionID, transactionIDProvider());
        parameters.insert(AnalyticsParameter::retryAttempts, 0);
        parameters.insert(AnalyticsParameter::agentErrorCode, code);
        parameters.insert(AnalyticsParameter::agentErrorMessage, message);
        parameters.insert(AnalyticsParameter::healthCheckType, healthCheckTypeText(type));
        parameters.insert(AnalyticsParameter::currentVpnState, QStringLiteral("unknown"));
        parameters.insert(AnalyticsParameter::stateAge, 0);
        return AnalyticsEvent(int(AnalyticsCategory::agentHealth), int(AnalyticsEventType::healthEvent),
                              std::nullopt, AnalyticsTrigger::empty(), parameters, std::nullopt);
    }
};

// The three durations are in seconds. Environment members left empty fall back to the process-wide
// services, and nothing runs until start().
AgentHealthMonitorAppCompanion::AgentHealthMonitorAppCompanion(AnalyticsSender analyticsSender,
                                                               AgentHealthMonitorEnvironment environment,
                                                               double pingProbeInterval, double pingTimeout,
                                                               double launchGrace)
    : m_core(std::make_shared<Core>())
{
    Core &core = *m_core;
    core.analyticsSender =
        analyticsSender ? std::move(analyticsSender) : AnalyticsSender(&KestrovaXPC::sendAnalytics);
    core.clock = environment.clock ? environment.clock : &Clock::system();
    core.scheduler = environment.scheduler ? environment.scheduler : &LinkThreadScheduler::shared();
    core.xpcReachableProvider = environment.xpcReachableProvider ? std::move(environment.xpcReachableProvider)
                                                                 : &KestrovaXPC::isDaemonWorking;
    core.transactionIDProvider = environment.transactionIDProvider
                                     ? std::move(environment.transactionIDProvider)
                                     : &TransactionIDGenerator::generate;
    core.pingExecutor = environment.pingExecutor
                            ? std::move(environment.pingExecutor)
                            : AgentHealthMonitorEnvironment::PingExecutor(&KestrovaXPC::pingDaemon);
    core.notificationCenter = environment.notificationCenter ? environment.notificationCenter
                                                             : &NotificationCenter::defaultCenter();
    core.pingProbeInterval = finiteMilliseconds(pingProbeInterval);
    core.pingTimeout = finiteMilliseconds(pingTimeout);
    core.launchGrace = finiteMilliseconds(launchGrace);
}

AgentHealthMonitorAppCompanion::~AgentHealthMonitorAppCompanion()
{
    stop();
}

// A second call without stop() does nothing; a restart begins a new grace period and forgets
// earlier reports. The first cycle is due at once, but cycles inside the grace send no ping: with
// an interval of 10 s and a grace of 25 s, those at 0, 10 and 20 s pass idly and the one at 30 s
// pings.
void AgentHealthMonitorAppCompanion::start()
{
    Core &core = *m_core;
    quint64 generation = 0;
    {
        std::lock_guard lock(core.mutex);
        if (core.isStarted)
            return;
        core.isStarted = true;
        core.startedAt = core.clock->monotonic();
        core.hasReportedXPCBroken = false;
        core.hasReportedServiceUnhealthy = false;
        generation = ++core.loopGeneration;
    }

    std::weak_ptr<Core> weak = m_core;
    auto onFailure = [weak](const QVariantMap &) {
        if (auto strong = weak.lock())
            strong->handleXPCFailure();
    };
    QList<NotificationCenter::Token> tokens;
    tokens << core.notificationCenter->addObserver(daemonConnectionRetrying, nullptr, onFailure);
    tokens << core.notificationCenter->addObserver(daemonConnectionFailed, nullptr, onFailure);
    tokens << core.notificationCenter->addObserver(daemonConnectionSucceeded, nullptr,
                                                   [weak](const QVariantMap &) {
                                                       if (auto strong = weak.lock())
                                                           strong->recover();
                                                   });
    {
        std::lock_guard lock(core.mutex);
        core.observers = tokens;
    }
    core.scheduleNextCycle(generation, milliseconds(0));
}

// Can be called repeatedly or before start(). Timers and observers are taken out under the lock
// but cancelled after it, because a callback running meanwhile may need the mutex. Raising
// loopGeneration ends a cycle that cancelling no longer reaches.
void AgentHealthMonitorAppCompanion::stop()
{
    Core &core = *m_core;
    QList<NotificationCenter::Token> observers;
    Scheduler::Handle nextCycle;
    Scheduler::Handle pingTimeout;
    {
        std::lock_guard lock(core.mutex);
        core.isStarted = false;
        observers.swap(core.observers);
        ++core.loopGeneration;
        nextCycle = std::exchange(core.nextCycleTimer, nullptr);
        pingTimeout = std::exchange(core.pingTimeoutTimer, nullptr);
        core.pendingEvents.clear();
    }
    if (nextCycle)
        nextCycle->invalidate();
    if (pingTimeout)
        pingTimeout->invalidate();
    for (NotificationCenter::Token token : std::as_const(observers))
        core.notificationCenter->removeObserver(token);
}

// Takes the same path as the retrying and failed notifications, but hands the outcome to the
// caller.
AgentHealthMonitorAppCompanion::Outcome AgentHealthMonitorAppCompanion::handleXPCFailure()
{
    return m_core->handleXPCFailure();
}

// Runs one cycle outside the loop; no further cycle is scheduled after it.
void AgentHealthMonitorAppCompanion::runOnePingCycle(std::function<void()> completion)
{
    m_core->runOnePingCycle(std::move(completion));
}

void AgentHealthMonitorAppCompanion::deliver(const AnalyticsEvent &event)
{
    m_core->deliver(event);
}

bool AgentHealthMonitorAppCompanion::isStarted() const
{
    std::lock_guard lock(m_core->mutex);
    return m_core->isStarted;
}

int AgentHealthMonitorAppCompanion::pendingEventCount() const
{
    std::lock_guard lock(m_core->mutex);
    return int(m_core->pendingEvents.size());
}

// These strings are sent as the healthCheckType parameter, so changing one changes the reported
// data. The empty result at the end covers values outside the enum.
QString AgentHealthMonitorAppCompanion::healthCheckTypeText(HealthCheckType type)
{
    switch (type) {
    case HealthCheckType::xpcBroken:
        return QStringLiteral("xpc_broken");
    case HealthCheckType::stuckConnecting:
        return QStringLiteral("stuck_connecting");
    case HealthCheckType::staleRoutes:
        return QStringLiteral("stale_routes");
    case HealthCheckType::staleWfp:
        return QStringLiteral("stale_wfp");
    case HealthCheckType::serviceUnhealthy:
        return QStringLiteral("service_unhealthy");
    }
    return {};
}

AnalyticsEvent AgentHealthMonitorAppCompanion::buildEvent(HealthCheckType type,
                                                          std::optional<double> latency) const
{
    return m_core->buildEvent(type, latency);
}
