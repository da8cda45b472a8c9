/*
 * Manages the autostart files that start the program at login, one per product generation, each
 * named after its label. Registration creates or repairs the current entry and then clears older
 * ones; enabling edits an existing entry and gives up when there is none, so registration has to
 * come first. Reads and writes go through DesktopEntryFile, and failures end in the log instead of
 * reaching the caller.
 */
#include "app/LaunchAgentService.h"

#include "platform/logging/Logger.h"
#include "platform/utilities/Directories.h"
#include "shared/StringExtensions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

// The label is also the file name of the entry. Changing one would leave a file on users' disks
// that is no longer found or removed.
QString launchAgentLabel(LaunchAgentType type)
{
    switch (type) {
    case LaunchAgentType::kvaOld:
        return QStringLiteral("com.kestrova.Kestrova1");
    case LaunchAgentType::kva:
        return QStringLiteral("com.kestrova.Kestrova");
    case LaunchAgentType::tesselVyse:
        return QStringLiteral("com.tesselVyse.app");
    case LaunchAgentType::orvelQuadeVyse:
        return QStringLiteral("com.orvelQuadeVyse.app");
    }
    return {};
}

QString launchAgentApplicationName(LaunchAgentType type)
{
    switch (type) {
    case LaunchAgentType::kvaOld:
    case LaunchAgentType::kva:
        return QStringLiteral("Kestrova");
    case LaunchAgentType::tesselVyse:
        return QStringLiteral("Tessel Vyse");
    case LaunchAgentType::orvelQuadeVyse:
        return QStringLiteral("Orvel Quade Vyse");
    }
    return {};
}

QString launchAgentDescription(LaunchAgentType type)
{
    // Both Kestrova generations share an application name, so the older one gets its own text to
    // keep log lines apart.
    return type == LaunchAgentType::kvaOld ? QStringLiteral("Legacy Kestrova")
                                           : launchAgentApplicationName(type);
}

LaunchAgentService::LaunchAgentService(QString programPath, QString autostartDirectory)
    : m_programPath(std::move(programPath)), m_autostartDirectory(std::move(autostartDirectory))
{
}

QString LaunchAgentService::defaultProgramPath()
{
    // The path is a default constructor argument and may be needed before the application object
    // exists; the link in /proc then names the executable.
    const QString path = QCoreApplication::instance()
                             ? QCoreApplication::applicationFilePath()
                             : QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // Symbolic links are resolved, so the entry names the real file. The result is empty when the
    // file does not exist, and the unresolved path is kept then.
    return QFileInfo(path).canonicalFilePath().isEmpty() ? path : QFileInfo(path).canonicalFilePath();
}

QString LaunchAgentService::defaultAutostartDirectory()
{
    return oqutilities::Directories::configHome() + QStringLiteral("/autostart");
}

QString LaunchAgentService::entryPath(LaunchAgentType type) const
{
    return m_autostartDirectory + QLatin1Char('/') + launchAgentLabel(type) + QStringLiteral(".desktop");
}

QStringList LaunchAgentService::programArguments() const
{
    return {m_programPath, QStringLiteral("-f")};
}

DesktopEntryFile LaunchAgentService::currentEntry() const
{
    DesktopEntryFile entry;
    entry.setValue(QStringLiteral("Type"), QStringLiteral("Application"));
    entry.setValue(QStringLiteral("Name"), launchAgentApplicationName(currentType));
    // A program path with a space is quoted, so /opt/My App/app yields "/opt/My App/app" -f, and
    // isProgramKeyValid() reads the same path back as the first word.
    entry.setValue(QStringLiteral("Exec"), DesktopEntryFile::execLine(programArguments()));
    entry.setValue(QStringLiteral("Terminal"), QStringLiteral("false"));
    entry.setValue(QStringLiteral("Hidden"), QStringLiteral("false"));
    entry.setValue(enabledKey, QStringLiteral("true"));
    entry.setValue(QStringLiteral("X-Label"), launchAgentLabel(currentType));
    return entry;
}

// A valid entry is left as it is, with whatever else it contains. One that cannot be read counts
// as invalid and is replaced.
void LaunchAgentService::registerLaunchAgent()
{
    if (!isLaunchAgentExists(currentType)) {
        createLaunchAgent();
    } else if (!isProgramKeyValid()) {
        logweave::uiLogger().info(
            QStringLiteral("Launch Agent: Program key invalid, recreating LaunchAgent"));
        removeLaunchAgent(currentType);
        createLaunchAgent();
    }
    // The current type must stay out of this list, or the entry just registered would be deleted.
    for (LaunchAgentType old : {LaunchAgentType::tesselVyse, LaunchAgentType::kva, LaunchAgentType::kvaOld}) {
        if (isLaunchAgentExists(old))
            removeLaunchAgent(old);
    }
}

