#pragma once

#include "platform/daemonlink/delegates/DelegateSlot.h"
#include "platform/vpnapi/RouteRecord.h"

#include <QString>

#include <optional>

// Reachability and network reports. The first five are required.
// Callbacks arrive one at a time on the link's thread. Optional callbacks do nothing by
// default; a delegate that implements one also answers true from respondsTo() for it.
class XQConnectivityDelegate
{
public:
    // In protocol order; the wire names the callbacks as callbackName() gives them.
    enum class Callback : int {
        onConnectionReachable = 0,
        onConnectionUnReachable = 1,
        onReConnectRequested = 2,
        onInternalIpChanged = 3,
        onVPNLatencyMeasurementResultReceived = 4,
        onUnsecuredNetworkConnected = 5,
        onSecuredNetworkConnected = 6,
        onWiFiSecurityDeactivated = 7,
        onDefaultGatewayChanged = 8,
        onDefaultGatewayAdded = 9,
        onDefaultGatewayDeleted = 10,
    };
    static constexpr int callbackCount = 11;

    virtual ~XQConnectivityDelegate() = default;

    virtual void onConnectionReachable() = 0;
    virtual void onConnectionUnReachable() = 0;
    virtual void onReConnectRequested() = 0;
    virtual void onInternalIpChanged(const std::optional<QString> &address) = 0;
    virtual void onVPNLatencyMeasurementResultReceived(const QString &result, qint64 vpnProtocol) = 0;

    // Optional.
    virtual void onUnsecuredNetworkConnected(bool skipNotification) { Q_UNUSED(skipNotification); }
    virtual void onSecuredNetworkConnected() {}
    virtual void onWiFiSecurityDeactivated() {}
    virtual void onDefaultGatewayChanged(const RouteRecord &route) { Q_UNUSED(route); }
    virtual void onDefaultGatewayAdded(const QString &gateway) { Q_UNUSED(gateway); }
    virtual void onDefaultGatewayDeleted(const QString &gateway) { Q_UNUSED(gateway); }

    static bool isRequired(Callback callback);
    // Whether this delegate implements the callback; the link skips those it does not.
    virtual bool respondsTo(Callback callback) const { return isRequired(callback); }
    static QString callbackName(Callback callback);
    static std::optional<Callback> callbackFromName(const QString &name);
};

using XQConnectivityDelegateSlot = DelegateSlot<XQConnectivityDelegate>;
