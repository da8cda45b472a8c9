/*
 * Answers the home tab's questions and passes on its requests without keeping anything itself.
 * Daemon facts come from KestrovaXPC, on/off settings from the shared application model, and
 * trusted-network facts from the service layer's controller. Requests take the matching way back:
 * settings to the daemon, connection states to the model, notifications to the notifier and menu
 * updates to the menu service.
 */
#include "services/mainwindow/KestrovaHomeStatusLink.h"

#include "models/applicationmodel/ApplicationModel.h"
#include "models/applicationmodel/VPNProtocols.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "services/notifications/QAUINotifier.h"
#include "services/servicelayer/ServiceLayer.h"
#include "services/servicelayer/ServiceLayerMenuService.h"
#include "services/trustednetwork/StandaloneTrustedNetworkController.h"

bool KestrovaHomeStatusLink::enableWiFiSecurity() const
{
    return KestrovaXPC::enableWiFiSecurity();
}

bool KestrovaHomeStatusLink::wasVPNStartedOnLaunch() const
{
    return KestrovaXPC::wasVPNStartedOnLaunch();
}

bool KestrovaHomeStatusLink::isConnectedToVPN() const
{
    return KestrovaXPC::isConnectedToVPN();
}

bool KestrovaHomeStatusLink::connectNotificationsOn() const
{
    return ServiceLayer::sharedAppModel().connectNotificationsSetting().value;
}

// Reads the model's setting item, while isAlwaysOnEnforced reads the unapplied settings, so the
// two answers come from different places.
bool KestrovaHomeStatusLink::alwaysOnOn() const
{
    return ServiceLayer::sharedAppModel().alwaysOnSetting().value;
}

bool KestrovaHomeStatusLink::killSwitchOn() const
{
    return ServiceLayer::sharedAppModel().killSwitchSetting().value;
}

bool KestrovaHomeStatusLink::isAlwaysOnEnforced() const
{
    // With no unapplied settings the answer is false, and the test must come before the access to
    // alwaysOn.
    const auto pending = ServiceLayer::sharedAppModel().unappliedSettings();
    return pending && pending->alwaysOn.enforced;
}

bool KestrovaHomeStatusLink::isSWGProtectionActive() const
{
    return KestrovaXPC::siaFeatureData().isSWGProtectionActive();
}

bool KestrovaHomeStatusLink::isConnectedUnderTrustedNetworkPolicy() const
{
    return ServiceLayer::shared().standaloneTrustedNetworkController().isConnectedUnderPolicy();
}

bool KestrovaHomeStatusLink::isTrustedNetworkPauseAnnounced() const
{
    return ServiceLayer::shared().standaloneTrustedNetworkController().isPauseAnnounced();
}

int KestrovaHomeStatusLink::vpnProtocolAnalyticsValue() const
{
    // Looked up and mapped anew for each call. The null link's constant 0 is the same number the
    // interface gives for Automatic.
    return analyticsValue(currentVPNProtocol());
}

void KestrovaHomeStatusLink::reportConnectionState(XQVPNConnectionState state)
{
    ApplicationModel &model = ServiceLayer::sharedAppModel();
    // Without an installed callback the state is dropped: the model's current state is not set
    // either, so it can't be relied on to follow each report.
    if (model.onCurrentConnectionStateUpdated())
        model.setCurrentConnectionState(state);
}

void KestrovaHomeStatusLink::showNotification(const QString &title, const QString &description,
                                              QAUINotificationCategory category)
{
    // The category goes along because its traits govern the outcome; a repeated title in a
    // category with the drop rule, for example, is not shown a second time.
    QAUINotifier::showNotification(title, description, category);
}

void KestrovaHomeStatusLink::setAlwaysOnSetting(bool isOn)
{
    // Only hands over the new value. applySettingsChanges is a separate request that the caller
    // has to make itself.
    KestrovaXPC::setNetworkSetting(ZQSettingsNetworkItem::alwaysOn, isOn);
}

void KestrovaHomeStatusLink::applySettingsChanges()
{
    KestrovaXPC::applySettingsChanges();
}

void KestrovaHomeStatusLink::refreshMenusSwgStatus()
{
    ServiceLayer::shared().menuService().swgStatusUpdated();
}
