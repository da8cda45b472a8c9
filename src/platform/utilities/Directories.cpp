/*
 * Works out the user's XDG folders and creates the application's own folders beneath them. The
 * functions ending in Home only compute a path, while those ending in Directory pass theirs
 * through ensurePrivateDirectory() and return an empty string when that fails. Callers therefore
 * have to test for an empty result before appending to it. The environment is read again on each
 * call, as no path is cached.
 */
#include "platform/utilities/Directories.h"

#include "platform/logging/PrivatePaths.h"

#include <QDir>
#include <QStandardPaths>

namespace oqutilities {

namespace {
// An unset, empty or relative variable gives the folder under the home: XDG_STATE_HOME set to
// "state" still yields ~/.local/state.
QString xdgOrHome(const char *variable, const QString &fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules ignore relative paths.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackUnderHome);
}

QString privateOrEmpty(const QString &path)
{
    return Directories::ensurePrivateDirectory(path) ? path : QString();
}

// Keeps a sub-folder exactly one level below its parent: separators and dot names could lead
// elsewhere, and a null character would cut the path short in system calls.
bool isPlainFolderName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}
} // namespace

QString Directories::applicationDirectoryName()
{
    return QStringLiteral("com.orvelQuadeVyse.app");
}

QString Directories::stateHome()
{
    return xdgOrHome("XDG_STATE_HOME", QStringLiteral(".local/state"));
}

QString Directories::configHome()
{
    return xdgOrHome("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

std::optional<QString> Directories::runtimeHome()
{
    const QString value = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Unlike the state and config folders, this one has no default under the home, so the caller
    // chooses the fallback.
    if (value.isEmpty() || !QDir::isAbsolutePath(value))
        return std::nullopt;
    return QDir::cleanPath(value);
}

QString Directories::stateDirectory()
{
    return privateOrEmpty(stateHome() + QLatin1Char('/') + applicationDirectoryName());
}

QString Directories::configDirectory()
{
    return privateOrEmpty(configHome() + QLatin1Char('/') + applicationDirectoryName());
}

QString Directories::runtimeDirectory()
{
    // A runtime folder that cannot hold a private folder of this user (read-only, or the
    // application's folder made by another user) counts as none.
    if (const auto runtime = runtimeHome()) {
        const QString folder = privateOrEmpty(*runtime + QLatin1Char('/') + applicationDirectoryName());
        if (!folder.isEmpty())
            return folder;
    }
    const QString state = stateDirectory();
    // An empty state path must not be extended, or the result would be "/run" at the root of the
    // file system.
    return state.isEmpty() ? QString() : privateOrEmpty(state + QStringLiteral("/run"));
}

QString Directories::runtimeFallbackPath()
{
    return stateHome() + QLatin1Char('/') + applicationDirectoryName() + QStringLiteral("/run");
}

QString Directories::logsDirectory(LogsContext context, const QString &subDirName,
                                   const std::function<void(const QString &)> &onLogHandler)
{
    Q_UNUSED(context) // both contexts share the user's logs folder; the tool uses a sub-folder
    auto fail = [&](const QString &message) {
        if (onLogHandler)
            onLogHandler(message);
        return QString();
    };
    if (!subDirName.isEmpty() && !isPlainFolderName(subDirName))
        return fail(QStringLiteral("Logs directory: invalid sub-folder name"));
    // Each level is checked on its own: the logs folder must not be a link when a sub-folder
    // is asked for either.
    QString path = stateHome() + QLatin1Char('/') + applicationDirectoryName() + QStringLiteral("/logs");
    // Comes before the sub-folder is appended, so a failure here is reported with the path of the
    // logs folder itself.
    if (!ensurePrivateDirectory(path))
        return fail(QStringLiteral("Logs directory: cannot create private folder ") + path);
    if (!subDirName.isEmpty()) {
        path += QLatin1Char('/') + subDirName;
        if (!ensurePrivateDirectory(path))
            return fail(QStringLiteral("Logs directory: cannot create private folder ") + path);
    }
    return path;
}

std::optional<QString> Directories::documentsDirectoryCompatibility()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        return QDir::cleanPath(documents);
    const QString home = QDir::homePath();
    // Qt gives the root path as home when HOME is not set, so that counts as having no home.
    if (home.isEmpty() || home == QDir::rootPath())
        return std::nullopt;
    // The path is only composed; the folder is neither created nor checked.
    return home + QStringLiteral("/Documents");
}

bool Directories::ensurePrivateDirectory(const QString &path)
{
    return logweave::ensurePrivateDirectory(path);
}

} // namespace oqutilities
