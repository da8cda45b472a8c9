#include "platform/daemonlink/DaemonClient.h"

#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/NotificationCenter.h"

#include <QLocalSocket>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace daemonlink {

namespace {

logweave::Logger &log()
{
    return logweave::uiLogger();
}

struct Pending
{
    ReplyHandler handler;
    std::chrono::milliseconds timeout;
    LinkScheduler::TaskId timer = 0;
    bool written = false;
};

} // namespace

struct DaemonClient::Core : std::enable_shared_from_this<DaemonClient::Core>
{
    enum class Phase { Idle, Connecting, AwaitingSnapshot, Connected, Stopped };

    explicit Core(DaemonClientOptions opts)
        : options(std::move(opts))
    {
    }

    DaemonClientOptions options;
    QThread thread;
    StateMirror mirror;

    // Posting to the link thread.
    std::mutex postMutex;
    QObject *context = nullptr;

    std::atomic<bool> started { false };
    std::atomic<bool> stopped { false };
    std::atomic<bool> connected { false };

    std::mutex sinkMutex;
    EventSink *sink = nullptr;

    mutable std::mutex pendingMutex;
    std::map<qint64, Pending> pending;
    qint64 nextId = 1;

    // Link thread only.
    std::shared_ptr<LinkScheduler> scheduler;
    Phase phase = Phase::Idle;
    QLocalSocket *socket = nullptr;
    wire::FrameDecoder decoder;
    bool everConnected = false;
    bool helloIsReconnect = false;
    int attempt = 0;
    bool inEpisode = false;
    bool failedPosted = false;
    LinkScheduler::TaskId reconnectTask = 0;
    qint64 minWrittenId = 0;
    qint64 maxWrittenId = 0;
    std::vector<std::function<void()>> connectedCallbacks;

    bool post(std::function<void()> fn)
    {
        std::lock_guard lock(postMutex);
        if (!context)
            return false;
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
        return true;
    }

    bool onLinkThread() const { return QThread::currentThread() == &thread; }

    QString label() const { return QStringLiteral("DaemonLink[") + options.name + QStringLiteral("]: "); }

    void notify(QLatin1String name)
    {
        if (!options.postNotifications)
            return;
        NotificationCenter *center = options.notificationCenter ? options.notificationCenter
                                                                : &NotificationCenter::defaultCenter();
        center->post(QString(name));
    }

    // ---- pending requests -------------------------------------------------------------------

    std::optional<Pending> takePending(qint64 id)
    {
        std::lock_guard lock(pendingMutex);
        const auto found = pending.find(id);
        if (found == pending.end())
            return std::nullopt;
        Pending taken = std::move(found->second);
        pending.erase(found);
        return taken;
    }

    void finish(qint64 id, const RequestOutcome &outcome)
    {
        std::optional<Pending> entry = takePending(id);
        if (!entry)
            return;
        if (entry->timer && scheduler)
            scheduler->cancel(entry->timer);
        if (entry->handler)
            entry->handler(outcome);
    }

    void failAllPending(int code, const QString &message)
    {
        std::map<qint64, Pending> taken;
        {
            std::lock_guard lock(pendingMutex);
            taken.swap(pending);
        }
        for (auto &[id, entry] : taken) {
            if (entry.timer && scheduler)
                scheduler->cancel(entry.timer);
            if (entry.handler)
                entry.handler(RequestOutcome::failure(code, message));
        }
    }

    void write(qint64 id, const QByteArray &frame)
    {
        if (phase != Phase::Connected || !socket) {
            finish(id, RequestOutcome::failure(wire::NotConnected, QStringLiteral("daemon not connected")));
            return;
        }
        std::chrono::milliseconds timeout;
        {
            std::lock_guard lock(pendingMutex);
            const auto found = pending.find(id);
            if (found == pending.end())
                return; // already failed by a dropped connection
            found->second.written = true;
            timeout = found->second.timeout;
        }
        socket->write(frame);
        minWrittenId = minWrittenId == 0 ? id : std::min(minWrittenId, id);
        maxWrittenId = std::max(maxWrittenId, id);

        std::weak_ptr<Core> weak = weak_from_this();
        const LinkScheduler::TaskId timer = scheduler->schedule(timeout, [weak, id]() {
            if (auto core = weak.lock()) {
                core->post([weak, id]() {
                    if (auto self = weak.lock())
                        self->finish(id, RequestOutcome::failure(wire::TimedOut, QStringLiteral("no answer in time")));
                });
            }
        });
        std::lock_guard lock(pendingMutex);
        const auto found = pending.find(id);
        if (found != pending.end())
            found->second.timer = timer;
        else
            scheduler->cancel(timer);
    }

