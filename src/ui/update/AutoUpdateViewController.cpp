/*
 * Drives a three-page dialog from the update service's reports. A state report passes through
 * ServiceDelegate to applyState, which gets the page from UpdateStatePresentation, schedules the
 * page switch and fills in what the page needs; progress reports go to the progress page. Taps
 * come back from the pages through the AppUpdateDelegate methods and become calls on m_actions.
 * Approval, start, stop and error-reset calls are made only while a router is there; state reads
 * and view changes go on without one. m_approvalWithdrawn links showEvent and hideEvent, so a
 * reopened window withdraws the approval that closing it had granted.
 */
#include "ui/update/AutoUpdateViewController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/updateservice/UpdateServiceDelegate.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "ui/kit/style/NSColor.h"
#include "ui/update/UpdateConfirmView.h"
#include "ui/update/UpdateProgressView.h"
#include "ui/update/UpdateTitledView.h"
#include "ui/update/UpdateWindowActions.h"

#include <QPointer>
#include <QStackedLayout>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The service's delegate: reports from any thread reach the window on its own thread, and none
// after it is gone.
class ServiceDelegate : public UpdateServiceDelegate
{
public:
    explicit ServiceDelegate(AutoUpdateViewController *window) : m_window(window) {}

    void didChangeUpdateState(AutoUpdateState state) override
    {
        // Captured by value, since the work may run after this call has returned.
        post([state](AutoUpdateViewController &window) { window.applyState(state); });
    }
    void didChangeDownloadProgress(double progress) override
    {
        post([progress](AutoUpdateViewController &window) { window.applyDownloadProgress(progress); });
    }

private:
    // Runs the work at once when the caller is already on the window's thread, so the change is
    // made before this returns; from another thread it is queued to the window's event loop.
    void post(std::function<void(AutoUpdateViewController &)> work)
    {
        QPointer<AutoUpdateViewController> window = m_window;
        if (!window)
            return;
        if (QThread::currentThread() == window->thread()) {
            work(*window);
            return;
        }
        // The window is also the context object: Qt runs the lambda on its thread. The pointer is
        // tested again because the window may go away between posting and running.
        QMetaObject::invokeMethod(
            window.data(),
            [window, work = std::move(work)] {
                if (window)
                    work(*window);
            },
            Qt::QueuedConnection);
    }

    QPointer<AutoUpdateViewController> m_window;
};

constexpr QSize kWindowSize{500, 240};

} // namespace

AutoUpdateViewController::AutoUpdateViewController(UpdateWindowActions &actions,
                                                   linguaset::Localizer &localizer, Scheduler &scheduler,
                                                   QWidget *parent)
    : QDialog(parent), m_actions(actions), m_localizer(localizer), m_scheduler(scheduler),
      m_updateView(new UpdateTitledView(localizer, this)),
      m_updateProgressView(new UpdateProgressView(localizer, scheduler, this)),
      m_updateConfirmView(new UpdateConfirmView(localizer, scheduler, this)), m_stack(new QStackedLayout)
{
    setObjectName(QStringLiteral("AutoUpdateViewController"));
    setWindowTitle(GlobalConstants::appProductName());
    setWindowModality(Qt::WindowModal);
    setFixedSize(kWindowSize);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, NSColor::appBackground());
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(28, 28, 28, 24);
    frame->addLayout(m_stack);
    // The first widget added becomes the current one, so the question page stands until the switch
    // scheduled by applyState has run.
    m_stack->addWidget(m_updateView);
    m_stack->addWidget(m_updateProgressView);
    m_stack->addWidget(m_updateConfirmView);

    // As the view loads: the update waits for the window, which shows and follows the service.
    if (routerAvailable())
        m_actions.requestUpdateApproval();
    // Set even without a router. It makes the first showEvent skip its own request, as the one
    // above already covers it.
    m_approvalWithdrawn = true;
    // Pulls the state once by hand, so the window has a page even if the service reports no
    // further change.
    applyState(m_actions.autoUpdateState());
    m_serviceDelegate = std::make_shared<ServiceDelegate>(this);
    m_actions.setUpdaterDelegate(m_serviceDelegate);
    m_updateView->setDelegate(this);
    m_updateProgressView->setDelegate(this);
    m_updateConfirmView->setDelegate(this);
}

AutoUpdateViewController::~AutoUpdateViewController()
{
    // The pages are child widgets, deleted only in the base destructor, when the AppUpdateDelegate
    // part of this object is already gone. Clearing the pointers first keeps them from calling
    // into it.
    m_updateView->setDelegate(nullptr);
    m_updateProgressView->setDelegate(nullptr);
    m_updateConfirmView->setDelegate(nullptr);
}

bool AutoUpdateViewController::routerAvailable() const
{
    if (m_actions.hasRouter())
        return true;
    logweave::uiLogger().info(QStringLiteral("AutoUpdateViewController: App Router is nil"));
    return false;
}

QWidget *AutoUpdateViewController::visibleView() const
{
    return m_stack->currentWidget();
}

