#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>

TestEnvironment::TestEnvironment()
    : m_runtime(QDir::tempPath() + QStringLiteral("/rt-XXXXXX")), m_oldHome(qgetenv("HOME"))
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", m_dir.path().toUtf8());
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString sub = QString::fromLatin1(var).mid(4).toLower();
        QDir(m_dir.path()).mkpath(sub);
        qputenv(var, m_dir.filePath(sub).toUtf8());
    }
    // The instance and service sockets live here: trays of tests running side by side never meet.
    const QString runtime = m_runtime.path();
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TestEnvironment::~TestEnvironment()
{
    qputenv("HOME", m_oldHome);
}
