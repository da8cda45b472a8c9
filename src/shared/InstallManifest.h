#pragma once

#include <QList>
#include <QString>

#include <optional>

// An auxiliary executable that ships with the application.
struct HelperExecutable
{
    QString applicationID;
    // Path below the install folder with a leading "/", or the whole path for a file outside it.
    QString bundleRelativePath;

    bool operator==(const HelperExecutable &) const = default;
};

// The JSON file the build writes beside the main executable:
// {"applicationID": "...", "helpers": [{"applicationID": "...", "path": "relative/to/this/folder"}],
//  "installGuideAddress": "https://..."}
struct InstallManifest
{
    static constexpr const char *fileName = "install-manifest.json";

    std::optional<QString> applicationID;
    QList<HelperExecutable> helpers;
    // The administrator guide's page on installing the agent; none when the build names none.
    std::optional<QString> installGuideAddress;

    // Reads the manifest in folder. Missing or malformed: no identifier and no helpers.
    // Helpers count only when the file exists, is executable and is not mainExecutable itself.
    static InstallManifest read(const QString &folder, const QString &mainExecutable = {});
};
