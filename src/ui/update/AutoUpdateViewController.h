#pragma once

#include "services/updateservice/AutoUpdateState.h"
#include "ui/update/AppUpdateDelegate.h"
#include "ui/update/UpdateStatePresentation.h"

#include <QDialog>

#include <memory>

class Scheduler;
class UpdateConfirmView;
class UpdateProgressView;
class UpdateServiceDelegate;
class UpdateTitledView;
class UpdateWindowActions;
class QStackedLayout;
namespace linguaset {
class Localizer;
}

// The update window: a window-modal sheet over the main window that follows the update service's
// state with one of three views (question, download progress, restart or failure) and turns the
// user's taps into the router's update commands. While it is open the update waits for it
// (approval withdrawn); closing it grants the approval again.
class AutoUpdateViewController : public QDialog, public AppUpdateDelegate
{
    Q_OBJECT

public:
    AutoUpdateViewController(UpdateWindowActions &actions, linguaset::Localizer &localizer,
                             Scheduler &scheduler, QWidget *parent = nullptr);
    ~AutoUpdateViewController() override;

    AutoUpdateState currentState() const { return m_currentState; }
    void applyState(AutoUpdateState state);
    // The fraction 0 to 1 of the download.
    void applyDownloadProgress(double fraction);
    void showView(UpdateStatePresentation::Page page);

    UpdateTitledView *updateView() const { return m_updateView; }
    UpdateProgressView *updateProgressView() const { return m_updateProgressView; }
    UpdateConfirmView *updateConfirmView() const { return m_updateConfirmView; }
    // The view shown now.
    QWidget *visibleView() const;

    // AppUpdateDelegate
    void onInstallTap() override;
    void onCancelTap() override;
    void onRestartAppTap() override;
    void onTryAgainTap() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void reject() override;

private:
    bool routerAvailable() const;

    UpdateWindowActions &m_actions;
    linguaset::Localizer &m_localizer;
    Scheduler &m_scheduler;
    UpdateTitledView *m_updateView;
    UpdateProgressView *m_updateProgressView;
    UpdateConfirmView *m_updateConfirmView;
    QStackedLayout *m_stack;
    AutoUpdateState m_currentState = AutoUpdateState::confirmUpdate;
    std::shared_ptr<UpdateServiceDelegate> m_serviceDelegate;
    bool m_approvalWithdrawn = false;
};
