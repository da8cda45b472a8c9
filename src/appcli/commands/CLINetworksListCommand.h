#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"

#include <QList>
#include <QString>
#include <QStringList>

class AgentCLI;

// "list": the locations the signed-in user may connect to, compact or detailed.
class CLINetworksListCommand
{
public:
    CLINetworksListCommand() = delete;

    // True when a word asks for the compact layout ("-s", "--short", "-c", "--compact").
    static bool wantsCompactLayout(const QStringList &arguments);
    static QString compactNetworksList(const QList<ZQNetworkItem> &networks);
    static QString detailedNetworksList(const QList<ZQNetworkItem> &networks);
    // Prints the list and ends the process through the agent's output manager.
    static void networksListResult(AgentCLI &agent);
};
