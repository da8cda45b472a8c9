#pragma once

#include <QStringList>

#include <optional>

// Runs the command line when the launch words name a command (or ask for the help): a headless
// start under QCoreApplication that connects to the daemon, runs the command and ends the process
// with its status. Returns none, without starting anything, when the words name no command.
// `words` are the launch words as given (ProcessLaunchWords::take); argc and argv, already
// masked, go to QCoreApplication.
std::optional<int> runCommandLine(const QStringList &words, int argc, char **argv);
