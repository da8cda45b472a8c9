#pragma once

#include "platform/daemonlink/types/ZQNetworkItem.h"
#include "platform/daemonlink/types/ZQSettingItems.h"
#include "platform/vpnapi/XQVPNConnectionState.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class AgentCLI;

// The network word of "connect", or the error line that ends the command.
struct CLINetworkArgument
{
    std::optional<QString> network;
    std::optional<QString> error;
};

// What the status report shows.
struct CLIStatusValues
{
    QString networkName;
    XQVPNConnectionState state = XQVPNConnectionState::disconnected;
    double timeConnected = 0;
    std::optional<QString> publicIP;
    std::optional<QString> internalIP;
    ZQSettingBoolItem alwaysOn;
    ZQSettingBoolItem killSwitch;
    bool splitTunneling = false;
    bool dnsFiltering = false;
    bool customDNS = false;
    bool swgEnabled = false;
};

// "connect", "disconnect" and "status": network choice, daemon requests and the printed lines.
class CLIConnectionCommands
{
public:
    CLIConnectionCommands() = delete;

    static CLINetworkArgument defineNetworkToConnectFromArgs(const QStringList &arguments);
    // By identifier first, then by name (exact); the current network without an argument.
    static std::optional<ZQNetworkItem> chooseNetwork(const QList<ZQNetworkItem> &networks,
                                                      const std::optional<QString> &argument,
                                                      const std::optional<ZQNetworkItem> &current);
    static QString statusReport(const CLIStatusValues &values);
    // The seconds shown as "Time connected": from the daemon's connection start while connected.
    static double connectedSeconds(double engineSeconds);

    // Pipeline steps; each prints and ends the process through the agent's output manager,
    // except connect() and disconnect() after a request was sent.
    static void connect(AgentCLI &agent);
    static void disconnect(AgentCLI &agent);
    static void vpnStatusResult(AgentCLI &agent);
    static void vpnDisconnectResult(AgentCLI &agent);

    // The pause before the disconnect line (2 s); tests replace it.
    using Pause = std::function<void(std::chrono::milliseconds)>;
    static void setPause(Pause pause);
};
