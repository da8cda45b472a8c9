/*
 * Prepares the folder that receives collected logs, copies the application's own log files into
 * it, and shows it to the user. The expected order is prepare, which returns a path only after the
 * ownership check, then addApplicationLogs and reveal with that path; neither of these two checks
 * the path again. Copying runs on the global thread pool and works on copied strings and static
 * functions, so it does not depend on the object's lifetime. The three function members are the
 * only state, and they are fixed at construction.
 */
#include "services/support/LogsFolder.h"

#include "platform/logging/Logger.h"
#include "platform/utilities/DesktopOpener.h"
#include "platform/utilities/Directories.h"

#include "platform/logging/LoggingBootstrap.h"

#include <QDateTime>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Each empty argument is replaced by its default here, so the other methods can call the three
// members without testing them first.
LocalLogsFolder::LocalLogsFolder(std::function<std::optional<QString>()> documentsDirectory,
                                 std::function<bool(const QString &)> reveal,
                                 std::function<QString()> applicationLogsDirectory)
    : m_documentsDirectory(std::move(documentsDirectory)), m_reveal(std::move(reveal)),
      m_applicationLogsDirectory(std::move(applicationLogsDirectory))
{
    if (!m_applicationLogsDirectory)
        m_applicationLogsDirectory = [] { return oqutilities::Directories::logsDirectory(); };
    if (!m_documentsDirectory)
        m_documentsDirectory = [] { return oqutilities::Directories::documentsDirectoryCompatibility(); };
    if (!m_reveal)
        m_reveal = &LocalLogsFolder::revealInFileManager;
}

QString LocalLogsFolder::checkOwnedDirectory(const QString &path, uint uid)
{
    struct stat st
    {
    };
    // lstat reports on the last path component itself, where stat would follow a link and describe
    // its target. On failure, such as a missing path, the system's error text is the reason
    // returned.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a symbolic link");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a directory");
    if (st.st_uid != uid)
        return QStringLiteral("it belongs to another user");
    return {};
}

