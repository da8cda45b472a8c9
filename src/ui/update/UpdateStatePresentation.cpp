/*
 * Maps update states to what the window displays, and download fractions to the indicator's scale,
 * without keeping any state. The form that forState picks for the confirmation page is the value
 * to hand to confirmAction.
 */
#include "ui/update/UpdateStatePresentation.h"

#include <cmath>

UpdateStatePresentation UpdateStatePresentation::forState(AutoUpdateState state)
{
    switch (state) {
    case AutoUpdateState::confirmUpdate:
        return {Page::question, std::nullopt};
    case AutoUpdateState::immediatelyUpdate:
    case AutoUpdateState::silentUpdate:
    case AutoUpdateState::downloadUpdate:
        return {Page::progress, std::nullopt};
    // Three states share one form; confirmAction knows only that form, and gives none for
    // updateStarted or updateInstalled themselves.
    case AutoUpdateState::readyToInstallUpdate:
    case AutoUpdateState::updateStarted:
    case AutoUpdateState::updateInstalled:
        return {Page::confirm, AutoUpdateState::readyToInstallUpdate};
    case AutoUpdateState::failedToDownloadUpdate:
        return {Page::confirm, AutoUpdateState::failedToDownloadUpdate};
    case AutoUpdateState::failedToVerifyUpdate:
        return {Page::confirm, AutoUpdateState::failedToVerifyUpdate};
    }
    return {Page::question, std::nullopt};
}

UpdateStatePresentation::ConfirmAction UpdateStatePresentation::confirmAction(AutoUpdateState form)
{
    switch (form) {
    case AutoUpdateState::readyToInstallUpdate:
        return ConfirmAction::restart;
    case AutoUpdateState::failedToDownloadUpdate:
    case AutoUpdateState::failedToVerifyUpdate:
        return ConfirmAction::tryAgain;
    default:
        return ConfirmAction::none;
    }
}

double UpdateStatePresentation::indicatorValue(double fraction)
{
    // NaN is caught first because std::clamp would hand it back unchanged. Otherwise 0.425 gives
    // 42.5 and 1.3 gives 100.
    if (std::isnan(fraction))
        return 0;
    return std::clamp(fraction, 0.0, 1.0) * 100.0;
}
