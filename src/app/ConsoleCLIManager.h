#pragma once

#include "app/interfaces/AppCLIManaging.h"

#include <memory>

class LaunchEnvironment;

// The command-line manager's start-up duties for the tray process: log lines, and the launch
// options applied in their sorted order once the link stands.
class ConsoleCLIManager : public AppCLIManaging
{
public:
    explicit ConsoleCLIManager(std::shared_ptr<LaunchEnvironment> environment);

    void writeToCLILog(const QString &text) override;
    void printToConsole(const QString &text) override;
    void suppressConsoleLogging() override {}
    void applyLaunchOptions() override;
    void startCLIIfNeeded() override;

private:
    std::shared_ptr<LaunchEnvironment> m_environment;
};
