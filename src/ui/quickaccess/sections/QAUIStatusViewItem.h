#pragma once

#include "platform/daemonlink/types/DPCResult.h"

#include <QColor>
#include <QList>

// One row of the quick-access status section.
enum class QAUIStatusViewItem : int {
    dpc = 0,
    alwaysOn = 1,
    trustedNetwork = 2,
    splitTunneling = 3,
    dnsFiltering = 4,
    secureWebGateway = 5,
};

// What the status rows are drawn from, read afresh at every render.
struct QAUIStatusFacts
{
    bool isCollapsed = true;
    bool isTrustedNetworkPolicyActive = false;
    bool isTrustedWiredNetwork = false;
    // The always-on item of the applied settings.
    bool alwaysOnSetting = false;
    // The daemon's Always-On flag.
    bool enableAlwaysOn = false;
    bool isStandaloneTrustedNetworkConnected = false;
    // Flags of the current location; false without one.
    bool currentSplitTunneling = false;
    bool currentDnsFiltering = false;
    bool isSWGProtectionActive = false;
};

// The status section's rules: which rows, their titles, on/off values and the section height.
class QAUIStatusRules
{
public:
    static constexpr int rowHeight = 24;
    // Title, arrow and margins.
    static constexpr int chromeHeight = 37 + 6;

    // On a trusted wired network with the always-on setting on, the Always-On row stands for the
    // trusted network and reads on. Logs its inputs and result.
    static bool twnDisablesAlwaysON(const QAUIStatusFacts &facts);
    // Collapsed: web gateway, posture; expanded: also Always-On, split tunnelling, DNS filtering;
    // the trusted-network row follows the web gateway while its policy is active.
    static QList<QAUIStatusViewItem> defaultItems(const QAUIStatusFacts &facts);
    // The row's title key.
    static int titleKey(QAUIStatusViewItem item, const QAUIStatusFacts &facts);
    static bool isOn(QAUIStatusViewItem item, const QAUIStatusFacts &facts);
    // 0 while hidden, else 24 per row plus 43.
    static int contentHeight(int rowCount, bool isVisible);
};

// The posture badge: 1 compliant (green, healthy), 2 not compliant (red, at risk), else grey
// and inactive.
struct QAUIStatusDPCBadge
{
    QColor color;
    int textKey = 0;

    static QAUIStatusDPCBadge forStatus(int status);
    static QAUIStatusDPCBadge forStatus(DPCComplianceStatus status) { return forStatus(int(status)); }
};

// The on/off badge: a green or grey dot and its word.
struct QAUIStatusOptionBadge
{
    QColor dotColor;
    int textKey = 0;

    static QAUIStatusOptionBadge forState(bool isOn);
};
