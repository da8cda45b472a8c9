#pragma once

#include "services/launchoptions/CLILaunchOption.h"

#include <QString>

#include <optional>

// The launch arguments the launch environment recognises; raw value = the argument as typed.
enum class InputLaunchArgument : int {
    runAsAgent,
    useStagingEnv,
    useIntegrationEnv,
    useCustomMtu,
    useCustomEnv,
    resetEnv,
    china,
};

QString inputLaunchArgumentRawValue(InputLaunchArgument argument);
// Exact comparison.
std::optional<InputLaunchArgument> inputLaunchArgumentFromRawValue(const QString &rawValue);
CLILaunchOption::Priority inputLaunchArgumentPriority(InputLaunchArgument argument);
