#pragma once

#include <QString>

// Result printers that end a pipeline; raw value = case name.
enum class CLIOperationResult : int {
    vpnStatusResult,
    vpnListResult,
    vpnDisconnectResult,
    versionResult,
    updateCheckResult,
};

QString cliOperationResultRawValue(CLIOperationResult result);
