#pragma once

#include "appcli/manager/CLILaunchEnvironmentProtocol.h"

#include <QStringList>

#include <functional>
#include <optional>

// The process arguments, read once: whether a command-line command runs, which one, and the
// launch options in the order in which they are applied.
class LaunchEnvironment : public CLILaunchEnvironmentProtocol
{
public:
    // What the command-line engine contributes: the command for the trimmed words, and the
    // argument line with tokens masked for the log. Default: the program-wide engine.
    struct Engine
    {
        std::function<CLIOperationAction(const QStringList &)> defineOperation;
        std::function<QString(const QString &)> maskedArguments;
    };

    static constexpr QLatin1String runAsAgentFlag{"-RunAsAgent"};
    static constexpr QLatin1String useStagingEnvFlag{"-USE_STAGING_ENV"};
    static constexpr QLatin1String useIntegrationEnvFlag{"-USE_INTEGRATION_ENV"};
    static constexpr QLatin1String useCustomMtuFlag{"-USE_CUSTOM_MTU"};
    static constexpr QLatin1String resetEnvFlag{"-RESET_ENV"};
    static constexpr QLatin1String useCustomEnvFlag{"-USE_CUSTOM_ENV"};
    static constexpr QLatin1String debugModeFlag{"-NSDocumentRevisionsDebugMode"};

    // Nothing is parsed until a property is read.
    explicit LaunchEnvironment(QStringList arguments, Engine engine = {});

    const QStringList &rawArguments() const { return m_raw; }
    // The raw words without the program path and without the debug-mode pair.
    const QStringList &trimmed();

    bool isCLI() override;
    std::optional<CLIOperationAction> cliOperationAction() override;
    QList<CLILaunchOption> options() override;
    QStringList processArguments() const override { return m_raw; }

    void setIsCLI(bool value) { m_isCLI = value; }
    void setCliOperationAction(std::optional<CLIOperationAction> value)
    {
        m_action = value;
        m_actionComputed = true;
    }
    void setOptions(const QList<CLILaunchOption> &value) { m_options = value; }

    // Option finders over a trimmed word list; none when the option is absent or malformed.
    static std::optional<CLILaunchOption> findFlagOption(const QStringList &words,
                                                         CLILaunchOption::Kind kind);
    static std::optional<CLILaunchOption> findCustomMtu(const QStringList &words);
    static std::optional<CLILaunchOption> findCustomEnv(const QStringList &words);
    static QString flagFor(CLILaunchOption::Kind kind);
    static CLILaunchOption::Priority priorityFor(CLILaunchOption::Kind kind);

    // The engine of the program-wide command-line tool.
    static Engine defaultEngine();

private:
    QStringList m_raw;
    Engine m_engine;
    std::optional<QStringList> m_trimmed;
    bool m_actionComputed = false;
    std::optional<CLIOperationAction> m_action;
    std::optional<bool> m_isCLI;
    std::optional<QList<CLILaunchOption>> m_options;
};
