/*
 * Maps the tunnel callbacks to and from their wire names and tells the required ones from the
 * optional ones. The enum number doubles as the index into one static list, so both lookups share
 * a single order.
 */
#include "platform/daemonlink/delegates/ZQVPNConnectionStatusUpdatesDelegate.h"

#include <QStringList>

namespace {

const QStringList &connectionStatusCallbacks()
{
    // Entry n must name the callback numbered n: connectionToVPNInterrupted sits at index 7. A
    // name inserted midway would shift those after it.
    static const QStringList list{
        QStringLiteral("onConnectedToVPN"),
        QStringLiteral("onConnectingToVPN"),
        QStringLiteral("onDisconnectedFromVPN"),
        QStringLiteral("onReConnectingToVPN"),
        QStringLiteral("onErrorConnectingToVPN"),
        QStringLiteral("onConnectionTimeUpdated"),
        QStringLiteral("onRegionNameAvailable"),
        QStringLiteral("connectionToVPNInterrupted"),
        QStringLiteral("onTrustedWiredNetworkStatusUpdated"),
        QStringLiteral("onAlwaysOnStatusChanged"),
        QStringLiteral("onVPNModuleLoaded"),
        QStringLiteral("willConnectToVPN"),
        QStringLiteral("onReEstablishRequested"),
        QStringLiteral("onSDPReconnectRequested"),
        QStringLiteral("onConnectToAnotherLocationPrepared"),
        QStringLiteral("onVPNAutoStartRequested"),
        QStringLiteral("onExtendedConnectParametersRequested"),
        QStringLiteral("onConnectedToVPNFlagChanged"),
        QStringLiteral("requestFlushRoutingTable"),
    };
    return list;
}

} // namespace

bool ZQVPNConnectionStatusUpdatesDelegate::isRequired(Callback callback)
{
    const int index = static_cast<int>(callback);
    // Numbers 0 to 9 are the pure virtual callbacks; onVPNModuleLoaded = 10 is the first with an
    // empty default body.
    return index >= 0 && index < 10;
}

QString ZQVPNConnectionStatusUpdatesDelegate::callbackName(Callback callback)
{
    return connectionStatusCallbacks().value(static_cast<int>(callback));
}

std::optional<ZQVPNConnectionStatusUpdatesDelegate::Callback>
ZQVPNConnectionStatusUpdatesDelegate::callbackFromName(const QString &name)
{
    const qsizetype index = connectionStatusCallbacks().indexOf(name);
    // indexOf() matches the whole name, case included, and gives -1 when it is absent.
    if (index < 0)
        return std::nullopt;
    return static_cast<Callback>(index);
}
