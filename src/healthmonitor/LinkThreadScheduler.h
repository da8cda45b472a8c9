#pragma once

#include "shared/Scheduler.h"

// Runs callbacks on the thread of the daemon link's primary connection, so that timers of the
// link (the health monitor's pings) do not wake the GUI thread; on the application's thread
// while no connection has been launched yet.
class LinkThreadScheduler : public Scheduler
{
public:
    Handle scheduleAfter(std::chrono::milliseconds delay, Callback callback,
                         QObject *context = nullptr) override;
    Handle scheduleRepeating(std::chrono::milliseconds interval, Callback callback,
                             QObject *context = nullptr) override;

    static LinkThreadScheduler &shared();
};
