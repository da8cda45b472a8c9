/*
 * Turns an operation into its localized title or description by adding the enum value to a base
 * key, looked up in the shared localizer.
 */
#include "ui/popovers/PopoverCodeViewState.h"

#include "platform/localization/Localizer.h"

namespace {
// The enum order must match the key order: logout is 1, giving title 244 and description 247 or
// 252.
constexpr int kTitleBase = 243; // quit, logout, uninstall
constexpr int kConfirmationDescription = 246;
constexpr int kAdminDescription = 251;

QString text(int key)
{
    return linguaset::Localizer::shared().text(key);
}
} // namespace

QString localizedTitle(PopoverConfirmationCodeViewState state)
{
    return text(kTitleBase + int(state));
}

QString localizedDescription(PopoverConfirmationCodeViewState state)
{
    return text(kConfirmationDescription + int(state));
}

QString localizedTitle(PopoverAdminCodeViewState state)
{
    return text(kTitleBase + int(state));
}

QString localizedDescription(PopoverAdminCodeViewState state)
{
    return text(kAdminDescription + int(state));
}
