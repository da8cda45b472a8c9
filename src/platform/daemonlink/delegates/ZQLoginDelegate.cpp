/*
 * Names the sign-in, posture and session callbacks for the wire, resolves names back to the enum,
 * and tells required callbacks from optional ones. List and enum share one order, on which both
 * conversions rest.
 */
#include "platform/daemonlink/delegates/ZQLoginDelegate.h"

#include <QStringList>

namespace {

const QStringList &loginCallbacks()
{
    // A name inserted in the middle shifts all later ones, so the enum values must move with it.
    static const QStringList list{
        QStringLiteral("onExtendedAuthSucceed"),
        QStringLiteral("onLoginError"),
        QStringLiteral("onAccountExpired"),
        QStringLiteral("onLogoutFinished"),
        QStringLiteral("onDPCResultChanged"),
        QStringLiteral("onSWGConfigValidationStarted"),
        QStringLiteral("onSwgConfigVerificationFailed"),
        QStringLiteral("onSWGStatusChanged"),
        QStringLiteral("onExtendedAuthFailed"),
        QStringLiteral("onDeviceRegisterStart"),
        QStringLiteral("onLoginSuccess"),
        QStringLiteral("onSDPLoginStarted"),
        QStringLiteral("onSDPLoginSuccess"),
        QStringLiteral("onSDPLoginError"),
        QStringLiteral("onSDPDropped"),
        QStringLiteral("onSDPClosed"),
        QStringLiteral("onDaemonStateChanged"),
        QStringLiteral("onRefreshTokenExpirationReceived"),
        QStringLiteral("onSessionExpiryNotice"),
        QStringLiteral("onSessionTimeout"),
        QStringLiteral("onSSOReLoginRequired"),
        QStringLiteral("onSessionRenewed"),
        QStringLiteral("onSessionRenewalFailed"),
    };
    return list;
}

} // namespace

bool ZQLoginDelegate::isRequired(Callback callback)
{
    const int index = static_cast<int>(callback);
    // onSWGStatusChanged at 7 is the last required one; onExtendedAuthFailed at 8 is optional, so
    // the default respondsTo() answers false for it.
    return index >= 0 && index < 8;
}

QString ZQLoginDelegate::callbackName(Callback callback)
{
    return loginCallbacks().value(static_cast<int>(callback));
}

std::optional<ZQLoginDelegate::Callback> ZQLoginDelegate::callbackFromName(const QString &name)
{
    // Case counts: "onSwgConfigVerificationFailed" is found at 6, while the same name spelled with
    // "SWG" gives -1.
    const qsizetype index = loginCallbacks().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return static_cast<Callback>(index);
}
