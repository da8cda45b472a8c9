/*
 * Carries out the connect, disconnect and status commands against the daemon and prints their
 * results. connect() turns the arguments into a location, refuses or ends early where no request
 * is needed, then registers the location with the tracker and sends the request. It does not wait
 * for the outcome itself: vpnStatusResult() and vpnDisconnectResult() are separate steps that read
 * the daemon's state afresh and end the run. The status step asks the tracker first, so a
 * connection replaced by another client is reported as an error and not as this run's success.
 */
#include "appcli/commands/CLIConnectionCommands.h"

#include "appcli/AgentCLI.h"
#include "appcli/CLILog.h"
#include "appcli/commands/CLIConnectTracker.h"
#include "appcli/commands/CLISettingsItems.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/logging/Logger.h"
#include "shared/StringExtensions.h"

#include <QDateTime>
#include <QThread>

#include <algorithm>
#include <mutex>

namespace {

// Guards the function held by pauseFunction(), which setPause() can replace while a disconnect
// result is being prepared.
std::mutex &pauseMutex()
{
    static std::mutex mutex;
    return mutex;
}

CLIConnectionCommands::Pause &pauseFunction()
{
    static CLIConnectionCommands::Pause pause = [](std::chrono::milliseconds duration) {
        QThread::msleep(static_cast<unsigned long>(duration.count()));
    };
    return pause;
}

} // namespace

// Returns a network, an error, or neither. Neither means that no location was named, which
// chooseNetwork() answers with the current one. The separate form "-n X" is looked for first, then
// the joined form "-n=X", and last a bare word.
CLINetworkArgument CLIConnectionCommands::defineNetworkToConnectFromArgs(const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        cliLogError(QStringLiteral("CLI: Connect: No arguments"));
        return {};
    }

    const QString shortFlag = QStringLiteral("-n");
    const QString longFlag = QStringLiteral("--network-id");
    if (arguments.contains(shortFlag) || arguments.contains(longFlag)) {
        qsizetype index = arguments.indexOf(shortFlag);
        if (index < 0)
            index = arguments.indexOf(longFlag);
        // A flag that ends the list has no value; the result is then empty, the same as for no
        // arguments.
        if (index + 1 < arguments.size())
            return {arguments.at(index + 1), std::nullopt};
        return {};
    }

    const QString longPrefix = QStringLiteral("--network-id=");
    const QString shortPrefix = QStringLiteral("-n=");
    QStringList longWords;
    QStringList shortWords;
    for (const QString &word : arguments) {
        if (word.startsWith(longPrefix))
            longWords.append(word);
        if (word.startsWith(shortPrefix))
            shortWords.append(word);
    }
    // The two spellings are counted apart: two "-n=" words are an error, while one of each passes
    // and the long one is used below.
    if (longWords.size() > 1 || shortWords.size() > 1)
        return {std::nullopt, QStringLiteral("Error: multiple network parameters")};

    const auto valueAfter = [](const QString &word, const QString &prefix) {
        // For "--network-id=abc" the prefix is found at 0 and is 13 characters long, so the value
        // is "abc".
        return word.mid(word.lastIndexOf(prefix) + prefix.size());
    };
    std::optional<QString> value;
    if (longWords.size() == 1)
        value = valueAfter(longWords.first(), longPrefix);
    else if (shortWords.size() == 1)
        value = valueAfter(shortWords.first(), shortPrefix);
    else
        return {arguments.last(), std::nullopt};

    // "-n=" alone is an error, unlike a missing argument: it must not fall back to the current
    // location.
    if (value->isEmpty())
        return {std::nullopt, QStringLiteral("Error: empty network parameter")};
    return {value, std::nullopt};
}

std::optional<ZQNetworkItem> CLIConnectionCommands::chooseNetwork(const QList<ZQNetworkItem> &networks,
                                                                  const std::optional<QString> &argument,
                                                                  const std::optional<ZQNetworkItem> &current)
{
    if (!argument)
        return current;
    // The whole list is searched by id before any name is compared, so a location named like
    // another one's id cannot take its place. Among equal names the first in the list wins. Both
    // comparisons are exact, including letter case.
    for (const ZQNetworkItem &network : networks) {
        if (network.id == *argument)
            return network;
    }
    for (const ZQNetworkItem &network : networks) {
        if (network.name == *argument)
            return network;
    }
    return std::nullopt;
}

