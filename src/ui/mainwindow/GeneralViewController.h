#pragma once

#include "ui/kit/views/LazyHostController.h"
#include "ui/kit/views/TabPageHost.h"
#include "ui/mainwindow/GeneralMenuBarModel.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QHash>
#include <QPointer>
#include <QSize>

#include <chrono>
#include <memory>
#include <optional>
#include <set>

class DaemonModel;
class MainMenuBarView;
class MainMenuController;
class MainWindowActions;
class MainWindowRouting;
class QLabel;
class QMenuBar;
class ScheduledTimer;
class Scheduler;

namespace linguaset {
class Localizer;
}

// The main window's root: the side menu on the left and, to its right, the page of the chosen
// tab. Made once at start-up with a bare host widget; the frame is built when the window first
// shows. The statistics tab comes and goes with the daemon's flag. A while after the window is
// closed the tab pages shown in it are let go (their controllers stay) and built again when
// shown next. Main thread.
class GeneralViewController : public LazyHostController, public appnav::MainWindowScreen
{
    Q_OBJECT

public:
    static constexpr QSize minimumWindowSize{760, 600};
    static constexpr QSize defaultWindowSize{880, 640};
    // From the window's closing to the release of its tab pages: before the memory releaser
    // gives the heap's free pages back, a second after a window hides.
    static constexpr std::chrono::milliseconds tabViewReleaseDelay{300};

    GeneralViewController(DaemonModel &model, MainWindowActions &actions, MainWindowRouting &routing,
                          Scheduler &scheduler, linguaset::Localizer &localizer, QObject *parent = nullptr);
    ~GeneralViewController() override;

    QString description() const override { return QStringLiteral("GeneralViewController"); }
    QWidget *view() const override { return m_host.data(); }
    bool isViewLoaded() const override { return m_menuBarView != nullptr; }

    void selectTab(const appnav::MainWindowTabs::MenuBar &tab) override;
    void dismissModalViewController() override;
    void didSelectMenuBarTab(const MenuBarTab &tab);
    // The daemon's statistics flag changed (absent: nothing changes).
    void onDaemonStateUpdated(std::optional<bool> isStatisticsPageEnabled);
    bool isStatisticsTabShown() const;
    // The embedded page's tab; none when nothing is embedded.
    std::optional<appnav::MainWindowTabs::TopTab> embeddedTab() const { return m_pages.tab(); }
    void updateAppVersionField();

    MainMenuBarView *menuBarView() const { return m_menuBarView; }
    QLabel *appVersionField() const { return m_appVersionField; }
    QWidget *contentView() const { return m_contentView; }
    MainMenuController *mainMenuController() const { return m_mainMenu; }
    QMenuBar *menuBar() const { return m_menuBarWidget; }

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    void adoptWindow();
    void showController(const appnav::MainWindowTabs::MenuBar &tab);
    void showAbout();
    // Lets go of the pages of the tabs shown since the last release.
    void releaseTabViews();

    DaemonModel &m_model;
    MainWindowActions &m_actions;
    MainWindowRouting &m_routing;
    Scheduler &m_scheduler;
    linguaset::Localizer &m_localizer;

    MainMenuBarView *m_menuBarView = nullptr;
    QLabel *m_appVersionField = nullptr;
    QWidget *m_contentView = nullptr;
    MainMenuController *m_mainMenu = nullptr;
    QMenuBar *m_menuBarWidget = nullptr;
    TabPageHost<appnav::MainWindowTabs::TopTab> m_pages;
    // A tab chosen before the frame existed.
    std::optional<appnav::MainWindowTabs::MenuBar> m_pendingTab;
    bool m_statisticsEnabled = false;
    // Tabs whose pages were put in place since the last release.
    std::set<appnav::MainWindowTabs::TopTab> m_shownTabs;
    std::shared_ptr<ScheduledTimer> m_pendingRelease;
};
