#pragma once

#include "platform/localization/UILocalizableObserver.h"
#include "ui/kit/views/ReleasableView.h"
#include "ui/router/SettingsControllers.h"
#include "ui/settings/SettingsMenuTab.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;
class SettingsMenuView;

// The settings page of the main window: the title, the tab bar (General, Network, Protocols) and
// the chosen tab below it. The first appearance shows General; later ones keep the tab last
// shown, also after the page was let go. Main thread only.
class SettingsContainerController : public QObject,
                                    public appnav::SettingsContainerController,
                                    public linguaset::UILocalizableObserver,
                                    public ReleasableView
{
    Q_OBJECT

public:
    // The controller of a tab; null when there is none (an empty tab is shown then).
    using TabControllers = std::function<appnav::SettingsContainerSubController *(SettingsMenuTab)>;

    SettingsContainerController(TabControllers tabControllers, linguaset::Localizer &localizer,
                                QObject *parent = nullptr);
    ~SettingsContainerController() override;

    QWidget *view() const override;
    // The tabs' pages go with it; the tab last shown comes back when the page appears again.
    void releaseView() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    void vpnStatusChanged() override;
    void updateLocale() override;

    void updateTitle();
    void showTab(SettingsMenuTab tab);
    // Takes the shown tab out of the page.
    void removeTabControllers();

    std::optional<SettingsMenuTab> tabType() const { return m_tabType; }
    appnav::SettingsContainerSubController *embedViewController() const { return m_embedViewController; }
    // The tab controllers the page holds now (at most one).
    QList<appnav::SettingsContainerSubController *> childControllers() const;
    SettingsMenuView *settingsTopMenuView() const { return m_settingsTopMenuView; }
    QLabel *settingsTitleField() const { return m_settingsTitleField; }

private:
    void buildView();
    appnav::SettingsContainerSubController *tabController(SettingsMenuTab tab);

    TabControllers m_tabControllers;
    linguaset::Localizer &m_localizer;
    QPointer<QWidget> m_view;
    QLabel *m_settingsTitleField = nullptr;
    SettingsMenuView *m_settingsTopMenuView = nullptr;
    QVBoxLayout *m_tabArea = nullptr;
    appnav::SettingsContainerSubController *m_embedViewController = nullptr;
    std::optional<SettingsMenuTab> m_tabType;
    bool m_isAppeared = false;
    // Empty tabs made when a tab has no controller.
    std::vector<std::unique_ptr<appnav::SettingsContainerSubController>> m_emptyTabs;
};
