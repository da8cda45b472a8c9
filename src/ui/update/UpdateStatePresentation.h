#pragma once

#include "services/updateservice/AutoUpdateState.h"

#include <optional>

// Which of the update window's views a state shows, and in what form the confirmation view is
// filled.
struct UpdateStatePresentation
{
    enum class Page { question, progress, confirm };

    Page page = Page::question;
    // The confirmation view's form; none for the other pages.
    std::optional<AutoUpdateState> confirmForm;

    static UpdateStatePresentation forState(AutoUpdateState state);
    // What the confirmation view's confirm button does in a form.
    enum class ConfirmAction { none, restart, tryAgain };
    static ConfirmAction confirmAction(AutoUpdateState form);
    // Progress as the indicator shows it: 0 to 100; outside values and NaN are clamped (NaN: 0).
    static double indicatorValue(double fraction);
};
