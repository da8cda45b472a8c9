#pragma once

#include <QString>

namespace appnav {

// The look of the sign-in window.
enum class AuthWindowAppearance { signIn, tenantAwareness };

inline AuthWindowAppearance authWindowAppearance(bool tenantAwarenessState)
{
    return tenantAwarenessState ? AuthWindowAppearance::tenantAwareness : AuthWindowAppearance::signIn;
}

} // namespace appnav
