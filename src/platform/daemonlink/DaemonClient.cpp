/*
 * Keeps a local-socket link to a daemon alive: it connects, checks the peer, sends hello, waits
 * for a snapshot, then mirrors state, matches replies to requests and hands events to a sink.
 * Connection state belongs to one link thread, while requests may come from other threads, which
 * enter them in a table under a mutex and write the frame themselves. Timers and other threads
 * reach the link thread by posting to it. A lost connection fails the pending requests and
 * schedules another attempt, until stop() ends the cycle.
 */
#include "platform/daemonlink/DaemonClient.h"

#include "platform/daemonlink/DaemonConnectionNotifications.h"
#include "platform/daemonlink/FrameWriter.h"
#include "platform/daemonlink/MirrorObservers.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/daemonlink/wire/FrameDecoder.h"
#include "platform/daemonlink/wire/Message.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/LocalSocketPath.h"
#include "platform/utilities/NotificationCenter.h"

#include <QLocalSocket>
#include <QSocketNotifier>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace daemonlink {

namespace {

// One unanswered request. The deadline is a point on the scheduler's clock, not a duration, and it
// is kept here so that takePending can find the matching entry in the deadlines map.
struct Pending
{
    ReplyHandler handler;
    std::chrono::milliseconds deadline{0};
};

} // namespace

// Shared ownership lets timer callbacks and posted work hold this object weakly and do nothing
// once it is gone.
struct DaemonClient::Core : std::enable_shared_from_this<DaemonClient::Core>
{
    // A connection moves from Idle through Connecting and AwaitingSnapshot to Connected, and a
    // drop returns it to Idle. Stopped is final: connectNow and scheduleReconnect both refuse to
    // go on from it.
    enum class Phase { Idle, Connecting, AwaitingSnapshot, Connected, Stopped };

    explicit Core(DaemonClientOptions opts)
        : options(std::move(opts)),
          scheduler(options.scheduler ? options.scheduler : std::make_shared<TimerScheduler>())
    {
        decoder.setDeferredKeys(options.deferredStateKeys);
    }

    DaemonClientOptions options;
    std::shared_ptr<LinkScheduler> scheduler;
    QThread ownThread;
    QThread *thread = &ownThread; // the socket's
    StateMirror mirror;
    FrameWriter writer;

    // Posting to the link thread.
    std::mutex postMutex;
    // Lives on the link thread, so work invoked on it runs there. The destructor clears it under
    // postMutex, after which post() refuses work.
    QObject *context = nullptr;

    std::atomic<bool> started{false};
    std::atomic<bool> stopped{false};
    // Follows phase for the benefit of other threads: set when the snapshot has been mirrored,
    // cleared by closeSocket.
    std::atomic<bool> connected{false};

    std::mutex sinkMutex;
    EventSink *sink = nullptr;

    // Requests waiting for an answer and their time limits; any thread.
    mutable std::mutex pendingMutex;
    std::map<qint64, Pending> pending;
    // Sorted by deadline, so begin() is the next request to expire. It is a multimap because two
    // requests may share the same deadline.
    std::multimap<std::chrono::milliseconds, qint64> deadlines;
    qint64 nextId = 1;
    qint64 firstIdOfConnection = 0; // ids sent on the current connection start here
    bool sweepArmed = false;        // a sweep is scheduled at sweepAt
    std::chrono::milliseconds sweepAt{0};

    // Link thread only.
    Phase phase = Phase::Idle;
    QLocalSocket *socket = nullptr;
    QSocketNotifier *writeNotifier = nullptr;
    wire::FrameDecoder decoder;
    bool everConnected = false;
    bool helloIsReconnect = false;
    // Quick retries used since the last snapshot; it stops growing at options.quickRetries.
    int attempt = 0;
    // True from the first scheduled reconnect until a snapshot arrives, which then announces the
    // recovery.
    bool inEpisode = false;
    // Keeps the failure notice to one per episode while the slow retries go on.
    bool failedPosted = false;
    // The fault last written at error level: the same one again (every retry) goes to debug, until
    // the path or the outcome changes.
    QString loggedFault;
    LinkScheduler::TaskId reconnectTask = 0;
    LinkScheduler::TaskId sweepTask = 0;
    LinkScheduler::TaskId silenceTask = 0; // while the snapshot is awaited
    LinkScheduler::TaskId frameTask = 0;   // while a started frame is awaited whole
    bool framePending = false;             // the decoder holds part of a frame on its clock
    std::vector<std::function<void()>> connectedCallbacks;

