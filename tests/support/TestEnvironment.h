#pragma once

#include "support/ShortTemporaryDir.h"

#include <QByteArray>
#include <QString>

// Isolates a test from the user's machine: a temporary HOME and XDG folders,
// Qt's test-mode standard paths, and a fixed locale. Make one before anything reads settings.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    // Both folders could be made; errorString() says why not.
    bool isValid() const { return m_dir.isValid() && m_runtime.isValid(); }
    QString errorString() const;

    // Short enough for the test's daemon sockets and the application's fallback runtime folder.
    QString home() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // XDG_RUNTIME_DIR (0700), with a short name: the sockets the application makes under it fit
    // the system's limit however long the temporary folder is.
    QString runtime() const { return m_runtime.path(); }

private:
    ShortTemporaryDir m_dir;
    ShortTemporaryDir m_runtime;
    QByteArray m_oldHome;
};
