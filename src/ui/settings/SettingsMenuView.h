#pragma once

#include "ui/kit/views/XibView.h"
#include "ui/settings/SettingsMenuTab.h"

class SettingsTabView;

// The settings tab bar: General, Network and Protocols; exactly one tab marked.
class SettingsMenuView : public XibView
{
    Q_OBJECT

public:
    explicit SettingsMenuView(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    SettingsTabView *generalTabView() const { return m_generalTabView; }
    SettingsTabView *networkTabView() const { return m_networkTabView; }
    SettingsTabView *protocolTabView() const { return m_protocolTabView; }
    SettingsTabView *tabView(SettingsMenuTab tab) const;

    // General marked, the others not.
    void setupTabs();
    // Marks the tab (and only it) without telling anyone.
    void markTab(SettingsMenuTab tab);

Q_SIGNALS:
    void didSelectTab(SettingsMenuTab tab);

private:
    SettingsTabView *m_generalTabView = nullptr;
    SettingsTabView *m_networkTabView = nullptr;
    SettingsTabView *m_protocolTabView = nullptr;
};
