/*
 * Tries the system temporary folder and then /tmp, makes a private folder in the first whose path
 * leaves the requested room for sockets, and otherwise keeps the reasons in m_error.
 */
#include "support/ShortTemporaryDir.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/un.h>

qsizetype ShortTemporaryDir::socketPathLimit()
{
    return qsizetype(sizeof(sockaddr_un::sun_path)) - 2;
}

ShortTemporaryDir::ShortTemporaryDir(qsizetype room, const QString &prefix)
{
    const QString name = QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX");
    QStringList tried;
    for (const QString &base : {QDir::tempPath(), QStringLiteral("/tmp")}) {
        const QString pattern = QDir::cleanPath(base) + name;
        if (tried.contains(pattern))
            continue;
        tried << pattern;
        // Counts encoded bytes, not characters. With a limit of 106 and a room of 71 the pattern
        // may take 35, and the six X are replaced one for one, so the length holds.
        if (QFile::encodeName(pattern).size() + room > socketPathLimit())
            continue;
        auto dir = std::make_unique<QTemporaryDir>(pattern);
        if (!dir->isValid()) {
            m_error += QStringLiteral("cannot make %1: %2; ").arg(pattern, dir->errorString());
            continue;
        }
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_dir = std::move(dir);
        m_error.clear();
        return;
    }
    m_error += QStringLiteral("no temporary folder leaves %1 bytes for socket paths below it (tried %2)")
                   .arg(room)
                   .arg(tried.join(QStringLiteral(", ")));
}
