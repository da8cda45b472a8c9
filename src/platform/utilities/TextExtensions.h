#pragma once

#include <QDateTime>
#include <QString>

namespace oqutilities {

// SHA-256 of the text's UTF-8 bytes, as 64 lower-case hex digits.
QString SHA256(const QString &text);

// "2024-05-01T12:34:56.789Z" for UTC; other time specs keep their offset ("+02:00").
// Empty for an invalid date.
QString iso8601String(const QDateTime &date);
// Accepts ISO-8601 with or without milliseconds and with "Z" or an offset; a text without an
// offset is read as UTC. Invalid date for anything else.
QDateTime dateFromIso8601(const QString &text);

} // namespace oqutilities
