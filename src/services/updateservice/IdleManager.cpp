/*
 * Turns activity reports and elapsed time into changes between active and idle, each reported
 * once. startMonitoring() chooses between a repeating timer that runs check() and a single-shot
 * timer that leads through readIdleTime() to idleTimeRead(), which updates m_lastActivityTime,
 * runs check() and plans the next read. check() begins the idle state; handleActivity() ends it
 * and refreshes the same timestamp. Timers and answers reach the manager through a weak reference
 * to m_self, so one that comes after destruction does nothing.
 */
#include "services/updateservice/IdleManager.h"

#include "platform/logging/Logger.h"
#include "services/updateservice/LogText.h"

#include <algorithm>
#include <optional>

std::shared_ptr<TimeProviderProtocol> IdleManager::defaultTimeProvider()
{
    return std::make_shared<SystemTimeProvider>();
}

// eventMonitor must not be null, as it is used at once. A null timeProvider is replaced by the
// real clock, and a null meetingDetector means that no meeting is ever found.
IdleManager::IdleManager(std::shared_ptr<EventMonitorProtocol> eventMonitor, double idleTimeout,
                         std::shared_ptr<TimeProviderProtocol> timeProvider,
                         OnIdleStateChanged onIdleStateChanged,
                         std::shared_ptr<MeetingDetector> meetingDetector)
    : m_eventMonitor(std::move(eventMonitor)),
      m_timeProvider(timeProvider ? std::move(timeProvider) : defaultTimeProvider()),
      m_meetingDetector(std::move(meetingDetector)), m_onIdleStateChanged(std::move(onIdleStateChanged)),
      m_idleTimeout(idleTimeout), m_self(std::make_shared<IdleManager *>(this))
{
    std::weak_ptr<IdleManager *> weak = m_self;
    m_eventMonitor->setOnActivityDetected([weak](EventType type) {
        if (auto self = weak.lock())
            (*self)->handleActivity(type);
    });
    logweave::uiLogger().info(QStringLiteral("IdleManager: Initialized with eventTypes: ") +
                              eventTypesText(m_eventMonitor->eventTypes()) +
                              QStringLiteral(", idleTimeout: ") + updatelog::number(idleTimeout));
}

IdleManager::~IdleManager()
{
    logweave::uiLogger().info(QStringLiteral("IdleManager: deinit"));
    stopMonitoring();
    // From here on the weak references held by timers and pending answers no longer lock. The
    // callback is then cleared as well, because the monitor is shared and may outlive this
    // manager.
    m_self.reset();
    m_eventMonitor->setOnActivityDetected({});
}

// Only the planned single check needs replanning; the periodic one compares with m_idleTimeout at
// every tick. While the user is idle there is no check timer, so nothing is planned. Example:
// going from 900 to 300 s after 400 s without input brings a read in 1 s, the shortest delay,
// instead of 500 s later.
void IdleManager::reconfigure(bool enabled, double idleTimeout)
{
    logweave::uiLogger().info(QStringLiteral("IdleManager: Reconfiguring - enabled: ") +
                              updatelog::boolText(enabled) + QStringLiteral(", idleTimeout: ") +
                              updatelog::number(idleTimeout));
    const bool changed = idleTimeout != m_idleTimeout;
    m_idleTimeout = idleTimeout;
    // The one check planned for the old time-out would hold a shorter time back: the next check
    // reads the idle time now and plans the following one for the new time.
    if (changed && m_isMonitoring && m_readsIdleTime && m_checkTimer && m_idleTimeout > 0)
        scheduleIdleTimeCheck(0);
}

void IdleManager::setOnIdleStateChanged(OnIdleStateChanged callback)
{
    m_onIdleStateChanged = std::move(callback);
}

void IdleManager::startMonitoring()
{
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(m_idleTimeout > 0)) {
        logweave::uiLogger().warning(
            QStringLiteral("IdleManager: Cannot start monitoring - idleTimeout is not set or zero"));
        return;
    }
    logweave::uiLogger().info(QStringLiteral("IdleManager: Starting monitoring with idleTimeout: ") +
                              updatelog::number(m_idleTimeout) + QStringLiteral("s"));
    // Decided anew at each start. Polling must be set before the monitor starts, or it would begin
    // to poll although the idle time is going to be read directly.
    m_readsIdleTime = m_eventMonitor->canTellIdleTime();
    m_eventMonitor->setInputPolling(!m_readsIdleTime);
    m_eventMonitor->startMonitoring();
    // Starting counts as activity, so the user cannot be found idle before a full time-out has
    // passed.
    m_lastActivityTime = m_timeProvider->currentTime();
    m_isCurrentlyIdle = false;
    m_isMonitoring = true;
    // Without a way to see input nobody may be taken for idle: nothing to check.
    if (!m_eventMonitor->canObserveInput())
        return;
    if (m_readsIdleTime)
        scheduleIdleTimeCheck(m_idleTimeout);
    else
        startPeriodicCheck();
}

