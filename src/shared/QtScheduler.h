#pragma once

#include "shared/Scheduler.h"

#include <QThread>

// Scheduler over QTimer. Callbacks run on the thread of the given target object
// (the application's thread when none is given). May be called from any thread.
class QtScheduler : public Scheduler
{
public:
    explicit QtScheduler(QObject *threadTarget = nullptr);
    ~QtScheduler() override;

    Handle scheduleAfter(std::chrono::milliseconds delay, Callback callback,
                         QObject *context = nullptr) override;
    Handle scheduleRepeating(std::chrono::milliseconds interval, Callback callback,
                             QObject *context = nullptr) override;

private:
    Handle schedule(std::chrono::milliseconds delay, bool repeats, Callback callback, QObject *context);
    QObject *target() const;

    QPointer<QObject> m_threadTarget;
};
