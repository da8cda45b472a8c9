/*
 * Hashes text to hexadecimal SHA-256 and converts dates to and from ISO 8601. Parsing first checks
 * the shape with a pattern, then trims the fraction to what Qt reads, and returns an invalid date
 * for anything else.
 */
#include "platform/utilities/TextExtensions.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTimeZone>

namespace oqutilities {

QString SHA256(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString iso8601String(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    return date.toString(Qt::ISODateWithMs);
}

QDateTime dateFromIso8601(const QString &text)
{
    // Date, time with seconds, optional fraction, optional zone.
    static const QRegularExpression pattern(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,9})?(Z|[+-]\\d{2}:?\\d{2})?$"));
    const QString trimmed = text.trimmed();
    const auto match = pattern.match(trimmed);
    if (!match.hasMatch())
        return {};
    QString normalized = trimmed;
    const QString fraction = match.captured(1);
    // The captured fraction includes its dot, so 4 characters are three digits: ".123456" becomes
    // ".123".
    if (fraction.size() > 4) // Qt reads at most milliseconds
        normalized.replace(match.capturedStart(1), fraction.size(), fraction.left(4));
    QDateTime date = QDateTime::fromString(normalized, Qt::ISODateWithMs);
    // The pattern checks only digits and separators; a month 13 passes it and is refused here.
    if (!date.isValid())
        return {};
    // Text without a zone is taken as UTC with its clock reading unchanged.
    if (match.captured(2).isEmpty())
        date.setTimeZone(QTimeZone::utc());
    return date;
}

} // namespace oqutilities
