/*
 * Sorts the launch words into a command, a start of the tray application or an unknown word. The
 * words are trimmed and parsed once, on the first call that needs the action, and the stored
 * result serves later calls. isCLI() and unknownWord() both build on that result: a
 * placeholderHelp action is no command, and only then are the words checked one by one against the
 * tray's table and the callback scheme.
 */
#include "appcli/CommandLineLaunchEnvironment.h"

#include "appcli/AgentCLI.h"
#include "platform/daemonlink/types/ZQEndpointConfig.h"
#include "platform/logging/Logger.h"

#include <QUrl>

namespace {

// How many value words follow a launch word of the tray; none when the word is not one.
// maxValues words are taken as long as they do not begin with "-".
struct TrayWord
{
    QLatin1String word;
    int maxValues;
    bool qtOption; // also read as "--option" and "-option=value"
};

constexpr TrayWord kTrayWords[] = {
    // The launch options, and the autostart entry's own argument.
    {QLatin1String("-RunAsAgent"), 0, false},
    {QLatin1String("-USE_STAGING_ENV"), 0, false},
    {QLatin1String("-USE_INTEGRATION_ENV"), 0, false},
    {QLatin1String("-USE_CUSTOM_MTU"), 1, false},
    {QLatin1String("-USE_CUSTOM_ENV"), 5, false},
    {QLatin1String("-RESET_ENV"), 0, false},
    {QLatin1String("-china"), 0, false},
    {QLatin1String("-f"), 0, false},
    // Options the Qt application reads itself.
    {QLatin1String("-platform"), 1, true},
    {QLatin1String("-platformpluginpath"), 1, true},
    {QLatin1String("-platformtheme"), 1, true},
    {QLatin1String("-plugin"), 1, true},
    {QLatin1String("-qwindowgeometry"), 1, true},
    {QLatin1String("-qwindowicon"), 1, true},
    {QLatin1String("-qwindowtitle"), 1, true},
    {QLatin1String("-session"), 1, true},
    {QLatin1String("-style"), 1, true},
    {QLatin1String("-stylesheet"), 1, true},
    {QLatin1String("-display"), 1, true},
    {QLatin1String("-geometry"), 1, true},
    {QLatin1String("-reverse"), 0, true},
    {QLatin1String("-widgetcount"), 0, true},
    {QLatin1String("-nograb"), 0, true},
    {QLatin1String("-dograb"), 0, true},
    {QLatin1String("-sync"), 0, true},
};

// Value words of a tray word, or none when the word is no launch word of the tray.
std::optional<int> trayWordValues(const QString &word)
{
    // An exact match is tried first. Qt options are then compared with one leading dash removed
    // from a "--" form: "--style=fusion" becomes "-style=fusion", matches "-style" plus "=", and
    // returns 0 because the value is already inside the word. Requiring the "=" keeps
    // "-stylesheet" from matching "-style".
    for (const TrayWord &entry : kTrayWords) {
        if (word == entry.word)
            return entry.maxValues;
        if (!entry.qtOption)
            continue;
        const QString single = word.startsWith(QLatin1String("--")) ? word.mid(1) : word;
        if (single == entry.word)
            return entry.maxValues;
        if (entry.maxValues > 0 && single.startsWith(entry.word + QLatin1Char('=')))
            return 0;
    }
    return std::nullopt;
}

bool isCallbackURL(const QString &word)
{
    // An ordinary word such as "status" can parse as a valid relative URL, so validity alone is
    // not enough: its scheme is empty and fails the comparison.
    const QUrl url(word, QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(ZQEndpointConfig::callbackScheme, Qt::CaseInsensitive) == 0;
}

} // namespace

CommandLineLaunchEnvironment::CommandLineLaunchEnvironment(const QStringList &processArguments,
                                                           AgentCLI &agent)
    : m_processArguments(processArguments), m_agent(agent)
{
}

QStringList CommandLineLaunchEnvironment::trimmedWords(const QStringList &processArguments)
{
    QStringList words = processArguments.mid(1);
    // The flag goes only together with a yes or no after it, in any letter case:
    // "-NSDocumentRevisionsDebugMode YES status" leaves "status". With another word or nothing
    // after it, the list stays as it is.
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
    // Concurrent first callers wait here until one of them has parsed, so the log line is written
    // once and m_action is complete before it is read. Without words m_action stays empty.
    std::call_once(m_parsed, [this] {
        const QStringList words = trimmedWords(m_processArguments);
        logweave::uiLogger().info(QStringLiteral("Launch arguments: ") +
                                      m_agent.maskedArguments(words.join(QLatin1Char(' '))),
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

std::optional<QString> CommandLineLaunchEnvironment::unknownWord()
{
    const auto action = cliOperationAction();
    // An empty action also compares unequal to placeholderHelp, so a start without words has no
    // unknown word.
    if (action != CLIOperationAction::placeholderHelp)
        return std::nullopt;
    return firstWordNotForTheTray(trimmedWords(m_processArguments));
}

std::optional<QString> CommandLineLaunchEnvironment::firstWordNotForTheTray(const QStringList &words)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        if (isCallbackURL(word))
            continue;
        const std::optional<int> values = trayWordValues(word);
        if (!values)
            return word;
        // Skips the option's values by moving i, stopping early at a word with a dash. For
        // "-USE_CUSTOM_ENV a b -f x", a and b are taken although five are allowed, "-f" is then
        // read as an option without values, and x is returned as the unknown word.
        for (int taken = 0; taken < *values && i + 1 < words.size() && !words.at(i + 1).startsWith(u'-');
             ++taken)
            ++i;
    }
    return std::nullopt;
}

QString CommandLineLaunchEnvironment::unknownCommandText(const QString &word, const QString &appName)
{
    return QStringLiteral("Unknown command: ") + word + QStringLiteral("\nUSAGE: ") + appName +
           QStringLiteral(" <subcommand>\nSee \"viviredavar help\" for the commands.");
}
