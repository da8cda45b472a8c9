#pragma once

#include <QString>

// The launch options and the start-up's command-line log as start-up uses them. The tray never
// runs a command: the program's main runs it before the tray starts.
class AppLaunchOptions
{
public:
    virtual ~AppLaunchOptions() = default;

    // To the UI log, "CLI: " first.
    virtual void writeToCLILog(const QString &text) = 0;
    // To the terminal.
    virtual void printToConsole(const QString &text) = 0;
    // Once the daemon link stands: the launch options in their sorted order.
    virtual void applyLaunchOptions() = 0;
};
