/*
 * Gathers signs of user and system activity and passes each one to a single callback through
 * report(). Session input comes from a timer that asks the idle time source and judges the answer
 * in handleSessionIdleTime(); input to own windows comes from an event filter on the application
 * object; sleep, wake and lock come from signals of the session source. m_generation ties an
 * answer to the polling run that asked for it, so stopping also discards questions still under
 * way.
 */
#include "services/updateservice/EventMonitor.h"

#include "platform/idle/IdleTimeSource.h"
#include "platform/logging/Logger.h"
#include "platform/session/SessionEventSource.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace {

// Own-window input is reported at most this often (seconds): every event passes the filter.
constexpr double applicationInputThrottle = 1.0;

// Of a touch or a pen stroke only the start is listed; its later touch and tablet events fall to
// the default.
bool isInputEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

} // namespace

EventMonitorSources EventMonitorSources::system()
{
    EventMonitorSources sources;
    sources.idleTime = IdleTimeSource::shared();
    sources.session = SessionEventSource::shared();
    sources.timeProvider = std::make_shared<SystemTimeProvider>();
    return sources;
}

EventMonitor::EventMonitor(EventTypes eventTypes, OnActivityDetected onActivityDetected,
                           EventMonitorSources sources)
    : m_eventTypes(std::move(eventTypes)), m_onActivityDetected(std::move(onActivityDetected)),
      m_sources(std::move(sources))
{
    // The clock is used unchecked by polling and by the event filter, so it must never be null.
    // The other two sources may be null: without idleTime there is no polling, without session
    // there are no system events.
    if (!m_sources.timeProvider)
        m_sources.timeProvider = std::make_shared<SystemTimeProvider>();
    logweave::uiLogger().info(QStringLiteral("EventMonitor: Initializing with eventTypes: ") +
                              eventTypesText(m_eventTypes));
}

EventMonitor::~EventMonitor()
{
    stopMonitoring();
}

void EventMonitor::setOnActivityDetected(OnActivityDetected callback)
{
    m_onActivityDetected = std::move(callback);
}

void EventMonitor::startMonitoring()
{
    m_monitoring = true;
    // The filter is installed even when setInputPolling(false) holds the timer back, so input to
    // own windows is still reported then. On a repeated start, m_inputTimer and
    // m_filteredApplication prevent a second timer or filter.
    if (m_eventTypes.contains(EventType::mouseKeyboard) && !m_inputTimer && canObserveInput()) {
        logweave::uiLogger().info(QStringLiteral("EventMonitor: Start input observation"));
        startPolling();
        if (m_sources.watchApplicationInput && QCoreApplication::instance() && !m_filteredApplication) {
            m_filteredApplication = QCoreApplication::instance();
            m_filteredApplication->installEventFilter(this);
        }
    }
    setupSystemObservers();
}

void EventMonitor::startPolling()
{
    if (!m_pollingWanted || m_inputTimer)
        return;
    // The first answer is compared with this moment; an older time left from an earlier run would
    // make the gap too long and pass old input off as new.
    m_lastPollTime = m_sources.timeProvider->currentTime();
    QPointer<EventMonitor> guard(this);
    m_inputTimer = m_sources.timeProvider->scheduledTimer(inputPollInterval, true, [guard](TimerProtocol &) {
        if (guard)
            guard->pollSessionInput();
    });
}

// Switches only the timer. The event filter and the session connections stay, and when monitoring
// is off the wish is just remembered for the next startMonitoring().
void EventMonitor::setInputPolling(bool on)
{
    if (on == m_pollingWanted)
        return;
    m_pollingWanted = on;
    if (!on) {
        // The new generation makes pollSessionInput() drop an answer still under way. That answer
        // will therefore not clear m_pollPending, so it is cleared here; otherwise no later poll
        // would ask again.
        ++m_generation;
        m_pollPending = false;
        if (m_inputTimer) {
            m_inputTimer->invalidate();
            m_inputTimer.reset();
        }
    } else if (m_monitoring && m_eventTypes.contains(EventType::mouseKeyboard) && canObserveInput()) {
        startPolling();
    }
}

// Differs from canObserveInput() when mouseKeyboard was not asked for: this gives false, as there
// is no idle time to offer, while canObserveInput() gives true.
bool EventMonitor::canTellIdleTime() const
{
    return m_eventTypes.contains(EventType::mouseKeyboard) && m_sources.idleTime &&
           m_sources.idleTime->canTell();
}

void EventMonitor::requestIdleTime(IdleTimeAnswer answer)
{
    // Without a source the answer is called before this method returns, so callers must be ready
    // for an immediate call.
    if (!m_sources.idleTime) {
        answer(std::nullopt);
        return;
    }
    QPointer<EventMonitor> guard(this);
    // If the monitor is destroyed before the source replies, the answer is never called. Otherwise
    // milliseconds become seconds: 1500 ms is passed on as 1.5.
    m_sources.idleTime->requestSessionIdleTime(
        [guard, answer = std::move(answer)](std::optional<std::chrono::milliseconds> idle) {
            if (!guard)
                return;
            // Warns once per stretch of unknown answers. The flag is shared with
            // handleSessionIdleTime(), and a known idle time from either path arms the warning
            // again.
            if (!idle && !guard->m_unknownIdleTimeLogged && guard->m_sources.idleTime->canTell()) {
                guard->m_unknownIdleTimeLogged = true;
                logweave::uiLogger().warning(
                    QStringLiteral("EventMonitor: session idle time unknown - counting the user as active"));
            } else if (idle) {
                guard->m_unknownIdleTimeLogged = false;
            }
            answer(idle ? std::optional<double>(double(idle->count()) / 1000.0) : std::nullopt);
        });
}

