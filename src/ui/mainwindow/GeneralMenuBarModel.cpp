/*
 * Builds the two tab lists of the side menu in the constructor. The factories top() and bottom()
 * turn a tab value into an entry with its text key, image and colours, and the constructor strings
 * the entries together in display order. The lists do not change afterwards, so a new statistics
 * flag calls for a new model, which GeneralViewController then hands to the menu view.
 */
#include "ui/mainwindow/GeneralMenuBarModel.h"

#include "shared/LocalizationKey.h"
#include "ui/kit/style/NSColor.h"

MenuBarTab MenuBarTab::top(TopTab tab)
{
    MenuBarTab item;
    item.value = MenuBar::topTab(tab);
    item.titleColor = Qt::white;
    item.selectedTitleColor = Qt::white;
    // There is no default branch: a value outside these cases would keep titleKey at -1 and an
    // empty image name.
    switch (tab) {
    case TopTab::home:
        item.titleKey = LocalizationKey::homeTitle;
        item.imageName = QStringLiteral("homeMenuBarItemSelected");
        break;
    case TopTab::networks:
        item.titleKey = LocalizationKey::networksTitle;
        item.imageName = QStringLiteral("networksMenuBarItemSelected");
        break;
    case TopTab::statistics:
        item.titleKey = LocalizationKey::statisticsTitle;
        item.imageName = QStringLiteral("statisticsMenuBarItemSelected");
        break;
    case TopTab::settings:
        item.titleKey = LocalizationKey::settingsHintTitle;
        item.imageName = QStringLiteral("icon_settings_white");
        break;
    case TopTab::support:
        item.titleKey = LocalizationKey::settingsPageToolbarCustomSupportItemLabel;
        item.imageName = QStringLiteral("supportMenuBarItemSelected");
        break;
    }
    return item;
}

MenuBarTab MenuBarTab::bottom(BottomTab tab)
{
    MenuBarTab item;
    item.value = MenuBar::bottomTab(tab);
    item.titleColor = NSColor::lightAccentBlue();
    item.selectedTitleColor = NSColor::lightAccentBlue();
    switch (tab) {
    case BottomTab::logout:
        // Only the tooltip is set. With titleKey left at -1, operator== goes on to compare the
        // values, which is what tells logout from exit.
        item.tooltipKey = LocalizationKey::signOutHintTitle;
        item.imageName = QStringLiteral("icon_logout");
        break;
    case BottomTab::exit:
        item.tooltipKey = LocalizationKey::quitTitle;
        item.imageName = QStringLiteral("icon_exit");
        break;
    }
    return item;
}

GeneralMenuBarModel::GeneralMenuBarModel(std::optional<bool> isStatisticsPageEnabled)
{
    using Top = MenuBarTab::TopTab;
    m_topTabs << MenuBarTab::top(Top::home) << MenuBarTab::top(Top::networks);
    if (isStatisticsPageEnabled.value_or(false))
        m_topTabs << MenuBarTab::top(Top::statistics);
    m_topTabs << MenuBarTab::top(Top::settings) << MenuBarTab::top(Top::support);
    m_bottomTabs << MenuBarTab::bottom(MenuBarTab::BottomTab::logout)
                 << MenuBarTab::bottom(MenuBarTab::BottomTab::exit);
}

bool GeneralMenuBarModel::hasStatisticsTab() const
{
    return indexOfTop(MenuBarTab::TopTab::statistics) >= 0;
}

// Without statistics, settings is at 2 and support at 3; with it, statistics takes 2 and they move
// to 3 and 4. An index therefore holds for this model only.
int GeneralMenuBarModel::indexOfTop(MenuBarTab::TopTab tab) const
{
    for (int i = 0; i < m_topTabs.size(); ++i) {
        if (m_topTabs.at(i).value == MenuBarTab::MenuBar::topTab(tab))
            return int(i);
    }
    return -1;
}
