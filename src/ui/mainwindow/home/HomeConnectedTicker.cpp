/*
 * Keeps a timer running only while the connection is up and somebody watches the time. Model
 * signals and observer counts are stored in m_state and m_viewers, and follow turns the pair into
 * a start or a reset. The elapsed time flows from the helper's callback to the notification center
 * as formatted text.
 */
#include "ui/mainwindow/home/HomeConnectedTicker.h"

#include "platform/logging/Logger.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/mainwindow/MainWindowActions.h"
#include "states/DaemonModel.h"

#include <QThread>

HomeConnectedTicker::HomeConnectedTicker(DaemonModel &model, MainWindowActions &actions, Scheduler &scheduler,
                                         const Clock &clock, NotificationCenter &center, QObject *parent)
    : QObject(parent), m_model(model), m_actions(actions), m_scheduler(scheduler), m_clock(clock),
      m_center(center)
{
    connect(&m_model, &DaemonModel::connectionStateChanged, this, [this](XQVPNConnectionState state) {
        m_state = state;
        // A new connection restarts the count from its own start.
        reset();
        follow();
    });
    m_state = m_model.connectionState();
    m_center.watchObserverCount(tickTimeUpdated, this, [this](int viewers) {
        // The count may be reported from another thread, so the update is moved to this object's
        // own thread, which alone touches m_viewers and the helper here. On that thread already,
        // it runs at once.
        QMetaObject::invokeMethod(
            this,
            [this, viewers] {
                m_viewers = viewers;
                follow();
            },
            thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::QueuedConnection);
    });
    // Read after the watch is in place, so a viewer that joins in between is not missed.
    m_viewers = m_center.observerCount(tickTimeUpdated);
    follow();
}

HomeConnectedTicker::~HomeConnectedTicker()
{
    reset();
}

// Safe to call repeatedly: going from one viewer to two while connected keeps the running helper
// and its count.
void HomeConnectedTicker::follow()
{
    if (m_state != XQVPNConnectionState::connected || m_viewers <= 0)
        reset();
    else if (!m_helper)
        start();
}

void HomeConnectedTicker::start()
{
    if (m_helper) {
        reset();
        logweave::uiLogger().info(QStringLiteral("Previous connectedTimerHelper reset (if existed)"));
    }
    std::optional<QDateTime> begin = m_actions.vpnConnectedDateTime();
    // An invalid date is treated like a missing one, so the helper gets either a usable start or
    // none.
    if (begin && !begin->isValid()) {
        logweave::uiLogger().warning(
            QStringLiteral("MainSubController: the daemon's connection start is not a date"));
        begin.reset();
    }
    m_helper = std::make_unique<ConnectedTimerHelper>(begin, m_scheduler, m_clock);
    logweave::uiLogger().info(
        QStringLiteral("connectedTimerHelper initialized with start date: ") +
        (begin ? QStringLiteral("Optional(\"%1\")").arg(begin->toString(Qt::ISODateWithMs))
               : QStringLiteral("nil")));
    NotificationCenter *center = &m_center;
    m_helper->onConnectionTimeUpdated = [center](double elapsed) {
        center->post(tickTimeUpdated, {{timeConnectedKey, connectedTimeString(elapsed)}});
    };
    m_helper->startTimer();
    m_helper->updateTime();
    logweave::uiLogger().info(QStringLiteral("Connection timer started"));
}

void HomeConnectedTicker::reset()
{
    if (!m_helper)
        return;
    logweave::uiLogger().info(QStringLiteral("MainSubController: resetConnectedTimer called"));
    // Detached before the stop, so tearing the timer down cannot post another time.
    m_helper->onConnectionTimeUpdated = nullptr;
    m_helper->stopTimer();
    m_helper.reset();
}
