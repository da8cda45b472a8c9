#pragma once

#include <QtGlobal>

// The organisation's sign-out-on-idle policy.
struct IdleSignoutConfig
{
    // Longest idle time accepted from the daemon: 30 days.
    static constexpr double maximumIdleTimeout = 30.0 * 24 * 60 * 60;

    bool isEnabled = false;
    double idleTimeout = 0; // seconds

    IdleSignoutConfig() = default;
    IdleSignoutConfig(bool enabled, double idleTimeoutSeconds)
        : isEnabled(enabled), idleTimeout(idleTimeoutSeconds)
    {
    }
    // Minutes x 60; minutes beyond what the product can hold saturate (and are then refused as
    // out of range), never wrap.
    static IdleSignoutConfig fromMinutes(bool enabled, qint64 idleTimeoutMinutes);

    // A finite time above 0 and at most maximumIdleTimeout.
    bool hasUsableTimeout() const;

    friend bool operator==(const IdleSignoutConfig &, const IdleSignoutConfig &) = default;
};
