#pragma once

#include "platform/daemonlink/delegates/DelegateSlot.h"
#include "platform/daemonlink/delegates/RemoteUIForInternetQualityProtocol.h"
#include "platform/daemonlink/delegates/RemoteUIForLoggingProtocol.h"
#include "platform/daemonlink/delegates/RemoteUIForNetworkCheckerProtocol.h"
#include "platform/daemonlink/delegates/RemoteUIForSWGProtocol.h"
#include "platform/daemonlink/delegates/RemoteUIForTenantAwareness.h"

// Everything the daemon asks of the user interface, installed in the remoteUI slot.
// The wire names an event by the sub-protocol's callback name; the names are unique
// across the five sub-protocols.
class RemoteUIProtocol : public RemoteUIForSWGProtocol,
                         public RemoteUIForTenantAwareness,
                         public RemoteUIForNetworkCheckerProtocol,
                         public RemoteUIForInternetQualityProtocol,
                         public RemoteUIForLoggingProtocol
{
public:
    ~RemoteUIProtocol() override = default;
};

using RemoteUIProtocolSlot = DelegateSlot<RemoteUIProtocol>;