QString CLIConnectionCommands::statusReport(const CLIStatusValues &values)
{
    const QString na = QStringLiteral("N/A");
    // The cast drops the fraction, so 90.5 seconds are shown as 90. An empty text for the time
    // becomes N/A.
    QString time = connectionTimeText(static_cast<qint64>(values.timeConnected));
    if (time.isEmpty())
        time = na;
    // Each label is padded to 17 characters so that the values line up; a new line has to keep
    // that width.
    const QStringList lines{
        QStringLiteral("Network:         ") + values.networkName,
        QStringLiteral("Status:          ") + xqVPNConnectionStateName(values.state),
        QStringLiteral("Time connected:  ") + time,
        QStringLiteral("Public IP:       ") + values.publicIP.value_or(na),
        QStringLiteral("Internal IP:     ") + values.internalIP.value_or(na),
        QStringLiteral("Always ON:       ") + cliDescription(values.alwaysOn),
        QStringLiteral("Kill Switch:     ") + cliDescription(values.killSwitch),
        QStringLiteral("Split Tunneling: ") + onOffText(values.splitTunneling),
        QStringLiteral("DNS Filtering:   ") + onOffText(values.dnsFiltering),
        QStringLiteral("Custom DNS:      ") + onOffText(values.customDNS),
        QStringLiteral("SWG:             ") + onOffText(values.swgEnabled),
    };
    return lines.join(QLatin1Char('\n'));
}

