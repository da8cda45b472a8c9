#pragma once

#include "platform/codesign/PeerValidator.h"
#include "platform/daemonlink/LinkScheduler.h"
#include "platform/daemonlink/wire/DeferredMembers.h"
#include "platform/daemonlink/wire/Protocol.h"

#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class NotificationCenter;
class QThread;

namespace daemonlink {

class MirrorObservers;

struct DaemonClientOptions
{
    QString socketPath = wire::daemonSocketPath();
    int agentType = 0; // 0 GUI client, 1 command-line client
    // Asks the daemon for its per-second onConnectionTimeUpdated event (said in the hello).
    bool connectionTimeUpdates = true;
    // Who may be the daemon: root or this user by default.
    codesign::PeerValidator peerValidator = codesign::PeerValidator::daemonPeer();
    // Null: real timers on the link thread.
    std::shared_ptr<LinkScheduler> scheduler;
    // Where the connection notifications go; null posts nothing. Unset: the default centre.
    NotificationCenter *notificationCenter = nullptr;
    bool postNotifications = true;

    std::chrono::milliseconds defaultTimeout{30000};
    std::chrono::milliseconds retryInitialDelay{500};
    // A daemon that starts again is found within this time.
    std::chrono::milliseconds retryMaxDelay{1000};
    // Attempts announced as "retrying" before "failed" is posted; later attempts keep the
    // longest interval.
    int quickRetries = 5;
    // While the snapshot is awaited: a daemon that sends nothing for this long is dropped as a
    // fault (and daemonConnectionNotAnswering posted); zero waits for ever.
    std::chrono::milliseconds snapshotSilenceLimit{0};
    // A frame whose length arrived must be whole within this time, counted from its first bytes,
    // or the link is dropped as for a broken frame (a length with no body, a body dribbled in).
    // The largest frame crosses a local socket in well under a second even on a slow, loaded
    // machine: the daemon writes a frame once it is encoded. Zero: no limit.
    std::chrono::milliseconds frameCompletionLimit{10000};
    // Called on the link thread with the reason when no socket can be made for a connection
    // (the process ran out of descriptors); the client keeps retrying. May be empty.
    std::function<void(const QString &reason)> onSocketUnavailable;
    QString name = QStringLiteral("link"); // in log lines
    // Told of every mirror change and of a lost connection; may be null.
    std::shared_ptr<MirrorObservers> mirrorObservers;
    // State fields whose large values are parsed only when somebody reads them
    // (wire::kEveryMember: all of them).
    QSet<QString> deferredStateKeys{QStringLiteral("networks")};
    // Decode a new location list on the link thread as soon as it arrives, so
    // that a reader on another thread finds it ready; off: decoded on first read.
    bool decodeLocationsOnArrival = true;
    // A running thread to hold the socket, shared with other clients; the client is then
    // destroyed on it or after it stopped. Null: the client's own thread.
    QThread *thread = nullptr;
};

} // namespace daemonlink
