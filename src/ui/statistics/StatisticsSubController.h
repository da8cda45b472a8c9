#pragma once

#include "platform/daemonlink/types/DPCResult.h"
#include "platform/localization/UILocalizableObserver.h"
#include "services/statistics/StatisticsDataSource.h"
#include "states/interfaces/StatisticsPostureResetting.h"
#include "ui/kit/views/ReleasableView.h"
#include "ui/router/screens/MainWindowScreens.h"
#include "ui/statistics/StatisticsViewModel.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class AnalyticsSenderProtocol;
class Scheduler;
class StatisticsView;
class QWindow;

namespace linguaset {
class Localizer;
}

// The statistics tab of the main window. Owns the page's view model and view, and turns what
// happens around it into view-model calls: the tab being picked or left, its window shown,
// hidden, minimised or covered, settings and connection changes, the language and the device
// posture. The view model polls exactly while the tab is selected and its window is visible,
// not minimised and exposed. Main thread only.
class StatisticsSubController : public QObject,
                                public appnav::StatisticsTabScreen,
                                public linguaset::UILocalizableObserver,
                                public ReleasableView
{
    Q_OBJECT

public:
    StatisticsSubController(std::shared_ptr<StatisticsDataSource> dataSource,
                            AnalyticsSenderProtocol &analytics, Scheduler &scheduler,
                            linguaset::Localizer &localizer, QObject *parent = nullptr);
    ~StatisticsSubController() override;

    QString description() const override { return QStringLiteral("StatisticsSubController"); }
    // The page; the main window embeds it as the statistics tab (it may be reparented freely).
    QWidget *view() const override;
    StatisticsViewModel &viewModel() { return m_viewModel; }
    // The view model stays with what it read; a new page shows it.
    void releaseView() override;

    // Tab selection, from the main window's page switching.
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    bool isPageSelected() const { return m_isPageSelected; }
    // Re-reads the window's visibility; called on its own for the page's window's show, hide,
    // minimise, restore and exposure changes, and callable by the owner after any other change.
    void updateActivation();

    // The VPN connection state changed.
    void connectionStatusDidChange() override;
    // The daemon's settings changed: reloads the details while the page is visible.
    void settingsUpdated() override;
    // A device-posture result from the daemon.
    void applyDPCResult(const DPCResult &result) override;
    void resetPostureFailure() override;
    void updateLocale() override;

    bool isPostureFailing() const { return m_isPostureFailing; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();
    void stopWatchingWindow();
    bool isWindowVisible() const;
    void applyTitles();
    void updatePostureVerdict();

    AnalyticsSenderProtocol &m_analytics;
    linguaset::Localizer &m_localizer;
    StatisticsViewModel m_viewModel;
    QPointer<StatisticsView> m_view;
    QPointer<QWidget> m_watchedWindow;
    QPointer<QWindow> m_watchedHandle;
    bool m_isPageSelected = false;
    bool m_isPostureFailing = false;
    std::optional<QString> m_postureFailureTitle;
    std::optional<QString> m_postureFailureReason;
};