    // ---- connection -------------------------------------------------------------------------

    void connectNow()
    {
        reconnectTask = 0;
        if (phase == Phase::Stopped || socket)
            return;
        phase = Phase::Connecting;
        decoder.reset();
        auto *s = new QLocalSocket(context);
        socket = s;
        QObject::connect(s, &QLocalSocket::connected, context, [this, s]() {
            if (s == socket)
                onSocketConnected();
        });
        QObject::connect(s, &QLocalSocket::readyRead, context, [this, s]() {
            if (s == socket)
                onReadyRead();
        });
        QObject::connect(s, &QLocalSocket::errorOccurred, context, [this, s](QLocalSocket::LocalSocketError) {
            if (s == socket)
                dropConnection(QStringLiteral("socket error: ") + s->errorString(), false);
        });
        QObject::connect(s, &QLocalSocket::disconnected, context, [this, s]() {
            if (s == socket)
                dropConnection(QStringLiteral("daemon closed the connection"), false);
        });
        s->connectToServer(options.socketPath);
    }

    void onSocketConnected()
    {
        codesign::PeerCredentials peer;
        const QString problem = options.peerValidator.check(socket->socketDescriptor(), &peer);
        if (!problem.isEmpty()) {
            dropConnection(QStringLiteral("daemon peer refused: ") + problem, true);
            return;
        }
        log().debug(label() + QStringLiteral("connected to daemon pid %1, sending hello").arg(peer.pid),
                    { logweave::Tag::XPC });
        phase = Phase::AwaitingSnapshot;
        minWrittenId = 0;
        maxWrittenId = 0;
        socket->write(wire::encodeFrame(wire::makeHello(options.agentType, helloIsReconnect || everConnected,
                                                        wire::kProtocolVersion)));
    }

    void onReadyRead()
    {
        QLocalSocket *current = socket;
        decoder.append(current->readAll());
        while (socket == current) {
            QJsonObject object;
            const auto status = decoder.next(&object);
            if (status == wire::FrameDecoder::Status::NeedMore)
                return;
            if (status == wire::FrameDecoder::Status::Error) {
                dropConnection(QStringLiteral("broken frame from daemon: ") + decoder.errorString(), true);
                return;
            }
            handleObject(object);
        }
    }

    void handleObject(const QJsonObject &object)
    {
        wire::Message message;
        QString error;
        if (!wire::parseMessage(object, &message, &error)) {
            dropConnection(QStringLiteral("malformed message from daemon: ") + error, true);
            return;
        }
        if (phase == Phase::AwaitingSnapshot && message.kind != wire::MessageKind::Snapshot) {
            dropConnection(QStringLiteral("expected a snapshot, got \"") + message.kindName + u'"', true);
            return;
        }
        switch (message.kind) {
        case wire::MessageKind::Snapshot:
            mirror.replace(message.state);
            if (phase == Phase::AwaitingSnapshot)
                onSnapshotMirrored();
            return;
        case wire::MessageKind::State:
            mirror.merge(message.state);
            return;
        case wire::MessageKind::Reply:
            handleReply(message);
            return;
        case wire::MessageKind::Event:
            handleEvent(message);
            return;
        case wire::MessageKind::Hello:
        case wire::MessageKind::Request:
        case wire::MessageKind::Unknown:
            break;
        }
        dropConnection(QStringLiteral("unexpected message kind \"") + message.kindName + u'"', true);
    }

    void onSnapshotMirrored()
    {
        phase = Phase::Connected;
        connected = true;
        everConnected = true;
        attempt = 0;
        const bool recovered = inEpisode;
        inEpisode = false;
        failedPosted = false;
        log().info(label() + QStringLiteral("daemon link established"), { logweave::Tag::XPC });
        if (recovered)
            notify(daemonConnectionSucceeded);
        std::vector<std::function<void()>> callbacks;
        callbacks.swap(connectedCallbacks);
        for (auto &callback : callbacks)
            callback();
    }

