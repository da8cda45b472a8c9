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

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
};
