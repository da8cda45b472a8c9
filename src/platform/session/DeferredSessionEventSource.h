#pragma once

#include "platform/session/SessionEventSource.h"

#include <functional>
#include <memory>

// Stands in for the source its factory makes on the next turn of the event loop, and passes its
// events on: connecting to the system bus and asking logind takes several round trips, which then
// overlap the start's own waiting instead of holding up the first window. Until then nothing is
// available and the screen counts as unlocked (as for an absent logind).
class DeferredSessionEventSource : public SessionEventSource
{
    Q_OBJECT

public:
    using Factory = std::function<std::shared_ptr<SessionEventSource>()>;

    explicit DeferredSessionEventSource(Factory factory, QObject *parent = nullptr);

    bool isAvailable() const override;
    bool isScreenLocked() const override;

    // Makes the source now when it is not made yet.
    void resolve();
    // The source made, null before.
    std::shared_ptr<SessionEventSource> source() const { return m_source; }

private:
    Factory m_factory;
    std::shared_ptr<SessionEventSource> m_source;
};