    bool post(std::function<void()> fn)
    {
        // The lock is held while queuing, so the destructor cannot take context away between the
        // test and the call. The queued connection means fn does not run inside this call, even on
        // the link thread. A false result tells the caller that fn was not accepted.
        std::lock_guard lock(postMutex);
        if (!context)
            return false;
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
        return true;
    }

    // Runs fn on the link thread, holding the core only weakly.
    void postWeak(void (Core::*fn)())
    {
        std::weak_ptr<Core> weak = weak_from_this();
        post([weak, fn]() {
            if (auto core = weak.lock())
                ((*core).*fn)();
        });
    }

    bool onLinkThread() const { return QThread::currentThread() == thread; }

    void tellObservers(MirrorChange::Kind kind, QStringList keys = {})
    {
        if (options.mirrorObservers)
            options.mirrorObservers->notify(MirrorChange{kind, options.agentType, mirror, std::move(keys)});
    }

    QString label() const { return QStringLiteral("DaemonLink[") + options.name + QStringLiteral("]: "); }

    void notify(QLatin1String name, const QVariantMap &userInfo = {})
    {
        if (!options.postNotifications)
            return;
        NotificationCenter *center =
            options.notificationCenter ? options.notificationCenter : &NotificationCenter::defaultCenter();
        center->post(QString(name), userInfo);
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
        // Other requests may have the same deadline, so the entry with this id is looked up in the
        // range; erasing by key would remove their time limits too.
        auto [first, last] = deadlines.equal_range(taken.deadline);
        for (auto it = first; it != last; ++it) {
            if (it->second == id) {
                deadlines.erase(it);
                break;
            }
        }
        return taken;
    }

    // Completes a request once; later calls for the same id do nothing. Any thread.
    void finish(qint64 id, const RequestOutcome &outcome)
    {
        // The entry leaves the table under the lock, but its handler runs after the lock is
        // released. A handler may send another request, which locks the same non-recursive mutex.
        std::optional<Pending> entry = takePending(id);
        if (entry && entry->handler)
            entry->handler(outcome);
    }

    void failAllPending(int code, const QString &message)
    {
        // The whole table is swapped out first, so the handlers run without the lock and a request
        // made by one of them does not disturb this loop.
        std::map<qint64, Pending> taken;
        {
            std::lock_guard lock(pendingMutex);
            taken.swap(pending);
            deadlines.clear();
            sweepArmed = false;
        }
        if (sweepTask) {
            scheduler->cancel(sweepTask);
            sweepTask = 0;
        }
        for (auto &[id, entry] : taken) {
            if (entry.handler)
                entry.handler(RequestOutcome::failure(code, message));
        }
    }

    // Link thread: schedules the sweep for the earliest time limit.
    void armSweep()
    {
        std::chrono::milliseconds at;
        {
            std::lock_guard lock(pendingMutex);
            // With nothing to wait for, the flag goes down, so the next request sees that it must
            // ask for a sweep.
            if (deadlines.empty()) {
                sweepArmed = false;
                return;
            }
            at = deadlines.begin()->first;
            sweepArmed = true;
            sweepAt = at;
        }
        if (sweepTask)
            scheduler->cancel(sweepTask);
        std::weak_ptr<Core> weak = weak_from_this();
        // With the clock at 5000 ms, a deadline of 5200 gives 200 ms. One of 4900 has already
        // passed and gives 0 rather than a negative delay.
        const auto delay = std::max(std::chrono::milliseconds::zero(), at - scheduler->now());
        // The scheduler's callback only posts, so the sweep itself runs on the link thread
        // whichever thread the callback comes on.
        sweepTask = scheduler->schedule(delay, [weak]() {
            if (auto core = weak.lock())
                core->postWeak(&Core::sweep);
        });
    }

    // Link thread: fails the requests whose time limit passed.
    void sweep()
    {
        sweepTask = 0;
        const auto now = scheduler->now();
        // Ids are collected first because finish() takes the same mutex and erases from the map
        // being walked. If another thread finished one of them in the meantime, finish() finds
        // nothing and does nothing.
        std::vector<qint64> expired;
        {
            std::lock_guard lock(pendingMutex);
            sweepArmed = false;
            for (auto it = deadlines.begin(); it != deadlines.end() && it->first <= now; ++it)
                expired.push_back(it->second);
        }
        for (const qint64 id : expired)
            finish(id, RequestOutcome::failure(wire::TimedOut, QStringLiteral("no answer in time")));
        armSweep();
    }

