#pragma once

#include "ui/popovers/PopoverCodeViewState.h"

namespace linguaset {
class Localizer;
}

#include <QColor>
#include <QString>

// Which operation the plain warning confirms.
enum class PopoverWarningViewState : int { quit, logout, uninstall };

struct PopoverWarningTexts
{
    PopoverWarningTexts() = delete;

    static QString localizedTitle(PopoverWarningViewState state, const linguaset::Localizer &localizer);
    // The description names the product.
    static QString localizedDescription(PopoverWarningViewState state, const linguaset::Localizer &localizer);
    static QString confirmButtonTitle(PopoverWarningViewState state, const linguaset::Localizer &localizer);
    // Fill of the confirm button: red for quit, blue for sign-out and uninstall.
    static QColor confirmButtonColor(PopoverWarningViewState state);
    static int confirmButtonWidth(PopoverWarningViewState state);
};

// The confirm title of a code panel: the same rule as the warning's.
QString confirmButtonTitle(int operation, const linguaset::Localizer &localizer);

// The state handed to a panel; each panel takes its own case and ignores the others.
struct PopoverViewStateWrapper
{
    enum class Case { warning, confirmationCode, adminCode, troubleshooting, appInfo, trustedNetworkPopup };

    Case kind = Case::warning;
    int operation = 0; // quit, logout, uninstall (the payload of the first three cases)

    static PopoverViewStateWrapper warning(PopoverWarningViewState state)
    {
        return {Case::warning, int(state)};
    }
    static PopoverViewStateWrapper confirmationCode(PopoverConfirmationCodeViewState state)
    {
        return {Case::confirmationCode, int(state)};
    }
    static PopoverViewStateWrapper adminCode(PopoverAdminCodeViewState state)
    {
        return {Case::adminCode, int(state)};
    }
    friend bool operator==(const PopoverViewStateWrapper &, const PopoverViewStateWrapper &) = default;
};