    void handleReply(const wire::Message &message)
    {
        bool known = false;
        {
            std::lock_guard lock(pendingMutex);
            const auto found = pending.find(message.id);
            known = found != pending.end() && found->second.written;
        }
        if (!known) {
            if (message.id >= minWrittenId && message.id <= maxWrittenId && minWrittenId > 0) {
                log().debug(label() + QStringLiteral("late reply to request %1 dropped").arg(message.id),
                            { logweave::Tag::XPC });
                return;
            }
            dropConnection(QStringLiteral("reply to unknown request %1").arg(message.id), true);
            return;
        }
        finish(message.id, message.ok ? RequestOutcome::success(message.result)
                                      : RequestOutcome::failure(message.errorCode, message.errorMessage));
    }

    void handleEvent(const wire::Message &message)
    {
        LinkEvent event { message.delegate, message.callback, message.params, {} };
        const QJsonValue callbackId = message.params.value(QLatin1String("callbackId"));
        if (callbackId.isDouble()) {
            std::weak_ptr<Core> weak = weak_from_this();
            auto done = std::make_shared<std::atomic<bool>>(false);
            const qint64 id = callbackId.toInteger();
            event.complete = [weak, done, id]() {
                if (done->exchange(true))
                    return;
                if (auto core = weak.lock())
                    core->sendRequest(QStringLiteral("completeCallback"),
                                      QJsonObject { { QStringLiteral("callbackId"), id } }, {}, {});
            };
        }
        EventSink *target = nullptr;
        {
            std::lock_guard lock(sinkMutex);
            target = sink;
        }
        if (target)
            target->deliverEvent(event);
        else if (event.complete)
            event.complete();
    }

    // Closes the connection, fails pending requests and (unless stopping) schedules a reconnect.
    void dropConnection(const QString &reason, bool isFault)
    {
        if (!socket && phase != Phase::Connected)
            return;
        const bool wasConnected = phase == Phase::Connected;
        if (isFault)
            log().error(label() + reason, { logweave::Tag::XPC });
        else if (wasConnected)
            log().warning(label() + reason, { logweave::Tag::XPC });
        else
            log().debug(label() + reason, { logweave::Tag::XPC });

        if (QLocalSocket *s = std::exchange(socket, nullptr)) {
            QObject::disconnect(s, nullptr, context, nullptr);
            s->abort();
            s->deleteLater();
        }
        decoder.reset();
        connected = false;
        if (phase != Phase::Stopped)
            phase = Phase::Idle;
        failAllPending(wire::ConnectionLost, QStringLiteral("connection to the daemon lost"));
        if (phase != Phase::Stopped)
            scheduleReconnect();
    }

    void scheduleReconnect()
    {
        if (reconnectTask || phase == Phase::Stopped)
            return;
        inEpisode = true;
        std::chrono::milliseconds delay = options.retryMaxDelay;
        if (attempt < options.quickRetries) {
            delay = std::min<std::chrono::milliseconds>(options.retryMaxDelay,
                                                         options.retryInitialDelay * (1LL << std::min(attempt, 20)));
            ++attempt;
            log().warning(label() + QStringLiteral("retrying daemon connection (attempt %1) in %2 ms")
                              .arg(attempt).arg(delay.count()), { logweave::Tag::XPC });
            notify(daemonConnectionRetrying);
        } else if (!failedPosted) {
            failedPosted = true;
            log().error(label() + QStringLiteral("daemon connection failed after %1 attempts; still retrying")
                            .arg(attempt), { logweave::Tag::XPC });
            notify(daemonConnectionFailed);
        }
        std::weak_ptr<Core> weak = weak_from_this();
        reconnectTask = scheduler->schedule(delay, [weak]() {
            if (auto core = weak.lock()) {
                core->post([weak]() {
                    if (auto self = weak.lock())
                        self->connectNow();
                });
            }
        });
    }

    void shutdown()
    {
        phase = Phase::Stopped;
        if (reconnectTask) {
            scheduler->cancel(reconnectTask);
            reconnectTask = 0;
        }
        if (QLocalSocket *s = std::exchange(socket, nullptr)) {
            QObject::disconnect(s, nullptr, context, nullptr);
            s->abort();
            delete s;
        }
        connected = false;
        failAllPending(wire::ConnectionLost, QStringLiteral("daemon link stopped"));
        connectedCallbacks.clear();
    }

