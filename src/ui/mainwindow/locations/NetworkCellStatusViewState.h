#pragma once

#include <QColor>
#include <QString>

namespace linguaset {
class Localizer;
}

// What the status part of a location row shows: a label (connected, connecting) or a button.
enum class NetworkCellStatusViewState { connected, connecting, connectAvailable, disconnectAvailable };

struct NetworkCellStatusViewStates
{
    NetworkCellStatusViewStates() = delete;

    static QString text(NetworkCellStatusViewState state, const linguaset::Localizer &localizer);
    static QColor textColor(NetworkCellStatusViewState state);
    // A button (connect, disconnect) rather than a label.
    static bool isButton(NetworkCellStatusViewState state)
    {
        return state == NetworkCellStatusViewState::connectAvailable ||
               state == NetworkCellStatusViewState::disconnectAvailable;
    }
};
