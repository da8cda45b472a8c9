#pragma once

#include "platform/daemonlink/delegates/DelegateSlot.h"
#include "platform/daemonlink/types/AppManagementRecovery.h"

// Told when the recovery state changes; held weakly by the recovery coordinator.
class AppManagementRecoveryDelegate
{
public:
    virtual ~AppManagementRecoveryDelegate() = default;
    virtual void recoveryStateDidChange(AppManagementRecoveryState state) = 0;
};

using AppManagementRecoveryDelegateSlot = DelegateSlot<AppManagementRecoveryDelegate>;
