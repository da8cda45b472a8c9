#pragma once

#include <QtGlobal>

#include <optional>

// The organisation's idle sign-out policy in seconds.
struct IdleSignoutConfig
{
    bool isEnabled = false;
    double idleTimeout = 0;

    // minutes x 60 seconds; none when the product would not fit a signed 64-bit number.
    static std::optional<IdleSignoutConfig> fromMinutes(bool isEnabled, qint64 idleTimeoutMinutes);

    friend bool operator==(const IdleSignoutConfig &, const IdleSignoutConfig &) = default;
};

// The idle sign-out service as the service layer drives it. Main thread.
class IdleSignoutServiceProtocol
{
public:
    virtual ~IdleSignoutServiceProtocol() = default;

    virtual bool isEnabled() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void handleConfigurationChange(const IdleSignoutConfig &config) = 0;
};
