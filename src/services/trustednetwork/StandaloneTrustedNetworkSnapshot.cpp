/*
 * Reads the daemon's flags into one comparable value and renders that value as text for the log.
 */
#include "services/trustednetwork/StandaloneTrustedNetworkSnapshot.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "shared/StringExtensions.h"

QString StandaloneTrustedNetworkSnapshot::description() const
{
    // The arguments must stay in the order of the placeholders: all six are plain true or false
    // texts, so a swap would not show.
    return QStringLiteral("Snapshot(isConnected: %1, isSwgPausedByPolicy: %2, hasPolicy: %3, "
                          "legacyTwnActive: %4, alwaysOnEnabled: %5, isSecurityEngineEnabled: %6)")
        .arg(boolText(isConnected), boolText(isSwgPausedByPolicy), boolText(hasPolicy),
             boolText(legacyTwnActive), boolText(alwaysOnEnabled), boolText(isSecurityEngineEnabled));
}

StandaloneTrustedNetworkSnapshot DaemonSnapshotProvider::currentSnapshot() const
{
    StandaloneTrustedNetworkSnapshot snapshot;
    snapshot.isConnected = KestrovaXPC::isStandaloneTrustedNetworkConnected();
    snapshot.isSwgPausedByPolicy = KestrovaXPC::isStandaloneTnSwgPaused();
    snapshot.hasPolicy = KestrovaXPC::hasStandaloneTrustedNetworkPolicy();
    snapshot.legacyTwnActive = KestrovaXPC::isTrustedWiredNetwork();
    const auto settings = KestrovaXPC::settings();
    // Settings that are not available count as Always-On being off, so they do not by themselves
    // make the policy inactive.
    snapshot.alwaysOnEnabled = settings && settings->alwaysOn.value;
    snapshot.isSecurityEngineEnabled = KestrovaXPC::siaFeatureData().isSWGEnabled;
    return snapshot;
}
