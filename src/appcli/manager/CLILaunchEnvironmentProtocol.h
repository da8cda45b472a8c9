#pragma once

#include "appcli/operations/CLIOperationAction.h"
#include "services/launchoptions/CLILaunchOption.h"

#include <QList>
#include <QStringList>

#include <optional>

// What the command-line manager reads of the launch environment.
class CLILaunchEnvironmentProtocol
{
public:
    virtual ~CLILaunchEnvironmentProtocol() = default;

    // False without a command or with placeholderHelp.
    virtual bool isCLI() = 0;
    virtual std::optional<CLIOperationAction> cliOperationAction() = 0;
    // Sorted by priority, lowest first; at most one of each kind.
    virtual QList<CLILaunchOption> options() = 0;
    // The raw process arguments (the "-china" test reads them).
    virtual QStringList processArguments() const = 0;
};