void AutoUpdateViewController::applyState(AutoUpdateState state)
{
    // Logged before m_currentState is overwritten, as the line names both the old and the new
    // state.
    logweave::uiLogger().info(QStringLiteral("AutoUpdateViewController: Service changes state from ") +
                              autoUpdateStateName(m_currentState) + QStringLiteral(" to: ") +
                              autoUpdateStateName(state));
    m_currentState = state;
    const UpdateStatePresentation presentation = UpdateStatePresentation::forState(state);
    showView(presentation.page);
    switch (presentation.page) {
    case UpdateStatePresentation::Page::question: {
        // Runs of whitespace, line breaks included, shrink to one space and the ends are trimmed,
        // then 32 characters are kept: "  2.1 \n beta " becomes "2.1 beta". This bounds the text
        // in a window of fixed size.
        const QString version = m_actions.latestAppVersion().simplified().left(32);
        m_updateView->configure(m_localizer.text(LocalizationKey::autoUpdateWishToUpdatePopupText,
                                                 {GlobalConstants::appProductName(), version}));
        return;
    }
    case UpdateStatePresentation::Page::progress:
        return;
    case UpdateStatePresentation::Page::confirm:
        // A presentation with the confirm page must carry a confirmForm, as it is dereferenced
        // unchecked. The failure reason is read only for a failed download; the other forms get
        // none.
        m_updateConfirmView->configureView(*presentation.confirmForm,
                                           state == AutoUpdateState::failedToDownloadUpdate
                                               ? m_actions.downloadFailure()
                                               : AUDownloadFailure::none);
        return;
    }
}

// Takes effect whichever page is shown. The bar counts to 100, so the fraction goes through
// indicatorValue first.
void AutoUpdateViewController::applyDownloadProgress(double fraction)
{
    m_updateProgressView->setProgress(UpdateStatePresentation::indicatorValue(fraction));
}

// The switch goes through the scheduler, so visibleView() may still return the old page right
// after this call. The page is captured by value: each scheduled switch keeps its own target.
void AutoUpdateViewController::showView(UpdateStatePresentation::Page page)
{
    QPointer<AutoUpdateViewController> weak(this);
    m_scheduler.scheduleAfter(std::chrono::milliseconds(0), [weak, page] {
        if (!weak)
            return;
        QWidget *shown = page == UpdateStatePresentation::Page::question
                             ? static_cast<QWidget *>(weak->m_updateView)
                         : page == UpdateStatePresentation::Page::progress
                             ? static_cast<QWidget *>(weak->m_updateProgressView)
                             : static_cast<QWidget *>(weak->m_updateConfirmView);
        weak->m_stack->setCurrentWidget(shown);
        // Keyboard focus on the view's main button.
        if (weak->isVisible()) {
            // Looks the buttons up by object name, so renaming one in a page breaks this silently.
            // The order is install, confirm, cancel; the progress page has only the last, which
            // therefore gets the focus.
            if (auto *button = shown->findChild<QWidget *>(QStringLiteral("installButton"));
                button && button->isVisible())
                button->setFocus();
            else if (auto *confirm = shown->findChild<QWidget *>(QStringLiteral("confirmButton"));
                     confirm && confirm->isVisible())
                confirm->setFocus();
            else if (auto *cancel = shown->findChild<QWidget *>(QStringLiteral("cancelButton")))
                cancel->setFocus();
        }
    });
}

void AutoUpdateViewController::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_approvalWithdrawn) {
        // Shown again after it was hidden: the update waits once more.
        if (routerAvailable())
            m_actions.requestUpdateApproval();
        m_approvalWithdrawn = true;
    }
    // The reset comes before the state is read below, so that applyState sees its result.
    if (routerAvailable())
        m_actions.resetUpdateFromErrorStateIfNeeded();
    applyState(m_actions.autoUpdateState());
}

void AutoUpdateViewController::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (!m_approvalWithdrawn)
        return;
    // Cleared with or without a router, so the next showEvent counts as a reopening. The test
    // above lets one withdrawal lead to one grant from here, even if hide events repeat.
    m_approvalWithdrawn = false;
    if (routerAvailable())
        m_actions.grantUpdateApproval();
}

void AutoUpdateViewController::reject()
{
    // Esc and the window's close button act as Cancel.
    onCancelTap();
}

void AutoUpdateViewController::onInstallTap()
{
    logweave::uiLogger().info(QStringLiteral("AutoUpdateViewController: On Install Tap"));
    if (routerAvailable())
        m_actions.startImmediatelyUpdate();
}

void AutoUpdateViewController::onCancelTap()
{
    logweave::uiLogger().info(QStringLiteral("AutoUpdateViewController: On Cancel Tap"));
    if (routerAvailable()) {
        // Approval is withdrawn before the stop, and the flag is left alone: the hide caused by
        // reject() below is what grants it again.
        m_actions.requestUpdateApproval();
        m_actions.stopUpdate(false);
    }
    // The qualified call matters: a plain reject() would reach the override above, which calls
    // this method again without end.
    QDialog::reject();
    m_actions.resetNotifiedOnUpdate();
}

void AutoUpdateViewController::onRestartAppTap()
{
    logweave::uiLogger().info(QStringLiteral("AutoUpdateViewController: On Restart Tap"));
    if (routerAvailable()) {
        // Approval is granted before the start, since the open window has been holding the update
        // back.
        m_actions.grantUpdateApproval();
        m_actions.startImmediatelyUpdate();
    }
}

void AutoUpdateViewController::onTryAgainTap()
{
    logweave::uiLogger().info(QStringLiteral("AutoUpdateViewController: On Try Again Tap"));
    // Empties the bar of the failed attempt before a new one starts. The old update is then
    // stopped before approval is given and the start requested.
    m_updateProgressView->setProgress(0);
    if (routerAvailable()) {
        m_actions.stopUpdate(true);
        m_actions.grantUpdateApproval();
        m_actions.startImmediatelyUpdate();
    }
}