double CLIConnectionCommands::connectedSeconds(double engineSeconds)
{
    // Time events only arrive while this process runs; the daemon knows when the tunnel came up.
    if (KestrovaXPC::connectionState() == XQVPNConnectionState::connected) {
        if (const auto since = KestrovaXPC::vpnConnectedDateTime(); since && since->isValid()) {
            const double seconds = double(since->msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
            // Takes the largest of the three. With an engine time of 0 and a tunnel that came up
            // 90500 ms ago the result is 90.5; if the clock was set back and the difference is
            // negative, the engine's time or 0 is used.
            return std::max({engineSeconds, seconds, 0.0});
        }
    }
    return engineSeconds;
}

void CLIConnectionCommands::connect(AgentCLI &agent)
{
    CLIOutputManagerProtocol &output = agent.outputManager();
    cliLog(QStringLiteral("CLI: Start connection to VPN..."));
    const CLINetworkArgument parsed = defineNetworkToConnectFromArgs(agent.arguments());
    if (parsed.error) {
        output.doExit(*parsed.error);
        return;
    }
    const std::optional<QString> &argument = parsed.network;

    // Read once, so that the checks below decide on the same values even if the daemon's state
    // changes meanwhile.
    const XQVPNConnectionState state = KestrovaXPC::connectionState();
    const auto model = KestrovaXPC::networks();
    const auto current = KestrovaXPC::currentNetwork();
    // Points into `model`, which has to outlive the choice below. Both a missing model and a model
    // without a list end the command.
    const std::optional<QList<ZQNetworkItem>> *networks = model ? &model->networks() : nullptr;
    if (!networks || !*networks) {
        cliLog(QStringLiteral("CLI: Networks list unavailable"));
        output.doExit(QStringLiteral("Error: NetworksList is unavailable"));
        return;
    }
    cliLog(QStringLiteral("CLI: Networks list available"));

    if (argument)
        cliLog(QStringLiteral("CLI: Some argument provided as networkId or networkName"));
    else
        cliLog(QStringLiteral("CLI: Connect without additional arguments"));
    const auto chosen = chooseNetwork(**networks, argument, current);
    // Reached when the argument matches nothing, and also when no argument was given and there is
    // no current location; the message then quotes an empty name.
    if (!chosen) {
        cliLog(QStringLiteral("CLI: Input parameter doesn't match with any available network, parameter: ") +
               argument.value_or(QStringLiteral("N/A")) + QStringLiteral(" or network hasn't been found"));
        output.doExit(QStringLiteral("Error: Network with Name or ID ") +
                      quoted(argument.value_or(QString())) + QStringLiteral(" not found"));
        return;
    }

    cliLog(QStringLiteral("CLI: Input parameter match with next network ") + chosen->description());
    const bool sameNetwork = current && current->id == chosen->id;
    cliLog(QStringLiteral("CLI: Is the same network = ") + boolText(sameNetwork));
    if (sameNetwork) {
        // Any state but disconnected ends here with status 0 and sends no request. Past this
        // block, the same location is therefore known to have been disconnected when the state was
        // read.
        if (state != XQVPNConnectionState::disconnected) {
            cliLog(QStringLiteral("CLI: User already trying to connect to this network"));
            output.doPrint(QStringLiteral("Network ") + quotedName(chosen->name) +
                           QStringLiteral(" already ") + xqVPNConnectionStateName(state));
            output.doExit(0);
            return;
        }
        if (KestrovaXPC::enableAlwaysON()) {
            // Nothing was connected: the user's request is refused.
            output.doExit(QStringLiteral("Error: Always ON enabled for ") + quotedName(current->name));
            return;
        }
    }

    // Checked before the tracker and the daemon are touched, so a refusal leaves the current
    // location unchanged.
    if (!chosen->vpnConfig) {
        cliLog(QStringLiteral("CLI: VPN configuration is nil for selected network"));
        output.doExit(QStringLiteral("Error: Selected network vpnConfiguration is nil"));
        return;
    }
    const XQVPNConfig config = *chosen->vpnConfig;

    cliLog(QStringLiteral("CLI: Change network"));
    // Has to come before the request: the tracker ignores announcements while nothing is
    // requested, and would miss this run's own if it arrived first.
    CLIConnectTracker::shared().requested(*chosen);
    KestrovaXPC::setCurrentNetwork(*chosen);
    // Begun before the request goes out, as in disconnect(), so that a quick answer does not come
    // ahead of the wait.
    agent.beginWaitForAnswer();
    // A location that is already current is simply connected; any other one, also when there was
    // no current location, goes through the call for changing location.
    if (sameNetwork) {
        cliLog(QStringLiteral("CLI: Start connect..."));
        KestrovaXPC::manualConnect(config);
    } else {
        cliLog(QStringLiteral("CLI: Start connectToAnotherLocation..."));
        KestrovaXPC::connectToAnotherLocation(config);
    }
}

void CLIConnectionCommands::disconnect(AgentCLI &agent)
{
    cliLog(QStringLiteral("CLI: Start disconnection from VPN..."));
    agent.beginWaitForAnswer();
    KestrovaXPC::manualDisconnect();
}

void CLIConnectionCommands::vpnStatusResult(AgentCLI &agent)
{
    cliLog(QStringLiteral("CLI: Checking VPN result status"));
    const auto current = KestrovaXPC::currentNetwork();
    if (!current) {
        cliLog(QStringLiteral("CLI: Current network equal nil"));
        agent.outputManager().doExit(QStringLiteral("Status: Stopped. No available network found."));
        return;
    }
    // After a connect: another client's change may have replaced this run's connection since.
    if (CLIConnectTracker &tracker = CLIConnectTracker::shared(); !tracker.stillOurs(current)) {
        cliLog(QStringLiteral("CLI: The requested connection was overtaken"));
        agent.outputManager().doExit(QStringLiteral("Error: ") + tracker.overtakenReason());
        return;
    }
    CLIStatusValues values;
    values.networkName = current->name;
    values.state = KestrovaXPC::connectionState();
    values.timeConnected = connectedSeconds(agent.timeConnected());
    values.publicIP = KestrovaXPC::publicIPAddress();
    values.internalIP = KestrovaXPC::internalIPAddress();
    // Without settings from the daemon, these two fields keep the defaults of CLIStatusValues.
    if (const auto settings = KestrovaXPC::settings()) {
        values.alwaysOn = settings->alwaysOn;
        values.killSwitch = settings->killSwitch;
    }
    values.splitTunneling = current->splitTunneling;
    values.dnsFiltering = current->dnsFiltering;
    values.customDNS = current->customDNS;
    values.swgEnabled = KestrovaXPC::siaFeatureData().isSWGEnabled;
    agent.outputManager().doPrint(statusReport(values));
    agent.outputManager().doExit(0);
}

void CLIConnectionCommands::vpnDisconnectResult(AgentCLI &agent)
{
    cliLog(QStringLiteral("CLI: Checking VPN disconnect status"));
    // The function is copied under the lock and called after it is released, so the two-second
    // pause does not hold up setPause(). The location is read only after the pause.
    Pause pause;
    {
        std::lock_guard lock(pauseMutex());
        pause = pauseFunction();
    }
    pause(std::chrono::seconds(2));
    const auto current = KestrovaXPC::currentNetwork();
    agent.outputManager().doPrint(
        QStringLiteral("Network ") +
        (current ? boundedText(current->name, kMaxShownNameLength) : QStringLiteral("N/A")) +
        QStringLiteral(" disconnected"));
    agent.outputManager().doExit(0);
}

// Replaces the sleep for the whole process; a result step that has already copied the earlier
// function still uses that one.
void CLIConnectionCommands::setPause(Pause pause)
{
    std::lock_guard lock(pauseMutex());
    pauseFunction() = std::move(pause);
}
