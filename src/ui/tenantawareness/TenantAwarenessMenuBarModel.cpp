/*
 * Fixes the order of the side menu's top tabs when constructed and maps each tab to its title key
 * and image name.
 */
#include "ui/tenantawareness/TenantAwarenessMenuBarModel.h"

TenantAwarenessMenuBarModel::TenantAwarenessMenuBarModel(std::optional<bool> isStatisticsPageEnabled)
{
    m_topTabs << TopTab::home;
    // An unknown value (nullopt) leaves the list as home, support; only an explicit true puts
    // statistics between them.
    if (isStatisticsPageEnabled.value_or(false))
        m_topTabs << TopTab::statistics;
    m_topTabs << TopTab::support;
}

int TenantAwarenessMenuBarModel::titleKey(TopTab tab)
{
    switch (tab) {
    case TopTab::support:
        return 135;
    case TopTab::home:
        return 313;
    case TopTab::statistics:
        return 462;
    }
    return -1;
}

QString TenantAwarenessMenuBarModel::imageName(TopTab tab)
{
    switch (tab) {
    case TopTab::support:
        return QStringLiteral("supportMenuBarItemSelected");
    case TopTab::home:
        return QStringLiteral("homeMenuBarItemSelected");
    case TopTab::statistics:
        return QStringLiteral("statisticsMenuBarItemSelected");
    }
    return {};
}
