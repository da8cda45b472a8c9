#pragma once

#include "appcli/manager/CLILaunchEnvironmentProtocol.h"

#include <QStringList>

#include <mutex>

class AgentCLI;

// The launch words of a command-line start: the process arguments without the executable and
// without "-NSDocumentRevisionsDebugMode YES|NO". The command is parsed on first read. A
// command-line start applies no launch option, so none are read here.
class CommandLineLaunchEnvironment : public CLILaunchEnvironmentProtocol
{
public:
    CommandLineLaunchEnvironment(const QStringList &processArguments, AgentCLI &agent);

    static QStringList trimmedWords(const QStringList &processArguments);

    bool isCLI() override;
    std::optional<CLIOperationAction> cliOperationAction() override;
    QList<CLILaunchOption> options() override { return {}; }
    QStringList processArguments() const override { return m_processArguments; }

private:
    QStringList m_processArguments;
    AgentCLI &m_agent;
    std::once_flag m_parsed;
    std::optional<CLIOperationAction> m_action;
};
