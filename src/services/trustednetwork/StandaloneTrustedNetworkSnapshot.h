#pragma once

#include <QString>

// The six daemon flags behind the trusted-network policy status.
struct StandaloneTrustedNetworkSnapshot
{
    bool isConnected = false;
    bool isSwgPausedByPolicy = false;
    bool hasPolicy = false;
    bool legacyTwnActive = false;
    bool alwaysOnEnabled = false;
    bool isSecurityEngineEnabled = false;

    // The organisation's policy applies: it exists and neither the legacy trusted wired
    // network nor Always-On overrides it.
    bool isPolicyActive() const { return hasPolicy && !legacyTwnActive && !alwaysOnEnabled; }
    bool isPausedUnderPolicy() const { return isConnected && isSwgPausedByPolicy && isPolicyActive(); }

    // "Snapshot(isConnected: true, isSwgPausedByPolicy: false, ...)"
    QString description() const;

    friend bool operator==(const StandaloneTrustedNetworkSnapshot &,
                           const StandaloneTrustedNetworkSnapshot &) = default;
};

// Where the controller reads the current flags.
class StandaloneTrustedNetworkSnapshotProviding
{
public:
    virtual ~StandaloneTrustedNetworkSnapshotProviding() = default;
    virtual StandaloneTrustedNetworkSnapshot currentSnapshot() const = 0;
};

// Reads the six flags from the daemon link at every call.
class DaemonSnapshotProvider : public StandaloneTrustedNetworkSnapshotProviding
{
public:
    StandaloneTrustedNetworkSnapshot currentSnapshot() const override;
};
