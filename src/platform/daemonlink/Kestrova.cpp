/*
 * Serves a few library-wide values: the two helper objects are function-local statics, built on
 * first use and shared afterwards, while the network calls go through the hub, reading the mirror
 * or sending a request.
 */
#include "platform/daemonlink/Kestrova.h"

#include "platform/codesign/ZQCodeSignValidator.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"

using namespace daemonlink;

const ZQCodeSignValidatorProtocol &Kestrova::codeSignValidator()
{
    static const ZQCodeSignValidator validator;
    return validator;
}

std::optional<ZQNetworkItem> Kestrova::currentAutomaticNetwork()
{
    const auto connection = DaemonLinkHub::shared().current();
    // With true the lookup may yield null, which becomes nullopt; otherwise the caller gets its
    // own copy of the item.
    const auto item =
        connection->mirror().object<ZQNetworkItem>(QStringLiteral("currentAutomaticNetwork"), true);
    if (!item)
        return std::nullopt;
    return *item;
}

void Kestrova::setUseAutomaticNetwork(bool useAutomaticNetwork)
{
    DaemonLinkHub::shared().request(QStringLiteral("setUseAutomaticNetwork"),
                                    {{QStringLiteral("enabled"), useAutomaticNetwork}});
}

AppManagementRecoveryCoordinator &Kestrova::appManagementRecoveryCoordinator()
{
    static AppManagementRecoveryCoordinator coordinator;
    return coordinator;
}

std::optional<QString> Kestrova::internalIPAddress()
{
    return KestrovaXPC::internalIPAddress();
}
