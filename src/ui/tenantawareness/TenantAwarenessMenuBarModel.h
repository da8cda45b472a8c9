#pragma once

#include <QList>
#include <QString>

#include <optional>

// The tenant-awareness window's side menu: home, statistics (only while the daemon allows the
// statistics page; absent counts as false), support; exit below.
class TenantAwarenessMenuBarModel
{
public:
    enum class TopTab { support, home, statistics };
    enum class BottomTab { exit };
    struct MenuBar
    {
        bool isTop = true;
        TopTab top = TopTab::home;
        static MenuBar topTab(TopTab tab) { return {true, tab}; }
        static MenuBar exitTab() { return {false, TopTab::home}; }
        friend bool operator==(const MenuBar &, const MenuBar &) = default;
    };

    explicit TenantAwarenessMenuBarModel(std::optional<bool> isStatisticsPageEnabled);

    const QList<TopTab> &topTabsInOrder() const { return m_topTabs; }
    bool hasStatisticsTab() const { return m_topTabs.contains(TopTab::statistics); }

    static int titleKey(TopTab tab);
    static QString imageName(TopTab tab);
    static int exitTitleKey() { return 20; }
    static QString exitImageName() { return QStringLiteral("icon_exit_ta"); }

private:
    QList<TopTab> m_topTabs;
};
