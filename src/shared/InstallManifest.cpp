/*
 * Turns the JSON manifest of an install folder into an InstallManifest, taking each value
 * separately so that one of the wrong type leaves the others usable. A file that cannot be opened
 * or parsed gives the default manifest and a log line. Helper paths are resolved to the real files
 * before they are checked and compared, and entries that fail a check are skipped without a log
 * line.
 */
#include "shared/InstallManifest.h"

#include "platform/logging/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

InstallManifest InstallManifest::read(const QString &folder, const QString &mainExecutable)
{
    InstallManifest manifest;
    const QDir dir(folder);
    QFile file(dir.filePath(QLatin1String(fileName)));
    if (!file.open(QIODevice::ReadOnly)) {
        logweave::uiLogger().info(QStringLiteral("InstallManifest: no manifest in ") + folder);
        return manifest;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        logweave::uiLogger().warning(QStringLiteral("InstallManifest: malformed manifest ") +
                                     file.fileName());
        return manifest;
    }
    const QJsonObject root = document.object();
    if (root.value(u"applicationID").isString() && !root.value(u"applicationID").toString().isEmpty())
        manifest.applicationID = root.value(u"applicationID").toString();
    const QString guide = root.value(u"installGuideAddress").toString().trimmed();
    if (!guide.isEmpty())
        manifest.installGuideAddress = guide;

    // A missing value or one that is not an array reads as an empty array here.
    const QJsonArray helpers = root.value(u"helpers").toArray();
    if (helpers.isEmpty())
        return manifest;
    // canonicalFilePath() is empty for a path that does not exist, which is why base and self are
    // tested before use.
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString self = mainExecutable.isEmpty() ? QString() : QFileInfo(mainExecutable).canonicalFilePath();
    for (const auto &value : helpers) {
        const QJsonObject entry = value.toObject();
        const QString identifier = entry.value(u"applicationID").toString();
        const QString path = entry.value(u"path").toString();
        if (identifier.isEmpty() || path.isEmpty())
            continue;
        const QFileInfo info(dir.absoluteFilePath(path));
        if (!info.exists() || !info.isFile() || !info.isExecutable())
            continue;
        // With links resolved, a helper that is a link to the main executable is recognized too.
        const QString resolved = info.canonicalFilePath();
        if (!self.isEmpty() && resolved == self)
            continue; // the running executable would always conflict with itself
        // With base "/opt/app", "/opt/app/bin/tool" becomes "/bin/tool". The "/" added in the test
        // keeps "/opt/app2/tool" from matching, so that path stays whole.
        QString relative = resolved;
        if (!base.isEmpty() && resolved.startsWith(base + u'/'))
            relative = resolved.mid(base.size());
        manifest.helpers.append({identifier, relative});
    }
    return manifest;
}