    // ---- writing ------------------------------------------------------------------------------

    void onWriteResult(FrameWriter::Result result)
    {
        // Called on the sending thread, so it only posts: the notifier and the connection belong
        // to the link thread. Closed needs nothing here because sendRequest has already failed
        // that request.
        if (result == FrameWriter::Result::Queued)
            postWeak(&Core::enableWriteNotifier);
        else if (result == FrameWriter::Result::Broken)
            postWeak(&Core::dropAfterWriteFailure);
    }

    void enableWriteNotifier()
    {
        // The backlog is tested again because it may have been flushed, or the connection
        // replaced, between the write and this posted call.
        if (writeNotifier && writer.hasBacklog())
            writeNotifier->setEnabled(true);
    }

    void flushBacklog()
    {
        const FrameWriter::Result result = writer.flush();
        if (result == FrameWriter::Result::Broken) {
            dropAfterWriteFailure();
            return;
        }
        // A write on another thread may queue data just after this flush. It posts
        // enableWriteNotifier, which runs after this and turns the notifier on again.
        if (writeNotifier && result != FrameWriter::Result::Queued)
            writeNotifier->setEnabled(false);
    }

    void dropAfterWriteFailure() { dropConnection(QStringLiteral("writing to the daemon failed"), true); }

    // ---- connection -------------------------------------------------------------------------

    void connectNow()
    {
        // Cleared first so that a failure of this attempt can schedule the next one. An existing
        // socket means an attempt or a connection is already there, and a second one must not
        // replace it.
        reconnectTask = 0;
        if (phase == Phase::Stopped || socket)
            return;
        phase = Phase::Connecting;
        decoder.reset();
        auto *s = new QLocalSocket(context);
        socket = s;
        // The handlers compare the socket they were made for with the current one, so a late
        // signal from a replaced socket cannot affect its successor.
        QObject::connect(s, &QLocalSocket::connected, context, [this, s]() {
            if (s == socket)
                onSocketConnected();
        });
        QObject::connect(s, &QLocalSocket::readyRead, context, [this, s]() {
            if (s == socket)
                onReadyRead();
        });
        QObject::connect(
            s, &QLocalSocket::errorOccurred, context, [this, s](QLocalSocket::LocalSocketError error) {
                const int code = errno; // of the failed call, when socket() failed
                if (s != socket)
                    return;
                // A path that is too long fails the same way on each retry, so it is logged as a
                // fault. Other socket errors, such as nobody listening, are what a daemon that is
                // away looks like and are not.
                const QString tooLong = oqutilities::LocalSocketPath::tooLongReason(options.socketPath);
                if (error == QLocalSocket::UnsupportedSocketOperationError)
                    onNoSocket(code);
                else if (!tooLong.isEmpty())
                    dropConnection(QStringLiteral("cannot connect: ") + tooLong, true);
                else
                    dropConnection(QStringLiteral("socket error: ") + s->errorString(), false);
            });
        QObject::connect(s, &QLocalSocket::disconnected, context, [this, s]() {
            if (s == socket)
                dropConnection(QStringLiteral("daemon closed the connection"), false);
        });
        // Comes after the signals are connected, because QLocalSocket may report success or
        // failure before this call returns.
        s->connectToServer(options.socketPath);
    }

    // No socket could be made at all (out of descriptors, typically): a fault of this process,
    // not a daemon that is away. Retrying goes on; the owner is told.
    void onNoSocket(int code)
    {
        // Without an error code a fixed text is used, as strerror(0) would read like a success.
        const QString reason = QStringLiteral("no socket could be opened (%1)")
                                   .arg(code ? QString::fromLocal8Bit(std::strerror(code))
                                             : QStringLiteral("the system refused it"));
        // The drop comes first, so a retry is already scheduled when the owner hears of the
        // problem.
        dropConnection(reason, true);
        if (options.onSocketUnavailable)
            options.onSocketUnavailable(reason);
    }

