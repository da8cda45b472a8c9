#pragma once

#include <QHashFunctions>
#include <QString>

// Which guarded operation a code popover is for.
enum class PopoverConfirmationCodeViewState : int { quit, logout, uninstall };
enum class PopoverAdminCodeViewState : int { quit, logout, uninstall };

inline size_t qHash(PopoverConfirmationCodeViewState state, size_t seed = 0) noexcept
{
    return ::qHash(int(state), seed);
}
inline size_t qHash(PopoverAdminCodeViewState state, size_t seed = 0) noexcept
{
    return ::qHash(int(state), seed);
}

// Localized texts, read afresh on every call.
QString localizedTitle(PopoverConfirmationCodeViewState state);
QString localizedDescription(PopoverConfirmationCodeViewState state);
QString localizedTitle(PopoverAdminCodeViewState state);
QString localizedDescription(PopoverAdminCodeViewState state);
