/*
 * Translates the two limited-network callbacks between enum value and wire name by list position,
 * and reports both as required.
 */
#include "platform/daemonlink/delegates/RemoteUIForNetworkCheckerProtocol.h"

#include <QStringList>

namespace {

const QStringList &networkCheckerCallbacks()
{
    // The order must match the enum: position 1 is onLimitedNetworkVPNConnectionFailed, so with
    // the entries swapped the wire's failure report would come out as the connected callback.
    static const QStringList list{
        QStringLiteral("onLimitedNetworkVPNConnected"),
        QStringLiteral("onLimitedNetworkVPNConnectionFailed"),
    };
    return list;
}

} // namespace

bool RemoteUIForNetworkCheckerProtocol::isRequired(Callback callback)
{
    const int index = static_cast<int>(callback);
    return index >= 0 && index < 2;
}

QString RemoteUIForNetworkCheckerProtocol::callbackName(Callback callback)
{
    return networkCheckerCallbacks().value(static_cast<int>(callback));
}

std::optional<RemoteUIForNetworkCheckerProtocol::Callback>
RemoteUIForNetworkCheckerProtocol::callbackFromName(const QString &name)
{
    const qsizetype index = networkCheckerCallbacks().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return static_cast<Callback>(index);
}
