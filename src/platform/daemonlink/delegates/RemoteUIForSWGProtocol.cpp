/*
 * Gives the six web-gateway and security-engine callbacks their wire names and turns a received
 * name back into the enum, using the list position as the shared key.
 */
#include "platform/daemonlink/delegates/RemoteUIForSWGProtocol.h"

#include <QStringList>

namespace {

const QStringList &swgCallbacks()
{
    static const QStringList list{
        QStringLiteral("onSecurityEngineStateChanged"),
        QStringLiteral("onSiaCertificateStatusChanged"),
        QStringLiteral("onMalwareBlocked"),
        QStringLiteral("onContinuousScanning"),
        QStringLiteral("requestedProxyStateChange"),
        QStringLiteral("onSecurityEngineUIEvent"),
    };
    return list;
}

} // namespace

bool RemoteUIForSWGProtocol::isRequired(Callback callback)
{
    const int index = static_cast<int>(callback);
    // The bound equals callbackCount, so each declared callback counts as required; a seventh, at
    // index 6, would be optional until this number is raised.
    return index >= 0 && index < 6;
}

QString RemoteUIForSWGProtocol::callbackName(Callback callback)
{
    return swgCallbacks().value(static_cast<int>(callback));
}

std::optional<RemoteUIForSWGProtocol::Callback> RemoteUIForSWGProtocol::callbackFromName(const QString &name)
{
    const qsizetype index = swgCallbacks().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return static_cast<Callback>(index);
}
