#pragma once

#include <QString>

// The state the connection graphic shows.
enum class FlagAnimationType { connected, connecting, disconnected };

// "Connected State", "Connecting State", "Disconnected State".
QString flagAnimationTypeDescription(FlagAnimationType state);
