/*
 * Turns the process's command line into a sorted list of launch options. The raw words are first
 * trimmed, then searched once for each known kind, and the matches are ordered by priority. Both
 * the trimmed words and the options are kept after the first call, so later calls repeat neither
 * the work nor the log lines. An option whose values are missing or malformed is left out of the
 * list instead of being reported.
 */
#include "app/LaunchEnvironment.h"

#include "platform/logging/Logger.h"
#include "platform/vpnapi/PredefinedEnvironment.h"
#include "platform/vpnapi/XQEnvironment.h"

#include <algorithm>

namespace {

using Kind = CLILaunchOption::Kind;

// Besides the search, this order settles ties between options of equal priority, so moving a kind
// can change the order in which options are returned.
const QList<Kind> &optionSearchOrder()
{
    static const QList<Kind> order{Kind::runAsAgent,   Kind::useStagingEnv, Kind::useIntegrationEnv,
                                   Kind::useCustomMtu, Kind::resetEnv,      Kind::useCustomEnv};
    return order;
}

// The words after the first occurrence of flag; none when the flag is absent.
std::optional<QStringList> wordsAfter(const QStringList &words, const QString &flag)
{
    const qsizetype index = words.indexOf(flag);
    if (index < 0)
        return std::nullopt;
    // A flag in last place gives an empty list, which callers can tell from an absent flag.
    return words.mid(index + 1);
}

bool isSigned64(const QString &word)
{
    bool ok = false;
    QStringView digits(word);
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    // The digits are checked without their sign, so +5 passes while a lone + or 12a fails.
    // 9223372036854775808 passes this check but is one above the 64-bit maximum, and the
    // conversion below rejects it.
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    // toLongLong accepts a leading '+' or '-' and reports overflow.
    word.toLongLong(&ok, 10);
    return ok;
}

QString optionsDescription(const QList<CLILaunchOption> &options)
{
    QStringList names;
    for (const CLILaunchOption &option : options) {
        QString text = option.commandName;
        if (option.kind == Kind::useCustomMtu)
            text += QStringLiteral("(mtu: %1)").arg(option.mtu);
        else if (option.kind == Kind::useCustomEnv && option.endpointConfig)
            text += QStringLiteral("(%1)").arg(option.endpointConfig->description());
        names << text;
    }
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

LaunchEnvironment::LaunchEnvironment(QStringList arguments, ArgumentMasking maskedArguments)
    : m_raw(std::move(arguments)), m_maskedArguments(std::move(maskedArguments))
{
}

const QStringList &LaunchEnvironment::trimmed()
{
    if (m_trimmed)
        return *m_trimmed;
    QStringList words = m_raw;
    // The first word is the program itself.
    if (!words.isEmpty())
        words.removeFirst();
    const qsizetype index = words.indexOf(QString(debugModeFlag));
    if (index >= 0 && index + 1 < words.size()) {
        const QString value = words.at(index + 1).toLower();
        // The debug flag is dropped only together with a yes or no, in any letter case. Followed
        // by another word or by nothing, it stays in the list.
        if (value == u"yes" || value == u"no")
            words.remove(index, 2);
    }
    const QString line = words.join(QLatin1Char(' '));
    // Masking touches only the logged text; the options are parsed from the unmasked words.
    const QString masked = m_maskedArguments ? m_maskedArguments(line) : line;
    logweave::uiLogger().info(QStringLiteral("Command Line parameters: ") + masked);
    m_trimmed = words;
    return *m_trimmed;
}

QList<CLILaunchOption> LaunchEnvironment::options()
{
    if (m_options)
        return *m_options;
    const QStringList &words = trimmed();
    QList<CLILaunchOption> found;
    // Each kind is looked up once, so a repeated flag yields a single option.
    for (Kind kind : optionSearchOrder()) {
        std::optional<CLILaunchOption> option;
        if (kind == Kind::useCustomMtu)
            option = findCustomMtu(words);
        else if (kind == Kind::useCustomEnv)
            option = findCustomEnv(words);
        else
            option = findFlagOption(words, kind);
        if (option)
            found << *option;
    }
    // The sort must be stable: staging and integration share a priority, and staging stays first
    // because it was searched first. The same holds for the agent option before the custom MTU.
    std::stable_sort(found.begin(), found.end(), [](const CLILaunchOption &a, const CLILaunchOption &b) {
        return int(a.priority) < int(b.priority);
    });
    logweave::uiLogger().info(QStringLiteral("Parsed options: ") + optionsDescription(found));
    m_options = found;
    return *m_options;
}

QString LaunchEnvironment::flagFor(Kind kind)
{
    switch (kind) {
    case Kind::runAsAgent:
        return runAsAgentFlag;
    case Kind::useStagingEnv:
        return useStagingEnvFlag;
    case Kind::useIntegrationEnv:
        return useIntegrationEnvFlag;
    case Kind::useCustomMtu:
        return useCustomMtuFlag;
    case Kind::resetEnv:
        return resetEnvFlag;
    case Kind::useCustomEnv:
        return useCustomEnvFlag;
    case Kind::other:
        break;
    }
    return {};
}

CLILaunchOption::Priority LaunchEnvironment::priorityFor(Kind kind)
{
    switch (kind) {
    case Kind::resetEnv:
        return CLILaunchOption::Priority::resetEnv;
    case Kind::useStagingEnv:
    case Kind::useIntegrationEnv:
        return CLILaunchOption::Priority::predefinedEnv;
    case Kind::useCustomEnv:
        return CLILaunchOption::Priority::customEnv;
    // A new environment kind needs a case of its own above, or it is sorted among the options that
    // are not about environments.
    default:
        return CLILaunchOption::Priority::nonEnv;
    }
}

std::optional<CLILaunchOption> LaunchEnvironment::findFlagOption(const QStringList &words, Kind kind)
{
    const QString flag = flagFor(kind);
    // A kind without a flag gives an empty string, which must not be matched against an empty
    // argument.
    if (flag.isEmpty() || !words.contains(flag))
        return std::nullopt;
    CLILaunchOption option;
    option.kind = kind;
    option.commandName = flag;
    option.priority = priorityFor(kind);
    return option;
}

std::optional<CLILaunchOption> LaunchEnvironment::findCustomMtu(const QStringList &words)
{
    const std::optional<QStringList> after = wordsAfter(words, useCustomMtuFlag);
    if (!after || after->isEmpty())
        return std::nullopt;
    const QString &value = after->first();
    // A word starting with '-' is taken for the next option, not for a negative number. The value
    // is kept as text, exactly as typed.
    if (value.isEmpty() || value.startsWith(u'-') || !isSigned64(value))
        return std::nullopt;
    // The dereference relies on flagFor() returning the same flag that wordsAfter() has just
    // found.
    CLILaunchOption option = *findFlagOption(words, Kind::useCustomMtu);
    option.mtu = value;
    return option;
}

std::optional<CLILaunchOption> LaunchEnvironment::findCustomEnv(const QStringList &words)
{
    const std::optional<QStringList> after = wordsAfter(words, useCustomEnvFlag);
    if (!after || after->isEmpty())
        return std::nullopt;
    CLILaunchOption option = *findFlagOption(words, Kind::useCustomEnv);
    const QString &w1 = after->at(0);
    // There are two forms: a single predefined name, or at least four words, the fourth being the
    // port. The name is tried first, so words after a known name are not read as part of this
    // option.
    if (const std::optional<PredefinedEnvironment> env = predefinedEnvironmentFromRawValue(w1)) {
        option.endpointConfig = ZQEndpointConfig(XQEnvironment(predefinedEnvironmentRawValue(*env)));
        return option;
    }
    if (after->size() < 4)
        return std::nullopt;
    for (int i = 1; i <= 3; ++i) {
        // Stops a following option from being swallowed as one of the values.
        if (after->at(i).startsWith(u'-'))
            return std::nullopt;
    }
    bool ok = false;
    const quint32 parsedPort = after->at(3).toUInt(&ok, 10);
    const bool digitsOnly =
        std::all_of(after->at(3).begin(), after->at(3).end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // A port that is not made of digits alone, or does not fit 32 bits, becomes 443 instead of
    // dropping the option: 8443 is kept, while 80x and +8443 both give 443.
    const quint32 port = (ok && digitsOnly && !after->at(3).isEmpty()) ? parsedPort : 443;
    std::optional<QString> sdpv2;
    // The fifth word is optional; one starting with '-' belongs to the next option.
    if (after->size() >= 5 && !after->at(4).startsWith(u'-'))
        sdpv2 = after->at(4);
    option.endpointConfig = ZQEndpointConfig::custom(w1, after->at(1), after->at(2), port, sdpv2);
    return option;
}