void EventMonitor::stopMonitoring()
{
    logweave::uiLogger().info(QStringLiteral("EventMonitor: Stop observation"));
    m_monitoring = false;
    stopPolling();
    removeSystemObservers();
}

// Goes further than setInputPolling(false): the event filter is removed too. Session connections
// are left to removeSystemObservers().
void EventMonitor::stopPolling()
{
    ++m_generation;
    m_pollPending = false;
    if (m_inputTimer) {
        m_inputTimer->invalidate();
        m_inputTimer.reset();
    }
    if (m_filteredApplication) {
        m_filteredApplication->removeEventFilter(this);
        m_filteredApplication.clear();
    }
}

bool EventMonitor::canObserveInput() const
{
    // When input was not asked for, nothing is missing, so the lack of an idle time source does
    // not count against this monitor.
    if (!m_eventTypes.contains(EventType::mouseKeyboard))
        return true;
    return m_sources.idleTime && m_sources.idleTime->canTell();
}

void EventMonitor::pollSessionInput()
{
    // One question at a time: a slow desktop service is not asked again before it answered.
    if (m_pollPending || !m_sources.idleTime)
        return;
    // Set before the request, because a source that answers at once would clear the flag first and
    // a later assignment would leave it set for good.
    m_pollPending = true;
    QPointer<EventMonitor> guard(this);
    const quint64 generation = m_generation;
    m_sources.idleTime->requestSessionIdleTime(
        [guard, generation](std::optional<std::chrono::milliseconds> idle) {
            if (!guard || guard->m_generation != generation)
                return;
            guard->m_pollPending = false;
            guard->handleSessionIdleTime(idle);
        });
}

void EventMonitor::handleSessionIdleTime(std::optional<std::chrono::milliseconds> idle)
{
    const double now = m_sources.timeProvider->currentTime();
    // The gap runs from one handled answer to the next. With 2.0 s between them, an idle time of
    // 1500 ms is below 2000 and means input, while 2100 ms means none.
    const double sinceLastPoll = now - m_lastPollTime;
    m_lastPollTime = now;

    if (!idle) {
        if (!m_sources.idleTime->canTell()) {
            // Nothing on this desktop tells the idle time (the source logged it): stop asking.
            stopPolling();
            return;
        }
        if (!m_unknownIdleTimeLogged) {
            m_unknownIdleTimeLogged = true;
            logweave::uiLogger().warning(
                QStringLiteral("EventMonitor: session idle time unknown - counting the user as active"));
        }
        report(EventType::mouseKeyboard);
        return;
    }
    m_unknownIdleTimeLogged = false;
    // Without input the idle time grows at least as fast as our clock; anything shorter
    // means input arrived since the last poll.
    if (double(idle->count()) < sinceLastPoll * 1000.0)
        report(EventType::mouseKeyboard);
}

// Installed on the application object, so it sees events for all objects in the application's main
// thread. The base class result is returned, so events travel on to their receivers.
bool EventMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (event && isInputEvent(event->type())) {
        const double now = m_sources.timeProvider->currentTime();
        // The initial -1 lets the first input through at once. After a report at 10.0 s, an event
        // at 10.4 s is swallowed and one at 11.0 s is reported again.
        if (m_lastApplicationInputReport < 0 ||
            now - m_lastApplicationInputReport >= applicationInputThrottle) {
            m_lastApplicationInputReport = now;
            report(EventType::mouseKeyboard);
        }
    }
    return QObject::eventFilter(watched, event);
}

void EventMonitor::setupSystemObservers()
{
    // Observers are installed once however often monitoring is started.
    removeSystemObservers();
    SessionEventSource *session = m_sources.session.get();
    if (!session)
        return;
    // Asking for either one connects both, so a receiver that pauses on sleep also hears the wake
    // that ends the pause. Screen lock and unlock are paired the same way below.
    if (m_eventTypes.contains(EventType::systemSleep) || m_eventTypes.contains(EventType::systemWake)) {
        m_connections << connect(session, &SessionEventSource::systemWillSleep, this, [this] {
            logweave::uiLogger().info(
                QStringLiteral("EventMonitor: System will sleep - notification: PrepareForSleep"));
            report(EventType::systemSleep);
        });
        m_connections << connect(session, &SessionEventSource::systemDidWake, this, [this] {
            logweave::uiLogger().info(
                QStringLiteral("EventMonitor: System did wake - notification: PrepareForSleep"));
            report(EventType::systemWake);
        });
    }
    if (m_eventTypes.contains(EventType::screenLock) || m_eventTypes.contains(EventType::screenUnlock)) {
        m_connections << connect(session, &SessionEventSource::screenLocked, this, [this] {
            logweave::uiLogger().info(QStringLiteral("EventMonitor: Screen locked via logind"));
            report(EventType::screenLock);
        });
        m_connections << connect(session, &SessionEventSource::screenUnlocked, this, [this] {
            logweave::uiLogger().info(QStringLiteral("EventMonitor: Screen unlocked via logind"));
            report(EventType::screenUnlock);
        });
    }
}

void EventMonitor::removeSystemObservers()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

void EventMonitor::report(EventType type)
{
    // Called through a copy, so the callback may replace itself with setOnActivityDetected() while
    // it is running.
    OnActivityDetected callback = m_onActivityDetected;
    if (callback)
        callback(type);
}

#include "moc_EventMonitor.cpp"
