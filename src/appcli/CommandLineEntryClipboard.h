#pragma once

#include "appcli/commands/CLISignInCommands.h"

#include <QString>

#include <chrono>

// Reads the desktop's clipboard through the helper program viviredavar-clipboard, so that the
// command line itself loads no GUI library. No display in the environment: nothing to read.
CLIClipboardRead readClipboardThroughHelper(const QString &helperPath,
                                            std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The helper installed beside this executable.
QString clipboardHelperPath();
