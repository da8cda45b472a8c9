/*
 * What callers need to drive idle sign-out: hand in policy changes, start or stop monitoring, and
 * ask whether it is enabled.
 */
#pragma once

#include "services/idlesignoutservice/IdleSignoutConfig.h"

class IdleSignoutServiceProtocol
{
public:
    virtual ~IdleSignoutServiceProtocol() = default;

    virtual bool isEnabled() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void handleConfigurationChange(const IdleSignoutConfig &config) = 0;
};
