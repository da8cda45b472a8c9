/*
 * Shows the side menu as a list of top tabs over a row of three icon buttons, and reports a click
 * on either through one signal, didSelectMenuBarTab. setModel feeds both halves: the list model
 * gets the top tabs, the buttons get the bottom ones. The selection is kept as a tab value and
 * matched by equality, so it does not depend on row numbers. Selecting from code only moves the
 * mark; the signal comes from clicks alone.
 */
#include "ui/mainwindow/MainMenuBarView.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/buttons/ImageSelectableTooltipButton.h"
#include "ui/kit/tables/ListFocusFollower.h"

#include <QHBoxLayout>
#include <QListView>
#include <QVBoxLayout>

// --- model -----------------------------------------------------------------------------------

MenuBarTopTabsModel::MenuBarTopTabsModel(linguaset::Localizer &localizer, QObject *parent)
    : QAbstractListModel(parent), m_localizer(localizer)
{
}

// The list is flat: a valid parent is a row, and rows have no children.
int MenuBarTopTabsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tabs.size());
}

QVariant MenuBarTopTabsModel::data(const QModelIndex &index, int role) const
{
    // A view may still ask for a row past the end of a shorter list, so it gets an empty value
    // instead of an out-of-range read.
    if (!index.isValid() || index.row() >= m_tabs.size())
        return {};
    const MenuBarTab &tab = m_tabs.at(index.row());
    // The mark is worked out on each request by comparing values. A selected tab that is not in
    // the list marks no row.
    const bool selected = m_selected && *m_selected == tab;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The title is looked up at each request and not cached, which is why a language change
        // needs no more than retitle().
        return m_localizer.text(tab.titleKey);
    case Qt::ForegroundRole:
        return selected ? tab.selectedTitleColor : tab.titleColor;
    case SelectedRole:
        return selected;
    case ImageNameRole:
        return tab.imageName;
    default:
        return {};
    }
}

void MenuBarTopTabsModel::setTabs(const QList<MenuBarTab> &tabs)
{
    beginResetModel();
    // The swap has to stay between the begin and end calls, so that views drop their old indexes.
    // m_selected is left alone here; setModel decides afterwards whether it still holds.
    m_tabs = tabs;
    endResetModel();
}

void MenuBarTopTabsModel::setSelected(const std::optional<MenuBarTab> &tab)
{
    // The whole range is announced because two rows can change, the one losing the mark and the
    // one gaining it. With 3 tabs that is rows 0 to 2; with none there is no valid index to send.
    m_selected = tab;
    if (!m_tabs.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_tabs.size()) - 1));
}

void MenuBarTopTabsModel::retitle()
{
    // No data changes here: the signal names no roles, which tells views that any of them may
    // differ, so they ask for the titles again.
    if (!m_tabs.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_tabs.size()) - 1));
}

// --- view ------------------------------------------------------------------------------------

MainMenuBarView::MainMenuBarView(linguaset::Localizer &localizer, QWidget *parent)
    : QWidget(parent), m_localizer(localizer)
{
    setObjectName(QStringLiteral("menuBarView"));
    setFixedWidth(barWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 24, 12, 12);
    layout->setSpacing(0);

    m_topTabs = new MenuBarTopTabsModel(m_localizer, this);
    m_list =
        new SideMenuTabList({MenuBarTopTabsModel::SelectedRole, MenuBarTopTabsModel::ImageNameRole}, this);
    m_list->setObjectName(QStringLiteral("topMenuTableView"));
    m_list->setAccessibleName(QStringLiteral("Tabs"));
    m_list->setModel(m_topTabs);
    // The list must exist and have its model before the click handler below is of use; that
    // handler reads m_topTabs, not the view.
    listfocus::followKeyboardFocus(m_list);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid() || index.row() >= m_topTabs->tabs().size())
            return;
        // This is a copy, not a reference: a slot on the signal may call setModel, which replaces
        // the list the tab came from.
        const MenuBarTab tab = m_topTabs->tabs().at(index.row());
        // Marked before the signal goes out, so that slots already see the new selection.
        m_topTabs->setSelected(tab);
        Q_EMIT didSelectMenuBarTab(tab);
    });
    layout->addWidget(m_list);
    layout->addStretch(1);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    // The buttons are made once and reused by every model. They stay hidden until reloadButtons
    // finds a tab for them, and a fourth bottom tab would get no button.
    for (int i = 0; i < 3; ++i) {
        auto *button = new ImageSelectableTooltipButton(this);
        button->setObjectName(QStringLiteral("bottomButton%1").arg(i));
        button->setFixedSize(40, 40);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setHidden(true);
        // Only the position is captured. The tab is looked up at click time, so a later setModel
        // needs no new connection.
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            if (!m_model || i >= m_model->bottomTabsInOrder().size())
                return;
            Q_EMIT didSelectMenuBarTab(m_model->bottomTabsInOrder().at(i));
        });
        m_bottomButtons << button;
        bottom->addWidget(button);
    }
    bottom->addStretch(1);
    layout->addLayout(bottom);
    // Comes last, when the list model and the buttons that updateLocale works on are in place.
    startObserveLocalization(m_localizer);
}

