/*
 * Picks the log line, title and description for a connection notification, and leaves showing it
 * to the caller. Localized wording comes through the text function passed in, and filled puts the
 * product or location name into it.
 */
#include "ui/mainwindow/home/HomeNotificationChoice.h"

#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "shared/StringExtensions.h"

namespace {

// A text with one "%1" takes the argument; one without keeps its wording.
QString filled(const QString &format, const QString &argument)
{
    // Tested first because QString::arg prints a warning when the format has no place for its
    // argument.
    return format.contains(QLatin1String("%1")) ? format.arg(argument) : format;
}

} // namespace

// An empty name counts as a missing one, so a title never ends in a blank.
QString HomeNotificationChoice::locationText(const std::optional<QString> &locationName)
{
    return locationName && !locationName->isEmpty() ? *locationName : QStringLiteral("N/A");
}

// The cases are tried in order and the first match wins: with Wi-Fi security on, an unsecured
// network and a start at launch, the Wi-Fi text is chosen and the launch is not mentioned.
HomeNotificationChoice HomeNotificationChoice::connected(const ConnectedFacts &facts, const Text &text)
{
    const QString product = GlobalConstants::appProductName();
    const QString location = locationText(facts.locationName);
    // Both facts are needed; an unsecured network with the security off falls through to the later
    // cases.
    if (facts.wifiSecurity && facts.unsecured)
        return {QStringLiteral("Showing notification: Wi-Fi connection is secured"),
                text(LocalizationKey::autoConnectedToUnsecuredWiFiNotificationTitle),
                filled(text(LocalizationKey::automaticKeepingSafeMsg), product)};
    if (facts.startedOnLaunch)
        return {QStringLiteral("Showing notification: Connected on launch to VPN"),
                filled(text(LocalizationKey::connectedOnLaunchToVpnNotificationTitle), location),
                filled(text(LocalizationKey::connectedOnLaunchToVpnNotificationDescription), product)};
    // The general case, which puts the location after the label instead of into a placeholder.
    // With no name it logs "Connected to N/A".
    return {QStringLiteral("Showing notification: Connected to ") + location,
            text(LocalizationKey::mainViewConnectedToLabel) + u' ' + location,
            filled(text(LocalizationKey::automaticKeepingSafeMsg), product)};
}

HomeNotificationChoice HomeNotificationChoice::disconnected(const std::optional<QString> &locationName)
{
    return {QStringLiteral("Disconnected notification shown to user"),
            QStringLiteral("Disconnected from ") + locationText(locationName),
            QStringLiteral("You are now disconnected from ") + GlobalConstants::appProductName()};
}

HomeNotificationChoice HomeNotificationChoice::reconnecting(bool alwaysOn, bool killSwitch, const Text &text)
{
    const QString product = GlobalConstants::appProductName();
    // Built before the choice, so the log shows both inputs even when one of them has no effect.
    const QString log = QStringLiteral("onReConnectingToVPN: presenting notification — AlwaysON: ") +
                        boolText(alwaysOn) + QStringLiteral(", NetworkLock: ") + boolText(killSwitch);
    // Tested before the kill switch: alwaysOn false with killSwitch true gives the same texts as
    // both false.
    if (!alwaysOn)
        return {
            log,
            filled(text(LocalizationKey::autoReconnectStartedWithoutNetworkLockNotificationTitle), product),
            filled(text(LocalizationKey::autoReconnectStartedWithoutNetworkLockNotificationDescription),
                   product)};
    if (killSwitch)
        return {log, text(LocalizationKey::autoReconnectStartedWithNetworkLockNotificationTitle),
                filled(text(LocalizationKey::mainViewAutoReconnectSubheader), product)};
    return {
        log, text(LocalizationKey::autoReconnectStartedWithAlwaysOnNotificationTitle),
        filled(text(LocalizationKey::autoReconnectStartedWithNetworkLockNotificationDescription), product)};
}
