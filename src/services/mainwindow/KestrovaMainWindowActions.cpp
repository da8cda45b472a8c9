/*
 * Connects the main window to the daemon and the application model. Reads and plain requests go
 * through KestrovaXPC, and the flags live in the shared model, where other users of that model see
 * them too. The two requests with a receipt go to the daemon link hub directly, because they need
 * the outcome, and post their result to the main thread. The only state is the optional
 * public-address request, which decides how refreshPublicIp works.
 */
#include "services/mainwindow/KestrovaMainWindowActions.h"

#include "models/applicationmodel/ApplicationModel.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "services/servicelayer/ServiceLayer.h"
#include "shared/GlobalConstants.h"
#include "states/MainThreadQueue.h"

// An empty request is kept as it is; refreshPublicIp tests for it and then asks the daemon link
// itself.
KestrovaMainWindowActions::KestrovaMainWindowActions(PublicIpRequest publicIpRequest)
    : m_publicIpRequest(std::move(publicIpRequest))
{
}

std::optional<ZQNetworkItem> KestrovaMainWindowActions::currentNetwork() const
{
    return KestrovaXPC::currentNetwork();
}

XQVPNConnectionState KestrovaMainWindowActions::connectionState() const
{
    return KestrovaXPC::connectionState();
}

bool KestrovaMainWindowActions::enableAlwaysOn() const
{
    return KestrovaXPC::enableAlwaysON();
}

bool KestrovaMainWindowActions::isTrustedWiredNetwork() const
{
    return KestrovaXPC::isTrustedWiredNetwork();
}

bool KestrovaMainWindowActions::isForcedUpdateAvailable() const
{
    return KestrovaXPC::isForcedUpdateAvailable();
}

std::optional<QDateTime> KestrovaMainWindowActions::vpnConnectedDateTime() const
{
    return KestrovaXPC::vpnConnectedDateTime();
}

std::optional<QString> KestrovaMainWindowActions::internalIPAddress() const
{
    return KestrovaXPC::internalIPAddress();
}

std::optional<QString> KestrovaMainWindowActions::latestRegionName() const
{
    return KestrovaXPC::latestRegionName();
}

std::optional<QString> KestrovaMainWindowActions::recentUserName() const
{
    return KestrovaXPC::recentUserName();
}

// Joins version and build with a dot: "4.8.0" and "1520" give "4.8.0.1520".
QString KestrovaMainWindowActions::appVersionText() const
{
    return GlobalConstants::appVersion() + QLatin1Char('.') + GlobalConstants::appBuildNumber();
}

bool KestrovaMainWindowActions::autoReconnectInProgress() const
{
    return ServiceLayer::sharedAppModel().autoReconnectInProgress();
}

void KestrovaMainWindowActions::setAutoReconnectInProgress(bool value)
{
    ServiceLayer::sharedAppModel().setAutoReconnectInProgress(value);
}

void KestrovaMainWindowActions::setVpnSettingsChangingDisabled(bool value)
{
    ServiceLayer::sharedAppModel().setVpnSettingsChangingDisabled(value);
}

// Gives the caller no result; use manualConnectWithReceipt where a missing answer must be noticed.
void KestrovaMainWindowActions::manualConnect(const XQVPNConfig &config)
{
    KestrovaXPC::manualConnect(config);
}

// The configuration is turned into JSON before the request is made, so the caller's object need
// not outlive this call.
void KestrovaMainWindowActions::manualConnectWithReceipt(const XQVPNConfig &config,
                                                         std::function<void(bool)> answered)
{
    // The daemon answers the request at once and reports the tunnel by events; only a missing
    // answer matters here.
    daemonlink::DaemonLinkHub::shared().request(
        QStringLiteral("manualConnect"), {{QStringLiteral("config"), config.toJson()}},
        [answered = std::move(answered)](const daemonlink::RequestOutcome &outcome) {
            // Tests for an answer, not for success: a refusal still gives true, and only silence
            // gives false. manualDisconnectWithReceipt tells these cases apart.
            const bool taken = outcome.answered();
            if (answered)
                postToMainThread([answered, taken] { answered(taken); });
        });
}

void KestrovaMainWindowActions::manualDisconnect()
{
    KestrovaXPC::manualDisconnect();
}

void KestrovaMainWindowActions::manualDisconnectWithReceipt(std::function<void(Receipt)> receipt)
{
    // The daemon answers at once and reports the tunnel by events; its refusal or silence counts.
    daemonlink::DaemonLinkHub::shared().request(
        QStringLiteral("manualDisconnect"), {},
        [receipt = std::move(receipt)](const daemonlink::RequestOutcome &outcome) {
            // The order of the tests matters, since a refusal is also an answer. Success gives
            // taken, an answer without success gives refused, and no answer gives unanswered.
            const Receipt r = outcome.ok           ? Receipt::taken
                              : outcome.answered() ? Receipt::refused
                                                   : Receipt::unanswered;
            // The callback may be empty. It is copied into the posted call along with the result,
            // so neither depends on the outcome object, which is only lent to this handler.
            if (receipt)
                postToMainThread([receipt, r] { receipt(r); });
        });
}

void KestrovaMainWindowActions::connectToAnotherLocation(const XQVPNConfig &config)
{
    KestrovaXPC::connectToAnotherLocation(config);
}

void KestrovaMainWindowActions::sendAnalytics(const AnalyticsEvent &event)
{
    KestrovaXPC::sendAnalytics(event);
}

void KestrovaMainWindowActions::refreshPublicIp(std::function<void(const QString &)> handler)
{
    // An installed request takes over completely, including when and how often the handler runs.
    if (m_publicIpRequest) {
        m_publicIpRequest(std::move(handler));
        return;
    }
    KestrovaXPC::refreshPublicIpInfo();
    // Read right after the refresh is requested, without waiting for a reply, so the handler gets
    // the address held at this moment, or an empty string if there is none. In this branch it is
    // called once.
    const QString address = KestrovaXPC::publicIPAddress().value_or(QString());
    postToMainThread([handler = std::move(handler), address] {
        if (handler)
            handler(address);
    });
}
