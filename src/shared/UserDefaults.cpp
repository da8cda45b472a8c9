#include "shared/UserDefaults.h"

#include "platform/logging/Logger.h"
#include "shared/GlobalConstants.h"
#include "shared/IniText.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::optional<bool> parseBool(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed().toLower();
        if (text == u"true" || text == u"1" || text == u"yes")
            return true;
        if (text == u"false" || text == u"0" || text == u"no")
            return false;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> parseString(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> parseDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
        return value.toDateTime();
    if (value.typeId() == QMetaType::QString) {
        const QDateTime date = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

// Lines QSettings would drop or misread when it rewrites the file: not empty, not a comment,
// not a closed "[section]" and without "="; and text that is not UTF-8, which a rewrite would
// replace.
bool hasDamagedLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // QSettings reads past a UTF-8 byte-order mark at the start.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (bytes.contains('\0'))
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = utf8(bytes);
    if (utf8.hasError())
        return true;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            if (!line.endsWith(']'))
                return true;
            continue;
        }
        if (!line.contains('='))
            return true;
    }
    return false;
}

// Why the settings file may be neither read nor written; empty when it may, or when there is none.
// Only a regular file of this user is: a FIFO would block for ever, a device would never end (and
// be replaced by a write), a link would be written through into its target. One far larger than
// any real settings file is not read either (QSettings would hold all of it). lstat() follows no
// link and never blocks.
QString untrustedFileReason(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("is not a regular file but a link");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("is not a regular file");
    if (status.st_uid != ::geteuid())
        return QStringLiteral("belongs to another user");
    if (status.st_size > UserDefaults::maximumFileSize)
        return QStringLiteral("of %1 bytes is far too large").arg(qint64(status.st_size));
    return {};
}

// Why a settings write could not take the lock, from QLockFile's kind of failure and the system's
// error at that point (none where QLockFile's last call set none).
QString lockFailure(QLockFile::LockError kind, int error)
{
    if (kind == QLockFile::LockFailedError)
        return QStringLiteral("held by another process");
    QString reason = error != 0 ? qt_error_string(error) : QStringLiteral("no reason given");
    if (kind == QLockFile::PermissionError)
        return QStringLiteral("folder not writable: ") + reason;
    // A full disk, too many open files, ...
    return reason;
}

// Writes all of bytes or fails with errno set.
bool writeAll(int file, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(file, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        done += written;
    }
    return true;
}

// QSettings takes a file of the size and modification time (to the millisecond) of the one it
// read for unchanged: a new file that matches the one it replaces in both is dated a millisecond
// later.
bool stampAsChanged(int file, const struct stat &replaced)
{
    struct stat written = {};
    if (::fstat(file, &written) != 0)
        return false;
    const auto milliseconds = [](const timespec &time) {
        return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
    };
    const qint64 replacedAt = milliseconds(replaced.st_mtim);
    if (written.st_size != replaced.st_size || milliseconds(written.st_mtim) != replacedAt)
        return true;
    const qint64 later = replacedAt + 1;
    const timespec times[2] = {{0, UTIME_OMIT}, {later / 1000, (later % 1000) * 1000000}};
    return ::futimens(file, times) == 0;
}

} // namespace

// The deferred write: the owner posts the event QSettings posts for its own, on the first change
// staged, and writes through its checked, bounded write when it arrives.
class UserDefaults::CheckedSettings : public QSettings
{
public:
    CheckedSettings(const QString &filePath, std::function<void()> synchronize)
        : QSettings(filePath, QSettings::IniFormat), m_synchronize(std::move(synchronize))
    {
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            m_synchronize();
            return true;
        }
        return QSettings::event(event);
    }

private:
    std::function<void()> m_synchronize;
};

