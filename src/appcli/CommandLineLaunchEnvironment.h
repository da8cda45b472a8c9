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

    // The word that makes the start neither a command nor the tray application: words that
    // match no command and are not all launch options (with their values), the tray's own
    // options or callback URLs. None when the words run a command or start the tray.
    std::optional<QString> unknownWord();
    // The first such word of a list of trimmed words that match no command; none when each is
    // a launch option, one of its values or a callback URL.
    static std::optional<QString> firstWordNotForTheTray(const QStringList &words);
    // What standard error shows for an unknown word: the word and the help's usage line.
    static QString unknownCommandText(const QString &word, const QString &appName);

private:
    QStringList m_processArguments;
    AgentCLI &m_agent;
    std::once_flag m_parsed;
    std::optional<CLIOperationAction> m_action;
};
