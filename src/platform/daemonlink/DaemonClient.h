#pragma once

#include "platform/daemonlink/DaemonClientOptions.h"
#include "platform/daemonlink/LinkEvent.h"
#include "platform/daemonlink/RequestOutcome.h"
#include "platform/daemonlink/StateMirror.h"

#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QObject;
class QThread;

namespace daemonlink {

// One connection to the daemon. The socket lives on the client's own thread (or the one its
// options name), where replies, state changes and events are handled one frame at a time. Every
// method is thread-safe.
//
// - Requests complete exactly once: with the answer, when the connection drops, after the time
//   limit, or at once when the link is down. Completions run on the link's thread.
// - State frames go into the mirror before the next frame is handled; events go to the sink.
// - A lost connection (daemon gone, broken frame, protocol error, refused peer) fails the pending
//   requests and reconnects with back-off, posting retrying / failed / succeeded.
// Do not destroy a client from inside one of its own callbacks.
class DaemonClient
{
public:
    explicit DaemonClient(DaemonClientOptions options = {});
    ~DaemonClient();
    DaemonClient(const DaemonClient &) = delete;
    DaemonClient &operator=(const DaemonClient &) = delete;

    const DaemonClientOptions &options() const;

    // Starts connecting (once); onConnected runs on the link thread after the first snapshot
    // is mirrored, or soon when that already happened.
    void start(std::function<void()> onConnected = {}, bool isReconnect = false);
    // Ends the connection for good; pending requests fail with ConnectionLost.
    void stop();

    bool isStarted() const;
    // True while a connection stands and its snapshot is mirrored.
    bool isConnected() const;

    StateMirror &mirror();
    const StateMirror &mirror() const;

    // Not owned; must outlive the client or be replaced first. Null drops events.
    void setEventSink(EventSink *sink);

    // Sends a request; handler may be empty (fire and forget). timeout 0 = the default.
    void request(const QString &method, const QJsonObject &params, ReplyHandler handler = {},
                 std::chrono::milliseconds timeout = std::chrono::milliseconds::zero());
    // Convenience: completion(true) when the daemon answered the ping.
    void ping(std::function<void(bool)> completion,
              std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // Runs fn on the link thread (after what is already queued there).
    void post(std::function<void()> fn);
    bool isLinkThread() const;
    // An object that lives on the link thread (for timers that belong there); null once stopped
    // and destroyed.
    QObject *linkContext() const;

    // Number of requests waiting for an answer.
    int pendingCount() const;

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

} // namespace daemonlink