UserDefaults::UserDefaults(const QString &filePath) : m_filePath(filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    setAsideUntrustedFile();
    m_settings = std::make_unique<CheckedSettings>(filePath, [this] { synchronizeOrLog(); });
    m_settings->setFallbacksEnabled(false);
    if (m_settings->status() == QSettings::FormatError || hasDamagedLines(filePath)) {
        keepDamagedCopy();
    } else if (m_settings->status() == QSettings::AccessError) {
        logweave::uiLogger().warning(QStringLiteral("UserDefaults: settings file cannot be read: ") +
                                     filePath);
    }
}

bool UserDefaults::setAsideUntrustedFile()
{
    const QString reason = untrustedFileReason(m_filePath);
    if (reason.isEmpty())
        return true;
    return setAsideUnreadableFile(reason);
}

UserDefaults::~UserDefaults()
{
    // Pending changes go through the same check as every other write, not QSettings' own.
    synchronizeOrLog();
}

void UserDefaults::synchronizeOrLog()
{
    if (!synchronize())
        logweave::uiLogger().warning(QStringLiteral("UserDefaults: settings could not be written to disk: ") +
                                     m_filePath);
}

QString UserDefaults::damagedCopyTarget() const
{
    // The first damaged copy stays; later damage replaces the second one, so repeated damage
    // cannot fill the disk.
    QString first = m_filePath + QStringLiteral(".damaged");
    if (!QFileInfo::exists(first))
        return first;
    QString latest = m_filePath + QStringLiteral(".damaged-1");
    QFile::remove(latest);
    return latest;
}

bool UserDefaults::setAsideUnreadableFile(const QString &reason)
{
    const QString copy = damagedCopyTarget();
    // rename(2) moves the entry itself (a link, not its target) and never reads it, unlike
    // QFile::rename, which falls back to copying.
    if (std::rename(QFile::encodeName(m_filePath).constData(), QFile::encodeName(copy).constData()) == 0) {
        m_damagedCopyPath = copy;
        logweave::uiLogger().warning(QStringLiteral("UserDefaults: settings file ") + reason +
                                     QStringLiteral(" and was not read; defaults apply; it was moved to ") +
                                     copy);
        return true;
    }
    // unlink(2) removes a link, never its target.
    const bool removed = ::unlink(QFile::encodeName(m_filePath).constData()) == 0;
    logweave::uiLogger().warning(QStringLiteral("UserDefaults: settings file ") + reason +
                                 (removed ? QStringLiteral(" and was not read; it could not be moved aside "
                                                           "and was removed: ")
                                          : QStringLiteral(" and was not read; it could be neither moved "
                                                           "aside nor removed: ")) +
                                 m_filePath);
    return removed;
}

void UserDefaults::keepDamagedCopy()
{
    const QString copy = damagedCopyTarget();
    if (QFile::copy(m_filePath, copy)) {
        m_damagedCopyPath = copy;
        logweave::uiLogger().warning(
            QStringLiteral("UserDefaults: settings file is damaged, unreadable values "
                           "read as defaults; a copy is kept at ") +
            copy);
    } else {
        logweave::uiLogger().warning(QStringLiteral("UserDefaults: settings file is damaged and could not be "
                                                    "copied aside: ") +
                                     m_filePath);
    }
}

UserDefaults &UserDefaults::standard()
{
    static const std::unique_ptr<UserDefaults> defaults = [] {
        auto store = std::make_unique<UserDefaults>(standardFilePath());
        store->registerDefaults(GlobalConstants::registeredDefaults());
        return store;
    }();
    return *defaults;
}

QString UserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           GlobalConstants::appBundleID() + QStringLiteral(".conf");
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        m_defaults.insert(it.key(), it.value());
}

QVariant UserDefaults::registeredDefault(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_defaults.value(key);
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const auto staged = m_staged.constFind(key);
    if (staged != m_staged.cend())
        return staged->has_value();
    return m_settings->contains(key);
}

QVariant UserDefaults::storedValue(const QString &key) const
{
    const auto staged = m_staged.constFind(key);
    if (staged != m_staged.cend())
        return staged->value_or(QVariant());
    return m_settings->value(key);
}

