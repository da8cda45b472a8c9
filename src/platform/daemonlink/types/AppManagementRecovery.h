#pragma once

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
