/*
 * Advances a cyclic frame counter from a repeating timer; the timer's callback captures this, so
 * the destructor has to stop it.
 */
#include "ui/kit/animators/IntervalAnimator.h"

#include <cmath>

IntervalAnimator::IntervalAnimator(Scheduler &scheduler) : m_scheduler(scheduler) {}

IntervalAnimator::~IntervalAnimator()
{
    stop();
}

void IntervalAnimator::start()
{
    stop();
    currentFrame = 0;
    // NaN, infinite and negative intervals become 0; 0.17 becomes 170 ms.
    const double seconds = std::isfinite(timerUpdateInterval) ? std::max(timerUpdateInterval, 0.0) : 0.0;
    animationTimer = m_scheduler.scheduleRepeating(std::chrono::milliseconds(std::llround(seconds * 1000)),
                                                   [this] { onUpdate(); });
}

void IntervalAnimator::onUpdate()
{
    // With 3 frames the delegate hears 1, 2, 0, 1; frame 0 is not reported at the start.
    currentFrame = (currentFrame + 1) % std::max(numberOfFrames, 1);
    if (delegate)
        delegate->frameDidChange(currentFrame);
}

void IntervalAnimator::stop()
{
    if (animationTimer)
        animationTimer->invalidate();
}
