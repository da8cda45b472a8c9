#pragma once

#include <QString>

#include <optional>

// Why a settings row shows a badge instead of (or beside) its control.
enum class ProtocolIndicatorViewState {
    selected,
    alwaysOn,
    disconnectToEdit,
    setByAdmin,
    setByAdminAlwaysOn,
    notSelected,
    changeProtocolInProgress,
};

// What a state shows: its image, title and tooltip (text keys); none for what it lacks.
struct ProtocolIndicatorLook
{
    enum class Shows { selectedGroup, indicatorButton, nothing };

    Shows shows = Shows::nothing;
    std::optional<QString> imageName;
    std::optional<int> titleKey;
    std::optional<int> descriptionKey;

    static ProtocolIndicatorLook of(ProtocolIndicatorViewState state);
};
