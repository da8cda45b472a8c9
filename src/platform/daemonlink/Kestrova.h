#pragma once

#include "platform/codesign/ZQCodeSignValidatorProtocol.h"
#include "platform/daemonlink/AppManagementRecoveryCoordinator.h"
#include "platform/daemonlink/types/ZQNetworkItem.h"

#include <QString>

#include <optional>

// Library-wide members beside KestrovaXPC.
class Kestrova
{
public:
    Kestrova() = delete;

    // Checks processes that connect to our own listeners (the daemon: root or this user).
    static const ZQCodeSignValidatorProtocol &codeSignValidator();
    // The location the daemon picks when the automatic choice is on.
    static std::optional<ZQNetworkItem> currentAutomaticNetwork();
    // Write-only: tells the daemon whether to pick the location itself.
    static void setUseAutomaticNetwork(bool useAutomaticNetwork);
    static AppManagementRecoveryCoordinator &appManagementRecoveryCoordinator();
    static std::optional<QString> internalIPAddress();
};