// Works in three steps: find Documents, make the folder if nothing has its name, then check
// whatever is there. Each failure is logged and ends in nullopt, with the reason written to
// failure unless that pointer is null.
std::optional<QString> LocalLogsFolder::prepare(QString *failure)
{
    auto fail = [failure](const QString &why) -> std::optional<QString> {
        if (failure)
            *failure = why;
        return std::nullopt;
    };
    const std::optional<QString> documents = m_documentsDirectory();
    if (!documents || documents->isEmpty()) {
        logweave::uiLogger().error(QStringLiteral(
            "ModalViewController: Failed to get documents directory for current interactive session user"));
        return fail(QStringLiteral("no documents directory"));
    }
    const QString path = QDir(*documents).filePath(folderName());
    const QByteArray native = QFile::encodeName(path);
    struct stat st
    {
    };
    // Success only means that something has this name; it may be a file or a link. What it is gets
    // decided by checkOwnedDirectory below.
    if (::lstat(native.constData(), &st) == 0) {
        logweave::uiLogger().info(
            QStringLiteral("ModalViewController: Logs directory already exists at path: ") + path);
    } else {
        // mkpath makes just the parents. The folder itself is made by mkdir so that it has mode
        // 0700 from the start, with no moment of wider access.
        const bool parentMade = QDir().mkpath(*documents);
        // EEXIST is not a failure: the name appeared after the lstat above, and the check that
        // follows judges it like any other existing entry.
        if (!parentMade || (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            logweave::uiLogger().error(
                QStringLiteral("ModalViewController: Failed to create logs directory at path ") + path +
                QStringLiteral(": ") + why);
            return fail(why);
        }
        logweave::uiLogger().info(QStringLiteral("ModalViewController: Created logs directory at path: ") +
                                  path);
    }
    // Runs for an existing folder and a new one alike, so no path is returned without it. The
    // effective user is compared because that is the owner mkdir gives to a new folder.
    const QString why = checkOwnedDirectory(path, uint(::geteuid()));
    if (!why.isEmpty()) {
        logweave::uiLogger().error(QStringLiteral("ModalViewController: Logs directory refused at path ") +
                                   path + QStringLiteral(": ") + why);
        return fail(why);
    }
    return path;
}

bool LocalLogsFolder::reveal(const QString &path)
{
    return m_reveal(path);
}

void LocalLogsFolder::addApplicationLogs(const QString &path)
{
    const QString from = m_applicationLogsDirectory();
    // Without a source folder nothing is made, so no empty application-logs folder is left behind.
    if (from.isEmpty())
        return;
    // Two collections within a second each get a folder of their own.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString to = QDir(path).filePath(QStringLiteral("application-logs-") + stamp);
    for (int n = 2; QFileInfo::exists(to); ++n)
        to = QDir(path).filePath(QStringLiteral("application-logs-%1-%2").arg(stamp).arg(n));
    // The copy reads the files from disk, so the flush has to come before the copy is queued.
    logweave::LoggingBootstrap::flush();
    // Up to the cap of log files: not on the GUI thread.
    QThreadPool::globalInstance()->start([from, to] {
        const int copied = copyLogFiles(from, to, maximumApplicationLogsBytes);
        if (copied < 0)
            logweave::uiLogger().error(
                QStringLiteral("ModalViewController: Failed to copy the application logs to ") + to);
        else
            logweave::uiLogger().info(
                QStringLiteral("ModalViewController: %1 application log files copied to ").arg(copied) + to);
    });
}

namespace {

// The whole of a regular file, read without following a link and without blocking.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 size)
{
    // O_NOFOLLOW makes the open fail if the name is a link by now, and O_NONBLOCK keeps the open
    // of a FIFO without a writer from hanging the pool thread.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    struct stat st
    {
    };
    // The type is checked on the open descriptor, so the file examined is the very file that is
    // read, even if the name was replaced since the listing. After a successful open the QFile
    // closes the descriptor; before that it has to be closed by hand.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // Reads no more than the listed size, so a log that is still growing cannot push the total
    // over the caller's limit.
    return file.read(size);
}

} // namespace

int LocalLogsFolder::copyLogFiles(const QString &from, const QString &to, qint64 maxBytes)
{
    // An existing folder also makes mkdir fail, so the copies never mix with files from an earlier
    // collection.
    if (::mkdir(QFile::encodeName(to).constData(), 0700) != 0)
        return -1;
    struct Entry
    {
        QString name;
        qint64 size = 0;
        qint64 modified = 0;
    };
    QList<Entry> entries;
    const QStringList names = QDir(from).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &name : names) {
        struct stat st
        {
        };
        // lstat keeps links out of the list, since a link is reported as a link and not as the
        // regular file behind it.
        if (::lstat(QFile::encodeName(QDir(from).filePath(name)).constData(), &st) == 0 &&
            S_ISREG(st.st_mode))
            entries.append({name, qint64(st.st_size), qint64(st.st_mtime)});
    }
    // Newest first, so the limit is spent on recent logs. The stable sort leaves files with the
    // same modification second in the name order given by entryList.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.modified > b.modified; });
    int copied = 0;
    qint64 total = 0;
    for (const Entry &entry : std::as_const(entries)) {
        // A file that does not fit is passed over, and smaller, older ones may still follow. With
        // a limit of 100 and sizes 60, 50 and 30, the first is copied, the second would make 110
        // and is skipped, and the third brings the total to 90.
        if (total + entry.size > maxBytes)
            continue;
        const std::optional<QByteArray> bytes = readRegularFile(QDir(from).filePath(entry.name), entry.size);
        if (!bytes)
            continue;
        QFile out(QDir(to).filePath(entry.name));
        // NewOnly refuses a name that already exists instead of overwriting it, and the
        // permissions are set as the file is created, not afterwards.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            out.write(*bytes) != bytes->size())
            continue;
        // Counts the bytes really read, which can be fewer than the listed size if the file shrank
        // in between.
        total += bytes->size();
        ++copied;
    }
    return copied;
}

bool LocalLogsFolder::revealInFileManager(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowFolders"));
        call << QStringList{url.toString(QUrl::FullyEncoded)} << QString();
        // Blocks the calling thread for up to three seconds. An error or a timeout is not final:
        // it is logged, and the desktop opener is tried next.
        const QDBusMessage answer = bus.call(call, QDBus::Block, 3000);
        if (answer.type() == QDBusMessage::ReplyMessage)
            return true;
        logweave::uiLogger().info(QStringLiteral("No file manager answered ShowFolders: ") +
                                  answer.errorMessage());
    }
    return oqutilities::openWithDesktopOpener(url);
}
