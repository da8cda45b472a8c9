/*
 * Prints the VPN networks obtained through KestrovaXPC in one of two text layouts.
 * networksListResult fetches the model, picks the layout from the agent's arguments, prints the
 * text and ends with status 0, or ends with an error line when there is no model. The layout
 * methods only build strings from the list they are given, so they need neither an agent nor a
 * daemon.
 */
#include "appcli/commands/CLINetworksListCommand.h"

#include "appcli/AgentCLI.h"
#include "appcli/CLILog.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"

namespace {

QString upperOnOff(bool value)
{
    return value ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// Gives one line per network, or "none" for an empty group. There is no trailing newline, so the
// caller adds its own before the next heading.
QString compactGroup(const QList<ZQNetworkItem> &networks)
{
    if (networks.isEmpty())
        return QStringLiteral("none");
    QStringList lines;
    for (const ZQNetworkItem &network : networks)
        lines.append(QLatin1Char('[') + network.id + QStringLiteral("] \t") + network.name);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

bool CLINetworksListCommand::wantsCompactLayout(const QStringList &arguments)
{
    // Words are compared whole and with case, at any position: "-S" does not select the compact
    // layout.
    static const QStringList switches{QStringLiteral("-s"), QStringLiteral("--short"), QStringLiteral("-c"),
                                      QStringLiteral("--compact")};
    for (const QString &word : arguments) {
        if (switches.contains(word))
            return true;
    }
    return false;
}

QString CLINetworksListCommand::compactNetworksList(const QList<ZQNetworkItem> &networks)
{
    QList<ZQNetworkItem> privateNetworks;
    QList<ZQNetworkItem> publicNetworks;
    // The conditional yields a reference to one of the two lists, so append changes that list
    // itself. Incoming order is kept within each group. One private network and no public one give
    // "Private:", its line, "Public:" and "none".
    for (const ZQNetworkItem &network : networks)
        (network.isPrivate ? privateNetworks : publicNetworks).append(network);
    return QStringLiteral("Private:\n") + compactGroup(privateNetworks) + QStringLiteral("\nPublic:\n") +
           compactGroup(publicNetworks);
}

QString CLINetworksListCommand::detailedNetworksList(const QList<ZQNetworkItem> &networks)
{
    if (networks.isEmpty())
        return QStringLiteral("none");
    QStringList blocks;
    for (const ZQNetworkItem &network : networks) {
        // The blanks after "ID:" bring its value to the same column as the name and the type, six
        // characters in.
        blocks.append(QStringLiteral("Name: ") + network.name + QStringLiteral("\nID:   ") + network.id +
                      QStringLiteral("\nType: ") +
                      (network.isPrivate ? QStringLiteral("private") : QStringLiteral("public")) +
                      QStringLiteral("\nOptions: SplitTunneling=") + upperOnOff(network.splitTunneling) +
                      QStringLiteral(", DNS Filtering=") + upperOnOff(network.dnsFiltering) +
                      QStringLiteral(", Custom DNS=") + upperOnOff(network.customDNS) +
                      QStringLiteral(", Custom Config=") + upperOnOff(network.customConfiguration));
    }
    return blocks.join(QStringLiteral("\n\n"));
}

void CLINetworksListCommand::networksListResult(AgentCLI &agent)
{
    cliLog(QStringLiteral("CLI: Checking VPN networks list"));
    const auto model = KestrovaXPC::networks();
    if (!model) {
        cliLog(QStringLiteral("CLI: Networks unavailable from XPC object"));
        agent.outputManager().doExit(QStringLiteral("Error: Couldn't get networks"));
        // Keeps the empty model from being dereferenced below should doExit come back.
        return;
    }
    const QList<ZQNetworkItem> networks = model->allNetworks();
    cliLog(QStringLiteral("CLI: Networks available from XPC object"));
    QString text;
    if (wantsCompactLayout(agent.arguments())) {
        cliLog(QStringLiteral("CLI: VPN networks list requrested in compact view"));
        text = compactNetworksList(networks);
    } else {
        cliLog(QStringLiteral("CLI: VPN networks list requrested in detailed view"));
        text = detailedNetworksList(networks);
    }
    agent.outputManager().doPrint(text);
    agent.outputManager().doExit(0);
}
