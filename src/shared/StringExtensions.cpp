/*
 * Formats and compares short texts for messages, logs and version checks, in free functions that
 * share no changing state. Version ordering is layered: compareVersion() cuts each text at its
 * first dash, compareComponents() walks the dotted parts, and numericCompare() decides each pair.
 * The pre-release parts matter only once the releases are equal. The newer and older checks just
 * read that result, so they cannot disagree with it.
 */
#include "shared/StringExtensions.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

bool isEqualIgnoringCase(const std::optional<QString> &lhs, const std::optional<QString> &rhs)
{
    if (!lhs || !rhs)
        return false;
    return lhs->compare(*rhs, Qt::CaseInsensitive) == 0;
}

QString onOffText(bool value)
{
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString boundedText(const QString &text, qsizetype maxLength)
{
    // A limit below 1 has no room even for the ellipsis, so the text is returned uncut.
    if (text.size() <= maxLength || maxLength < 1)
        return text;
    // One place is kept for the ellipsis: "abcdefg" with a limit of 5 becomes "abcd" and the
    // ellipsis.
    qsizetype keep = maxLength - 1;
    // A high surrogate at the end would lose its partner to the cut, so it goes as well and the
    // result is one unit shorter than the limit.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QChar(0x2026);
}

QString quotedName(const QString &name)
{
    // The quotes are added after the cut, so the result can reach 82 units.
    return quoted(boundedText(name, kMaxShownNameLength));
}

namespace {

bool isDigit(QChar c)
{
    // ASCII digits only, unlike QChar::isDigit(): the comparison below relies on code units that
    // rise with the digit's value.
    return c >= u'0' && c <= u'9';
}

// Numeric-aware comparison: digit runs by value, everything else by UTF-16 code unit.
std::strong_ordering numericCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // Compare the values without converting: skip leading zeros, then length, then digits.
            qsizetype startA = i;
            qsizetype startB = j;
            // Stops before the last digit, so "000" still keeps one "0" to compare.
            while (startA < endA - 1 && a[startA] == u'0')
                ++startA;
            while (startB < endB - 1 && b[startB] == u'0')
                ++startB;
            const qsizetype lengthA = endA - startA;
            const qsizetype lengthB = endB - startB;
            // Without leading zeros the longer run is the larger number: "10" beats "9" by length
            // alone. No conversion means that long runs cannot overflow.
            if (lengthA != lengthB)
                return lengthA <=> lengthB;
            const int digits =
                QStringView(a).sliced(startA, lengthA).compare(QStringView(b).sliced(startB, lengthB));
            if (digits != 0)
                return digits <=> 0;
            // Each side skips its own run, as equal values may differ in length: "007" moves on by
            // 3, "7" by 1.
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() <=> b[j].unicode();
        ++i;
        ++j;
    }
    // At least one text is used up here; the one with characters left is greater, so "1" sorts
    // below "1rc".
    return (a.size() - i) <=> (b.size() - j);
}

} // namespace

namespace {

// Dot-separated components compared one by one; the shorter list counts as padded with "0".
std::strong_ordering compareComponents(const QStringList &left, const QStringList &right, bool pad)
{
    const qsizetype count = pad ? std::max(left.size(), right.size()) : std::min(left.size(), right.size());
    static const QString zero = QStringLiteral("0");
    for (qsizetype index = 0; index < count; ++index) {
        const QString &a = index < left.size() ? left.at(index) : zero;
        const QString &b = index < right.size() ? right.at(index) : zero;
        if (const auto order = numericCompare(a, b); order != 0)
            return order;
    }
    // Padded lists have been compared in full by now. Unpadded ones with a common start are
    // ordered by length: "beta" comes before "beta.1".
    return pad ? std::strong_ordering::equal : left.size() <=> right.size();
}

} // namespace

std::strong_ordering compareVersion(const QString &receiver, const QString &other)
{
    // "<release>[-<pre-release>]": a pre-release sorts below its release.
    const qsizetype dashA = receiver.indexOf(u'-');
    // Only the first dash splits, so "4.2-rc-1" has the pre-release "rc-1".
    const qsizetype dashB = other.indexOf(u'-');
    const QString releaseA = dashA < 0 ? receiver : receiver.left(dashA);
    const QString releaseB = dashB < 0 ? other : other.left(dashB);
    if (const auto order = compareComponents(releaseA.split(u'.'), releaseB.split(u'.'), true); order != 0)
        return order;
    // false orders before true, so the side that has a dash comes out as less; two plain releases
    // are equal.
    if (dashA < 0 || dashB < 0)
        return (dashA < 0) <=> (dashB < 0);
    return compareComponents(receiver.mid(dashA + 1).split(u'.'), other.mid(dashB + 1).split(u'.'), false);
}

bool isNewerVersion(const QString &receiver, const QString &than)
{
    return compareVersion(receiver, than) == std::strong_ordering::greater;
}

bool isOlderVersion(const QString &receiver, const QString &than)
{
    return compareVersion(receiver, than) == std::strong_ordering::less;
}

std::optional<QString> urlLastPathComponent(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // Decoded before the split, so an escaped slash (%2F) separates components too.
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty())
        return QString();
    QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return QStringLiteral("/");
    return pieces.last();
}

QString snakeToCamelCase(const QString &text)
{
    const QStringList pieces = text.split(u'_', Qt::SkipEmptyParts);
    QString result;
    for (qsizetype index = 0; index < pieces.size(); ++index) {
        // Lowered first, so capitals in the input do not survive: "ACCESS_BLOCKED" becomes
        // "accessBlocked".
        const QString piece = pieces[index].toLower();
        if (index == 0)
            result += piece;
        else
            result += piece.left(1).toUpper() + piece.mid(1);
    }
    return result;
}

QString connectionTimeText(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    // Hours are not carried into days: 90000 seconds read "25 hr", and 3665 split into 1, 1 and 5.
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds % 3600) / 60;
    const qint64 rest = seconds % 60;
    QStringList parts;
    if (hours > 0)
        parts.append(QString::number(hours) + QStringLiteral(" hr"));
    if (minutes > 0)
        parts.append(QString::number(minutes) + QStringLiteral(" min"));
    // The second condition keeps a duration of zero, or a negative one raised to zero, from giving
    // an empty text.
    if (rest > 0 || parts.isEmpty())
        parts.append(QString::number(rest) + QStringLiteral(" sec"));
    return parts.join(QStringLiteral(", "));
}
