#pragma once

#include "shared/Scheduler.h"

#include <memory>

class IntervalAnimatorDelegate
{
public:
    virtual ~IntervalAnimatorDelegate() = default;
    virtual void frameDidChange(int frame) = 0;
};

// A frame ticker: every timerUpdateInterval seconds the frame moves on by one, modulo
// numberOfFrames, and the delegate hears the new frame.
class IntervalAnimator
{
public:
    explicit IntervalAnimator(Scheduler &scheduler = Scheduler::main());
    ~IntervalAnimator();
    IntervalAnimator(const IntervalAnimator &) = delete;
    IntervalAnimator &operator=(const IntervalAnimator &) = delete;

    double timerUpdateInterval = 0.17;                  // seconds
    int numberOfFrames = 3;                             // values below 1 count as 1
    std::shared_ptr<IntervalAnimatorDelegate> delegate; // held strongly
    int currentFrame = 0;
    Scheduler::Handle animationTimer;

    // Rewinds to frame 0 and starts a new repeating timer (a running one is stopped first).
    void start();
    void onUpdate();
    // Invalidates the timer; the handle stays.
    void stop();

private:
    Scheduler &m_scheduler;
};
