/*
 * Runs a command synchronously with QProcess and folds each way it can end, from a failed start to
 * a normal exit, into one CommandExecutionResult.
 */
#include "platform/utilities/CommandExecutor.h"

#include <QProcess>

namespace oqutilities {

QString Command::description() const
{
    QStringList words{program};
    words += arguments;
    return words.join(QLatin1Char(' '));
}

CommandExecutor::CommandExecutor(int successTerminationStatus, int executionTimeoutMs)
    : m_successStatus(successTerminationStatus), m_timeoutMs(executionTimeoutMs)
{
}

CommandExecutionResult CommandExecutor::executeSync(const Command &command, bool includeErrors)
{
    CommandExecutionResult result;
    if (command.program.isEmpty()) {
        result.errorString = QStringLiteral("no program given");
        return result;
    }
    QProcess process;
    process.setProcessChannelMode(includeErrors ? QProcess::MergedChannels : QProcess::SeparateChannels);
    process.setInputChannelMode(QProcess::ManagedInputChannel);
    process.start(command.program, command.arguments, QIODevice::ReadOnly);
    // Any negative time-out becomes -1, QProcess's value for waiting without limit. The limit
    // applies to the start and to the run separately, so 5000 allows up to 5 seconds for each.
    if (!process.waitForStarted(m_timeoutMs < 0 ? -1 : m_timeoutMs)) {
        result.errorString = process.errorString();
        return result;
    }
    result.started = true;
    if (!process.waitForFinished(m_timeoutMs < 0 ? -1 : m_timeoutMs)) {
        // A failed wait is a time-out only if the process is still running.
        result.timedOut = process.state() != QProcess::NotRunning;
        result.errorString = result.timedOut ? QStringLiteral("timed out") : process.errorString();
        process.kill();
        // Waits until the killed process is gone, so that the output it had written and its exit
        // status can be read below.
        process.waitForFinished(-1);
    }
    result.commandOutput = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (!includeErrors)
        result.errorOutput = QString::fromLocal8Bit(process.readAllStandardError());
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = result.crashed ? -1 : process.exitCode();
    result.succeeded = !result.timedOut && !result.crashed && result.exitCode == m_successStatus;
    return result;
}

} // namespace oqutilities
