#pragma once

#include "platform/daemonlink/types/ZQEndpointConfig.h"

#include <QString>

#include <optional>

// One launch option, as the launch options are applied once the daemon link stands.
struct CLILaunchOption
{
    // The order in which options are applied.
    enum class Priority : int { nonEnv, resetEnv, predefinedEnv, customEnv };
    enum class Kind : int {
        runAsAgent,
        useStagingEnv,
        useIntegrationEnv,
        useCustomMtu,
        resetEnv,
        useCustomEnv,
        other
    };

    Kind kind = Kind::other;
    QString commandName; // the flag, e.g. "-USE_CUSTOM_MTU"
    Priority priority = Priority::nonEnv;
    QString mtu;                                    // useCustomMtu
    std::optional<ZQEndpointConfig> endpointConfig; // useCustomEnv

    QString description() const { return commandName; }
};
