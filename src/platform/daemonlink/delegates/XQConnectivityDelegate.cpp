/*
 * Looks up names for the connectivity callbacks and finds callbacks by name, with one list in enum
 * order behind both lookups, and separates the required callbacks from the optional ones by index.
 */
#include "platform/daemonlink/delegates/XQConnectivityDelegate.h"

#include <QStringList>

namespace {

const QStringList &connectivityCallbacks()
{
    static const QStringList list{
        QStringLiteral("onConnectionReachable"),
        QStringLiteral("onConnectionUnReachable"),
        QStringLiteral("onReConnectRequested"),
        QStringLiteral("onInternalIpChanged"),
        QStringLiteral("onVPNLatencyMeasurementResultReceived"),
        QStringLiteral("onUnsecuredNetworkConnected"),
        QStringLiteral("onSecuredNetworkConnected"),
        QStringLiteral("onWiFiSecurityDeactivated"),
        QStringLiteral("onDefaultGatewayChanged"),
        QStringLiteral("onDefaultGatewayAdded"),
        QStringLiteral("onDefaultGatewayDeleted"),
    };
    return list;
}

} // namespace

bool XQConnectivityDelegate::isRequired(Callback callback)
{
    const int index = static_cast<int>(callback);
    // Required callbacks must stay at the front of the enum: onVPNLatencyMeasurementResultReceived
    // is 4 and passes, onUnsecuredNetworkConnected is 5 and does not, so respondsTo() answers
    // false for it unless overridden.
    return index >= 0 && index < 5;
}

QString XQConnectivityDelegate::callbackName(Callback callback)
{
    return connectivityCallbacks().value(static_cast<int>(callback));
}

std::optional<XQConnectivityDelegate::Callback> XQConnectivityDelegate::callbackFromName(const QString &name)
{
    const qsizetype index = connectivityCallbacks().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return static_cast<Callback>(index);
}
