/*
 * Gathers product facts from literals, build constants, the install manifest beside the executable
 * and the settings store. The executable's path leads to the manifest, and both are kept after
 * first use, while the support contact is looked up on every call.
 */
#include "shared/GlobalConstants.h"

#include "BuildInfo.h"
#include "shared/UserDefaults.h"

#include <QFileInfo>

const bool GlobalConstants::SHOW_WELCOME_PAGE_ALL_THE_TIME = BuildInfo::showWelcomePageAllTheTime;

namespace {
// Registered default of the support contact; the settings file may name another.
constexpr auto kDefaultSupportEmail = "support@orvelquadevyse.com";

const QString &executablePath()
{
    // The link resolves to the real file of the running process; canonicalFilePath gives an empty
    // string when it cannot be resolved, and that result is kept too.
    static const QString path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return path;
}

const InstallManifest &installManifest()
{
    // Read on the first call and held until the process ends, so later changes to the manifest
    // need a restart to show.
    static const InstallManifest manifest =
        InstallManifest::read(GlobalConstants::executableFolder(), executablePath());
    return manifest;
}
} // namespace

QString GlobalConstants::appProductName()
{
    return QStringLiteral("Orvel Quade Vyse");
}

QString GlobalConstants::productDisplayName()
{
    return QStringLiteral("Orvel Quade Vyse");
}

QString GlobalConstants::appVersion()
{
    return QString::fromLatin1(BuildInfo::version);
}

QString GlobalConstants::appBuildNumber()
{
    return QString::fromLatin1(BuildInfo::buildNumber);
}

QString GlobalConstants::appBundleID()
{
    return QString::fromLatin1(BuildInfo::bundleId);
}

std::optional<QString> GlobalConstants::mainAppBundleID()
{
    return installManifest().applicationID;
}

QList<HelperExecutable> GlobalConstants::helperExecutableBundleIDs()
{
    return installManifest().helpers;
}

QString GlobalConstants::installGuideAddress()
{
    return installManifest().installGuideAddress.value_or(QString());
}

QString GlobalConstants::executableFolder()
{
    const QString &path = executablePath();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QString GlobalConstants::supportEmailKey()
{
    return QStringLiteral("supportEmail");
}

QString GlobalConstants::defaultSupportEmail()
{
    return QString::fromLatin1(kDefaultSupportEmail);
}

QString GlobalConstants::supportEmail()
{
    const std::optional<QString> stored = UserDefaults::standard().string(supportEmailKey());
    // A blank setting counts as unset, so "  " yields the default, and spaces around a stored
    // address are dropped.
    if (stored && !stored->trimmed().isEmpty())
        return stored->trimmed();
    return defaultSupportEmail();
}

QVariantMap GlobalConstants::registeredDefaults()
{
    return {{supportEmailKey(), defaultSupportEmail()}};
}
