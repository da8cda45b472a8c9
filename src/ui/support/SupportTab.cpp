/*
 * Decides which support rows exist and looks up each row's texts and icon name; the strings are
 * taken from the localizer at the call, so a locale change needs a new lookup.
 */
#include "ui/support/SupportTab.h"

#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"

SupportTabInfo SupportTabInfo::of(SupportTab tab, bool localLogs, const linguaset::Localizer &localizer)
{
    const QStringList product{GlobalConstants::productDisplayName()};
    switch (tab) {
    case SupportTab::userGuide:
        return {localizer.text(184), localizer.text(185, product), QStringLiteral("guideIcon")};
    case SupportTab::liveChat:
        return {localizer.text(186), localizer.text(187, product), QStringLiteral("liveChatIcon")};
    case SupportTab::runTroubleshooting:
        if (localLogs)
            return {localizer.text(188), localizer.text(189),
                    QStringLiteral("troubleshootingIconOrvelquade")};
        return {localizer.text(190), localizer.text(191), QStringLiteral("troubleshootingIcon")};
    }
    // Reached only for a value outside the enum; such a row has empty texts.
    return {};
}

QList<SupportTab> supportTabsInOrder(bool isUserGuideHidden, bool isLiveChatHidden)
{
    QList<SupportTab> tabs;
    if (!isUserGuideHidden)
        tabs << SupportTab::userGuide;
    if (!isLiveChatHidden)
        tabs << SupportTab::liveChat;
    // Added without a condition, so the list has at least this row.
    tabs << SupportTab::runTroubleshooting;
    return tabs;
}
