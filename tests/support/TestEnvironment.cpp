/*
 * Redirects HOME and the XDG variables to two temporary folders, switches Qt to its test-mode
 * paths and fixes the locale; the destructor puts HOME back.
 */
#include "support/TestEnvironment.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QtDebug>

TestEnvironment::TestEnvironment()
    : m_dir(ShortTemporaryDir::kHomeRoom, QStringLiteral("home")),
      m_runtime(ShortTemporaryDir::kRuntimeRoom, QStringLiteral("rt")), m_oldHome(qgetenv("HOME"))
{
    if (!isValid())
        qWarning().noquote() << "test environment:" << errorString();
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", m_dir.path().toUtf8());
    for (const char *var : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        // Cuts off "XDG_" and lowers the rest, so XDG_CONFIG_HOME becomes the folder config_home
        // below the temporary HOME.
        const QString sub = QString::fromLatin1(var).mid(4).toLower();
        QDir(m_dir.path()).mkpath(sub);
        qputenv(var, m_dir.filePath(sub).toUtf8());
    }
    // The instance and service sockets live here: trays of tests running side by side never meet.
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TestEnvironment::~TestEnvironment()
{
    qputenv("HOME", m_oldHome);
}

QString TestEnvironment::errorString() const
{
    // The home folder's error comes first; the runtime folder's is given when the home folder is
    // valid.
    return m_dir.isValid() ? m_runtime.errorString() : m_dir.errorString();
}