void UserDefaults::warnWrongType(const QString &key, const QVariant &value, const char *expected) const
{
    if (m_warnedKeys.contains(key))
        return;
    m_warnedKeys.insert(key);
    Q_UNUSED(value);
    logweave::uiLogger().warning(QStringLiteral("UserDefaults: value under \"") + key +
                                 QStringLiteral("\" is not a ") + QLatin1String(expected) +
                                 QStringLiteral("; the default is used and the stored value kept"));
}

bool UserDefaults::boolValue(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant stored = storedValue(key);
    if (stored.isValid()) {
        if (const auto parsed = parseBool(stored))
            return *parsed;
        warnWrongType(key, stored, "Boolean");
    }
    return parseBool(m_defaults.value(key)).value_or(false);
}

std::optional<QString> UserDefaults::string(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant stored = storedValue(key);
    if (stored.isValid()) {
        if (auto parsed = parseString(stored))
            return parsed;
        warnWrongType(key, stored, "text");
    }
    return parseString(m_defaults.value(key));
}

std::optional<QDateTime> UserDefaults::date(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    const QVariant stored = storedValue(key);
    if (stored.isValid()) {
        if (auto parsed = parseDate(stored))
            return parsed;
        warnWrongType(key, stored, "date");
    }
    return parseDate(m_defaults.value(key));
}

void UserDefaults::markWritten(const QString &key)
{
    m_warnedKeys.remove(key);
}

bool UserDefaults::holdsAlready(const QString &key, const QVariant &value) const
{
    const QVariant stored = storedValue(key);
    if (!stored.isValid())
        return false;
    if (stored.metaType() == value.metaType())
        return stored == value;
    // Read back from the file every value is text: a Boolean as "true" or "false".
    return stored.metaType().id() == QMetaType::QString && stored.toString() == value.toString();
}

void UserDefaults::write(const QString &key, const QVariant &value)
{
    // The same value again would only rewrite the file (and wait for the disk) to no end.
    if (!holdsAlready(key, value))
        stage(key, value);
    markWritten(key);
}

void UserDefaults::stage(const QString &key, const std::optional<QVariant> &value)
{
    m_staged.insert(key, value);
    // Once until the next write: a change after a failed write asks again, as with QSettings.
    if (!m_writeRequested)
        QCoreApplication::postEvent(m_settings.get(), new QEvent(QEvent::UpdateRequest));
    m_writeRequested = true;
}

void UserDefaults::setBool(const QString &key, bool value)
{
    QMutexLocker lock(&m_mutex);
    write(key, value);
}

void UserDefaults::setValue(const std::optional<QString> &value, const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (value) {
        write(key, *value);
    } else {
        stage(key, std::nullopt);
        markWritten(key);
    }
}

void UserDefaults::setDate(const QString &key, const QDateTime &value)
{
    QMutexLocker lock(&m_mutex);
    write(key, value.toUTC().toString(Qt::ISODateWithMs));
}

void UserDefaults::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    stage(key, std::nullopt);
    markWritten(key);
}

bool UserDefaults::synchronize()
{
    QMutexLocker lock(&m_mutex);
    m_writeRequested = false;
    // What the file was replaced with since it was read is checked as at the start: QSettings
    // would block on a FIFO and write through a link (into its target, or over a device node).
    if (!setAsideUntrustedFile())
        return false;
    if (!m_staged.isEmpty())
        return writeStaged();
    // Only reads what other processes wrote: QSettings takes no lock for that.
    m_settings->sync();
    // A format error found when the file was read stays reported; only a failed read counts here.
    return m_settings->status() != QSettings::AccessError;
}

QStringList UserDefaults::pendingKeys() const
{
    QMutexLocker lock(&m_mutex);
    return m_staged.keys();
}