    void sendRequest(const QString &method, const QJsonObject &params, ReplyHandler handler,
                     std::chrono::milliseconds timeout)
    {
        if (timeout <= std::chrono::milliseconds::zero())
            timeout = options.defaultTimeout;
        if (!connected) {
            auto fail = [handler = std::move(handler)]() {
                if (handler)
                    handler(RequestOutcome::failure(wire::NotConnected, QStringLiteral("daemon not connected")));
            };
            if (stopped || !post(fail))
                fail();
            return;
        }
        qint64 id = 0;
        {
            std::lock_guard lock(pendingMutex);
            id = nextId++;
            pending.emplace(id, Pending { std::move(handler), timeout, 0, false });
        }
        QByteArray frame = wire::encodeFrame(wire::makeRequest(id, method, params));
        if (frame.isEmpty()) {
            auto self = shared_from_this();
            auto fail = [self, id]() {
                self->finish(id, RequestOutcome::failure(wire::InternalError, QStringLiteral("request too large")));
            };
            if (!post(fail))
                fail();
            return;
        }
        if (onLinkThread()) {
            write(id, frame);
            return;
        }
        std::weak_ptr<Core> weak = weak_from_this();
        const bool posted = post([weak, id, frame = std::move(frame)]() {
            if (auto core = weak.lock())
                core->write(id, frame);
        });
        if (!posted)
            finish(id, RequestOutcome::failure(wire::NotConnected, QStringLiteral("daemon link stopped")));
    }
};

DaemonClient::DaemonClient(DaemonClientOptions options)
    : m_core(std::make_shared<Core>(std::move(options)))
{
    Core &core = *m_core;
    core.thread.setObjectName(QStringLiteral("DaemonLink-") + core.options.name);
    core.context = new QObject;
    core.context->moveToThread(&core.thread);
    core.scheduler = core.options.scheduler;
    core.thread.start();
}

DaemonClient::~DaemonClient()
{
    stop();
    m_core->thread.quit();
    m_core->thread.wait();
    QObject *context = nullptr;
    {
        std::lock_guard lock(m_core->postMutex);
        context = std::exchange(m_core->context, nullptr);
    }
    delete context;
    m_core->scheduler.reset();
}

const DaemonClientOptions &DaemonClient::options() const
{
    return m_core->options;
}

void DaemonClient::start(std::function<void()> onConnected, bool isReconnect)
{
    std::weak_ptr<Core> weak = m_core;
    const bool first = !m_core->started.exchange(true);
    m_core->post([weak, first, isReconnect, onConnected = std::move(onConnected)]() mutable {
        auto core = weak.lock();
        if (!core || core->phase == Core::Phase::Stopped)
            return;
        if (onConnected) {
            if (core->phase == Core::Phase::Connected)
                onConnected();
            else
                core->connectedCallbacks.push_back(std::move(onConnected));
        }
        if (!first)
            return;
        if (!core->scheduler)
            core->scheduler = std::make_shared<TimerScheduler>();
        core->helloIsReconnect = isReconnect;
        core->connectNow();
    });
}

void DaemonClient::stop()
{
    if (m_core->stopped.exchange(true))
        return;
    auto core = m_core;
    auto shutdown = [core]() { core->shutdown(); };
    if (core->onLinkThread()) {
        shutdown();
        return;
    }
    QObject *context = nullptr;
    {
        std::lock_guard lock(core->postMutex);
        context = core->context;
    }
    if (context && core->thread.isRunning())
        QMetaObject::invokeMethod(context, shutdown, Qt::BlockingQueuedConnection);
    else
        shutdown();
}

bool DaemonClient::isStarted() const
{
    return m_core->started;
}

bool DaemonClient::isConnected() const
{
    return m_core->connected;
}

StateMirror &DaemonClient::mirror()
{
    return m_core->mirror;
}

const StateMirror &DaemonClient::mirror() const
{
    return m_core->mirror;
}

void DaemonClient::setEventSink(EventSink *sink)
{
    std::lock_guard lock(m_core->sinkMutex);
    m_core->sink = sink;
}

void DaemonClient::request(const QString &method, const QJsonObject &params, ReplyHandler handler,
                           std::chrono::milliseconds timeout)
{
    m_core->sendRequest(method, params, std::move(handler), timeout);
}

void DaemonClient::ping(std::function<void(bool)> completion, std::chrono::milliseconds timeout)
{
    request(QStringLiteral("ping"), {}, [completion = std::move(completion)](const RequestOutcome &outcome) {
        if (completion)
            completion(outcome.ok);
    }, timeout);
}

void DaemonClient::post(std::function<void()> fn)
{
    m_core->post(std::move(fn));
}

bool DaemonClient::isLinkThread() const
{
    return m_core->onLinkThread();
}

int DaemonClient::pendingCount() const
{
    std::lock_guard lock(m_core->pendingMutex);
    return static_cast<int>(m_core->pending.size());
}

} // namespace daemonlink
