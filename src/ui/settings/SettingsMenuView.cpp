/*
 * Builds the row of three tabs and keeps exactly one of them marked as selected. A tab's signal is
 * handled here: markTab redraws all three, then the choice is passed on through this view's own
 * signal. The view keeps no record of the current tab; the marking lives in the tab views
 * themselves.
 */
#include "ui/settings/SettingsMenuView.h"

#include "ui/kit/extensions/AccessibleRole.h"
#include "ui/settings/SettingsStyle.h"
#include "ui/settings/SettingsTabView.h"

#include <QHBoxLayout>
#include <QPushButton>

SettingsMenuView::SettingsMenuView(linguaset::Localizer &localizer, QWidget *parent)
    : XibView(localizer, parent)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("settingsTabList"));
    setAccessibleRole(content, QAccessible::PageTabList);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(SettingsStyle::tabSpacing);
    m_generalTabView = new SettingsTabView(localizer, content);
    m_generalTabView->setObjectName(QStringLiteral("generalTabView"));
    m_networkTabView = new SettingsTabView(localizer, content);
    m_networkTabView->setObjectName(QStringLiteral("networkTabView"));
    m_protocolTabView = new SettingsTabView(localizer, content);
    m_protocolTabView->setObjectName(QStringLiteral("protocolTabView"));
    for (SettingsTabView *tab : {m_generalTabView, m_networkTabView, m_protocolTabView}) {
        row->addWidget(tab);
        connect(tab, &SettingsTabView::didSelectTab, this, [this](SettingsMenuTab selected) {
            // Marking comes before the signal, so receivers find the tabs already showing the new
            // choice.
            markTab(selected);
            Q_EMIT didSelectTab(selected);
        });
    }
    row->addStretch(1);
    setView(content);
    // Gives the tabs their first state, General selected, without emitting a signal.
    setupTabs();
    setTabOrder(m_generalTabView->titleButton(), m_networkTabView->titleButton());
    setTabOrder(m_networkTabView->titleButton(), m_protocolTabView->titleButton());
}

SettingsTabView *SettingsMenuView::tabView(SettingsMenuTab tab) const
{
    switch (tab) {
    case SettingsMenuTab::network:
        return m_networkTabView;
    case SettingsMenuTab::protocols:
        return m_protocolTabView;
    case SettingsMenuTab::general:
        break;
    }
    return m_generalTabView;
}

void SettingsMenuView::setupTabs()
{
    markTab(SettingsMenuTab::general);
}

void SettingsMenuView::markTab(SettingsMenuTab tab)
{
    // Each tab is told both which tab it is and whether it is selected, so one call marks the new
    // tab and clears the old one.
    m_generalTabView->configure(SettingsMenuTab::general, tab == SettingsMenuTab::general);
    m_networkTabView->configure(SettingsMenuTab::network, tab == SettingsMenuTab::network);
    m_protocolTabView->configure(SettingsMenuTab::protocols, tab == SettingsMenuTab::protocols);
}
