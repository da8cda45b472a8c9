/*
 * Gives the settings page its data and actions by forwarding to the static KestrovaXPC calls.
 * Reads return the link's answer directly, while changes that report back have their completion
 * wrapped so that it runs on the main thread. Two questions the link does not answer here, whether
 * VPN settings are locked and whether a new version exists, go to functions passed to the
 * constructor. The object stores nothing else, so a later read asks the link again.
 */
#include "services/settings/KestrovaSettingsActions.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "states/MainThreadQueue.h"

namespace {

// The link completes on its own thread; the page hears it on the main thread.
SettingsActions::Completion onMain(SettingsActions::Completion completion)
{
    // Two steps: the outer lambda runs on the link's thread and merely posts, the inner one calls
    // the completion. The error is copied into the task because the reference may end with the
    // link's callback. An empty completion is accepted and skipped.
    return [completion = std::move(completion)](const std::optional<ZQError> &error) {
        postToMainThread([completion, error] {
            if (completion)
                completion(error);
        });
    };
}

} // namespace

// Either function may be empty; the methods that use them then answer false.
KestrovaSettingsActions::KestrovaSettingsActions(std::function<bool()> vpnSettingsChangingDisabled,
                                                 std::function<bool()> checkForNewVersion)
    : m_vpnSettingsChangingDisabled(std::move(vpnSettingsChangingDisabled)),
      m_checkForNewVersion(std::move(checkForNewVersion))
{
}

std::shared_ptr<const ZQSettings> KestrovaSettingsActions::settings() const
{
    return KestrovaXPC::settings();
}

std::shared_ptr<const ZQSettings> KestrovaSettingsActions::unappliedSettings() const
{
    return KestrovaXPC::unappliedSettings();
}

XQVPNConnectionState KestrovaSettingsActions::connectionState() const
{
    return KestrovaXPC::connectionState();
}

bool KestrovaSettingsActions::enableAlwaysOn() const
{
    return KestrovaXPC::enableAlwaysON();
}

bool KestrovaSettingsActions::enableKillSwitch() const
{
    return KestrovaXPC::enableKillSwitch();
}

bool KestrovaSettingsActions::vpnSettingsChangingDisabled() const
{
    // The first operand guards the call, since calling an empty std::function throws. Without a
    // function the settings count as changeable.
    return m_vpnSettingsChangingDisabled && m_vpnSettingsChangingDisabled();
}

void KestrovaSettingsActions::setNetworkSetting(ZQSettingsNetworkItem item, bool isOn, Completion completion)
{
    KestrovaXPC::setNetworkSetting(item, isOn, onMain(std::move(completion)));
}

void KestrovaSettingsActions::updateTrustedNetworks(const QList<ZQWiFiNetwork> &networks,
                                                    Completion completion)
{
    KestrovaXPC::userUpdateTrustedNetworksWithOutcome(networks, onMain(std::move(completion)));
}

void KestrovaSettingsActions::currentWiFiSSID(std::function<void(std::optional<QString>)> completion)
{
    // Wrapped by hand because onMain() fits just completions that take an error. The name is
    // copied for the posted task, and an empty optional is passed on unchanged.
    KestrovaXPC::currentWiFiSSID([completion = std::move(completion)](const std::optional<QString> &ssid) {
        postToMainThread([completion, ssid] {
            if (completion)
                completion(ssid);
        });
    });
}

void KestrovaSettingsActions::sendAnalytics(const AnalyticsEvent &event)
{
    KestrovaXPC::sendAnalytics(event);
}

XQVPNProtocol KestrovaSettingsActions::currentVPNProtocol() const
{
    return KestrovaXPC::currentVPNProtocol();
}

std::optional<bool> KestrovaSettingsActions::isLimitedNetwork() const
{
    return KestrovaXPC::isLimitedNetwork();
}

bool KestrovaSettingsActions::isConnectedToVPN() const
{
    return KestrovaXPC::isConnectedToVPN();
}

void KestrovaSettingsActions::changeVPNProtocol(XQVPNProtocol protocol, Completion completion)
{
    KestrovaXPC::changeVPNProtocolWithOutcome(protocol, onMain(std::move(completion)));
}

bool KestrovaSettingsActions::isExtensiveLogsCollectionEnabled() const
{
    // Reduces the link's status record to its enabled flag.
    return KestrovaXPC::extensiveLogsCollectionStatus().isEnabled;
}

void KestrovaSettingsActions::setGeneralSetting(ZQSettingsGeneralItem item, bool isOn, Completion completion)
{
    KestrovaXPC::setGeneralSetting(item, isOn, onMain(std::move(completion)));
}

void KestrovaSettingsActions::setExtensiveLogsCollectionEnabled(bool enabled,
                                                                std::function<void(bool)> completion)
{
    // Hands the link's bool to the page on the main thread; this completion carries no error, so
    // onMain() does not fit here either.
    KestrovaXPC::setExtensiveLogsCollectionEnabled(enabled, [completion = std::move(completion)](bool taken) {
        postToMainThread([completion, taken] {
            if (completion)
                completion(taken);
        });
    });
}

void KestrovaSettingsActions::setupLocale(const QString &code)
{
    KestrovaXPC::setupLocale(code);
}

bool KestrovaSettingsActions::checkForNewVersion()
{
    // False can mean that no update was found or that no check function was given.
    return m_checkForNewVersion && m_checkForNewVersion();
}
