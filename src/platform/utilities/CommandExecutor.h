#pragma once

#include "platform/utilities/CommandExecutorProtocol.h"

namespace oqutilities {

// Runs a program directly (QProcess, argv only). A command still running at the time-out is
// killed and reported as timed out.
class CommandExecutor : public CommandExecutorProtocol
{
public:
    static constexpr int kNoTimeout = -1;

    explicit CommandExecutor(int successTerminationStatus = 0, int executionTimeoutMs = kNoTimeout);

    CommandExecutionResult executeSync(const Command &command, bool includeErrors = false) override;

private:
    int m_successStatus;
    int m_timeoutMs;
};

} // namespace oqutilities
