#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Isolates a test from the user's machine: a temporary HOME and XDG folders,
// Qt's test-mode standard paths, and a fixed locale. Make one before anything reads settings.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    QString home() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // XDG_RUNTIME_DIR (0700), under the temporary folder with a short name: the sockets made under
    // it fit the system's limit for as long a temporary folder as the product's runtime folder allows.
    QString runtime() const { return m_runtime.path(); }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_runtime;
    QByteArray m_oldHome;
};
