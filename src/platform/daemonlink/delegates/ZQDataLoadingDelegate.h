#pragma once

#include "platform/daemonlink/delegates/DelegateSlot.h"
#include "platform/daemonlink/types/ZQNetworksModel.h"
#include "platform/vpnapi/TLVNConfig.h"

#include <QString>

#include <optional>

// Application data and session reports. All required.
// Callbacks arrive one at a time on the link's thread. Optional callbacks do nothing by
// default; a delegate that implements one also answers true from respondsTo() for it.
class ZQDataLoadingDelegate
{
public:
    // In protocol order; the wire names the callbacks as callbackName() gives them.
    enum class Callback : int {
        onApplicationDataLoaded = 0,
        onApplicationConfigLoaded = 1,
        onSessionTimeout = 2,
        onNetworkPermissionsRevoked = 3,
    };
    static constexpr int callbackCount = 4;

    virtual ~ZQDataLoadingDelegate() = default;

    virtual void onApplicationDataLoaded(const ZQNetworksModel &networks) = 0;
    virtual void onApplicationConfigLoaded(const TLVNConfig &config) = 0;
    virtual void onSessionTimeout(qint64 reason) = 0;
    virtual void onNetworkPermissionsRevoked(const std::optional<QString> &networkName) = 0;

    static bool isRequired(Callback callback);
    // Whether this delegate implements the callback; the link skips those it does not.
    virtual bool respondsTo(Callback callback) const { return isRequired(callback); }
    static QString callbackName(Callback callback);
    static std::optional<Callback> callbackFromName(const QString &name);
};

using ZQDataLoadingDelegateSlot = DelegateSlot<ZQDataLoadingDelegate>;
