#pragma once

#include "platform/daemonlink/delegates/DelegateSlot.h"

#include <QString>

#include <optional>

// Limited-network reports for the UI.
// Callbacks arrive one at a time on the link's thread. Optional callbacks do nothing by
// default; a delegate that implements one also answers true from respondsTo() for it.
class RemoteUIForNetworkCheckerProtocol
{
public:
    // In protocol order; the wire names the callbacks as callbackName() gives them.
    enum class Callback : int {
        onLimitedNetworkVPNConnected = 0,
        onLimitedNetworkVPNConnectionFailed = 1,
    };
    static constexpr int callbackCount = 2;

    virtual ~RemoteUIForNetworkCheckerProtocol() = default;

    virtual void onLimitedNetworkVPNConnected() = 0;
    virtual void onLimitedNetworkVPNConnectionFailed() = 0;

    static bool isRequired(Callback callback);
    // Whether this delegate implements the callback; the link skips those it does not.
    virtual bool respondsTo(Callback callback) const { return isRequired(callback); }
    static QString callbackName(Callback callback);
    static std::optional<Callback> callbackFromName(const QString &name);
};

using RemoteUIForNetworkCheckerProtocolSlot = DelegateSlot<RemoteUIForNetworkCheckerProtocol>;
