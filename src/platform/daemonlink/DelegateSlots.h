#pragma once

#include "platform/daemonlink/delegates/AppManagementRecoveryDelegate.h"
#include "platform/daemonlink/delegates/RemoteUIProtocol.h"
#include "platform/daemonlink/delegates/XQConnectivityDelegate.h"
#include "platform/daemonlink/delegates/ZQDataLoadingDelegate.h"
#include "platform/daemonlink/delegates/ZQLoginDelegate.h"
#include "platform/daemonlink/delegates/ZQPublicIpInfoServiceDelegate.h"
#include "platform/daemonlink/delegates/ZQSettingsDelegate.h"
#include "platform/daemonlink/delegates/ZQVPNConnectionStatusUpdatesDelegate.h"
#include "platform/daemonlink/LinkEvent.h"

#include <atomic>

namespace daemonlink {

class StateMirror;

// The delegate slots of one connection. Turns each "event" frame into a call of the delegate
// installed in the named slot, with its parameters decoded; events for an empty slot, or for an
// optional callback the delegate does not implement, are dropped.
class DelegateSlots : public EventSink
{
public:
    ZQLoginDelegateSlot login;
    XQConnectivityDelegateSlot connectivity;
    ZQVPNConnectionStatusUpdatesDelegateSlot vpnStatusUpdates;
    ZQDataLoadingDelegateSlot dataLoading;
    ZQSettingsDelegateSlot settings;
    ZQPublicIpInfoServiceDelegateSlot publicIpInfo;
    RemoteUIProtocolSlot remoteUI;
    AppManagementRecoveryDelegateSlot appManagementRecovery;

    // The mirror whose objects are handed to callbacks that announce a state field
    // (settings, networks). May be null.
    void setMirror(const StateMirror *mirror) { m_mirror = mirror; }

    void deliverEvent(const LinkEvent &event) override;

private:
    bool deliverLogin(const LinkEvent &event);
    bool deliverConnectivity(const LinkEvent &event);
    bool deliverVpnStatus(const LinkEvent &event);
    bool deliverDataLoading(const LinkEvent &event);
    bool deliverSettings(const LinkEvent &event);
    bool deliverPublicIpInfo(const LinkEvent &event);
    bool deliverRemoteUI(const LinkEvent &event);
    bool deliverRecovery(const LinkEvent &event);

    std::atomic<const StateMirror *> m_mirror{nullptr};
};

} // namespace daemonlink
