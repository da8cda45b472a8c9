/*
 * Gives names to logout and downgrade outcomes and decides whether a target version means an
 * upgrade, a downgrade or no change. Version strings are split into numbers and compared part by
 * part, and a lower target is then checked against the minimum allowed version. Text that cannot
 * be read as a version gives no comparison result, which the callers turn into a refusal or no
 * change.
 */
#include "platform/daemonlink/types/Outcomes.h"

#include <algorithm>
#include <QList>
#include <QStringList>

QString ssoReauthLogoutOutcomeName(SSOReauthLogoutOutcome outcome)
{
    switch (outcome) {
    case SSOReauthLogoutOutcome::handedOff:
        return QStringLiteral("handedOff");
    case SSOReauthLogoutOutcome::noActiveSession:
        return QStringLiteral("noActiveSession");
    case SSOReauthLogoutOutcome::softLogoutInEffect:
        return QStringLiteral("softLogoutInEffect");
    case SSOReauthLogoutOutcome::refusedDowngradeInFlight:
        return QStringLiteral("refusedDowngradeInFlight");
    case SSOReauthLogoutOutcome::daemonUnavailable:
        return QStringLiteral("daemonUnavailable");
    case SSOReauthLogoutOutcome::timedOut:
        return QStringLiteral("timedOut");
    }
    // Reached by a number without an enumerator, such as one cast from int. The switch has no
    // default, so compilers can warn about an outcome left out.
    return QStringLiteral("unknown(%1)").arg(static_cast<int>(outcome));
}

QString downgradePrepareStatusDescription(DowngradePrepareStatus status)
{
    switch (status) {
    case DowngradePrepareStatus::ok:
        return QStringLiteral("Downgrade prepared");
    case DowngradePrepareStatus::invalidTargetVersion:
        return QStringLiteral("Invalid target version");
    case DowngradePrepareStatus::belowMinimumVersion:
        return QStringLiteral("Target version is below the minimum allowed");
    case DowngradePrepareStatus::backupFailed:
        return QStringLiteral("Backup of the current installation failed");
    case DowngradePrepareStatus::refusedByDaemon:
        return QStringLiteral("Downgrade refused by the service");
    case DowngradePrepareStatus::timedOut:
        return QStringLiteral("Downgrade preparation timed out");
    case DowngradePrepareStatus::skippedNoDaemon:
        return QStringLiteral("Skipped: the service is not running");
    }
    return QStringLiteral("Unknown downgrade status %1").arg(static_cast<int>(status));
}

namespace {

std::optional<QList<int>> parts(const QString &version)
{
    const QString v = version.trimmed();
    if (v.isEmpty())
        return std::nullopt;
    QList<int> out;
    // split() keeps empty parts, so "1..2" and "1.2." fail in toInt() and reject the whole
    // version.
    for (const QString &p : v.split(QLatin1Char('.'))) {
        bool ok = false;
        const int n = p.toInt(&ok);
        // toInt() accepts a leading plus sign, so it is refused here; a part too large for int
        // clears ok.
        if (!ok || n < 0 || p.startsWith(QLatin1Char('+')))
            return std::nullopt;
        out.append(n);
    }
    return out;
}

} // namespace

std::optional<int> AppVersionUpdate::compareVersions(const QString &a, const QString &b)
{
    const auto pa = parts(a);
    const auto pb = parts(b);
    if (!pa || !pb)
        return std::nullopt;
    const qsizetype n = std::max(pa->size(), pb->size());
    for (qsizetype i = 0; i < n; ++i) {
        // Missing parts count as 0, so 1.2 equals 1.2.0, and parts compare as numbers, so 1.10 is
        // above 1.9.
        const int x = pa->value(i, 0);
        const int y = pb->value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

std::optional<DowngradePrepareStatus>
DowngradeConstants::validateDowngradeTarget(const QString &targetVersion)
{
    const auto cmp = AppVersionUpdate::compareVersions(targetVersion, minTargetVersion());
    if (!cmp)
        return DowngradePrepareStatus::invalidTargetVersion;
    if (*cmp < 0)
        return DowngradePrepareStatus::belowMinimumVersion;
    // nullopt means the target is allowed; a target equal to the minimum gets here too.
    return std::nullopt;
}

AppVersionUpdateDirection AppVersionUpdate::floored(const QString &target, const QString &current)
{
    const auto cmp = compareVersions(target, current);
    if (!cmp || *cmp == 0)
        return AppVersionUpdateDirection::none;
    if (*cmp > 0)
        return AppVersionUpdateDirection::upgrade;
    // A value here is a reason for refusal, so it becomes none. With a minimum of 2.0, going from
    // 3.0 to 1.9 gives none and to 2.5 gives downgrade.
    return DowngradeConstants::validateDowngradeTarget(target) ? AppVersionUpdateDirection::none
                                                               : AppVersionUpdateDirection::downgrade;
}