    void onSocketConnected()
    {
        // Reaching the daemon counts as a change of outcome, so the next fault is written at error
        // level even if its text is the same as before.
        loggedFault.clear();
        codesign::PeerCredentials peer;
        const qintptr descriptor = socket->socketDescriptor();
        // The peer is checked before the writer is opened, so a refused process is sent nothing,
        // not even the hello.
        const QString problem = options.peerValidator.check(descriptor, &peer);
        if (!problem.isEmpty()) {
            dropConnection(QStringLiteral("daemon peer refused: ") + problem, true);
            return;
        }
        logweave::uiLogger().debug(
            label() + QStringLiteral("connected to daemon pid %1, sending hello").arg(peer.pid),
            {logweave::Tag::XPC});
        phase = Phase::AwaitingSnapshot;
        armSilenceLimit();
        {
            std::lock_guard lock(pendingMutex);
            // Ids go on counting across connections instead of starting again at 1, so this
            // boundary separates requests of the new connection from those of earlier ones.
            firstIdOfConnection = nextId;
        }
        writer.open(int(descriptor));
        writeNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Write, context);
        // A socket that can take data would activate the notifier over and over, so it is on only
        // while a backlog waits.
        writeNotifier->setEnabled(false);
        QObject::connect(writeNotifier, &QSocketNotifier::activated, context, [this]() { flushBacklog(); });
        // The hello claims a reconnect if the owner said so at start, or if this object has
        // received a snapshot before.
        const FrameWriter::Result result = writer.write(
            wire::encodeFrame(wire::makeHello(options.agentType, helloIsReconnect || everConnected,
                                              wire::kProtocolVersion, options.connectionTimeUpdates)));
        if (result == FrameWriter::Result::Queued)
            writeNotifier->setEnabled(true);
        else if (result != FrameWriter::Result::Written)
            dropAfterWriteFailure();
    }

    // A daemon that accepted the connection but says nothing (hung, or never accepting from its
    // backlog) is dropped like a lost one once it stayed silent for the limit.
    void armSilenceLimit()
    {
        // Arming again replaces the running limit, which is how onReadyRead extends it while bytes
        // arrive. A limit of zero or less switches the check off.
        cancelSilenceLimit();
        if (options.snapshotSilenceLimit <= std::chrono::milliseconds::zero())
            return;
        silenceTask = scheduleLimit(options.snapshotSilenceLimit, &Core::silenceTask, &Core::onDaemonSilent);
    }

    // Runs onDue on the link's thread after delay, unless the task held in `slot` was cancelled or
    // replaced by then; the task's id.
    LinkScheduler::TaskId scheduleLimit(std::chrono::milliseconds delay, LinkScheduler::TaskId Core::*slot,
                                        void (Core::*onDue)())
    {
        // The closure exists before schedule() has returned the id, so it reads the id through the
        // shared `task`. If task 7 has come due and its post is queued when the slot changes to 8,
        // the queued call finds 8 where it expects 7 and does nothing.
        std::weak_ptr<Core> weak = weak_from_this();
        auto task = std::make_shared<LinkScheduler::TaskId>(0);
        *task = scheduler->schedule(delay, [weak, task, slot, onDue]() {
            if (auto core = weak.lock()) {
                core->post([weak, id = *task, slot, onDue]() {
                    if (auto self = weak.lock(); self && (*self).*slot == id)
                        ((*self).*onDue)();
                });
            }
        });
        return *task;
    }

    void cancelSilenceLimit()
    {
        // Zeroing the slot matters as much as the cancel: a call that is already queued no longer
        // finds its id there.
        if (silenceTask)
            scheduler->cancel(std::exchange(silenceTask, 0));
    }

    void onDaemonSilent()
    {
        silenceTask = 0;
        if (phase != Phase::AwaitingSnapshot)
            return;
        // Sent ahead of the drop, so it precedes the retry notice that scheduleReconnect may send.
        notify(daemonConnectionNotAnswering);
        dropConnection(QStringLiteral("the daemon accepted the connection but sent nothing for %1 ms")
                           .arg(options.snapshotSilenceLimit.count()),
                       true);
    }

    void onReadyRead()
    {
        // Handling a message can drop the connection, which clears the socket and resets the
        // decoder. Comparing with the socket seen at the start ends the loop in that case.
        QLocalSocket *current = socket;
        // Incoming bytes show that the daemon is alive, so a large snapshot that arrives slowly
        // does not count as silence. Its total time is bounded by the frame limit instead.
        if (phase == Phase::AwaitingSnapshot && current->bytesAvailable() > 0)
            armSilenceLimit();
        decoder.append(current->readAll());
        bool completedAny = false;
        while (socket == current) {
            QJsonObject object;
            wire::DeferredValues deferred;
            const auto status = decoder.next(&object, &deferred);
            if (status == wire::FrameDecoder::Status::NeedMore) {
                watchPartialFrame(completedAny);
                return;
            }
            if (status == wire::FrameDecoder::Status::Error) {
                // A nonzero length means that the frame was refused for its size, which gets a
                // notification of its own besides the drop.
                if (const qint64 length = decoder.oversizedFrameLength())
                    notify(daemonAnswerTooLarge, {{QStringLiteral("bytes"), length}});
                dropConnection(QStringLiteral("broken frame from daemon: ") + decoder.errorString(), true);
                return;
            }
            completedAny = true;
            handleObject(object, deferred);
        }
    }

    // A frame that was started is put on the clock once; bytes that keep it coming do not
    // restart it, a frame after it does.
    void watchPartialFrame(bool completedAny)
    {
        if (decoder.bufferedBytes() == 0) {
            cancelFrameLimit();
            return;
        }
        // Say a frame starts at 0 s and more of it comes at 4 s: the clock still counts from 0. If
        // it completes at 6 s and the same read holds the start of the next frame, completedAny is
        // true and a new clock starts at 6 s.
        if (framePending && !completedAny)
            return;
        cancelFrameLimit();
        framePending = true;
        if (options.frameCompletionLimit <= std::chrono::milliseconds::zero())
            return;
        frameTask = scheduleLimit(options.frameCompletionLimit, &Core::frameTask, &Core::onFrameOverdue);
    }

    void cancelFrameLimit()
    {
        framePending = false;
        if (frameTask)
            scheduler->cancel(std::exchange(frameTask, 0));
    }

    void onFrameOverdue()
    {
        frameTask = 0;
        if (!socket || !framePending)
            return;
        // What already arrived counts: a busy link thread may not have read it yet.
        onReadyRead();
        // The read may have completed the overdue frame and begun another with its own clock.
        // frameTask was zeroed above, so a nonzero value here means such a new clock, and the
        // connection stays.
        if (socket && framePending && !frameTask)
            dropConnection(QStringLiteral("a frame from the daemon was not complete after %1 ms (%2 bytes)")
                               .arg(options.frameCompletionLimit.count())
                               .arg(decoder.bufferedBytes()),
                           true);
    }

    void handleObject(const QJsonObject &object, const wire::DeferredValues &deferred)
    {
        wire::Message message;
        QString error;
        if (!wire::parseMessage(object, &message, &error)) {
            dropConnection(QStringLiteral("malformed message from daemon: ") + error, true);
            return;
        }
        // The snapshot has to come first because it replaces the whole mirror, giving later state
        // messages a base to merge into.
        if (phase == Phase::AwaitingSnapshot && message.kind != wire::MessageKind::Snapshot) {
            dropConnection(QStringLiteral("expected a snapshot, got \"") + message.kindName + u'"', true);
            return;
        }
        switch (message.kind) {
        case wire::MessageKind::Snapshot:
            // The mirror is filled before onSnapshotMirrored reports the link as connected, so the
            // callbacks run there find the new state. A further snapshot on a live connection only
            // replaces the mirror and tells the observers.
            mirror.replace(message.state, deferred);
            decodeLocationsIfNew(message.state, deferred);
            if (phase == Phase::AwaitingSnapshot)
                onSnapshotMirrored();
            tellObservers(MirrorChange::Kind::Snapshot);
            return;
        case wire::MessageKind::State:
            mirror.merge(message.state, deferred);
            decodeLocationsIfNew(message.state, deferred);
            tellObservers(MirrorChange::Kind::State, changedKeys(message.state, deferred));
            return;
        case wire::MessageKind::Reply:
            handleReply(message);
            return;
        case wire::MessageKind::Event:
            handleEvent(message);
            return;
        // Hello and Request are kinds that this side sends, so receiving one is treated as a
        // protocol error and ends the connection.
        case wire::MessageKind::Hello:
        case wire::MessageKind::Request:
        case wire::MessageKind::Unknown:
            break;
        }
        dropConnection(QStringLiteral("unexpected message kind \"") + message.kindName + u'"', true);
    }

    // The fields a state frame carried, large ones left unparsed among them.
    static QStringList changedKeys(const QJsonObject &state, const wire::DeferredValues &deferred)
    {
        QStringList keys = state.keys();
        for (const auto &entry : deferred) {
            if (!keys.contains(entry.first))
                keys << entry.first;
        }
        return keys;
    }

    // Link thread: the readers on other threads get the list decoded.
    void decodeLocationsIfNew(const QJsonObject &state, const wire::DeferredValues &deferred)
    {
        static const QString key = QStringLiteral("networks");
        // The list may arrive parsed or deferred, so both containers are searched; a state message
        // that carries it in neither costs no decoding.
        if (!options.decodeLocationsOnArrival || (!state.contains(key) && !deferred.count(key)))
            return;
        mirror.object<ZQNetworksModel>(key, true);
    }

    void onSnapshotMirrored()
    {
        cancelSilenceLimit();
        phase = Phase::Connected;
        connected = true;
        everConnected = true;
        attempt = 0;
        const bool recovered = inEpisode;
        inEpisode = false;
        failedPosted = false;
        logweave::uiLogger().info(label() + QStringLiteral("daemon link established"), {logweave::Tag::XPC});
        // Sent after the flags are set, so a receiver that asks isConnected() gets true. A first
        // connection that needed no retry sends nothing.
        if (recovered)
            notify(daemonConnectionSucceeded);
        // Taken out of the member so that each callback runs once and is not called again after a
        // later reconnect.
        std::vector<std::function<void()>> callbacks;
        callbacks.swap(connectedCallbacks);
        for (auto &callback : callbacks)
            callback();
    }

    void handleReply(const wire::Message &message)
    {
        // If this connection started at id 42 and the next id is 50, a reply to 45 that is no
        // longer pending is merely late and is ignored. A reply to 41 or 50 was not asked for on
        // this connection, so the connection is dropped.
        bool known = false;
        bool sentOnThisConnection = false;
        {
            std::lock_guard lock(pendingMutex);
            known = pending.count(message.id) > 0;
            sentOnThisConnection = message.id >= firstIdOfConnection && message.id < nextId;
        }
        if (known) {
            finish(message.id, message.ok ? RequestOutcome::success(message.result)
                                          : RequestOutcome::failure(message.errorCode, message.errorMessage));
            return;
        }
        if (sentOnThisConnection) {
            // Answered already, or its time limit passed.
            logweave::uiLogger().debug(label() +
                                           QStringLiteral("late reply to request %1 dropped").arg(message.id),
                                       {logweave::Tag::XPC});
            return;
        }
        dropConnection(QStringLiteral("reply to unknown request %1").arg(message.id), true);
    }

    void handleEvent(const wire::Message &message)
    {
        LinkEvent event{message.delegate, message.callback, message.params, {}};
        const QJsonValue callbackId = message.params.value(QLatin1String("callbackId"));
        // A numeric callbackId means that the daemon expects an answer; for other events
        // `complete` stays empty.
        if (callbackId.isDouble()) {
            std::weak_ptr<Core> weak = weak_from_this();
            // Shared by the copies of `complete`, so of several calls, even on different threads,
            // one alone sends the answer.
            auto done = std::make_shared<std::atomic<bool>>(false);
            const qint64 id = callbackId.toInteger();
            event.complete = [weak, done, id]() {
                if (done->exchange(true))
                    return;
                if (auto core = weak.lock())
                    core->sendRequest(QStringLiteral("completeCallback"),
                                      QJsonObject{{QStringLiteral("callbackId"), id}}, {}, {});
            };
        }
        EventSink *target = nullptr;
        {
            std::lock_guard lock(sinkMutex);
            target = sink;
        }
        // Without a sink, an event that wants an answer is completed at once, so the daemon still
        // gets one.
        if (target)
            target->deliverEvent(event);
        else if (event.complete)
            event.complete();
    }

    void closeSocket(bool immediately)
    {
        cancelSilenceLimit();
        cancelFrameLimit();
        // The writer works on the raw descriptor from other threads, so it is closed before
        // abort() gives the number back to the system, which may hand it to another file.
        writer.close();
        delete std::exchange(writeNotifier, nullptr);
        if (QLocalSocket *s = std::exchange(socket, nullptr)) {
            // Disconnected before abort(), whose signals would otherwise lead back into the
            // handlers.
            QObject::disconnect(s, nullptr, context, nullptr);
            s->abort();
            // A drop may be running inside one of this socket's own signals, where deleting it
            // directly would be fatal, so it is deferred. Shutdown deletes at once because the
            // thread's event loop may end before a deferred delete is handled.
            if (immediately)
                delete s;
            else
                s->deleteLater();
        }
        decoder.reset();
        connected = false;
    }

    // Closes the connection, fails pending requests and (unless stopping) schedules a reconnect.
    void dropConnection(const QString &reason, bool isFault)
    {
        // One loss can be reported along several paths; the first report clears the socket and
        // later ones return here.
        if (!socket && phase != Phase::Connected)
            return;
        const bool wasConnected = phase == Phase::Connected;
        // A new fault is an error. A loss that is no fault is a warning if the link was up.
        // Repeated faults and failed attempts to connect go to debug, so endless retries do not
        // fill the log.
        if (isFault && reason != loggedFault)
            logweave::uiLogger().error(label() + reason, {logweave::Tag::XPC});
        else if (wasConnected && !isFault)
            logweave::uiLogger().warning(label() + reason, {logweave::Tag::XPC});
        else
            logweave::uiLogger().debug(label() + reason, {logweave::Tag::XPC});
        loggedFault = isFault ? reason : QString();

        // Closing comes before the handlers are called, so one that sends its request again sees
        // the link as down and is told NotConnected.
        closeSocket(false);
        if (phase != Phase::Stopped)
            phase = Phase::Idle;
        failAllPending(wire::ConnectionLost, QStringLiteral("connection to the daemon lost"));
        if (wasConnected)
            tellObservers(MirrorChange::Kind::LinkLost);
        if (phase != Phase::Stopped)
            scheduleReconnect();
    }

    void scheduleReconnect()
    {
        // One attempt is scheduled at a time; connectNow clears the id when it runs.
        if (reconnectTask || phase == Phase::Stopped)
            return;
        inEpisode = true;
        std::chrono::milliseconds delay = options.retryMaxDelay;
        if (attempt < options.quickRetries) {
            // An initial delay of 100 ms with a maximum of 1000 ms gives 100, 200, 400, 800 and
            // then 1000. Capping the shift at 20 keeps the factor from overflowing when many quick
            // retries are allowed. Once they are used up, the maximum set above applies.
            delay = std::min<std::chrono::milliseconds>(
                options.retryMaxDelay, options.retryInitialDelay * (1LL << std::min(attempt, 20)));
            ++attempt;
            logweave::uiLogger().warning(
                label() + QStringLiteral("retrying daemon connection (attempt %1) in %2 ms")
                              .arg(attempt)
                              .arg(delay.count()),
                {logweave::Tag::XPC});
            notify(daemonConnectionRetrying);
        } else if (!failedPosted) {
            failedPosted = true;
            logweave::uiLogger().error(
                label() +
                    QStringLiteral("daemon connection failed after %1 attempts; still retrying").arg(attempt),
                {logweave::Tag::XPC});
            notify(daemonConnectionFailed);
        }
        std::weak_ptr<Core> weak = weak_from_this();
        reconnectTask = scheduler->schedule(delay, [weak]() {
            if (auto core = weak.lock())
                core->postWeak(&Core::connectNow);
        });
    }

    void shutdown()
    {
        const bool wasConnected = phase == Phase::Connected;
        // Set before the teardown, so nothing that runs during or after it can open a new
        // connection.
        phase = Phase::Stopped;
        if (reconnectTask) {
            scheduler->cancel(reconnectTask);
            reconnectTask = 0;
        }
        closeSocket(true);
        failAllPending(wire::ConnectionLost, QStringLiteral("daemon link stopped"));
        // Callbacks still waiting for a first snapshot are discarded without being called.
        connectedCallbacks.clear();
        if (wasConnected)
            tellObservers(MirrorChange::Kind::LinkLost);
    }

    // Any thread: registers the request, then writes it straight to the socket.
    void sendRequest(const QString &method, const QJsonObject &params, ReplyHandler handler,
                     std::chrono::milliseconds timeout)
    {
        if (timeout <= std::chrono::milliseconds::zero())
            timeout = options.defaultTimeout;
        if (!connected) {
            // The failure is normally posted, so the handler does not run inside the caller's own
            // call. post() gets a copy, which leaves `fail` usable here when the client has
            // stopped or the post is refused.
            auto fail = [handler = std::move(handler)]() {
                if (handler)
                    handler(
                        RequestOutcome::failure(wire::NotConnected, QStringLiteral("daemon not connected")));
            };
            if (stopped || !post(fail))
                fail();
            return;
        }
        qint64 id = 0;
        bool needSweep = false;
        {
            // The entry must exist before the frame is written, because the link thread can
            // receive the reply before write() returns here.
            std::lock_guard lock(pendingMutex);
            id = nextId++;
            const auto deadline = scheduler->now() + timeout;
            pending.emplace(id, Pending{std::move(handler), deadline});
            deadlines.emplace(deadline, id);
            // With a sweep due at 9000, a deadline of 8000 needs an earlier one, while 9500 does
            // not: the sweep at 9000 arms the next. Updating sweepAt here keeps other senders from
            // asking for the same sweep again.
            needSweep = !sweepArmed || deadline < sweepAt;
            if (needSweep) {
                sweepArmed = true;
                sweepAt = deadline;
            }
        }
        const QByteArray frame = wire::encodeFrame(wire::makeRequest(id, method, params));
        const FrameWriter::Result result =
            frame.isEmpty() ? FrameWriter::Result::Closed : writer.write(frame);
        // The link thread may have failed this id already while dropping the connection. finish()
        // removes the entry, so the handler still runs just once. An empty frame is reported as
        // too large and does not touch the connection.
        if (result == FrameWriter::Result::Closed || result == FrameWriter::Result::Broken) {
            finish(id, frame.isEmpty()
                           ? RequestOutcome::failure(wire::InternalError, QStringLiteral("request too large"))
                           : RequestOutcome::failure(wire::ConnectionLost,
                                                     QStringLiteral("daemon not connected")));
        }
        onWriteResult(result);
        if (needSweep)
            postWeak(&Core::armSweep);
    }
};

