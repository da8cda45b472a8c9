/*
 * Makes the status section's decisions from a facts snapshot, keeping no state: which rows appear,
 * how each is titled, whether it reads on and how tall the section is. twnDisablesAlwaysON()
 * serves both titleKey() and isOn(), so the Always-On row changes its title and its value
 * together. The two badge types turn a state into a colour and a text key, leaving the translation
 * to the caller.
 */
#include "ui/quickaccess/sections/QAUIStatusViewItem.h"

#include "platform/logging/Logger.h"
#include "shared/LocalizationKey.h"
#include "shared/StringExtensions.h"
#include "ui/kit/style/NSColor.h"

// While the daemon is reachable this runs, and logs, twice for each Always-On row built: once for
// the title and once for the value.
bool QAUIStatusRules::twnDisablesAlwaysON(const QAUIStatusFacts &facts)
{
    logweave::Logger &log = logweave::uiLogger();
    log.info(QStringLiteral("isTrustedWiredNetwork = ") + boolText(facts.isTrustedWiredNetwork));
    // The settings are not read off a trusted wired network.
    const bool result = facts.isTrustedWiredNetwork && facts.alwaysOnSetting;
    if (facts.isTrustedWiredNetwork)
        log.info(QStringLiteral(" && alwaysOn = ") + boolText(facts.alwaysOnSetting));
    log.info(QStringLiteral("twnDisablesAlwaysON() = ") + boolText(result));
    return result;
}

QList<QAUIStatusViewItem> QAUIStatusRules::defaultItems(const QAUIStatusFacts &facts)
{
    QList<QAUIStatusViewItem> items{QAUIStatusViewItem::secureWebGateway, QAUIStatusViewItem::dpc};
    if (!facts.isCollapsed)
        items << QAUIStatusViewItem::alwaysOn << QAUIStatusViewItem::splitTunneling
              << QAUIStatusViewItem::dnsFiltering;
    // Index 1 lies between web gateway and posture whether or not the section is expanded. The
    // full order is then web gateway, trusted network, posture, Always-On, split tunnelling, DNS
    // filtering.
    if (facts.isTrustedNetworkPolicyActive)
        items.insert(1, QAUIStatusViewItem::trustedNetwork);
    return items;
}

int QAUIStatusRules::titleKey(QAUIStatusViewItem item, const QAUIStatusFacts &facts)
{
    // There is no default label, so the compiler can warn about an enumerator without a case; the
    // return after the switch covers values outside the enum.
    switch (item) {
    case QAUIStatusViewItem::dpc:
        return LocalizationKey::devicePostureCheckTitle;
    case QAUIStatusViewItem::alwaysOn:
        return twnDisablesAlwaysON(facts) ? LocalizationKey::trustedNetworkTitle
                                          : LocalizationKey::alwaysOnVpnTitle;
    case QAUIStatusViewItem::trustedNetwork:
        return LocalizationKey::trustedNetworkTitle;
    case QAUIStatusViewItem::splitTunneling:
        return LocalizationKey::splitTunnelingTitle;
    case QAUIStatusViewItem::dnsFiltering:
        return LocalizationKey::dnsFilteringTitle;
    case QAUIStatusViewItem::secureWebGateway:
        return LocalizationKey::secureInternetAccessTitle;
    }
    return LocalizationKey::statusTitle;
}

bool QAUIStatusRules::isOn(QAUIStatusViewItem item, const QAUIStatusFacts &facts)
{
    switch (item) {
    // Posture is not an on/off value: its row is drawn from QAUIStatusDPCBadge, so this false does
    // not reach the screen.
    case QAUIStatusViewItem::dpc:
        return false;
    case QAUIStatusViewItem::alwaysOn:
        return twnDisablesAlwaysON(facts) || facts.enableAlwaysOn;
    case QAUIStatusViewItem::trustedNetwork:
        return facts.isStandaloneTrustedNetworkConnected;
    case QAUIStatusViewItem::splitTunneling:
        return facts.currentSplitTunneling;
    case QAUIStatusViewItem::dnsFiltering:
        return facts.currentDnsFiltering;
    case QAUIStatusViewItem::secureWebGateway:
        return facts.isSWGProtectionActive;
    }
    return false;
}

int QAUIStatusRules::contentHeight(int rowCount, bool isVisible)
{
    return isVisible ? rowHeight * rowCount + chromeHeight : 0;
}

QAUIStatusDPCBadge QAUIStatusDPCBadge::forStatus(int status)
{
    switch (status) {
    case 1:
        return {NSColor::successGreen(), LocalizationKey::devicePostureHealthy};
    case 2:
        return {NSColor::alertRed(), LocalizationKey::devicePostureAtRisk};
    // Values such as 0, 3 or -1 land here, so an unknown status reads inactive rather than
    // healthy.
    default:
        return {NSColor::secondaryGray(), LocalizationKey::devicePostureInactive};
    }
}

QAUIStatusOptionBadge QAUIStatusOptionBadge::forState(bool isOn)
{
    return isOn ? QAUIStatusOptionBadge{NSColor::successGreen(), LocalizationKey::statusOptionOn}
                : QAUIStatusOptionBadge{NSColor::secondaryGray(), LocalizationKey::statusOptionOff};
}
