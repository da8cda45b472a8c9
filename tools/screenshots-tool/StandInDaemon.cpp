/*
 * Runs the daemon as a child process and mirrors its state over a control connection. start()
 * launches the program, retries the local socket until it answers, sends a hello and waits for the
 * first snapshot; state() and field() mean something only after that. Incoming bytes reach
 * readFrames() through readyRead, and it sorts frames into the state copy, the event list and the
 * reply list that the waiting methods poll. Those waits run nested event loops, so other work of
 * the main thread can run inside call() or start().
 */
#include "StandInDaemon.h"

#include "platform/daemonlink/wire/Message.h"
#include "platform/daemonlink/wire/Protocol.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

namespace wire = daemonlink::wire;
using namespace std::chrono_literals;

namespace shots {

// The condition is tested before the deadline, so a limit of zero still gives it one chance. It
// can run many times and should be cheap: a condition that blocks stretches the wait past the
// limit.
bool waitFor(const std::function<bool()> &condition, std::chrono::milliseconds limit)
{
    const QDeadlineTimer deadline(limit);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // A short nested loop instead of a sleep: sockets, timers and repaints go on between two
        // tests, which is what makes most conditions come true.
        QEventLoop loop;
        QTimer::singleShot(10ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void settle(std::chrono::milliseconds duration)
{
    // The inner deadline ends the wait and the outer limit is a second longer so that it does not
    // cut in first: for 300 ms the limit is 1300 ms.
    const QDeadlineTimer deadline(duration);
    (void)waitFor([&] { return deadline.hasExpired(); }, duration + 1s);
}

StandInDaemon::StandInDaemon(QString program, QString scenario, QString folder)
    : m_program(std::move(program)), m_scenarioPath(std::move(scenario)), m_folder(std::move(folder))
{
    // Connected once for the object's life: stop() and start() reuse the same socket, so a restart
    // needs no new connection here.
    QObject::connect(&m_socket, &QLocalSocket::readyRead, &m_socket, [this] { readFrames(); });
}

StandInDaemon::~StandInDaemon()
{
    // The control connection goes first, then the process gets five seconds to end by itself
    // before it is killed. The last wait collects it, so that QProcess is not destroyed while its
    // program still runs.
    m_socket.abort();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
}

QString StandInDaemon::socketPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("kestrovad.sock"));
}

QByteArray StandInDaemon::output()
{
    // readAll() empties the process's buffer, so the text is gathered in m_output and each call
    // returns the whole log so far.
    m_output += m_process.readAll();
    return m_output;
}

bool StandInDaemon::start()
{
    if (!QFile::exists(m_program)) {
        m_error = QStringLiteral("the stand-in daemon is not built: ") + m_program;
        return false;
    }
    QFile scenario(m_scenarioPath);
    if (!scenario.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the scenario cannot be read: ") + m_scenarioPath;
        return false;
    }
    // Content that is not a JSON object leaves m_scenario empty and is no error here; the daemon
    // reads the file itself.
    m_scenario = QJsonDocument::fromJson(scenario.readAll()).object();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(m_program, {QStringLiteral("--socket"), socketPath(), QStringLiteral("--scenario"),
                                m_scenarioPath, QStringLiteral("--control")});
    if (!m_process.waitForStarted(5000)) {
        m_error = QStringLiteral("the stand-in daemon did not start: ") + m_process.errorString();
        return false;
    }
    // The process can be up before its socket exists, so each round tries to connect for 100 ms
    // and aborts to reset the socket for the next. A process that has ended also stops the wait,
    // which is why the socket's state is checked again below.
    const bool listening = waitFor(
        [this] {
            if (m_process.state() != QProcess::Running)
                return true;
            m_socket.connectToServer(socketPath());
            if (m_socket.waitForConnected(100))
                return true;
            m_socket.abort();
            return false;
        },
        10s);
    if (!listening || m_socket.state() != QLocalSocket::ConnectedState) {
        m_error = QStringLiteral("the stand-in daemon does not listen on ") + socketPath();
        return false;
    }
    // The command-line agent type: the tray's own connection is the GUI one.
    m_socket.write(wire::encodeFrame(wire::makeHello(1, false, wire::kProtocolVersion)));
    if (!waitFor([this] { return m_hasSnapshot; }, 10s)) {
        m_error = QStringLiteral("the stand-in daemon sent no snapshot");
        return false;
    }
    return true;
}

void StandInDaemon::stop()
{
    m_socket.abort();
    m_process.kill();
    m_process.waitForFinished(5000);
    // Half a frame from the old connection must not be joined to the first bytes of the next one,
    // and a stale m_hasSnapshot would let start() return before the new snapshot. Events and
    // request ids carry on, so indexes from eventCount() stay valid across a restart.
    m_decoder = daemonlink::wire::FrameDecoder();
    m_state = {};
    m_hasSnapshot = false;
}

void StandInDaemon::readFrames()
{
    m_decoder.append(m_socket.readAll());
    QJsonObject frame;
    // One read can hold several frames or only part of one: whole frames are taken in turn and the
    // rest waits in the decoder for more bytes.
    while (m_decoder.next(&frame) == wire::FrameDecoder::Status::Frame) {
        const QString kind = frame.value(QLatin1String("kind")).toString();
        if (kind == QLatin1String("snapshot")) {
            m_state = frame.value(QLatin1String("state")).toObject();
            m_hasSnapshot = true;
        } else if (kind == QLatin1String("state")) {
            // Only the named fields change: {a:1, b:2} with changes {b:3} becomes {a:1, b:3}. A
            // snapshot replaces the whole copy.
            const QJsonObject changes = frame.value(QLatin1String("changes")).toObject();
            for (auto it = changes.begin(); it != changes.end(); ++it)
                m_state.insert(it.key(), it.value());
        } else if (kind == QLatin1String("event")) {
            m_events.append(frame.value(QLatin1String("callback")).toString());
        } else if (kind == QLatin1String("reply")) {
            m_replies.append(frame);
        }
    }
}

std::optional<QJsonObject> StandInDaemon::call(const QString &method, const QJsonObject &params)
{
    const qint64 id = m_nextId++;
    m_socket.write(wire::encodeFrame(wire::makeRequest(id, method, params)));
    m_socket.flush();
    std::optional<QJsonObject> reply;
    (void)waitFor(
        [&] {
            // Replies are matched by id, since nested event loops can let another call() start
            // before this one ends; a reply to a different request stays in the list.
            for (qsizetype i = 0; i < m_replies.size(); ++i) {
                if (m_replies.at(i).value(QLatin1String("id")).toInteger() == id) {
                    reply = m_replies.takeAt(i);
                    return true;
                }
            }
            // A lost connection ends the wait early, with reply still empty.
            return m_socket.state() != QLocalSocket::ConnectedState;
        },
        10s);
    // Control changes go to the other clients only: this copy takes them itself.
    const bool changesState =
        method == QLatin1String("control.state") || method == QLatin1String("control.event");
    if (reply && reply->value(QLatin1String("ok")).toBool() && changesState) {
        const QJsonObject changes = params.value(QLatin1String("changes")).toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it)
            m_state.insert(it.key(), it.value());
    }
    return reply;
}

// Take eventCount() before the step that causes the event: with 4 events so far, the new one lands
// at index 4 and is found from 4 on, even if it came during the call itself.
bool StandInDaemon::waitForEvent(const QString &callback, qsizetype from, std::chrono::milliseconds limit)
{
    return waitFor([&] { return m_events.indexOf(callback, from) >= 0; }, limit);
}

bool StandInDaemon::waitForField(const QString &name, const QJsonValue &value,
                                 std::chrono::milliseconds limit)
{
    // The JSON type counts too: the number 1 does not equal the string "1". A field that already
    // has the value returns at once.
    return waitFor([&] { return m_state.value(name) == value; }, limit);
}

} // namespace shots
