/*
 * Turns a policy's minutes into seconds, refusing values whose product would overflow.
 */
#include "services/servicelayer/IdleSignoutServiceProtocol.h"

#include <limits>

std::optional<IdleSignoutConfig> IdleSignoutConfig::fromMinutes(bool isEnabled, qint64 idleTimeoutMinutes)
{
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 60;
    // Checked before multiplying, because signed overflow is undefined behaviour; 15 minutes
    // passes and gives 900.0 seconds.
    if (idleTimeoutMinutes > limit || idleTimeoutMinutes < -limit)
        return std::nullopt;
    return IdleSignoutConfig{isEnabled, double(idleTimeoutMinutes * 60)};
}
