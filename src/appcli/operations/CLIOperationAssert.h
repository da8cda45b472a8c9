#pragma once

#include <QString>

// Precondition checks of a pipeline; raw value = case name.
enum class CLIOperationAssert : int {
    assertLoggedOut,
    assertLoggedIn,
    assertPossibleToDisconnected,
};

QString cliOperationAssertRawValue(CLIOperationAssert check);
