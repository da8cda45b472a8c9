#pragma once

#include "ui/router/screens/MainWindowScreens.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// One tab of the main window's side menu: what it shows and which tab value it stands for.
struct MenuBarTab
{
    using TopTab = appnav::MainWindowTabs::TopTab;
    using BottomTab = appnav::MainWindowTabs::BottomTab;
    using MenuBar = appnav::MainWindowTabs::MenuBar;

    MenuBar value;
    int titleKey = -1;   // -1: no title (icon only)
    int tooltipKey = -1; // bottom tabs only
    QString imageName;   // the same image selected or not
    QColor titleColor;
    QColor selectedTitleColor;
    // Top tabs show a page; bottom tabs are actions.
    bool hasController() const { return value.isTop; }

    static MenuBarTab top(TopTab tab);
    static MenuBarTab bottom(BottomTab tab);

    // Same kind of tab and the same title.
    friend bool operator==(const MenuBarTab &a, const MenuBarTab &b)
    {
        return a.value.isTop == b.value.isTop && a.titleKey == b.titleKey &&
               (a.titleKey >= 0 || a.value == b.value);
    }
};

// The main window's side menu: home, networks, statistics (only while the daemon allows the
// statistics page; absent counts as false), settings, support; sign out and quit below.
class GeneralMenuBarModel
{
public:
    explicit GeneralMenuBarModel(std::optional<bool> isStatisticsPageEnabled);

    const QList<MenuBarTab> &topTabsInOrder() const { return m_topTabs; }
    const QList<MenuBarTab> &bottomTabsInOrder() const { return m_bottomTabs; }
    bool hasStatisticsTab() const;
    int indexOfTop(MenuBarTab::TopTab tab) const;

private:
    QList<MenuBarTab> m_topTabs;
    QList<MenuBarTab> m_bottomTabs;
};
