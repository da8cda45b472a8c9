#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>

namespace daemonlink {

// One "event" frame from the daemon.
struct LinkEvent
{
    QString delegate; // slot name
    QString callback;
    QJsonObject params;
    // Set when the callback carries a completion ("callbackId"): tells the daemon it is done.
    // Safe to call from any thread; only the first call counts.
    std::function<void()> complete;
};

// Receives the events of one client, one at a time, on the link's thread.
class EventSink
{
public:
    virtual ~EventSink() = default;
    virtual void deliverEvent(const LinkEvent &event) = 0;
};

} // namespace daemonlink
