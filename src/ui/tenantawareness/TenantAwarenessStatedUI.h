#pragma once

#include "states/entity/AuthentificationEntityState.h"

#include <QString>

#include <optional>

// What the tenant-awareness window shows for an authentication state.
struct TenantAwarenessStatedUI
{
    bool loaderVisible = false;
    bool statusLabelVisible = false;
    bool contentVisible = false;
    // Outside unauthorised the banner is hidden first.
    bool hideBanner = false;
    // The error banner (and user notification) with this title and message.
    std::optional<std::pair<QString, QString>> error;
    bool showTrustedNetworkBanner = false;

    static TenantAwarenessStatedUI forState(const AuthentificationEntityState &state, bool stopAnimation,
                                            bool isPauseAnnounced);
};
