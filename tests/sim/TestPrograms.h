#pragma once

// The build's programs in a folder of their own, beside an install manifest with an application ID
// of its own: a tray started from there is no conflicting instance of a tray of another build or
// installation on the machine (same program name, the installation's application ID), nor they of
// it. Header-only: the test target names the program (VIVIREDAVAR_BINARY).

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <unistd.h>

class TestPrograms
{
public:
    // Hard links (copies where a link fails) of the programs that sit beside viviredavar, and a
    // manifest naming applicationID.
    explicit TestPrograms(const QString &applicationID) : m_applicationID(applicationID)
    {
        const QDir build = QFileInfo(QStringLiteral(VIVIREDAVAR_BINARY)).absoluteDir();
        const QString name = QFileInfo(QStringLiteral(VIVIREDAVAR_BINARY)).fileName();
        for (const QString &program :
             QStringList{name, name + QStringLiteral("-cli"), name + QStringLiteral("-tray"),
                         name + QStringLiteral("-clipboard")}) {
            const QString from = build.filePath(program);
            const QString to = m_dir.filePath(program);
            if (!QFileInfo::exists(from))
                continue;
            if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                QFile::copy(from, to);
        }
        // The build's own libraries beside them: the programs look for them in the build tree
        // first, which another user cannot enter when the checkout lies in a private folder.
        QDir(m_dir.path()).mkdir(QStringLiteral("lib"));
        QDirIterator libraries(build.path(), {QStringLiteral("*.so"), QStringLiteral("*.so.*")}, QDir::Files,
                               QDirIterator::Subdirectories);
        while (libraries.hasNext()) {
            const QString from = libraries.next();
            const QString to = libraryFolder() + QLatin1Char('/') + QFileInfo(from).fileName();
            if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
                QFile::copy(from, to);
        }
        // The build's manifest with the application ID replaced: every other setting of the build
        // stays as the build has it.
        QJsonObject settings = buildManifest();
        settings.insert(QStringLiteral("applicationID"), applicationID);
        QFile manifest(m_dir.filePath(QStringLiteral("install-manifest.json")));
        if (manifest.open(QIODevice::WriteOnly))
            manifest.write(QJsonDocument(settings).toJson());
    }

    QString folder() const { return m_dir.path(); }
    QString applicationID() const { return m_applicationID; }
    // The tray's instance socket and instance lock of this application ID in a runtime folder
    // (XDG_RUNTIME_DIR).
    QString instanceSocket(const QString &runtime) const { return instanceSocket(runtime, m_applicationID); }
    QString instanceLock(const QString &runtime) const { return instanceLock(runtime, m_applicationID); }
    static QString instanceSocket(const QString &runtime, const QString &applicationID)
    {
        const QByteArray digest =
            QCryptographicHash::hash(applicationID.toUtf8(), QCryptographicHash::Sha256);
        return runtime + QStringLiteral("/com.orvelQuadeVyse.app/instance-") +
               QString::fromLatin1(digest.left(6).toHex()) + QStringLiteral(".sock");
    }
    static QString instanceLock(const QString &runtime, const QString &applicationID)
    {
        return runtime + QStringLiteral("/com.orvelQuadeVyse.app/") + applicationID +
               QStringLiteral(".tray.lock");
    }

    // The build's libraries (LD_LIBRARY_PATH of a program started as another user).
    QString libraryFolder() const { return m_dir.filePath(QStringLiteral("lib")); }
    QString program() const
    {
        return m_dir.filePath(QFileInfo(QStringLiteral(VIVIREDAVAR_BINARY)).fileName());
    }

    // The application ID the build gives its programs (and an installation of it): no tray a test
    // starts has it, since a developer's tray of this build may be running.
    static QString buildApplicationID()
    {
        return buildManifest().value(QLatin1String("applicationID")).toString();
    }

    // An application ID no other process on the machine has: this test process's, and for another
    // copy beside it, the same with `copy` added.
    static QString testApplicationID(const QString &copy = {})
    {
        QString id = QStringLiteral("com.orvelQuadeVyse.app.test.%1").arg(QCoreApplication::applicationPid());
        if (!copy.isEmpty())
            id += QLatin1Char('.') + copy;
        return id;
    }

    // The install manifest the build writes beside its programs.
    static QJsonObject buildManifest()
    {
        QFile manifest(QFileInfo(QStringLiteral(VIVIREDAVAR_BINARY))
                           .absoluteDir()
                           .filePath(QStringLiteral("install-manifest.json")));
        if (!manifest.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(manifest.readAll()).object();
    }

    // The programs this test process starts: an application ID no other process on the machine has.
    static const TestPrograms &ofThisTest()
    {
        static const TestPrograms programs(testApplicationID());
        return programs;
    }

private:
    QString m_applicationID;
    QTemporaryDir m_dir;
};

// viviredavar as the tests start it.
inline QString testProgram()
{
    return TestPrograms::ofThisTest().program();
}
