#include "SimHarness.h"

#include "platform/daemonlink/wire/Message.h"
#include "platform/daemonlink/wire/Protocol.h"

#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtTest>

#include <csignal>

namespace wire = daemonlink::wire;

// A step that fails returns early and leaves m_started false, so callers must check started(). The
// daemon is launched last because it gets the scenario by path.
SimProcess::SimProcess(bool control, const std::function<void(QJsonObject &)> &tweak)
{
    if (!m_dir.isValid()) {
        m_log = m_dir.errorString().toUtf8();
        return;
    }
    QFile source(QStringLiteral(KESTROVAD_SIM_DEFAULT_SCENARIO));
    if (!source.open(QIODevice::ReadOnly))
        return;
    QJsonObject scenario = QJsonDocument::fromJson(source.readAll()).object();
    // Fast connections keep the tests quick.
    QJsonObject connection = scenario.value(QLatin1String("connection")).toObject();
    // Set before the tweak runs, so a tweak can still choose another delay. value() gave a copy,
    // which is why the object is inserted into the scenario again.
    connection.insert(QStringLiteral("connectDelayMs"), 30);
    scenario.insert(QStringLiteral("connection"), connection);
    if (tweak)
        tweak(scenario);
    const QString scenarioPath = m_dir.filePath(QStringLiteral("scenario.json"));
    QFile out(scenarioPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(scenario).toJson()) < 0)
        return;
    // Closing flushes the buffered text to disk before the daemon opens the file.
    out.close();

    m_args =
        QStringList{QStringLiteral("--socket"), socketPath(), QStringLiteral("--scenario"), scenarioPath};
    if (control)
        m_args << QStringLiteral("--control");
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_started = launch();
}

// A started process may not listen yet, so probes connect until one is accepted. The wait also
// ends when the process exits, and the state check after it turns that into false: a daemon that
// dies after 200 ms fails then, not after 10 seconds.
bool SimProcess::launch()
{
    m_process.start(QStringLiteral(KESTROVAD_SIM_BINARY), m_args);
    if (!m_process.waitForStarted(5000))
        return false;
    return QTest::qWaitFor(
               [this] {
                   if (m_process.state() != QProcess::Running)
                       return true;
                   QLocalSocket probe;
                   probe.connectToServer(socketPath());
                   return probe.waitForConnected(50);
               },
               10000) &&
           m_process.state() == QProcess::Running;
}

bool SimProcess::restart()
{
    stop();
    return start();
}

void SimProcess::pause(bool paused)
{
    // processId() is 0 when nothing runs, and kill() with pid 0 would signal the test's own
    // process group.
    const qint64 pid = m_process.processId();
    if (pid > 0)
        ::kill(pid_t(pid), paused ? SIGSTOP : SIGCONT);
}

// kill() sends SIGKILL, which ends a paused daemon too. The second log() collects what was written
// up to the end, before a later start() reuses m_process.
void SimProcess::stop()
{
    log();
    m_process.kill();
    m_process.waitForFinished(5000);
    log();
    m_started = false;
}

bool SimProcess::start()
{
    m_started = launch();
    return m_started;
}

