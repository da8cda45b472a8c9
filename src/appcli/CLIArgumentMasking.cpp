#include "appcli/CLIArgumentMasking.h"

#include "appcli/operations/CLIOperationAction.h"

#include <QUrl>

#include <cstring>

namespace climasking {

namespace {

const QString kMask = QStringLiteral("***");

bool isOption(const QString &token)
{
    return token.size() > 1 && token.startsWith(QLatin1Char('-'));
}

struct Match
{
    CLIOperationAction command;
    qsizetype keywordWords;
};

// The command the text selects, like the command table's prefix match, ignoring letter case.
std::optional<Match> matchCommand(const QString &text)
{
    for (const CLIHelpRow &row : cliHelpTable()) {
        const QString keyword = cliOperationActionRawValue(row.command);
        if (text.startsWith(keyword, Qt::CaseInsensitive))
            return Match{row.command, keyword.count(QLatin1Char(' ')) + 1};
    }
    return std::nullopt;
}

bool looksLikeAddress(const QString &token)
{
    return token.contains(QLatin1String("://")) || token.contains(QLatin1Char('?')) ||
           token.contains(QLatin1Char('#'));
}

// Replaces the password of "scheme://user:password@host…" (before queryStart); true when done.
bool maskPassword(QString &text, qsizetype queryStart)
{
    const qsizetype scheme = text.indexOf(QLatin1String("://"));
    if (scheme < 0 || (queryStart >= 0 && scheme > queryStart))
        return false;
    const qsizetype authorityStart = scheme + 3;
    qsizetype authorityEnd = text.indexOf(QLatin1Char('/'), authorityStart);
    if (authorityEnd < 0 || (queryStart >= 0 && authorityEnd > queryStart))
        authorityEnd = queryStart >= 0 ? queryStart : text.size();
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (at < authorityStart)
        return false;
    const qsizetype colon = text.indexOf(QLatin1Char(':'), authorityStart);
    if (colon < 0 || colon > at || colon + 1 == at)
        return false;
    text.replace(colon + 1, at - colon - 1, kMask);
    return true;
}

QStringList maskTokens(QStringList tokens, const QSet<QString> &sensitiveNames)
{
    qsizetype first = 0;
    for (;;) {
        // Options in front of the command word ("-h login token …") hide nothing.
        while (first < tokens.size() && isOption(tokens.at(first))) {
            if (tokens.at(first) == QLatin1String("-NSDocumentRevisionsDebugMode") &&
                first + 1 < tokens.size())
                ++first;
            ++first;
        }
        const QStringList rest = tokens.mid(first);
        const std::optional<Match> match = matchCommand(rest.join(QLatin1Char(' ')));
        if (!match)
            break;
        const qsizetype arguments = first + match->keywordWords;
        if (match->command == CLIOperationAction::help) {
            // "help login token …": the words after it are not used, but they are still typed.
            first = arguments;
            continue;
        }
        if (match->command == CLIOperationAction::loginImplicitToken) {
            // <tenant> <email> <apiKey> [environment words]; fewer than three: any may be the key.
            const qsizetype count = tokens.size() - arguments;
            for (qsizetype i = count >= 3 ? arguments + 2 : arguments; i < tokens.size(); ++i) {
                if (tokens.at(i) != QLatin1String("-"))
                    tokens[i] = kMask;
            }
        }
        break;
    }
    for (QString &token : tokens) {
        if (token == kMask || !looksLikeAddress(token))
            continue;
        if (const auto masked = maskURLWord(token, sensitiveNames))
            token = *masked;
    }
    return tokens;
}

} // namespace

const QSet<QString> &defaultSensitiveNames()
{
    // "state" ties a callback to the sign-in that asked for it: as secret as the token.
    static const QSet<QString> names{QStringLiteral("id_token"),      QStringLiteral("access_token"),
                                     QStringLiteral("refresh_token"), QStringLiteral("code"),
                                     QStringLiteral("token"),         QStringLiteral("state")};
    return names;
}

std::optional<QString> maskURLWord(const QString &word, const QSet<QString> &sensitiveNames)
{
    // Items of a fragment are read like query items.
    QString text = word;
    text.replace(QLatin1Char('#'), QLatin1Char('?'));
    const qsizetype queryStart = text.indexOf(QLatin1Char('?'));
    if (!QUrl(text, QUrl::StrictMode).isValid()) {
        // Cannot be read item by item: hide everything after the first "?" or "#".
        if (queryStart < 0) {
            QString withoutPassword = word;
            return maskPassword(withoutPassword, -1) ? std::optional<QString>(withoutPassword) : std::nullopt;
        }
        QString head = word.left(queryStart + 1);
        maskPassword(head, queryStart);
        return head + kMask;
    }
    bool sensitive = maskPassword(text, queryStart);
    const qsizetype itemsStart = text.indexOf(QLatin1Char('?'));
    if (itemsStart < 0)
        return sensitive ? std::optional<QString>(text) : std::nullopt;

    // Items are separated by "&", and by a further "?" (a fragment after a query), so that no
    // item hides inside another one's value.
    QString rebuilt = text.left(itemsStart + 1);
    qsizetype itemStart = itemsStart + 1;
    while (itemStart <= text.size()) {
        qsizetype itemEnd = itemStart;
        while (itemEnd < text.size() && text.at(itemEnd) != QLatin1Char('&') &&
               text.at(itemEnd) != QLatin1Char('?'))
            ++itemEnd;
        const QString item = text.mid(itemStart, itemEnd - itemStart);
        const QString name = item.section(QLatin1Char('='), 0, 0);
        const QString decodedName = QUrl::fromPercentEncoding(name.toUtf8()).toLower();
        if (!item.isEmpty() && sensitiveNames.contains(decodedName)) {
            rebuilt += name + QLatin1Char('=') + kMask;
            sensitive = true;
        } else {
            rebuilt += item;
        }
        if (itemEnd < text.size())
            rebuilt += text.at(itemEnd);
        itemStart = itemEnd + 1;
    }
    if (!sensitive)
        return std::nullopt;
    if (word.contains(QLatin1Char('#')) && !word.contains(QLatin1Char('?'))) {
        const qsizetype question = rebuilt.indexOf(QLatin1Char('?'));
        if (question >= 0)
            rebuilt[question] = QLatin1Char('#');
    }
    return rebuilt;
}

QStringList maskedWords(const QStringList &words, const QSet<QString> &sensitiveNames)
{
    const QStringList tokens =
        maskTokens(words.join(QLatin1Char(' ')).split(QLatin1Char(' ')), sensitiveNames);
    QStringList result;
    result.reserve(words.size());
    qsizetype next = 0;
    for (const QString &word : words) {
        const qsizetype count = word.count(QLatin1Char(' ')) + 1;
        result.append(tokens.mid(next, count).join(QLatin1Char(' ')));
        next += count;
    }
    return result;
}

void hideSecretsInProcessArguments(int argc, char **argv, const QSet<QString> &sensitiveNames)
{
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    const QStringList masked = maskedWords(words, sensitiveNames);
    for (int i = 1; i < argc; ++i) {
        if (masked.at(i - 1) == words.at(i - 1))
            continue;
        // In place: the kernel shows this memory as the process's command line. A masked text
        // longer than the word is cut; its beginning holds nothing secret.
        char *arg = argv[i];
        const size_t length = std::strlen(arg);
        const QByteArray replacement = masked.at(i - 1).toLocal8Bit();
        const size_t copied = std::min(length, size_t(replacement.size()));
        std::memcpy(arg, replacement.constData(), copied);
        std::memset(arg + copied, 0, length - copied);
    }
}

} // namespace climasking
