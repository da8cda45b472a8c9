#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The category of a user notification. Its raw value is the category identifier and the
// identifier of the category's one action. The order matters only for storage.
enum class QAUINotificationCategory : int {
    doUpdate,
    doSignin,
    connecivity,
    error,
    malwareProtection,
    securityEngine,
    limitedNetwork,
    idleSignOut,
    internetQuality,
    appManagementBlocked,
    ssoLoginFailed,
    trustedNetwork,
    sessionExpired,
    sessionExpiring,
    sessionRenewalFailed,
};

inline size_t qHash(QAUINotificationCategory category, size_t seed = 0) noexcept
{
    return ::qHash(int(category), seed);
}

// Where a category is shown.
enum class QAUINotificationDelivery { system, inAppBanner };

// What happens when a notification of the same category and title is still recorded.
enum class QAUINotificationDuplicateRule {
    drop,
    replaceRecorded,      // reuses the recorded notification's identifier
    showAgain,            // with a new identifier
    showAgainIfConnected, // new identifier when the title contains "Connected", else dropped
};

// How a notification is presented while the application is frontmost.
enum class QAUINotificationPresentation { badgeOnly, full /* badge, sound, list and banner */ };

// The per-category decisions the notifier applies.
struct QAUINotificationCategoryTraits
{
    QAUINotificationDelivery delivery;
    bool shownWhileWindowOpen;
    QAUINotificationDuplicateRule duplicateRule;
    bool deliveredImmediately; // else after 2 s
    bool removesOlderOfCategory;
    QAUINotificationPresentation presentation;
    bool customDismissAction; // a dismissal reaches the response handler
};

namespace QAUINotificationCategories {

// The fifteen categories in declaration order.
const QList<QAUINotificationCategory> &all();

QString rawValue(QAUINotificationCategory category);
// Exact, case-sensitive match against the raw values.
std::optional<QAUINotificationCategory> fromRawValue(QStringView rawValue);

const QAUINotificationCategoryTraits &traits(QAUINotificationCategory category);

// The titles of the action buttons of the seven categories that have one; the localized ones
// are read from the localizer now.
QHash<QAUINotificationCategory, QString> makeActionCategories();

} // namespace QAUINotificationCategories
