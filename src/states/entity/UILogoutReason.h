#pragma once

#include <QHashFunctions>

// Why a sign-out is requested.
enum class UILogoutReason : int {
    userInitiated,
    userInactivityTimeout,
};

inline size_t qHash(UILogoutReason reason, size_t seed = 0) noexcept
{
    return ::qHash(int(reason), seed);
}
