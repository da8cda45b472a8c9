#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Hides the secrets in launch words before they are logged or left in the process list.
// What is hidden follows the command the words select (by the same keyword prefix as the
// command table, ignoring letter case), not the word typed: "login tokens …" and
// "-h login token …" hide the key like "login token …". Hidden:
// - "login token": the management API key and every word after it; with fewer than three
//   arguments every argument (one of them may be a misplaced key); "-" (read from standard
//   input) stays visible;
// - in every word that reads as an address: the values of the sensitive query or fragment
//   items and a password in the user information.
namespace climasking {

// The query-item names whose values are hidden.
const QSet<QString> &defaultSensitiveNames();

// One URL-like word with the sensitive item values (and a password) replaced by "***"; none when
// there was nothing to hide. A word that cannot be read item by item is hidden after its
// first "?" or "#".
std::optional<QString> maskURLWord(const QString &word, const QSet<QString> &sensitiveNames);

// The words with secrets replaced, position for position (a word may hold spaces).
QStringList maskedWords(const QStringList &words, const QSet<QString> &sensitiveNames);

// Overwrites, in the process's own argument memory (which other local users can read in the
// process list), every word that maskedWords() changes with its masked form.
void hideSecretsInProcessArguments(int argc, char **argv, const QSet<QString> &sensitiveNames);

} // namespace climasking
