/*
 * Edits a desktop entry as a list of text lines instead of a parsed map, so comments, blank lines,
 * other groups and their order survive a change. Parsing only finds the main group's header;
 * lookups and edits then search between that header and the next line that starts a group. Text
 * and write turn the lines back into a file. Apart from that state, two static functions convert
 * between an argument list and an Exec value, and they must stay mirror images of each other.
 */
#include "app/DesktopEntryFile.h"

#include <algorithm>

#include <QFile>
#include <QSaveFile>

DesktopEntryFile::DesktopEntryFile() : m_lines{QString(mainGroup)} {}

std::optional<DesktopEntryFile> DesktopEntryFile::parse(const QString &text)
{
    DesktopEntryFile file;
    file.m_lines = text.split(QLatin1Char('\n'));
    // The final newline yields an empty last piece. It is dropped because text() adds one newline
    // itself; otherwise a read and write would lengthen the file by a blank line.
    if (!file.m_lines.isEmpty() && file.m_lines.last().isEmpty())
        file.m_lines.removeLast();
    file.m_groupStart = -1;
    for (qsizetype i = 0; i < file.m_lines.size(); ++i) {
        if (file.m_lines.at(i).trimmed() == mainGroup) {
            file.m_groupStart = i;
            break;
        }
    }
    if (file.m_groupStart < 0)
        return std::nullopt;
    return file;
}

std::optional<DesktopEntryFile> DesktopEntryFile::read(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    // At most 1 MB, read at its size: asking for the whole megabyte would allocate it.
    constexpr qint64 maxSize = 1024 * 1024;
    // A longer file is cut at the limit, and only that part is parsed.
    const QByteArray data = file.read(std::min(file.size(), maxSize));
    auto parsed = parse(QString::fromUtf8(data));
    if (!parsed && error)
        *error = QStringLiteral("no [Desktop Entry] group");
    return parsed;
}

qsizetype DesktopEntryFile::groupEnd() const
{
    for (qsizetype i = m_groupStart + 1; i < m_lines.size(); ++i) {
        if (m_lines.at(i).trimmed().startsWith(QLatin1Char('[')))
            return i;
    }
    return m_lines.size();
}

qsizetype DesktopEntryFile::findKey(const QString &key) const
{
    const qsizetype end = groupEnd();
    for (qsizetype i = m_groupStart + 1; i < end; ++i) {
        const QString &line = m_lines.at(i);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The whole name left of the first '=' must match, so Name finds neither Name[de] nor
        // #Name. A line that starts with '=' has no name and is skipped; with duplicate keys the
        // first one counts.
        if (eq > 0 && line.left(eq).trimmed() == key)
            return i;
    }
    return -1;
}

std::optional<QString> DesktopEntryFile::value(const QString &key) const
{
    const qsizetype index = findKey(key);
    if (index < 0)
        return std::nullopt;
    const QString &line = m_lines.at(index);
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void DesktopEntryFile::setValue(const QString &key, const QString &value)
{
    QString clean = value;
    // A line break inside a value would start a new line of the file, which could pass for another
    // key or group.
    clean.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QString line = key + QLatin1Char('=') + clean;
    const qsizetype index = findKey(key);
    if (index >= 0) {
        m_lines[index] = line;
        return;
    }
    // After the group's last non-empty line.
    qsizetype at = groupEnd();
    // With a header at 0, one key at 1, a blank line at 2 and the next group at 3, the position
    // goes from 3 to 2. The new key joins the group and the blank line still separates the two.
    while (at > m_groupStart + 1 && m_lines.at(at - 1).trimmed().isEmpty())
        --at;
    m_lines.insert(at, line);
}

QString DesktopEntryFile::text() const
{
    return m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool DesktopEntryFile::write(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(text().toUtf8());
    // QSaveFile reports earlier write errors here, and the target is replaced only when commit
    // succeeds.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

QString DesktopEntryFile::execLine(const QStringList &argv)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=");
    QStringList words;
    for (const QString &arg : argv) {
        QString word = arg;
        // A literal percent sign is written twice; field codes are never produced here.
        word.replace(QLatin1Char('%'), QStringLiteral("%%"));
        // An empty argument needs quotes too, or it would vanish between the spaces.
        const bool needsQuotes = word.isEmpty() || std::any_of(word.begin(), word.end(),
                                                               [](QChar c) { return reserved.contains(c); });
        if (needsQuotes) {
            QString quoted;
            for (QChar c : word) {
                // Inside quotes these four characters need a backslash. The argument a$b becomes
                // "a\$b" here and "a\\$b" after the doubling at the end; execArguments takes the
                // two layers off in reverse order.
                if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                    quoted += QLatin1Char('\\');
                quoted += c;
            }
            word = QLatin1Char('"') + quoted + QLatin1Char('"');
        }
        words << word;
    }
    // The key file format escapes backslashes once more.
    return words.join(QLatin1Char(' ')).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

std::optional<QStringList> DesktopEntryFile::execArguments(const QString &exec)
{
    // Undo the key file escapes first.
    QString value;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec.at(i) == u'\\' && i + 1 < exec.size()) {
            const QChar next = exec.at(++i);
            value += next == u's'   ? QChar(u' ')
                     : next == u'n' ? QChar(u'\n')
                     : next == u't' ? QChar(u'\t')
                                    : next;
        } else {
            value += exec.at(i);
        }
    }
    QStringList words;
    QString current;
    // Tells an empty quoted word, which counts as an argument, from a run of spaces, which does
    // not.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (quoted) {
            if (c == u'\\' && i + 1 < value.size()) {
                current += value.at(++i);
            } else if (c == u'"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == u'"') {
            quoted = true;
            inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words << current;
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    // A quote still open at the end means the word boundaries are unknown, so no list is returned.
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << current;
    for (QString &word : words)
        word.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return words;
}
