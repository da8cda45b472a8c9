#include "services/support/LogsFolder.h"

#include "platform/logging/Logger.h"
#include "platform/utilities/DesktopOpener.h"
#include "platform/utilities/Directories.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

logweave::Logger &log()
{
    return logweave::uiLogger();
}

} // namespace

LocalLogsFolder::LocalLogsFolder(std::function<std::optional<QString>()> documentsDirectory,
                                 std::function<bool(const QString &)> reveal)
    : m_documentsDirectory(std::move(documentsDirectory)), m_reveal(std::move(reveal))
{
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

std::optional<QString> LocalLogsFolder::prepare(QString *failure)
{
    auto fail = [failure](const QString &why) -> std::optional<QString> {
        if (failure)
            *failure = why;
        return std::nullopt;
    };
    const std::optional<QString> documents = m_documentsDirectory();
    if (!documents || documents->isEmpty()) {
        log().error(QStringLiteral(
            "ModalViewController: Failed to get documents directory for current interactive session user"));
        return fail(QStringLiteral("no documents directory"));
    }
    const QString path = QDir(*documents).filePath(folderName());
    const QByteArray native = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::lstat(native.constData(), &st) == 0) {
        log().info(QStringLiteral("ModalViewController: Logs directory already exists at path: ") + path);
    } else {
        const bool parentMade = QDir().mkpath(*documents);
        if (!parentMade || (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            log().error(QStringLiteral("ModalViewController: Failed to create logs directory at path ") +
                        path + QStringLiteral(": ") + why);
            return fail(why);
        }
        log().info(QStringLiteral("ModalViewController: Created logs directory at path: ") + path);
    }
    const QString why = checkOwnedDirectory(path, uint(::geteuid()));
    if (!why.isEmpty()) {
        log().error(QStringLiteral("ModalViewController: Logs directory refused at path ") + path +
                    QStringLiteral(": ") + why);
        return fail(why);
    }
    return path;
}

bool LocalLogsFolder::reveal(const QString &path)
{
    return m_reveal(path);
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
        const QDBusMessage answer = bus.call(call, QDBus::Block, 3000);
        if (answer.type() == QDBusMessage::ReplyMessage)
            return true;
        log().info(QStringLiteral("No file manager answered ShowFolders: ") + answer.errorMessage());
    }
    return oqutilities::openWithDesktopOpener(url);
}
