#pragma once

#include <QString>

#include <optional>

// Answer to logoutForSSOReauth.
enum class SSOReauthLogoutOutcome : int {
    handedOff = 0,
    noActiveSession = 1,
    softLogoutInEffect = 2,
    refusedDowngradeInFlight = 3,
    daemonUnavailable = 4,
    timedOut = 5,
};
QString ssoReauthLogoutOutcomeName(SSOReauthLogoutOutcome outcome);

// Answer to prepareForDowngrade. 0 = prepared, 6 = skipped because no daemon runs.
enum class DowngradePrepareStatus : int {
    ok = 0,
    invalidTargetVersion = 1,
    belowMinimumVersion = 2,
    backupFailed = 3,
    refusedByDaemon = 4,
    timedOut = 5,
    skippedNoDaemon = 6,
};
QString downgradePrepareStatusDescription(DowngradePrepareStatus status);

namespace DowngradeConstants {
// The lowest version a downgrade may go to.
inline QString minTargetVersion()
{
    return QStringLiteral("4.0.0");
}
// None when a downgrade to the target is allowed; otherwise why not.
std::optional<DowngradePrepareStatus> validateDowngradeTarget(const QString &targetVersion);
} // namespace DowngradeConstants

// Direction of an offered version against the running one.
enum class AppVersionUpdateDirection : int {
    none = 0, // nothing to announce
    upgrade = 1,
    downgrade = 2,
};

namespace AppVersionUpdate {
// Compares dotted versions; a downgrade below DowngradeConstants::minTargetVersion() is floored
// to none, as are equal versions and texts that are not versions.
AppVersionUpdateDirection floored(const QString &target, const QString &current);
// -1, 0, 1; none when either text is not a dotted number.
std::optional<int> compareVersions(const QString &a, const QString &b);
} // namespace AppVersionUpdate

namespace ZQUserDefaultsKeys {
// Bool: relaunch the daemon at the next start (set after an accepted installation).
inline QString shouldRelaunchDaemon()
{
    return QStringLiteral("shouldRelaunchDaemon");
}
} // namespace ZQUserDefaultsKeys