void IdleManager::scheduleIdleTimeCheck(double seconds)
{
    // Replacing the timer keeps at most one planned check, whichever method asked for it.
    if (m_checkTimer)
        m_checkTimer->invalidate();
    std::weak_ptr<IdleManager *> weak = m_self;
    // At least a second: a clock a little ahead of the desktop's must not make a busy loop.
    m_checkTimer = m_timeProvider->scheduledTimer(std::max(seconds, 1.0), false, [weak](TimerProtocol &) {
        if (auto self = weak.lock())
            (*self)->readIdleTime();
    });
}

void IdleManager::readIdleTime()
{
    // The answer already awaited will run the check and decide what follows, so a second question
    // would add nothing.
    if (m_readPending || !m_isMonitoring)
        return;
    m_readPending = true;
    std::weak_ptr<IdleManager *> weak = m_self;
    m_eventMonitor->requestIdleTime([weak](std::optional<double> idleSeconds) {
        if (auto self = weak.lock())
            (*self)->idleTimeRead(idleSeconds);
    });
}

void IdleManager::idleTimeRead(std::optional<double> idleSeconds)
{
    m_readPending = false;
    // The answer may arrive after monitoring was stopped; it then must neither report nor plan
    // another check.
    if (!m_isMonitoring || !m_readsIdleTime)
        return;
    const double now = m_timeProvider->currentTime();
    // Not told now: the user counts as active.
    const double lastInput = idleSeconds ? now - std::max(*idleSeconds, 0.0) : now;
    // At 1000 s, an idle time of 290 s puts the last input at 710 s. If handleActivity() already
    // noted 730 s, that later time stays, so the timestamp never moves back. A negative idle time
    // counts as zero, and during a pause the timestamp is left alone.
    if (!m_isIdleDetectionPaused)
        m_lastActivityTime = std::max(m_lastActivityTime, lastInput);
    check();
    // Stopped meanwhile, or the desktop turned out to have no idle time: nothing more to check.
    if (!m_isMonitoring || !m_eventMonitor->canObserveInput())
        return;
    if (m_isCurrentlyIdle) {
        // Idle: polling sees the return.
        if (m_checkTimer) {
            m_checkTimer->invalidate();
            m_checkTimer.reset();
        }
        m_eventMonitor->setInputPolling(true);
        return;
    }
    // With a time-out of 300 s, a last activity at 730 s and now 1000 s, 270 s have passed and the
    // next read comes in 30 s, the earliest moment the user could be idle.
    const double elapsed = now - m_lastActivityTime;
    // Past the time-out and still not idle (a meeting, a pause): look again a little later.
    scheduleIdleTimeCheck(elapsed >= m_idleTimeout || m_isIdleDetectionPaused ? checkInterval
                                                                              : m_idleTimeout - elapsed);
}

// Sends no report, even if the user was idle. m_readPending stays set while an answer is under
// way; idleTimeRead() clears it and then ignores the answer.
void IdleManager::stopMonitoring()
{
    m_eventMonitor->stopMonitoring();
    if (m_checkTimer) {
        m_checkTimer->invalidate();
        m_checkTimer.reset();
    }
    m_isMonitoring = false;
}

// The change to idle is seen at the first tick after the time-out, so it can come up to one
// checkInterval late.
void IdleManager::startPeriodicCheck()
{
    if (m_checkTimer)
        m_checkTimer->invalidate();
    std::weak_ptr<IdleManager *> weak = m_self;
    m_checkTimer = m_timeProvider->scheduledTimer(checkInterval, true, [weak](TimerProtocol &) {
        if (auto self = weak.lock())
            (*self)->check();
    });
}

