#pragma once

#include "platform/daemonlink/delegates/DelegateSlot.h"
#include <functional>

#include <QString>

#include <optional>

// Web-gateway and security-engine events for the UI. All required.
// Callbacks arrive one at a time on the link's thread. Optional callbacks do nothing by
// default; a delegate that implements one also answers true from respondsTo() for it.
class RemoteUIForSWGProtocol
{
public:
    // In protocol order; the wire names the callbacks as callbackName() gives them.
    enum class Callback : int {
        onSecurityEngineStateChanged = 0,
        onSiaCertificateStatusChanged = 1,
        onMalwareBlocked = 2,
        onContinuousScanning = 3,
        requestedProxyStateChange = 4,
        onSecurityEngineUIEvent = 5,
    };
    static constexpr int callbackCount = 6;

    virtual ~RemoteUIForSWGProtocol() = default;

    virtual void onSecurityEngineStateChanged() = 0;
    virtual void onSiaCertificateStatusChanged() = 0;
    virtual void onMalwareBlocked(const QString &name, const QString &inFile) = 0;
    virtual void onContinuousScanning(const QString &file) = 0;
    virtual void requestedProxyStateChange(qint64 state, std::function<void()> completion) = 0;
    virtual void onSecurityEngineUIEvent(const QString &data) = 0;

    static bool isRequired(Callback callback);
    // Whether this delegate implements the callback; the link skips those it does not.
    virtual bool respondsTo(Callback callback) const { return isRequired(callback); }
    static QString callbackName(Callback callback);
    static std::optional<Callback> callbackFromName(const QString &name);
};

using RemoteUIForSWGProtocolSlot = DelegateSlot<RemoteUIForSWGProtocol>;