void LaunchAgentService::checkAndEnableAppAutoStartByDefault()
{
    const QString path = entryPath(currentType);
    std::optional<DesktopEntryFile> entry = readEntry(path);
    if (!entry) {
        logweave::uiLogger().info(QStringLiteral("Launch Agent: failed to read plist"));
        return;
    }
    // Either key can turn the entry off, so both are checked. A missing Hidden counts as false,
    // but a missing enabled key counts as off: an entry with only Type, Name and Exec is
    // rewritten.
    const bool enabled = entry->value(enabledKey) == QStringLiteral("true") &&
                         entry->value(QStringLiteral("Hidden")).value_or(QStringLiteral("false")) != u"true";
    if (enabled) {
        logweave::uiLogger().info(QStringLiteral("Launch Agent: app auto start enabled"));
        return;
    }
    logweave::uiLogger().info(QStringLiteral("Launch Agent: RunAtLoad is not true, enabling"));
    // Only these two keys change; the rest of the file is written back as read.
    entry->setValue(enabledKey, QStringLiteral("true"));
    entry->setValue(QStringLiteral("Hidden"), QStringLiteral("false"));
    logweave::uiLogger().info(QStringLiteral("Launch Agent: write plist result: ") +
                              boolText(writeEntry(*entry, path)));
}

void LaunchAgentService::createLaunchAgent()
{
    // mkpath also succeeds when the directory is already there, so only a real failure stops here.
    if (!QDir().mkpath(m_autostartDirectory)) {
        logweave::uiLogger().error(QStringLiteral("Launch Agent: failed to create LaunchAgents directory: ") +
                                   m_autostartDirectory);
        return;
    }
    const QString path = entryPath(currentType);
    // The file is built from scratch, so keys added to an earlier entry are not carried over.
    if (writeEntry(currentEntry(), path))
        logweave::uiLogger().info(QStringLiteral("Launch Agent: created and loaded, output: ") + path);
    else
        logweave::uiLogger().error(QStringLiteral("Launch Agent: failed to write plist"));
}

bool LaunchAgentService::isProgramKeyValid() const
{
    std::optional<DesktopEntryFile> entry = readEntry(entryPath(currentType));
    if (!entry) {
        logweave::uiLogger().info(QStringLiteral("Launch Agent: failed to read plist for Program key"));
        return false;
    }
    const QString exec = entry->value(QStringLiteral("Exec")).value_or(QString());
    const std::optional<QStringList> words = DesktopEntryFile::execArguments(exec);
    // Only the first word is compared. An entry for /opt/a/app fails when the program is
    // /opt/b/app, while different arguments after the right path do not cause a rewrite. A missing
    // Exec or broken quoting gives an empty program, which is invalid.
    const QString program = words && !words->isEmpty() ? words->first() : QString();
    // The program must be the installed executable; a stale or foreign path is repaired.
    const bool valid = !program.isEmpty() && program == m_programPath;
    logweave::uiLogger().info(QStringLiteral("Launch Agent: Program key validation result: ") +
                              boolText(valid) + QStringLiteral(", program: ") + program);
    return valid;
}

bool LaunchAgentService::isLaunchAgentExists(LaunchAgentType type) const
{
    const bool exists = QFileInfo::exists(entryPath(type));
    logweave::uiLogger().info(QStringLiteral("Launch agent of type ") + launchAgentDescription(type) +
                              QStringLiteral(" exists: ") + boolText(exists));
    return exists;
}

void LaunchAgentService::removeLaunchAgent(LaunchAgentType type)
{
    logweave::uiLogger().info(QStringLiteral("Removing launch agent of type ") +
                              launchAgentDescription(type));
    // Nothing to stop: an autostart entry only acts at the next login.
    QFile::remove(entryPath(type));
}

std::optional<DesktopEntryFile> LaunchAgentService::readEntry(const QString &path) const
{
    // A missing file is an ordinary case and returns none without an error line; only a file that
    // is there but cannot be read or parsed is logged.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QString error;
    std::optional<DesktopEntryFile> entry = DesktopEntryFile::read(path, &error);
    if (!entry)
        logweave::uiLogger().error(QStringLiteral("Launch Agent: failed to deserialize plist at ") + path +
                                   QStringLiteral(": ") + error);
    return entry;
}

bool LaunchAgentService::writeEntry(const DesktopEntryFile &entry, const QString &path) const
{
    QString error;
    if (entry.write(path, &error))
        return true;
    logweave::uiLogger().error(QStringLiteral("Launch Agent: failed to serialize plist for ") + path +
                               QStringLiteral(": ") + error);
    return false;
}