bool UserDefaults::writeStaged()
{
    auto &log = logweave::uiLogger();
    // A file the user may not write stays as it is: replacing it would pass over that.
    if (const int current =
            ::open(QFile::encodeName(m_filePath).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        current >= 0) {
        ::close(current);
    } else if (errno != ENOENT) {
        log.warning(
            QStringLiteral("UserDefaults: settings could not be written (opening the file for "
                           "writing: ") +
            qt_error_string(errno) +
            QStringLiteral("); the file stays as it was and the changes are kept for the next write: ") +
            m_filePath);
        return false;
    }
    QLockFile fileLock(m_filePath + QStringLiteral(".lock"));
    // QLockFile says only which kind of failure stopped it; errno is what the system said.
    errno = 0;
    if (!fileLock.tryLock(int(lockWaitLimit.count()))) {
        const int error = errno;
        log.warning(QStringLiteral("UserDefaults: the settings file's lock could not be taken (") +
                    lockFailure(fileLock.error(), error) + QStringLiteral("): ") + fileLock.fileName());
        return false;
    }
    // What other processes wrote since it was read, under the lock: their changes are kept.
    m_settings->sync();
    QMap<QString, QVariant> values;
    for (const QString &key : m_settings->allKeys())
        values.insert(key, m_settings->value(key));
    for (auto it = m_staged.cbegin(); it != m_staged.cend(); ++it) {
        const QString key = IniText::normalizedKey(it.key());
        if (key.isEmpty())
            continue;
        if (it->has_value()) {
            values.insert(key, **it);
            continue;
        }
        // A removal takes the key's group with it, as in QSettings.
        values.remove(key);
        const QString group = key + u'/';
        for (auto value = values.begin(); value != values.end();)
            value = value.key().startsWith(group) ? values.erase(value) : std::next(value);
    }

    QString failure;
    if (!replaceFile(IniText::fromValues(values), failure)) {
        log.warning(
            QStringLiteral("UserDefaults: settings could not be written (") + failure +
            QStringLiteral("); the file stays as it was and the changes are kept for the next write: ") +
            m_filePath);
        return false;
    }
    m_staged.clear();
    // Reads back what was written.
    m_settings->sync();
    return true;
}

bool UserDefaults::replaceFile(const QByteArray &text, QString &failure) const
{
    // A new file of its own beside the settings, written complete and synced, then put in the
    // settings' place in one step: a reader sees the old file or the new one, and a write that
    // fails (a full disk) leaves the old one whole. A name no other file has, created here.
    const QByteArray path = QFile::encodeName(m_filePath);
    QByteArray next;
    int file = -1;
    for (int attempt = 0; attempt < 4 && file < 0; ++attempt) {
        next = path + QStringLiteral(".new-%1-%2")
                          .arg(QCoreApplication::applicationPid())
                          .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                          .toUtf8();
        file = ::open(next.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file < 0 && errno != EEXIST)
            break;
    }
    if (file < 0) {
        failure = QStringLiteral("a new file could not be made beside it: ") + qt_error_string(errno);
        return false;
    }
    struct stat current = {};
    const bool replacing = ::stat(path.constData(), &current) == 0;
    const char *step = nullptr;
    // The permissions of the file it replaces; a first file takes what the umask leaves.
    if (replacing && ::fchmod(file, current.st_mode & 0777) != 0)
        step = "setting the new file's permissions";
    else if (!writeAll(file, text))
        step = "writing the new file";
    else if (replacing && !stampAsChanged(file, current))
        step = "setting the new file's time";
    else if (::fsync(file) != 0)
        step = "syncing the new file";
    int error = errno;
    // A failed close may be the first word of a failed write (a network file system).
    if (::close(file) != 0 && step == nullptr) {
        step = "closing the new file";
        error = errno;
    }
    if (step == nullptr && ::rename(next.constData(), path.constData()) != 0) {
        step = "putting the new file in place";
        error = errno;
    }
    if (step == nullptr)
        return true;
    ::unlink(next.constData());
    failure = QLatin1String(step) + QStringLiteral(": ") + qt_error_string(error);
    return false;
}