DaemonClient::DaemonClient(DaemonClientOptions options) : m_core(std::make_shared<Core>(std::move(options)))
{
    Core &core = *m_core;
    core.context = new QObject;
    // A thread supplied by the owner is used as it is and is neither started here nor stopped by
    // the destructor.
    if (core.options.thread) {
        core.thread = core.options.thread;
        core.context->moveToThread(core.thread);
        return;
    }
    core.ownThread.setObjectName(QStringLiteral("DaemonLink-") + core.options.name);
    core.context->moveToThread(&core.ownThread);
    core.ownThread.start();
}

DaemonClient::~DaemonClient()
{
    // stop() has to come before quit(), since it runs the shutdown through the link thread's event
    // loop.
    stop();
    Core &core = *m_core;
    if (core.thread == &core.ownThread) {
        core.ownThread.quit();
        core.ownThread.wait();
    }
    QObject *context = nullptr;
    {
        // From here on post() finds no context and returns false, so the object can be deleted
        // without new work reaching it.
        std::lock_guard lock(core.postMutex);
        context = std::exchange(core.context, nullptr);
    }
    // The socket and the timers are deleted where they live: on a thread the client does not
    // own, that means on it or once it stopped.
    Q_ASSERT(core.thread == &core.ownThread || core.onLinkThread() || !core.thread->isRunning());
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
    // Only the first call opens the connection. Later calls just add their callback, and their
    // isReconnect value is ignored.
    const bool first = !m_core->started.exchange(true);
    m_core->post([weak, first, isReconnect, onConnected = std::move(onConnected)]() mutable {
        auto core = weak.lock();
        if (!core || core->phase == Core::Phase::Stopped)
            return;
        if (onConnected) {
            // On a live link the callback runs right away on the link thread; otherwise it waits
            // for the next snapshot.
            if (core->phase == Core::Phase::Connected)
                onConnected();
            else
                core->connectedCallbacks.push_back(std::move(onConnected));
        }
        if (!first)
            return;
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
    // A blocking call from the link thread to itself would deadlock, so the shutdown runs
    // directly.
    if (core->onLinkThread()) {
        shutdown();
        return;
    }
    QObject *context = nullptr;
    {
        std::lock_guard lock(core->postMutex);
        context = core->context;
    }
    // Blocking means that the pending handlers have been called with a failure by the time stop()
    // returns. If the thread is not running, nobody would process the call, so the work is done
    // here.
    if (context && core->thread->isRunning())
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
    // A null sink detaches the receiver; handleEvent then completes events by itself.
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
    // The completion gets true only for a successful reply; an error reply, a timeout and a lost
    // connection all give false. A timeout of zero or less means the default one.
    request(
        QStringLiteral("ping"), {},
        [completion = std::move(completion)](const RequestOutcome &outcome) {
            if (completion)
                completion(outcome.ok);
        },
        timeout);
}

void DaemonClient::post(std::function<void()> fn)
{
    m_core->post(std::move(fn));
}

bool DaemonClient::isLinkThread() const
{
    return m_core->onLinkThread();
}

QObject *DaemonClient::linkContext() const
{
    std::lock_guard lock(m_core->postMutex);
    return m_core->context;
}

int DaemonClient::pendingCount() const
{
    // The count may be out of date on return, as other threads can add or finish requests
    // meanwhile.
    std::lock_guard lock(m_core->pendingMutex);
    return static_cast<int>(m_core->pending.size());
}

} // namespace daemonlink
