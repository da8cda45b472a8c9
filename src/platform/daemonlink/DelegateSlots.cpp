/*
 * Turns events from the daemon into calls on typed delegates. The delegate name of an event
 * selects a group, and that group's method recognises the callback name, reads the JSON parameters
 * and calls whatever delegate sits in the slot. The bool passed back says only whether the name
 * was recognised, not whether anybody was called: an event for an empty slot still counts as
 * known. Delegates are called directly on the thread that delivers the event, so a slow one holds
 * that thread up. Settings and application data can also come from the state mirror set on the
 * slots.
 */
#include "platform/daemonlink/DelegateSlots.h"

#include "platform/daemonlink/StateMirror.h"
#include "platform/logging/Logger.h"
#include "platform/vpnapi/JsonFields.h"

namespace daemonlink {

using namespace jsonfields;

namespace {

// A missing key, or a value that is not an object, becomes an empty QJsonObject, so the delegate
// still gets a T, built by fromJson from no fields. Use optionalObjectParam where absence has a
// meaning of its own.
template <class T> T objectParam(const QJsonObject &params, QStringView key)
{
    return T::fromJson(params.value(key).toObject());
}

// Keeps "not sent" apart from "sent but empty": for the key error, params of {} or {"error": null}
// give nullopt, while {"error": {}} gives a T read from an empty object.
template <class T> std::optional<T> optionalObjectParam(const QJsonObject &params, QStringView key)
{
    const QJsonValue value = params.value(key);
    if (!value.isObject())
        return std::nullopt;
    return T::fromJson(value.toObject());
}

// Runs a callback only when the delegate implements it.
template <class Delegate, class Call>
void call(const std::shared_ptr<Delegate> &delegate, typename Delegate::Callback callback, Call &&invoke)
{
    // The shared pointer is held by the caller's full expression, so the delegate stays alive
    // through the callback even if its slot is cleared meanwhile.
    if (delegate && delegate->respondsTo(callback))
        invoke(*delegate);
}

} // namespace

// An unknown delegate name and an unknown callback within a known group both leave known false and
// end in the same warning. A new group needs a branch here as well as its own method.
void DelegateSlots::deliverEvent(const LinkEvent &event)
{
    bool known = false;
    if (event.delegate == u"login")
        known = deliverLogin(event);
    else if (event.delegate == u"connectivity")
        known = deliverConnectivity(event);
    else if (event.delegate == u"vpnStatusUpdates")
        known = deliverVpnStatus(event);
    else if (event.delegate == u"dataLoading")
        known = deliverDataLoading(event);
    else if (event.delegate == u"settings")
        known = deliverSettings(event);
    else if (event.delegate == u"publicIpInfo")
        known = deliverPublicIpInfo(event);
    else if (event.delegate == u"remoteUI")
        known = deliverRemoteUI(event);
    else if (event.delegate == u"appManagementRecovery")
        known = deliverRecovery(event);
    // An event that carries a completion is completed even though nobody understood it, so whoever
    // waits for it is not left waiting. An event without one is just logged and dropped.
    if (!known) {
        logweave::uiLogger().warning(QStringLiteral("DaemonLink: unknown event ") + event.delegate + u'.' +
                                         event.callback + QStringLiteral(" dropped"),
                                     {logweave::Tag::XPC});
        if (event.complete)
            event.complete();
    }
}

// The name is checked before the slot is looked at, so an unknown callback is reported even when
// no login delegate is installed. The parameters are read inside the lambda, which means no JSON
// is converted for a delegate that does not implement the callback.
bool DelegateSlots::deliverLogin(const LinkEvent &event)
{
    using D = ZQLoginDelegate;
    using C = D::Callback;
    const auto callback = D::callbackFromName(event.callback);
    if (!callback)
        return false;
    const QJsonObject &p = event.params;
    call(login.get(), *callback, [&](D &d) {
        // There is no default branch: a callback added to the enum is accepted by callbackFromName
        // and then does nothing until it gets a case here.
        switch (*callback) {
        case C::onExtendedAuthSucceed:
            d.onExtendedAuthSucceed();
            break;
        case C::onLoginError:
            d.onLoginError(objectParam<ZQError>(p, u"error"));
            break;
        case C::onAccountExpired:
            d.onAccountExpired();
            break;
        case C::onLogoutFinished:
            d.onLogoutFinished();
            break;
        case C::onDPCResultChanged:
            d.onDPCResultChanged(objectParam<DPCResult>(p, u"result"));
            break;
        case C::onSWGConfigValidationStarted:
            d.onSWGConfigValidationStarted();
            break;
        case C::onSwgConfigVerificationFailed:
            d.onSwgConfigVerificationFailed();
            break;
        case C::onSWGStatusChanged:
            d.onSWGStatusChanged();
            break;
        case C::onExtendedAuthFailed:
            d.onExtendedAuthFailed(objectParam<ZQError>(p, u"error"));
            break;
        case C::onDeviceRegisterStart:
            d.onDeviceRegisterStart();
            break;
        case C::onLoginSuccess:
            d.onLoginSuccess();
            break;
        case C::onSDPLoginStarted:
            d.onSDPLoginStarted();
            break;
        case C::onSDPLoginSuccess:
            d.onSDPLoginSuccess();
            break;
        case C::onSDPLoginError:
            d.onSDPLoginError(objectParam<ZQError>(p, u"error"));
            break;
        case C::onSDPDropped:
            d.onSDPDropped();
            break;
        case C::onSDPClosed:
            d.onSDPClosed();
            break;
        case C::onDaemonStateChanged:
            d.onDaemonStateChanged();
            break;
        case C::onRefreshTokenExpirationReceived:
            // The date is optional and is passed on as such, unlike the session end below, which
            // is read as a plain date.
            d.onRefreshTokenExpirationReceived(readOptDate(p, u"date"));
            break;
        case C::onSessionExpiryNotice:
            d.onSessionExpiryNotice(readDouble(p, u"thresholdLeadSeconds"), readDate(p, u"sessionEnd"));
            break;
        case C::onSessionTimeout:
            d.onSessionTimeout(readInt(p, u"reason"));
            break;
        case C::onSSOReLoginRequired:
            d.onSSOReLoginRequired();
            break;
        case C::onSessionRenewed:
            d.onSessionRenewed();
            break;
        case C::onSessionRenewalFailed:
            d.onSessionRenewalFailed();
            break;
        }
    });
    return true;
}

// Works like deliverLogin() on the connectivity slot. The key strings are the contract with the
// daemon: a misspelt one does not fail to compile, it only makes the reader find no value.
bool DelegateSlots::deliverConnectivity(const LinkEvent &event)
{
    using D = XQConnectivityDelegate;
    using C = D::Callback;
    const auto callback = D::callbackFromName(event.callback);
    if (!callback)
        return false;
    const QJsonObject &p = event.params;
    call(connectivity.get(), *callback, [&](D &d) {
        switch (*callback) {
        case C::onConnectionReachable:
            d.onConnectionReachable();
            break;
        case C::onConnectionUnReachable:
            d.onConnectionUnReachable();
            break;
        case C::onReConnectRequested:
            d.onReConnectRequested();
            break;
        case C::onInternalIpChanged:
            // Read as an optional, so the delegate can tell a missing address from a string.
            d.onInternalIpChanged(readOptString(p, u"ip"));
            break;
        case C::onVPNLatencyMeasurementResultReceived:
            d.onVPNLatencyMeasurementResultReceived(readString(p, u"result"), readInt64(p, u"vpnProtocol"));
            break;
        case C::onUnsecuredNetworkConnected:
            d.onUnsecuredNetworkConnected(readBool(p, u"skipNotification"));
            break;
        case C::onSecuredNetworkConnected:
            d.onSecuredNetworkConnected();
            break;
        case C::onWiFiSecurityDeactivated:
            d.onWiFiSecurityDeactivated();
            break;
        case C::onDefaultGatewayChanged:
            d.onDefaultGatewayChanged(objectParam<RouteRecord>(p, u"route"));
            break;
        case C::onDefaultGatewayAdded:
            d.onDefaultGatewayAdded(readString(p, u"gateway"));
            break;
        case C::onDefaultGatewayDeleted:
            d.onDefaultGatewayDeleted(readString(p, u"gateway"));
            break;
        }
    });
    return true;
}

// Most of these callbacks carry no data and only signal a change. The flags of a disconnect are
// read separately, so intentional may be true while triggeredByUser is false.
bool DelegateSlots::deliverVpnStatus(const LinkEvent &event)
{
    using D = ZQVPNConnectionStatusUpdatesDelegate;
    using C = D::Callback;
    const auto callback = D::callbackFromName(event.callback);
    if (!callback)
        return false;
    const QJsonObject &p = event.params;
    call(vpnStatusUpdates.get(), *callback, [&](D &d) {
        switch (*callback) {
        case C::onConnectedToVPN:
            d.onConnectedToVPN();
            break;
        case C::onConnectingToVPN:
            d.onConnectingToVPN(readBool(p, u"intentional"));
            break;
        case C::onDisconnectedFromVPN:
            d.onDisconnectedFromVPN(readBool(p, u"intentional"), readBool(p, u"triggeredByUser"));
            break;
        case C::onReConnectingToVPN:
            d.onReConnectingToVPN();
            break;
        case C::onErrorConnectingToVPN:
            d.onErrorConnectingToVPN(objectParam<XQVPNConnectionError>(p, u"error"));
            break;
        case C::onConnectionTimeUpdated:
            d.onConnectionTimeUpdated(readDouble(p, u"time"));
            break;
        case C::onRegionNameAvailable:
            d.onRegionNameAvailable(readString(p, u"regionName"));
            break;
        case C::connectionToVPNInterrupted:
            // An interruption may come without an error, and the delegate then gets nullopt.
            // onErrorConnectingToVPN above differs: it passes an error object in any case, built
            // from no fields if none was sent.
            d.connectionToVPNInterrupted(optionalObjectParam<ZQError>(p, u"error"));
            break;
        case C::onTrustedWiredNetworkStatusUpdated:
            d.onTrustedWiredNetworkStatusUpdated();
            break;
        case C::onAlwaysOnStatusChanged:
            d.onAlwaysOnStatusChanged(readBool(p, u"status"));
            break;
        case C::onVPNModuleLoaded:
            d.onVPNModuleLoaded();
            break;
        case C::willConnectToVPN:
            d.willConnectToVPN(objectParam<XQVPNConfig>(p, u"config"));
            break;
        case C::onReEstablishRequested:
            d.onReEstablishRequested();
            break;
        case C::onSDPReconnectRequested:
            d.onSDPReconnectRequested();
            break;
        case C::onConnectToAnotherLocationPrepared:
            d.onConnectToAnotherLocationPrepared(objectParam<XQVPNConfig>(p, u"config"));
            break;
        case C::onVPNAutoStartRequested:
            d.onVPNAutoStartRequested();
            break;
        case C::onExtendedConnectParametersRequested:
            d.onExtendedConnectParametersRequested();
            break;
        case C::onConnectedToVPNFlagChanged:
            d.onConnectedToVPNFlagChanged();
            break;
        case C::requestFlushRoutingTable:
            d.requestFlushRoutingTable();
            break;
        }
    });
    return true;
}

// Handles the events about loaded data. onSessionTimeout also exists in the login group; the
// delegate name of the event decides which one is meant, and here the reason is read as 64 bits
// instead of an int.
bool DelegateSlots::deliverDataLoading(const LinkEvent &event)
{
    using D = ZQDataLoadingDelegate;
    using C = D::Callback;
    const auto callback = D::callbackFromName(event.callback);
    if (!callback)
        return false;
    const QJsonObject &p = event.params;
    call(dataLoading.get(), *callback, [&](D &d) {
        switch (*callback) {
        case C::onApplicationDataLoaded: {
            // The list is looked for in three places: in the event itself, then in the mirror, and
            // last an empty model, so the delegate is called in each case. For params of {} with
            // networks mirrored, the delegate gets the mirrored list.
            if (const auto networks = optionalObjectParam<ZQNetworksModel>(p, u"networks")) {
                d.onApplicationDataLoaded(*networks);
                break;
            }
            // Null until setMirror() was called, hence the check before use. State frames are
            // mirrored before the next frame is handled, so a list sent ahead of this event is
            // already there.
            const StateMirror *mirror = m_mirror.load();
            const auto mirrored =
                mirror ? mirror->object<ZQNetworksModel>(QStringLiteral("networks"), true) : nullptr;
            if (mirrored)
                d.onApplicationDataLoaded(*mirrored);
            else
                d.onApplicationDataLoaded(ZQNetworksModel());
            break;
        }
        case C::onApplicationConfigLoaded:
            d.onApplicationConfigLoaded(objectParam<TLVNConfig>(p, u"config"));
            break;
        case C::onSessionTimeout:
            d.onSessionTimeout(readInt64(p, u"reason"));
            break;
        case C::onNetworkPermissionsRevoked:
            d.onNetworkPermissionsRevoked(readOptString(p, u"networkName"));
            break;
        }
    });
    return true;
}

// The order is the reverse of onApplicationDataLoaded: the mirror comes first and the object in
// the event is used only when the mirror has none. There is no switch, so whichever callback name
// this delegate recognises leads to onUpdated.
bool DelegateSlots::deliverSettings(const LinkEvent &event)
{
    using D = ZQSettingsDelegate;
    const auto callback = D::callbackFromName(event.callback);
    if (!callback)
        return false;
    call(settings.get(), *callback, [&](D &d) {
        // The callback gets the very object KestrovaXPC.settings hands out.
        const StateMirror *mirror = m_mirror.load();
        const auto mirrored =
            mirror ? mirror->object<ZQSettings>(QStringLiteral("settings"), false) : nullptr;
        if (mirrored)
            d.onUpdated(*mirrored);
        else
            d.onUpdated(objectParam<ZQSettings>(event.params, u"settings"));
    });
    return true;
}

// Success and failure arrive as two separate callbacks. Both use objectParam, so the delegate gets
// an object even if the daemon sent none.
bool DelegateSlots::deliverPublicIpInfo(const LinkEvent &event)
{
    using D = ZQPublicIpInfoServiceDelegate;
    using C = D::Callback;
    const auto callback = D::callbackFromName(event.callback);
    if (!callback)
        return false;
    const QJsonObject &p = event.params;
    call(publicIpInfo.get(), *callback, [&](D &d) {
        switch (*callback) {
        case C::onPublicIpInfoLoaded:
            d.onPublicIpInfoLoaded(objectParam<ZQPublicIPInfo>(p, u"publicIpInfo"));
            break;
        case C::onPublicIpInfoLoadingError:
            d.onPublicIpInfoLoadingError(objectParam<ZQError>(p, u"error"));
            break;
        }
    });
    return true;
}

// One delegate object implements several small interfaces, each with its own list of callback
// names. The lists are tried in turn and the first that knows the name handles the event, so a
// name present in two of them would reach only the earlier one.
bool DelegateSlots::deliverRemoteUI(const LinkEvent &event)
{
    const QJsonObject &p = event.params;
    // Held for the whole method, because the raw interface pointers taken from it below do not
    // keep the delegate alive.
    const std::shared_ptr<RemoteUIProtocol> delegate = remoteUI.get();

    if (const auto callback = RemoteUIForSWGProtocol::callbackFromName(event.callback)) {
        using C = RemoteUIForSWGProtocol::Callback;
        RemoteUIForSWGProtocol *d = delegate.get();
        // With nobody to answer, the event is completed here. Returning true then keeps
        // deliverEvent() from logging it as unknown and completing it a second time.
        if (!d || !d->respondsTo(*callback)) {
            if (event.complete)
                event.complete();
            return true;
        }
        switch (*callback) {
        case C::onSecurityEngineStateChanged:
            d->onSecurityEngineStateChanged();
            break;
        case C::onSiaCertificateStatusChanged:
            d->onSiaCertificateStatusChanged();
            break;
        case C::onMalwareBlocked:
            d->onMalwareBlocked(readString(p, u"name"), readString(p, u"file"));
            break;
        case C::onContinuousScanning:
            d->onContinuousScanning(readString(p, u"file"));
            break;
        case C::requestedProxyStateChange: {
            // The delegate receives the completion and calls it when the change is done, possibly
            // after this method has returned. An event without one gets an empty lambda, because
            // calling an empty std::function would throw std::bad_function_call.
            std::function<void()> completion = event.complete ? event.complete : [] {};
            d->requestedProxyStateChange(readInt64(p, u"state"), completion);
            break;
        }
        case C::onSecurityEngineUIEvent:
            d->onSecurityEngineUIEvent(readString(p, u"data"));
            break;
        }
        return true;
    }
    if (const auto callback = RemoteUIForTenantAwareness::callbackFromName(event.callback)) {
        // The name is not looked at again after the lookup: this interface has a single call here,
        // so a second callback added to its enum would also end up in it.
        RemoteUIForTenantAwareness *d = delegate.get();
        if (d && d->respondsTo(*callback))
            d->onTenantAwarenessStatusChanged(readBool(p, u"enabled"));
        return true;
    }
    if (const auto callback = RemoteUIForNetworkCheckerProtocol::callbackFromName(event.callback)) {
        RemoteUIForNetworkCheckerProtocol *d = delegate.get();
        if (d && d->respondsTo(*callback)) {
            // Whatever is not the connected callback is treated as the failure, so a third value
            // in this enum would need its own branch.
            if (*callback == RemoteUIForNetworkCheckerProtocol::Callback::onLimitedNetworkVPNConnected)
                d->onLimitedNetworkVPNConnected();
            else
                d->onLimitedNetworkVPNConnectionFailed();
        }
        return true;
    }
    if (const auto callback = RemoteUIForInternetQualityProtocol::callbackFromName(event.callback)) {
        RemoteUIForInternetQualityProtocol *d = delegate.get();
        if (d && d->respondsTo(*callback))
            d->onUnstableNetworkDetected();
        return true;
    }
    if (const auto callback = RemoteUIForLoggingProtocol::callbackFromName(event.callback)) {
        RemoteUIForLoggingProtocol *d = delegate.get();
        if (d && d->respondsTo(*callback))
            d->onLogLevelChanged(readString(p, u"level"));
        return true;
    }
    // None of the interfaces knows the name, so deliverEvent() logs the event and completes it.
    return false;
}

// This group has one callback, compared by its literal name, and no respondsTo check: an installed
// delegate is called in any case. AppManagementRecoveryState::none is the fallback given to
// readEnum for the state.
bool DelegateSlots::deliverRecovery(const LinkEvent &event)
{
    if (event.callback != u"recoveryStateDidChange")
        return false;
    if (const auto delegate = appManagementRecovery.get())
        delegate->recoveryStateDidChange(readEnum(event.params, u"state", AppManagementRecoveryState::none));
    return true;
}

} // namespace daemonlink
