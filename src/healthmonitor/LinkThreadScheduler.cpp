/*
 * Forwards timer requests to a QtScheduler built for that one call around the hub's current link
 * context. That temporary is gone when the call returns; the caller keeps just the handle.
 */
#include "healthmonitor/LinkThreadScheduler.h"

#include "platform/daemonlink/DaemonLinkHub.h"
#include "shared/QtScheduler.h"

namespace {

QtScheduler onLink()
{
    // The target is looked up for each timer: the connection is launched after the monitor starts.
    return QtScheduler(daemonlink::DaemonLinkHub::shared().linkContext());
}

} // namespace

Scheduler::Handle LinkThreadScheduler::scheduleAfter(std::chrono::milliseconds delay, Callback callback,
                                                     QObject *context)
{
    return onLink().scheduleAfter(delay, std::move(callback), context);
}

Scheduler::Handle LinkThreadScheduler::scheduleRepeating(std::chrono::milliseconds interval,
                                                         Callback callback, QObject *context)
{
    // The context is looked up once here, not per tick, so this class never retargets a running
    // repeating timer.
    return onLink().scheduleRepeating(interval, std::move(callback), context);
}

LinkThreadScheduler &LinkThreadScheduler::shared()
{
    static LinkThreadScheduler scheduler;
    return scheduler;
}
