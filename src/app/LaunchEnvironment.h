#pragma once

#include "services/launchoptions/CLILaunchOption.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// The tray's launch words, read once: the launch options in the order in which they are
// applied. A word that runs a command never reaches the tray (the program's main runs it).
class LaunchEnvironment
{
public:
    // The argument line with secrets masked for the log (the command line's masking, handed in
    // by the program's main); none: logged as it is.
    using ArgumentMasking = std::function<QString(const QString &)>;

    static constexpr QLatin1String runAsAgentFlag{"-RunAsAgent"};
    static constexpr QLatin1String useStagingEnvFlag{"-USE_STAGING_ENV"};
    static constexpr QLatin1String useIntegrationEnvFlag{"-USE_INTEGRATION_ENV"};
    static constexpr QLatin1String useCustomMtuFlag{"-USE_CUSTOM_MTU"};
    static constexpr QLatin1String resetEnvFlag{"-RESET_ENV"};
    static constexpr QLatin1String useCustomEnvFlag{"-USE_CUSTOM_ENV"};
    static constexpr QLatin1String debugModeFlag{"-NSDocumentRevisionsDebugMode"};

    // Nothing is parsed until a property is read.
    explicit LaunchEnvironment(QStringList arguments, ArgumentMasking maskedArguments = {});

    const QStringList &rawArguments() const { return m_raw; }
    // The raw words without the program path and without the debug-mode pair.
    const QStringList &trimmed();

    // Sorted by priority, lowest first; at most one of each kind.
    QList<CLILaunchOption> options();

    // Option finders over a trimmed word list; none when the option is absent or malformed.
    static std::optional<CLILaunchOption> findFlagOption(const QStringList &words,
                                                         CLILaunchOption::Kind kind);
    static std::optional<CLILaunchOption> findCustomMtu(const QStringList &words);
    static std::optional<CLILaunchOption> findCustomEnv(const QStringList &words);
    static QString flagFor(CLILaunchOption::Kind kind);
    static CLILaunchOption::Priority priorityFor(CLILaunchOption::Kind kind);

private:
    QStringList m_raw;
    ArgumentMasking m_maskedArguments;
    std::optional<QStringList> m_trimmed;
    std::optional<QList<CLILaunchOption>> m_options;
};
