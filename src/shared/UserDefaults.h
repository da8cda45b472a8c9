#pragma once

#include "shared/KeyValueStore.h"

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>

// The per-user settings store: an INI file with registered defaults that answer for keys holding
// no value (defaults are never written); setting the value the file holds already writes nothing. A value of
// the wrong type reads as the registered default and logs one warning per key; a damaged file (lines
// QSettings cannot keep, text that is not UTF-8) is copied aside before anything rewrites it:
// "<file>.damaged" keeps the first damage,
// "<file>.damaged-1" the latest. A file over maximumFileSize, or one that is not a regular file of
// this user (a link, a FIFO, a device), is neither read nor written but moved aside, with one
// warning: at the start and again before every write. A write takes the file's lock ("<file>.lock",
// the one QSettings takes) for at most lockWaitLimit, reads what other processes wrote, and
// replaces the file at once with a complete new one in QSettings' format, written and synced
// beside it; a write that fails (a full disk) leaves the file as it was, logs the system's reason
// and keeps the changes in memory for the next write. Safe to use from any thread.
class UserDefaults : public KeyValueStore
{
public:
    static constexpr qint64 maximumFileSize = qint64{1024} * 1024;
    // How long a write waits for another writer's lock (one left behind included).
    static constexpr std::chrono::milliseconds lockWaitLimit{2000};

    explicit UserDefaults(const QString &filePath);
    ~UserDefaults() override;

    // The application's store under the XDG config directory, made on first use.
    static UserDefaults &standard();
    static QString standardFilePath();

    // Adds defaults (later registrations of a key replace earlier ones).
    void registerDefaults(const QVariantMap &defaults);
    QVariant registeredDefault(const QString &key) const;

    // Whether the file holds a value under key (registered defaults do not count).
    bool contains(const QString &key) const;

    // Booleans: "true"/"false", "1"/"0", "yes"/"no" or numbers; absent and no default: false.
    bool boolValue(const QString &key) const;
    std::optional<QString> string(const QString &key) const override;
    std::optional<QDateTime> date(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setValue(const std::optional<QString> &value, const QString &key) override;
    void setDate(const QString &key, const QDateTime &value);
    void remove(const QString &key);

    // Writes pending changes to disk; false when the file cannot be written.
    bool synchronize();

    // The keys of changes not yet on disk (kept after a failed write), in order.
    QStringList pendingKeys() const;

    QString filePath() const { return m_filePath; }
    // Where a damaged file was copied to, empty when the file was sound.
    QString damagedCopyPath() const { return m_damagedCopyPath; }

private:
    QVariant storedValue(const QString &key) const;
    void warnWrongType(const QString &key, const QVariant &value, const char *expected) const;
    void markWritten(const QString &key);
    // Whether the file holds value under key already, as it would be written.
    bool holdsAlready(const QString &key, const QVariant &value) const;
    void write(const QString &key, const QVariant &value);
    // Keeps a change (no value: a removal) until the next write, which it asks for.
    void stage(const QString &key, const std::optional<QVariant> &value);
    bool writeStaged();
    // Replaces the file with one holding text; on failure the file stays and failure tells why.
    bool replaceFile(const QByteArray &text, QString &failure) const;
    void keepDamagedCopy();
    // The writes no caller waits for (QSettings' deferred one, the last one): a failure is logged.
    void synchronizeOrLog();
    // False when the file could be neither moved aside nor removed.
    bool setAsideUnreadableFile(const QString &reason);
    // Moves aside a file that may be neither read nor written; false when one is left in place.
    bool setAsideUntrustedFile();
    QString damagedCopyTarget() const;

    mutable QMutex m_mutex;
    QString m_filePath;
    QString m_damagedCopyPath;
    class CheckedSettings;
    std::unique_ptr<CheckedSettings> m_settings;
    QVariantMap m_defaults;
    // Changes not yet on disk. m_settings itself is never changed: QSettings would write with a
    // lock it waits for without end (and again when it is destroyed).
    QMap<QString, std::optional<QVariant>> m_staged;
    bool m_writeRequested = false;
    mutable QSet<QString> m_warnedKeys;
};
