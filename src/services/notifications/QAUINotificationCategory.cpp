/*
 * Keeps the fixed facts about each notification category in one table: its identifier and the
 * traits that steer delivery, duplicates and presentation. Lookups by category index the table
 * directly, while the lookup by identifier searches it, so an identifier received with a response
 * can be turned back into its category and then its traits. Button titles are kept apart from the
 * table, since some of them depend on the localizer.
 */
#include "services/notifications/QAUINotificationCategory.h"

#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"

#include <array>

namespace QAUINotificationCategories {

namespace {

using Delivery = QAUINotificationDelivery;
using Duplicate = QAUINotificationDuplicateRule;
using Presentation = QAUINotificationPresentation;

// The traits are filled by position, so the values in each row must follow the field order of
// QAUINotificationCategoryTraits; swapping two neighbouring flags would still compile. For
// securityEngine they read: system delivery, shown while a window is open, shown again with a new
// identifier, delivered at once, older ones kept, badge only when frontmost, no custom dismissal.
struct Row
{
    QAUINotificationCategory category;
    const char16_t *rawValue;
    QAUINotificationCategoryTraits traits;
};

// delivery, shown while a window is open, duplicate rule, immediate, removes older,
// presentation while frontmost, custom dismiss
constexpr std::array<Row, 15> kRows{{
    {QAUINotificationCategory::doUpdate,
     u"UPDATE",
     {Delivery::system, true, Duplicate::drop, false, true, Presentation::badgeOnly, false}},
    {QAUINotificationCategory::doSignin,
     u"SIGNIN",
     {Delivery::system, true, Duplicate::replaceRecorded, false, true, Presentation::badgeOnly, false}},
    {QAUINotificationCategory::connecivity,
     u"CONNECTIVITY",
     {Delivery::system, true, Duplicate::showAgainIfConnected, false, true, Presentation::full, false}},
    {QAUINotificationCategory::error,
     u"ERROR",
     {Delivery::inAppBanner, false, Duplicate::drop, false, true, Presentation::badgeOnly, false}},
    {QAUINotificationCategory::malwareProtection,
     u"MALWARE_PROTECTION",
     {Delivery::system, true, Duplicate::showAgain, false, true, Presentation::badgeOnly, false}},
    {QAUINotificationCategory::securityEngine,
     u"SECURITY_ENGINE",
     {Delivery::system, true, Duplicate::showAgain, true, false, Presentation::badgeOnly, false}},
    {QAUINotificationCategory::limitedNetwork,
     u"LIMITED_NETWORK",
     {Delivery::system, true, Duplicate::showAgain, false, true, Presentation::badgeOnly, false}},
    {QAUINotificationCategory::idleSignOut,
     u"IDLE_SIGN_OUT",
     {Delivery::inAppBanner, false, Duplicate::drop, false, true, Presentation::badgeOnly, false}},
    {QAUINotificationCategory::internetQuality,
     u"INTERNET_QUALITY",
     {Delivery::system, true, Duplicate::showAgain, false, true, Presentation::badgeOnly, true}},
    {QAUINotificationCategory::appManagementBlocked,
     u"APP_MANAGEMENT_BLOCKED",
     {Delivery::system, true, Duplicate::replaceRecorded, false, true, Presentation::badgeOnly, false}},
    {QAUINotificationCategory::ssoLoginFailed,
     u"SSO_LOGIN_FAILED",
     {Delivery::system, true, Duplicate::replaceRecorded, false, true, Presentation::full, false}},
    {QAUINotificationCategory::trustedNetwork,
     u"TRUSTED_NETWORK",
     {Delivery::system, true, Duplicate::showAgain, true, true, Presentation::full, false}},
    {QAUINotificationCategory::sessionExpired,
     u"SESSION_EXPIRED",
     {Delivery::system, true, Duplicate::replaceRecorded, false, true, Presentation::full, false}},
    {QAUINotificationCategory::sessionExpiring,
     u"SESSION_EXPIRING",
     {Delivery::system, true, Duplicate::replaceRecorded, false, true, Presentation::full, false}},
    {QAUINotificationCategory::sessionRenewalFailed,
     u"SESSION_RENEWAL_FAILED",
     {Delivery::system, true, Duplicate::replaceRecorded, false, true, Presentation::full, false}},
}};

// Uses the enum value as the index, so rows must stand in declaration order: error has value 3 and
// must be the fourth row. A new category needs its row at the same position and a larger array
// size. The index is not checked, so the argument must be one of the declared categories.
const Row &row(QAUINotificationCategory category)
{
    return kRows[std::size_t(category)];
}

} // namespace

// The list is built from the table on the first call and kept, so callers share one list and its
// order is that of the rows.
const QList<QAUINotificationCategory> &all()
{
    static const QList<QAUINotificationCategory> categories = [] {
        QList<QAUINotificationCategory> list;
        for (const Row &r : kRows)
            list.append(r.category);
        return list;
    }();
    return categories;
}

QString rawValue(QAUINotificationCategory category)
{
    // No length is passed, so the text is read up to its terminating zero; the table's string
    // literals supply it.
    return QString::fromUtf16(row(category).rawValue);
}

std::optional<QAUINotificationCategory> fromRawValue(QStringView rawValue)
{
    // A linear search over the fifteen rows. "UPDATE" gives doUpdate, while "update" or an unknown
    // identifier gives none, which callers must handle.
    for (const Row &r : kRows) {
        if (rawValue == QStringView(r.rawValue))
            return r.category;
    }
    return std::nullopt;
}

// The reference points into the constant table, so it stays valid for the whole run.
const QAUINotificationCategoryTraits &traits(QAUINotificationCategory category)
{
    return row(category).traits;
}

// Builds a new hash on each call, so the localized titles are fetched again each time; a kept copy
// retains its old texts. Three titles are fixed English literals. Categories without a button,
// such as trustedNetwork and sessionRenewalFailed, have no entry, so check for the key before
// using a title. A QHash has no defined order, so iterating over it does not follow the
// declaration order.
QHash<QAUINotificationCategory, QString> makeActionCategories()
{
    const linguaset::Localizer &localizer = linguaset::Localizer::shared();
    return {
        {QAUINotificationCategory::doSignin, QStringLiteral("Protect Me")},
        {QAUINotificationCategory::doUpdate, QStringLiteral("Update Now")},
        {QAUINotificationCategory::internetQuality,
         localizer.text(LocalizationKey::internetQualityIgnoreButton)},
        {QAUINotificationCategory::appManagementBlocked, QStringLiteral("Open Settings")},
        {QAUINotificationCategory::ssoLoginFailed,
         localizer.text(LocalizationKey::ssoLoginFailedNotificationSignInButton)},
        {QAUINotificationCategory::sessionExpired,
         localizer.text(LocalizationKey::sessionExpiredNotificationLoginButton)},
        {QAUINotificationCategory::sessionExpiring,
         localizer.text(LocalizationKey::sessionExpiringNotificationRenewButton)},
    };
}

} // namespace QAUINotificationCategories
