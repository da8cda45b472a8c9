#pragma once

#include "platform/daemonlink/delegates/DelegateSlot.h"
#include "platform/daemonlink/types/ZQError.h"
#include "platform/daemonlink/types/ZQPublicIPInfo.h"

#include <QString>

#include <optional>

// Answers to refreshPublicIpInfo().
// Callbacks arrive one at a time on the link's thread. Optional callbacks do nothing by
// default; a delegate that implements one also answers true from respondsTo() for it.
class ZQPublicIpInfoServiceDelegate
{
public:
    // In protocol order; the wire names the callbacks as callbackName() gives them.
    enum class Callback : int {
        onPublicIpInfoLoaded = 0,
        onPublicIpInfoLoadingError = 1,
    };
    static constexpr int callbackCount = 2;

    virtual ~ZQPublicIpInfoServiceDelegate() = default;

    virtual void onPublicIpInfoLoaded(const ZQPublicIPInfo &publicIpInfo) = 0;
    virtual void onPublicIpInfoLoadingError(const ZQError &error) = 0;

    static bool isRequired(Callback callback);
    // Whether this delegate implements the callback; the link skips those it does not.
    virtual bool respondsTo(Callback callback) const { return isRequired(callback); }
    static QString callbackName(Callback callback);
    static std::optional<Callback> callbackFromName(const QString &name);
};

using ZQPublicIpInfoServiceDelegateSlot = DelegateSlot<ZQPublicIpInfoServiceDelegate>;