void IdleManager::handleActivity(EventType type)
{
    switch (type) {
    case EventType::systemSleep:
    case EventType::screenLock:
        logweave::uiLogger().info(
            QStringLiteral("IdleManager: System sleep/screen lock detected - pausing idle detection"));
        // Pausing changes neither the idle state nor the timer: checks go on, and check() returns
        // early until wake or unlock.
        m_isIdleDetectionPaused = true;
        return;
    case EventType::systemWake:
    case EventType::screenUnlock:
        logweave::uiLogger().info(QStringLiteral(
            "IdleManager: System wake/screen unlock detected - resuming idle detection and resetting timer"));
        m_isIdleDetectionPaused = false;
        // Time spent asleep or locked must not count as idle time, so measuring starts again from
        // now.
        m_lastActivityTime = m_timeProvider->currentTime();
        break;
    case EventType::mouseKeyboard:
    case EventType::mediaActivity:
        // Input does not end a pause and is dropped meanwhile; only wake or unlock resumes.
        if (m_isIdleDetectionPaused)
            return;
        m_lastActivityTime = m_timeProvider->currentTime();
        break;
    }
    if (m_isCurrentlyIdle) {
        m_isCurrentlyIdle = false;
        // The switch back from polling to a planned read comes before the report. An owner that
        // stops monitoring in its callback then cancels this timer too, instead of having one
        // planned after the stop.
        if (m_readsIdleTime && m_isMonitoring) {
            m_eventMonitor->setInputPolling(false);
            scheduleIdleTimeCheck(m_idleTimeout);
        }
        report(false);
    }
}

void IdleManager::check()
{
    if (!m_eventMonitor->canObserveInput()) {
        // The desktop turned out to have no idle time (logged once by its source).
        if (m_checkTimer) {
            m_checkTimer->invalidate();
            m_checkTimer.reset();
        }
        return;
    }
    // The routine checks stay out of the log: an idle application writes nothing every 5 s.
    // What is logged is the paused state once per pause and the check that finds the user idle.
    if (m_isIdleDetectionPaused) {
        if (!m_pauseLogged) {
            m_pauseLogged = true;
            logweave::uiLogger().debug(
                QStringLiteral("IdleManager: Idle detection is paused - skipping check"));
        }
        return;
    }
    m_pauseLogged = false;
    const double elapsed = m_timeProvider->currentTime() - m_lastActivityTime;
    // Reaching the time-out exactly is enough. The test of m_isCurrentlyIdle below keeps later
    // checks from reporting the same idle period again.
    const bool shouldBeIdle = elapsed >= m_idleTimeout;
    if (!shouldBeIdle || m_isCurrentlyIdle)
        return;
    logweave::uiLogger().debug(QStringLiteral("IdleManager: Time since last activity: ") +
                               updatelog::number(elapsed) + QStringLiteral("s, should be idle: ") +
                               updatelog::boolText(shouldBeIdle));

    // Asked only once the time-out has passed, so ordinary checks do not look for meetings.
    // m_lastActivityTime is not touched, so the user turns idle at the first check after the
    // meeting ends, without waiting for another time-out.
    if (m_eventMonitor->eventTypes().contains(EventType::mediaActivity)) {
        std::optional<MeetingApplicationType> inMeeting;
        if (isMeetingRunning(MeetingApplicationType::teams))
            inMeeting = MeetingApplicationType::teams;
        else if (isMeetingRunning(MeetingApplicationType::zoom))
            inMeeting = MeetingApplicationType::zoom;
        if (inMeeting) {
            logweave::uiLogger().info(QStringLiteral("Idle, but ") +
                                      meetingApplicationDescription(*inMeeting) +
                                      QStringLiteral(" meeting is running - skipping idle transition"));
            return;
        }
    }

    // Set before the report, so that an owner asking isCurrentlyIdle() in its callback gets the
    // new state.
    m_isCurrentlyIdle = true;
    logweave::uiLogger().info(QStringLiteral("IdleManager: Transitioning to idle state"));
    report(true);
}

bool IdleManager::isMeetingRunning(MeetingApplicationType app)
{
    if (!m_meetingDetector)
        return false;
    // The count serves the log line only; the decision is the detector's return value.
    int count = 0;
    const bool running = m_meetingDetector->isMeetingRunning(app, &count);
    logweave::uiLogger().info(QStringLiteral(" ") + meetingApplicationDescription(app) +
                              QStringLiteral(" app is on meeting: ") + updatelog::boolText(running) +
                              QStringLiteral(" (UDP ports: ") + QString::number(count) + QStringLiteral(")"));
    return running;
}

void IdleManager::report(bool idle)
{
    // A copy: the callback may replace itself.
    OnIdleStateChanged callback = m_onIdleStateChanged;
    if (callback)
        callback(idle);
}