int MainMenuBarView::topColumnHeight(int tabCount)
{
    return SideMenuTabList::columnHeight(tabCount);
}

void MainMenuBarView::setModel(const GeneralMenuBarModel &model)
{
    // Read up front as a copy, then checked against the new tabs once they are in the list.
    const std::optional<MenuBarTab> selected = m_topTabs->selected();
    // updateHeight and reloadButtons read m_model, so it has to be stored before they run.
    m_model = model;
    m_topTabs->setTabs(model.topTabsInOrder());
    // The selected tab survives while an equal one is listed.
    if (selected && model.topTabsInOrder().contains(*selected))
        m_topTabs->setSelected(selected);
    else
        m_topTabs->setSelected(std::nullopt);
    updateHeight();
    reloadButtons();
}

void MainMenuBarView::updateHeight()
{
    if (!m_model)
        return;
    // The height follows the number of tabs, and the stretch in the layout takes up what is left
    // above the bottom buttons.
    m_list->setFixedHeight(topColumnHeight(int(m_model->topTabsInOrder().size())));
}

void MainMenuBarView::reloadButtons()
{
    if (!m_model)
        return;
    const QList<MenuBarTab> &tabs = m_model->bottomTabsInOrder();
    for (int i = 0; i < m_bottomButtons.size(); ++i) {
        ImageSelectableTooltipButton *button = m_bottomButtons.at(i);
        // With two bottom tabs, buttons 0 and 1 are shown and button 2 is hidden. A hidden button
        // keeps its old image and tooltip until a tab takes its place again.
        button->setHidden(i >= tabs.size());
        if (i >= tabs.size())
            continue;
        const MenuBarTab &tab = tabs.at(i);
        // A negative key means no tooltip, while 0 is looked up like any other key. Without a
        // tooltip the accessible name is empty too.
        const QString tooltip = tab.tooltipKey >= 0 ? m_localizer.text(tab.tooltipKey) : QString();
        button->setTabTooltip(tooltip);
        button->setAccessibleName(tooltip);
        // One image serves both the default and the selected look; only the tint tells them apart.
        const NSImage image = NSImage::imageNamed(tab.imageName);
        button->setImage(image);
        button->setDefaultImage(image);
        button->setSelectedImage(image);
        button->setDefaultImageTintColor(tab.titleColor);
        button->setSelectedImageTintColor(tab.selectedTitleColor);
        button->setImageTintColor(tab.titleColor);
    }
}

// Does not emit didSelectMenuBarTab, so a slot of that signal can call this without starting a
// loop.
void MainMenuBarView::selectTopTab(const MenuBarTab &tab)
{
    m_topTabs->setSelected(tab);
}

void MainMenuBarView::selectBottomTab(const MenuBarTab &)
{
    // Bottom tabs are actions: no top tab stays marked.
    m_topTabs->setSelected(std::nullopt);
}

// The list reads its titles afresh, but the buttons hold their tooltip and accessible name as set
// text, so these have to be written again.
void MainMenuBarView::updateLocale()
{
    m_topTabs->retitle();
    reloadButtons();
}
