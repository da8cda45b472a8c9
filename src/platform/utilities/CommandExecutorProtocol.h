#pragma once

#include <QString>
#include <QStringList>

namespace oqutilities {

// A program and its arguments, passed as they are: no shell, no expansion of any kind.
struct Command
{
    QString program;
    QStringList arguments;

    static Command make(const QString &program, const QStringList &arguments = {})
    {
        return {program, arguments};
    }
    QString description() const;
};

struct CommandExecutionResult
{
    bool started = false;
    bool timedOut = false;
    bool crashed = false;
    int exitCode = -1;
    bool succeeded = false; // ran to its end with the expected termination status
    QString commandOutput;  // standard output (with standard error when asked for)
    QString errorOutput;    // standard error when not merged
    QString errorString;    // why it did not start or finish
};

class CommandExecutorProtocol
{
public:
    virtual ~CommandExecutorProtocol() = default;
    // Runs the command to its end (or its time-out) on the calling thread.
    virtual CommandExecutionResult executeSync(const Command &command, bool includeErrors = false) = 0;
};

} // namespace oqutilities
