/*
 * Converts a policy from minutes to seconds and decides whether its time can be used.
 */
#include "services/idlesignoutservice/IdleSignoutConfig.h"

#include <cmath>
#include <limits>

IdleSignoutConfig IdleSignoutConfig::fromMinutes(bool enabled, qint64 idleTimeoutMinutes)
{
    qint64 seconds = 0;
    // On overflow the sign picks the end of the range, which hasUsableTimeout() rejects; 15
    // minutes gives 900.
    if (qMulOverflow(idleTimeoutMinutes, qint64(60), &seconds))
        seconds =
            idleTimeoutMinutes < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return IdleSignoutConfig(enabled, double(seconds));
}

bool IdleSignoutConfig::hasUsableTimeout() const
{
    return std::isfinite(idleTimeout) && idleTimeout > 0 && idleTimeout <= maximumIdleTimeout;
}
