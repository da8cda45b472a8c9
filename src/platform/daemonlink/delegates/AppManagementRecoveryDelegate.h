#pragma once

#include "platform/daemonlink/delegates/DelegateSlot.h"

#include <QUrl>

// Whether the application needs the user's help to be managed again (for example after its
// permissions were withdrawn). Numbers travel on the wire.
enum class AppManagementRecoveryState : int {
    none = 0,
    needed = 1,
};

namespace AppManagementRecoveryConstants {
// The help page that explains how to restore the application's management.
inline QUrl settingsDeepLinkURL()
{
    return QUrl(QStringLiteral("https://kestrova.net/help/app-management"));
}
} // namespace AppManagementRecoveryConstants

// Told when the recovery state changes; held weakly by the recovery coordinator.
class AppManagementRecoveryDelegate
{
public:
    virtual ~AppManagementRecoveryDelegate() = default;
    virtual void recoveryStateDidChange(AppManagementRecoveryState state) = 0;
};

using AppManagementRecoveryDelegateSlot = DelegateSlot<AppManagementRecoveryDelegate>;
