/*
 * Reads the recovery state from the primary connection's mirror and keeps the delegate in that
 * connection's slot. Coordinator objects hold no data of their own, so separate instances see the
 * same state and the same delegate.
 */
#include "platform/daemonlink/AppManagementRecoveryCoordinator.h"

#include "platform/daemonlink/DaemonLinkHub.h"

using namespace daemonlink;

namespace {
// The primary connection carries the process-wide recovery events.
std::shared_ptr<DaemonLinkHub::Connection> primary()
{
    return DaemonLinkHub::shared().connections().front();
}
} // namespace

AppManagementRecoveryState AppManagementRecoveryCoordinator::state() const
{
    const qint64 raw = primary()->mirror().intValue(QStringLiteral("appManagementRecoveryState"));
    // A raw value other than 1 counts as none.
    return raw == 1 ? AppManagementRecoveryState::needed : AppManagementRecoveryState::none;
}

std::shared_ptr<AppManagementRecoveryDelegate> AppManagementRecoveryCoordinator::delegate() const
{
    return primary()->slots.appManagementRecovery.get();
}

void AppManagementRecoveryCoordinator::setDelegate(
    const std::shared_ptr<AppManagementRecoveryDelegate> &delegate)
{
    primary()->slots.appManagementRecovery.set(delegate);
}
