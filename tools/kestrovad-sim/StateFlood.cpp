/*
 * Turns one control request into a paced stream of state frames. onFlood() checks the request,
 * stores the plan and the target connections, and starts a clock and a 1 ms timer; sendDue() then
 * compares the elapsed time with the frames already sent and catches up. Pace comes from the
 * clock, not from counting ticks, so late ticks do not slow the flood.
 */
#include "StateFlood.h"

#include "ClientConnection.h"
#include "platform/daemonlink/wire/Message.h"
#include "SimDaemon.h"
#include "SimLog.h"

#include <QJsonArray>

#include <algorithm>

namespace kestrovadsim {

StateFlood::StateFlood(SimDaemon &daemon, QObject *parent) : QObject(parent), m_daemon(daemon)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, &StateFlood::sendDue);
}

void StateFlood::registerHandlers()
{
    m_daemon.addHandler(QStringLiteral("control.flood"), [this](const Request &r) { onFlood(r); });
}

// {"changes": [objects], "count": n, "rate": per second}: n state frames, the changes taken in
// turn; a new flood replaces one still running, a count of 0 stops it.
void StateFlood::onFlood(const Request &request)
{
    const QJsonValue changes = request.params.value(QLatin1String("changes"));
    const QJsonValue count = request.params.value(QLatin1String("count"));
    const QJsonValue rate = request.params.value(QLatin1String("rate"));
    QList<QJsonObject> list;
    for (const QJsonValue &v : changes.toArray()) {
        if (v.isObject())
            list.append(v.toObject());
    }
    // Checked before any member is written, so a malformed request leaves a running flood
    // untouched. The size comparison catches non-object entries skipped above, and toInteger(-1)
    // turns a fractional count such as 2.5 into -1.
    if (list.isEmpty() || list.size() != changes.toArray().size() || !count.isDouble() ||
        count.toInteger(-1) < 0 || !rate.isDouble() || rate.toDouble() <= 0) {
        m_daemon.replyError(request, ErrorCode::MalformedRequest,
                            QStringLiteral("changes must be objects, count >= 0, rate > 0"));
        return;
    }
    m_changes = list;
    m_count = count.toInteger();
    m_rate = rate.toDouble();
    m_sent = 0;
    // Targets are fixed here by serial, not pointer: later connections get no flood frames, and
    // closed ones are skipped at lookup.
    m_targets.clear();
    for (ClientConnection *c : m_daemon.clients()) {
        if (c != request.client)
            m_targets.append(c->serial());
    }
    simLog().info(QStringLiteral("Flood: %1 state frames at %2 a second").arg(m_count).arg(m_rate));
    m_daemon.reply(request);
    m_clock.start();
    if (m_count > 0)
        m_timer.start();
    else
        m_timer.stop();
}

void StateFlood::sendDue()
{
    // The + 1 makes the first frame due at once. At rate 200, 12 ms gives 2.4, cut to 2, so 3
    // frames are due; m_count caps the total.
    const qint64 due = std::min(m_count, qint64(double(m_clock.nsecsElapsed()) * m_rate / 1e9) + 1);
    // Other pending changes must go out first, because takePending() in the loop would discard
    // them.
    if (m_sent < due)
        m_daemon.flushState();
    for (; m_sent < due; ++m_sent) {
        const QJsonObject &changes = m_changes.at(m_sent % m_changes.size());
        m_daemon.state().merge(changes);
        m_daemon.state().takePending(); // sent below, to the targets only
        const QJsonObject frame = daemonlink::wire::makeStateChange(changes);
        for (quint64 serial : std::as_const(m_targets)) {
            ClientConnection *c = m_daemon.client(serial);
            if (c && c->greeted())
                c->send(frame);
        }
    }
    if (m_sent >= m_count) {
        m_timer.stop();
        simLog().info(QStringLiteral("Flood: %1 state frames sent").arg(m_sent));
    }
}

} // namespace kestrovadsim
