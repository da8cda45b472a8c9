#pragma once

#include "platform/daemonlink/delegates/DelegateSlot.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/vpnapi/XQVPNConfig.h"
#include "platform/vpnapi/XQVPNConnectionError.h"

#include <QString>

#include <optional>

// Tunnel state reports. The first ten are required.
// Callbacks arrive one at a time on the link's thread. Optional callbacks do nothing by
// default; a delegate that implements one also answers true from respondsTo() for it.
class ZQVPNConnectionStatusUpdatesDelegate
{
public:
    // In protocol order; the wire names the callbacks as callbackName() gives them.
    enum class Callback : int {
        onConnectedToVPN = 0,
        onConnectingToVPN = 1,
        onDisconnectedFromVPN = 2,
        onReConnectingToVPN = 3,
        onErrorConnectingToVPN = 4,
        onConnectionTimeUpdated = 5,
        onRegionNameAvailable = 6,
        connectionToVPNInterrupted = 7,
        onTrustedWiredNetworkStatusUpdated = 8,
        onAlwaysOnStatusChanged = 9,
        onVPNModuleLoaded = 10,
        willConnectToVPN = 11,
        onReEstablishRequested = 12,
        onSDPReconnectRequested = 13,
        onConnectToAnotherLocationPrepared = 14,
        onVPNAutoStartRequested = 15,
        onExtendedConnectParametersRequested = 16,
        onConnectedToVPNFlagChanged = 17,
        requestFlushRoutingTable = 18,
    };
    static constexpr int callbackCount = 19;

    virtual ~ZQVPNConnectionStatusUpdatesDelegate() = default;

    virtual void onConnectedToVPN() = 0;
    virtual void onConnectingToVPN(bool intentional) = 0;
    virtual void onDisconnectedFromVPN(bool intentional, bool triggeredByUser) = 0;
    virtual void onReConnectingToVPN() = 0;
    virtual void onErrorConnectingToVPN(const XQVPNConnectionError &error) = 0;
    virtual void onConnectionTimeUpdated(double time) = 0;
    virtual void onRegionNameAvailable(const QString &regionName) = 0;
    virtual void connectionToVPNInterrupted(const std::optional<ZQError> &error) = 0;
    virtual void onTrustedWiredNetworkStatusUpdated() = 0;
    virtual void onAlwaysOnStatusChanged(bool status) = 0;

    // Optional.
    virtual void onVPNModuleLoaded() {}
    virtual void willConnectToVPN(const XQVPNConfig &config) { Q_UNUSED(config); }
    virtual void onReEstablishRequested() {}
    virtual void onSDPReconnectRequested() {}
    virtual void onConnectToAnotherLocationPrepared(const XQVPNConfig &config) { Q_UNUSED(config); }
    virtual void onVPNAutoStartRequested() {}
    virtual void onExtendedConnectParametersRequested() {}
    virtual void onConnectedToVPNFlagChanged() {}
    virtual void requestFlushRoutingTable() {}

    static bool isRequired(Callback callback);
    // Whether this delegate implements the callback; the link skips those it does not.
    virtual bool respondsTo(Callback callback) const { return isRequired(callback); }
    static QString callbackName(Callback callback);
    static std::optional<Callback> callbackFromName(const QString &name);
};

using ZQVPNConnectionStatusUpdatesDelegateSlot = DelegateSlot<ZQVPNConnectionStatusUpdatesDelegate>;
