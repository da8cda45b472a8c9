/*
 * Maps the operation to be confirmed to its texts, button colour and button width. The numeric
 * values 0, 1 and 2 for quit, logout and uninstall serve both as an offset into the text keys and
 * as the cases of the shared confirm title, so the order of the enum must not change.
 */
#include "ui/popovers/PopoverViewState.h"

#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"
#include "ui/kit/style/NSColor.h"

namespace {

// The state's value is added: quit reads 208, logout 209 and uninstall 210.
constexpr int kWarningTitleBase = 208; // quit, logout, uninstall
constexpr int kWarningDescription = 211;
constexpr int kSignOutTitle = 19;
constexpr int kQuitTitle = 20;
constexpr int kConfirmUninstall = 212;

} // namespace

QString PopoverWarningTexts::localizedTitle(PopoverWarningViewState state,
                                            const linguaset::Localizer &localizer)
{
    return localizer.text(kWarningTitleBase + int(state));
}

// The same text serves all three operations, with the product name filled in.
QString PopoverWarningTexts::localizedDescription(PopoverWarningViewState,
                                                  const linguaset::Localizer &localizer)
{
    return localizer.text(kWarningDescription, {GlobalConstants::appProductName()});
}

QString PopoverWarningTexts::confirmButtonTitle(PopoverWarningViewState state,
                                                const linguaset::Localizer &localizer)
{
    // The leading colons pick the free function; without them the name would find this member,
    // which does not accept an int.
    return ::confirmButtonTitle(int(state), localizer);
}

QColor PopoverWarningTexts::confirmButtonColor(PopoverWarningViewState state)
{
    return state == PopoverWarningViewState::quit ? NSColor::alertRed() : NSColor::accentBlue();
}

int PopoverWarningTexts::confirmButtonWidth(PopoverWarningViewState state)
{
    return state == PopoverWarningViewState::quit ? 76 : 106;
}

QString confirmButtonTitle(int operation, const linguaset::Localizer &localizer)
{
    switch (operation) {
    case 0:
        return localizer.text(kQuitTitle);
    case 1:
        return localizer.text(kSignOutTitle);
    // Takes uninstall, value 2, and any value outside the enum.
    default:
        return localizer.text(kConfirmUninstall);
    }
}
