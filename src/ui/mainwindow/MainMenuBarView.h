#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/buttons/ImageSelectableTooltipButton.h"
#include "ui/kit/tables/SideMenuTabList.h"
#include "ui/mainwindow/GeneralMenuBarModel.h"

#include <QAbstractListModel>
#include <QWidget>

#include <memory>
#include <optional>

class QListView;

namespace linguaset {
class Localizer;
}

// The side menu's top tabs as a list model: one row per tab, its title, icon and selection.
class MenuBarTopTabsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { SelectedRole = Qt::UserRole + 1, ImageNameRole };

    explicit MenuBarTopTabsModel(linguaset::Localizer &localizer, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setTabs(const QList<MenuBarTab> &tabs);
    const QList<MenuBarTab> &tabs() const { return m_tabs; }
    // none: no top tab selected
    void setSelected(const std::optional<MenuBarTab> &tab);
    std::optional<MenuBarTab> selected() const { return m_selected; }
    // The titles follow the language.
    void retitle();

private:
    linguaset::Localizer &m_localizer;
    QList<MenuBarTab> m_tabs;
    std::optional<MenuBarTab> m_selected;
};

// The main window's side menu: the top tabs (pages) and the bottom buttons (sign out, quit).
class MainMenuBarView : public QWidget, public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    static constexpr int barWidth = SideMenuTabList::barWidth;

    explicit MainMenuBarView(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    void setModel(const GeneralMenuBarModel &model);
    const GeneralMenuBarModel *model() const { return m_model ? &*m_model : nullptr; }
    void selectTopTab(const MenuBarTab &tab);
    void selectBottomTab(const MenuBarTab &tab);

    QListView *topButtonsView() const { return m_list; }
    MenuBarTopTabsModel *topTabs() const { return m_topTabs; }
    QList<ImageSelectableTooltipButton *> bottomButtons() const { return m_bottomButtons; }
    // Height of the top-tab column: n × (row + spacing) − spacing + 8.
    static int topColumnHeight(int tabCount);

    void updateLocale() override;

Q_SIGNALS:
    // The user chose a tab (a top tab is already marked).
    void didSelectMenuBarTab(const MenuBarTab &tab);

private:
    void reloadButtons();
    void updateHeight();

    linguaset::Localizer &m_localizer;
    std::optional<GeneralMenuBarModel> m_model;
    MenuBarTopTabsModel *m_topTabs = nullptr;
    QListView *m_list = nullptr;
    QList<ImageSelectableTooltipButton *> m_bottomButtons;
};
