#pragma once

#include "app/DesktopEntryFile.h"

#include <QList>
#include <QString>

#include <optional>

// The product generations that left an entry that starts the application at login.
enum class LaunchAgentType : int { kvaOld, kva, tesselVyse, orvelQuadeVyse };

QString launchAgentLabel(LaunchAgentType type);
QString launchAgentApplicationName(LaunchAgentType type);
QString launchAgentDescription(LaunchAgentType type);

class LaunchAgentServiceProtocol
{
public:
    virtual ~LaunchAgentServiceProtocol() = default;

    virtual void registerLaunchAgent() = 0;
    virtual void checkAndEnableAppAutoStartByDefault() = 0;
};

// Keeps exactly the current generation's XDG autostart entry
// (<config>/autostart/<label>.desktop) pointing at the installed program, removes the entries of
// earlier generations, and makes sure the entry is enabled. Files are written atomically.
class LaunchAgentService : public LaunchAgentServiceProtocol
{
public:
    static constexpr LaunchAgentType currentType = LaunchAgentType::orvelQuadeVyse;
    static constexpr QLatin1String enabledKey{"X-GNOME-Autostart-enabled"};

    // programPath: the executable the entry starts; autostartDirectory: where entries live.
    explicit LaunchAgentService(QString programPath = defaultProgramPath(),
                                QString autostartDirectory = defaultAutostartDirectory());

    // The running executable.
    static QString defaultProgramPath();
    // $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
    static QString defaultAutostartDirectory();

    void registerLaunchAgent() override;
    void checkAndEnableAppAutoStartByDefault() override;

    QString entryPath(LaunchAgentType type) const;
    QString programPath() const { return m_programPath; }
    // The arguments the entry starts the program with.
    QStringList programArguments() const;

    bool isProgramKeyValid() const;
    bool isLaunchAgentExists(LaunchAgentType type) const;
    void removeLaunchAgent(LaunchAgentType type);
    void createLaunchAgent();

    // The entry the current generation writes.
    DesktopEntryFile currentEntry() const;

private:
    std::optional<DesktopEntryFile> readEntry(const QString &path) const;
    bool writeEntry(const DesktopEntryFile &entry, const QString &path) const;

    QString m_programPath;
    QString m_autostartDirectory;
};
