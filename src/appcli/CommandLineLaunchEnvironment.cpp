#include "appcli/CommandLineLaunchEnvironment.h"

#include "appcli/AgentCLI.h"
#include "platform/logging/Logger.h"

CommandLineLaunchEnvironment::CommandLineLaunchEnvironment(const QStringList &processArguments, AgentCLI &agent)
    : m_processArguments(processArguments), m_agent(agent)
{
}

QStringList CommandLineLaunchEnvironment::trimmedWords(const QStringList &processArguments)
{
    QStringList words = processArguments.mid(1);
    const qsizetype flag = words.indexOf(QStringLiteral("-NSDocumentRevisionsDebugMode"));
    if (flag >= 0 && flag + 1 < words.size()) {
        const QString value = words.at(flag + 1).toLower();
        if (value == QLatin1String("yes") || value == QLatin1String("no"))
            words.remove(flag, 2);
    }
    return words;
}

std::optional<CLIOperationAction> CommandLineLaunchEnvironment::cliOperationAction()
{
    std::call_once(m_parsed, [this] {
        const QStringList words = trimmedWords(m_processArguments);
        logweave::uiLogger().info(QStringLiteral("Launch arguments: ") + m_agent.maskedArguments(words.join(QLatin1Char(' '))),
                                  {logweave::Tag::System});
        if (!words.isEmpty())
            m_action = m_agent.defineOperation(words);
    });
    return m_action;
}

bool CommandLineLaunchEnvironment::isCLI()
{
    const auto action = cliOperationAction();
    return action && *action != CLIOperationAction::placeholderHelp;
}
