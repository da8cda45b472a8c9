/*
 * Turns an authentication state into a set of display flags without touching a widget; what a case
 * does not set keeps its false or empty default.
 */
#include "ui/tenantawareness/TenantAwarenessStatedUI.h"

using Case = AuthentificationEntityState::Case;

TenantAwarenessStatedUI TenantAwarenessStatedUI::forState(const AuthentificationEntityState &state,
                                                          bool stopAnimation, bool isPauseAnnounced)
{
    TenantAwarenessStatedUI ui;
    ui.hideBanner = state.kind() != Case::unauthorised;
    // Returns after hideBanner is set, so a stopped animation still clears an old banner but shows
    // no loader, content or error.
    if (stopAnimation)
        return ui;
    switch (state.kind()) {
    case Case::dpcCheckFailed:
    case Case::idleSignOut:
    case Case::swgCheckFailed:
        ui.contentVisible = true;
        ui.error = std::make_pair(state.title(), state.message());
        break;
    case Case::dpcCheckStart:
    case Case::dpcCheckPassed:
        ui.loaderVisible = true;
        ui.statusLabelVisible = true;
        break;
    case Case::webAuthPassed:
    case Case::sdpAuthDone:
    case Case::reconnectAfterTermination:
        ui.contentVisible = true;
        break;
    case Case::unauthorised:
        ui.contentVisible = true;
        // Unauthorised alone keeps the banner, and a pause adds the trusted-network notice.
        ui.showTrustedNetworkBanner = isPauseAnnounced;
        break;
    }
    return ui;
}
