#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A freedesktop .desktop file: the keys of its [Desktop Entry] group can be read and set while
// every other line (comments, other groups, localized keys) is kept as it was.
class DesktopEntryFile
{
public:
    static constexpr QLatin1String mainGroup{"[Desktop Entry]"};

    // Parses text; none when it has no [Desktop Entry] group.
    static std::optional<DesktopEntryFile> parse(const QString &text);
    // Reads and parses a file; none (and *error set) when it is missing or holds no entry.
    static std::optional<DesktopEntryFile> read(const QString &path, QString *error = nullptr);

    DesktopEntryFile();

    std::optional<QString> value(const QString &key) const;
    void setValue(const QString &key, const QString &value);
    QString text() const;
    // Writes atomically (temporary file, then rename).
    bool write(const QString &path, QString *error = nullptr) const;

    // The Exec value for a program and its arguments, quoted where needed.
    static QString execLine(const QStringList &argv);
    // The words of an Exec value with quoting undone; none when the quoting is broken.
    static std::optional<QStringList> execArguments(const QString &exec);

private:
    qsizetype findKey(const QString &key) const;
    qsizetype groupEnd() const;

    QStringList m_lines;
    qsizetype m_groupStart = 0;
};