// Asks for a clean exit first and kills after 5 seconds; the last wait lets a killed process
// finish. m_dir is declared before m_process, so the folder is removed after the process object is
// gone.
SimProcess::~SimProcess()
{
    if (m_process.state() == QProcess::Running) {
        pause(false); // a paused daemon takes its SIGTERM only once it runs
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    m_process.waitForFinished(1000);
}

// readAll() empties the process's buffer, so the text is gathered in m_log. The result covers the
// runs before a restart as well.
QByteArray SimProcess::log()
{
    m_log += m_process.readAll();
    return m_log;
}

// Blocks for up to 3 seconds and reports no failure; isConnected() tells the outcome.
RawClient::RawClient(const QString &socketPath)
{
    m_socket.connectToServer(socketPath);
    m_socket.waitForConnected(3000);
}

void RawClient::sendRaw(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.flush();
}

void RawClient::send(const QJsonObject &message)
{
    sendRaw(wire::encodeFrame(message));
}

// Waits at most 10 ms, and only when nothing is buffered, so the loops calling it stay responsive.
// One read can bring several frames, hence the inner loop.
void RawClient::pump()
{
    if (m_socket.bytesAvailable() == 0)
        m_socket.waitForReadyRead(10);
    m_decoder.append(m_socket.readAll());
    QJsonObject frame;
    while (m_decoder.next(&frame) == wire::FrameDecoder::Status::Frame)
        m_frames.append(frame);
}

// The search starts at the first kept frame, so a second hello on the same client returns the old
// snapshot unless clearFrames() came before.
QJsonObject RawClient::hello(int agentType, bool connectionTimeUpdates)
{
    send(wire::makeHello(agentType, false, wire::kProtocolVersion, connectionTimeUpdates));
    QJsonObject snapshot;
    (void)QTest::qWaitFor(
        [&] {
            pump();
            const qsizetype i = find([](const QJsonObject &f) {
                return f.value(QLatin1String("kind")) == QLatin1String("snapshot");
            });
            if (i >= 0)
                snapshot = m_frames.at(i);
            return i >= 0;
        },
        5000);
    return snapshot;
}

// Does not wait. Ids count up from 1 for each client, so several requests can be open at once.
qint64 RawClient::request(const QString &method, const QJsonObject &params)
{
    const qint64 id = m_nextId++;
    send(wire::makeRequest(id, method, params));
    return id;
}

// Replies may be collected in another order than they were asked for: after requests 1 and 2,
// reply(2) leaves the frame for 1 in m_frames, where reply(1) finds it. Returns an empty object on
// time-out.
QJsonObject RawClient::reply(qint64 id, int timeoutMs)
{
    QJsonObject found;
    (void)QTest::qWaitFor(
        [&] {
            pump();
            const qsizetype i = find([id](const QJsonObject &f) {
                return f.value(QLatin1String("kind")) == QLatin1String("reply") &&
                       f.value(QLatin1String("id")).toInteger() == id;
            });
            if (i >= 0)
                found = m_frames.at(i);
            return i >= 0;
        },
        timeoutMs);
    return found;
}

QJsonObject RawClient::call(const QString &method, const QJsonObject &params)
{
    return reply(request(method, params));
}

// A refused or unanswered call gives an empty array, the same as no recorded requests.
QJsonArray RawClient::requests(const QString &method)
{
    return call(QStringLiteral("control.requests"), {{QStringLiteral("method"), method}})
        .value(QLatin1String("result"))
        .toObject()
        .value(QLatin1String("requests"))
        .toArray();
}

// An event received before the call satisfies it at once; call clearFrames() first when only a new
// one counts.
QJsonObject RawClient::waitEvent(const QString &callback, int timeoutMs)
{
    QJsonObject found;
    (void)QTest::qWaitFor(
        [&] {
            pump();
            const qsizetype i = findEvent(callback);
            if (i >= 0)
                found = m_frames.at(i);
            return i >= 0;
        },
        timeoutMs);
    return found;
}

bool RawClient::waitClosed(int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            // Pumping before the state check keeps the frames the daemon sent just before closing.
            pump();
            return m_socket.state() == QLocalSocket::UnconnectedState;
        },
        timeoutMs);
}

// A negative `from` counts as 0. Passing the last index plus one finds the next match.
qsizetype RawClient::find(const std::function<bool(const QJsonObject &)> &match, qsizetype from) const
{
    for (qsizetype i = qMax<qsizetype>(0, from); i < m_frames.size(); ++i) {
        if (match(m_frames.at(i)))
            return i;
    }
    return -1;
}

qsizetype RawClient::findEvent(const QString &callback, qsizetype from) const
{
    return find(
        [&](const QJsonObject &f) {
            return f.value(QLatin1String("kind")) == QLatin1String("event") &&
                   f.value(QLatin1String("callback")) == callback;
        },
        from);
}

// Matches when the field is among the changes, whatever its new value.
qsizetype RawClient::findState(const QString &field, qsizetype from) const
{
    return find(
        [&](const QJsonObject &f) {
            return f.value(QLatin1String("kind")) == QLatin1String("state") &&
                   f.value(QLatin1String("changes")).toObject().contains(field);
        },
        from);
}

QUrl followSignInPage(const QUrl &page, int timeoutMs)
{
    QNetworkAccessManager network;
    QNetworkRequest request(page);
    // The redirect must not be followed: its Location header is the callback URL this function
    // returns. A response without that header gives an empty URL.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = network.get(request);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!finished.wait(timeoutMs))
        return {};
    const QUrl location(QString::fromUtf8(reply->rawHeader("Location")));
    reply->deleteLater();
    return location;
}
