#pragma once

#include <QString>

#include <compare>
#include <optional>

// Equal when both are present and equal ignoring letter case; two absent texts are not equal.
bool isEqualIgnoringCase(const std::optional<QString> &lhs, const std::optional<QString> &rhs);

// "on" or "off".
QString onOffText(bool value);

// "true" or "false", as the logs show flags.
QString boolText(bool value);

// The text between double quotes, as the logs and messages show names.
QString quoted(const QString &text);

// Longest name of the daemon's (a location's) that a menu item or a message shows whole.
inline constexpr qsizetype kMaxShownNameLength = 80;

// The text cut to at most maxLength characters, the last of them an ellipsis; a surrogate pair
// is never split.
QString boundedText(const QString &text, qsizetype maxLength);

// A name of the daemon's inside a message: cut to kMaxShownNameLength, between double quotes.
QString quotedName(const QString &name);

// Orders two version texts: less means receiver is older. Components split at "." and compared
// one by one; lists of different length are padded with "0" components; within a component digit
// runs compare by numeric value, other characters by character value (case matters). A
// pre-release after "-" sorts below its release ("4.2-beta" < "4.2" == "4.2.0"); two pre-releases
// of one release compare by their own components. A total order.
std::strong_ordering compareVersion(const QString &receiver, const QString &other);
bool isNewerVersion(const QString &receiver, const QString &than);
bool isOlderVersion(const QString &receiver, const QString &than);

// Last path component of the URL the text spells (percent-decoded); none when it is no URL.
std::optional<QString> urlLastPathComponent(const QString &text);

// "access_blocked_title" -> "accessBlockedTitle"; empty pieces are dropped.
QString snakeToCamelCase(const QString &text);

// Duration in hours, minutes and seconds, short units, zero units left out: "1 hr, 5 sec", "0 sec".
QString connectionTimeText(qint64 seconds);
