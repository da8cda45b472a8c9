#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace oqutilities {

// Where a log directory is asked for: the application, or the command-line tool.
enum class LogsContext { Application = 0, CommandLine = 1 };

// XDG locations of the current user. Folders this class creates are private (0700).
class Directories
{
public:
    // The application's folder name under the state and config folders.
    static QString applicationDirectoryName();

    // $XDG_STATE_HOME, else ~/.local/state.
    static QString stateHome();
    // $XDG_CONFIG_HOME, else ~/.config.
    static QString configHome();
    // $XDG_RUNTIME_DIR, else none.
    static std::optional<QString> runtimeHome();

    // The application's folders (created, 0700); empty when they cannot be made private.
    static QString stateDirectory();
    static QString configDirectory();
    // Under $XDG_RUNTIME_DIR, else (unset, or no private folder can be made there) a private
    // folder under the state directory.
    static QString runtimeDirectory();
    // The private folder under the state directory that runtimeDirectory() falls back to (not made).
    static QString runtimeFallbackPath();

    // "<state>/com.orvelQuadeVyse.app/logs", plus subDirName when given (a single folder
    // name). Created 0700. Empty on failure, which goes to onLogHandler when set.
    static QString logsDirectory(LogsContext context = LogsContext::Application,
                                 const QString &subDirName = {},
                                 const std::function<void(const QString &)> &onLogHandler = {});

    // The user's Documents folder ($XDG_DOCUMENTS_DIR or ~/Documents); none without a home.
    static std::optional<QString> documentsDirectoryCompatibility();

    // Creates the folder (and missing parents) with mode 0700 and makes the leaf 0700.
    static bool ensurePrivateDirectory(const QString &path);
};

} // namespace oqutilities
