#pragma once

#include "platform/daemonlink/delegates/DelegateSlot.h"
#include "platform/daemonlink/types/DPCResult.h"
#include "platform/daemonlink/types/ZQError.h"
#include <QDateTime>

#include <QString>

#include <optional>

// Sign-in, sign-out, posture and session callbacks. The first eight are required.
// Callbacks arrive one at a time on the link's thread. Optional callbacks do nothing by
// default; a delegate that implements one also answers true from respondsTo() for it.
class ZQLoginDelegate
{
public:
    // In protocol order; the wire names the callbacks as callbackName() gives them.
    enum class Callback : int {
        onExtendedAuthSucceed = 0,
        onLoginError = 1,
        onAccountExpired = 2,
        onLogoutFinished = 3,
        onDPCResultChanged = 4,
        onSWGConfigValidationStarted = 5,
        onSwgConfigVerificationFailed = 6,
        onSWGStatusChanged = 7,
        onExtendedAuthFailed = 8,
        onDeviceRegisterStart = 9,
        onLoginSuccess = 10,
        onSDPLoginStarted = 11,
        onSDPLoginSuccess = 12,
        onSDPLoginError = 13,
        onSDPDropped = 14,
        onSDPClosed = 15,
        onDaemonStateChanged = 16,
        onRefreshTokenExpirationReceived = 17,
        onSessionExpiryNotice = 18,
        onSessionTimeout = 19,
        onSSOReLoginRequired = 20,
        onSessionRenewed = 21,
        onSessionRenewalFailed = 22,
    };
    static constexpr int callbackCount = 23;

    virtual ~ZQLoginDelegate() = default;

    virtual void onExtendedAuthSucceed() = 0;
    virtual void onLoginError(const ZQError &error) = 0;
    virtual void onAccountExpired() = 0;
    virtual void onLogoutFinished() = 0;
    virtual void onDPCResultChanged(const DPCResult &result) = 0;
    virtual void onSWGConfigValidationStarted() = 0;
    virtual void onSwgConfigVerificationFailed() = 0;
    virtual void onSWGStatusChanged() = 0;

    // Optional.
    virtual void onExtendedAuthFailed(const ZQError &error) { Q_UNUSED(error); }
    virtual void onDeviceRegisterStart() {}
    virtual void onLoginSuccess() {}
    virtual void onSDPLoginStarted() {}
    virtual void onSDPLoginSuccess() {}
    virtual void onSDPLoginError(const ZQError &error) { Q_UNUSED(error); }
    virtual void onSDPDropped() {}
    virtual void onSDPClosed() {}
    virtual void onDaemonStateChanged() {}
    virtual void onRefreshTokenExpirationReceived(const std::optional<QDateTime> &date) { Q_UNUSED(date); }
    virtual void onSessionExpiryNotice(double thresholdLeadSeconds, const QDateTime &sessionEnd)
    {
        Q_UNUSED(thresholdLeadSeconds);
        Q_UNUSED(sessionEnd);
    }
    virtual void onSessionTimeout(int reason) { Q_UNUSED(reason); }
    virtual void onSSOReLoginRequired() {}
    virtual void onSessionRenewed() {}
    virtual void onSessionRenewalFailed() {}

    static bool isRequired(Callback callback);
    // Whether this delegate implements the callback; the link skips those it does not.
    virtual bool respondsTo(Callback callback) const { return isRequired(callback); }
    static QString callbackName(Callback callback);
    static std::optional<Callback> callbackFromName(const QString &name);
};

using ZQLoginDelegateSlot = DelegateSlot<ZQLoginDelegate>;
