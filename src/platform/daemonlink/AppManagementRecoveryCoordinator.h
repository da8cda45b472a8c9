#pragma once

#include "platform/daemonlink/delegates/AppManagementRecoveryDelegate.h"

#include <memory>

// Whether the application needs the user's help to be managed again. The state is mirrored
// from the daemon; the delegate (held weakly) hears each change on the link's thread.
class AppManagementRecoveryCoordinator
{
public:
    AppManagementRecoveryState state() const;

    std::shared_ptr<AppManagementRecoveryDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<AppManagementRecoveryDelegate> &delegate);
};
