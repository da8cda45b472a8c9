/*
 * Maps each launch argument to its typed text, back again, and to a priority group; the text is
 * written down once, and the reverse lookup searches through it.
 */
#include "appcli/manager/InputLaunchArgument.h"

QString inputLaunchArgumentRawValue(InputLaunchArgument argument)
{
    switch (argument) {
    case InputLaunchArgument::runAsAgent:
        return QStringLiteral("-RunAsAgent");
    case InputLaunchArgument::useStagingEnv:
        return QStringLiteral("-USE_STAGING_ENV");
    case InputLaunchArgument::useIntegrationEnv:
        return QStringLiteral("-USE_INTEGRATION_ENV");
    case InputLaunchArgument::useCustomMtu:
        return QStringLiteral("-USE_CUSTOM_MTU");
    case InputLaunchArgument::useCustomEnv:
        return QStringLiteral("-USE_CUSTOM_ENV");
    case InputLaunchArgument::resetEnv:
        return QStringLiteral("-RESET_ENV");
    case InputLaunchArgument::china:
        return QStringLiteral("-china");
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return {};
}

std::optional<InputLaunchArgument> inputLaunchArgumentFromRawValue(const QString &rawValue)
{
    // Relies on contiguous values from 0 with china last: an enumerator added after china is not
    // tried until this bound moves.
    for (int i = 0; i <= int(InputLaunchArgument::china); ++i) {
        const auto argument = static_cast<InputLaunchArgument>(i);
        // Case counts: "-china" matches, "-China" ends in nullopt.
        if (inputLaunchArgumentRawValue(argument) == rawValue)
            return argument;
    }
    return std::nullopt;
}

CLILaunchOption::Priority inputLaunchArgumentPriority(InputLaunchArgument argument)
{
    switch (argument) {
    case InputLaunchArgument::useStagingEnv:
    case InputLaunchArgument::useIntegrationEnv:
        return CLILaunchOption::Priority::predefinedEnv;
    case InputLaunchArgument::useCustomEnv:
        return CLILaunchOption::Priority::customEnv;
    case InputLaunchArgument::resetEnv:
        return CLILaunchOption::Priority::resetEnv;
    // runAsAgent, useCustomMtu and china end here, as does a new enumerator until it gets its own
    // case.
    default:
        return CLILaunchOption::Priority::nonEnv;
    }
}
