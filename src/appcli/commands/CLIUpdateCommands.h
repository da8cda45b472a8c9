#pragma once

#include "appcli/operations/CLIOperationAction.h"
#include "appcli/operations/CLIOperationResult.h"

#include <QString>

#include <chrono>
#include <optional>

class AgentCLI;

// The two parts of the installed version: short version and build.
struct CLIVersionInfo
{
    std::optional<QString> shortVersion;
    std::optional<QString> build;
};

// The installed version ("4.2.1.107"), or the line that ends the command.
struct CLIVersionRead
{
    std::optional<QString> version;
    QString error;
};

// Version and update commands, the update download and the downgrade preparation.
class CLIUpdateCommands
{
public:
    CLIUpdateCommands() = delete;

    // How long "update" waits for the daemon's answer to the installation request.
    static constexpr std::chrono::seconds installAnswerTimeout{150};

    // Runs the step when it belongs to this group; false leaves it to the engine.
    static bool perform(CLIOperationAction step, AgentCLI &agent);
    static bool perform(CLIOperationResult step, AgentCLI &agent);

    // The version data of this installation (the build's version and build number); none when
    // it cannot be read.
    static std::optional<CLIVersionInfo> installedVersionInfo();
    // Short version, a full stop and the build; a missing part gives the incomplete-version line.
    static CLIVersionRead composeVersion(const std::optional<CLIVersionInfo> &info);
    // True when both versions are known and the offered one is newer.
    static bool mayUpdate(const std::optional<QString> &current, const std::optional<QString> &available);
    // The lines of "checkUpdate" and its exit status.
    static QString updateCheckText(const std::optional<QString> &current,
                                   const std::optional<QString> &available, bool mayUpdate, int *status);

    // Pipeline steps; each ends the process through the agent's output manager where it says so.
    static void appVersionCheck(AgentCLI &agent);
    static void versionResult(AgentCLI &agent);
    static void updateCheck(AgentCLI &agent);
    static void updateCheckResult(AgentCLI &agent);
    static void downloadUpdate(AgentCLI &agent);
    static void update(AgentCLI &agent);
    static void prepareForDowngrade(AgentCLI &agent);
};
