/*
 * Decides when the statistics view model runs and feeds it titles and the posture verdict. Page
 * switching sets a selected flag, and event filters on the page, its window and the native window
 * handle report visibility changes; both meet in updateActivation, which activates or deactivates
 * the model. The posture failure is kept here as received, apart from trimming, so its displayed
 * text can be worked out again when the language changes.
 */
#include "ui/statistics/StatisticsSubController.h"

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "ui/statistics/StatisticsView.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Keeps "no text" distinct from "blank text": nullopt stays nullopt, while "  " becomes an empty
// string.
std::optional<QString> trimmed(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
}

} // namespace

StatisticsSubController::StatisticsSubController(std::shared_ptr<StatisticsDataSource> dataSource,
                                                 AnalyticsSenderProtocol &analytics, Scheduler &scheduler,
                                                 linguaset::Localizer &localizer, QObject *parent)
    : QObject(parent), m_analytics(analytics), m_localizer(localizer),
      m_viewModel(std::move(dataSource), scheduler, localizer)
{
    applyTitles();
    startObserveLocalization(localizer);
}

// The page is deleted here, before the members go, because it holds a reference to m_viewModel.
// Its event filter is removed first so that its closing events do not call back into this object.
StatisticsSubController::~StatisticsSubController()
{
    stopObserveLocalization();
    m_viewModel.deactivate();
    if (m_view) {
        m_view->removeEventFilter(this);
        delete m_view.data();
    }
}

// The page is built when first asked for, not with the controller at start-up.
QWidget *StatisticsSubController::view() const
{
    // The pointer is a QPointer, so if a parent widget has deleted the page, the next call builds
    // a new one.
    if (!m_view) {
        auto *self = const_cast<StatisticsSubController *>(this);
        self->m_view = new StatisticsView(self->m_viewModel);
        self->m_view->installEventFilter(self);
        self->watchWindow();
    }
    return m_view.data();
}

void StatisticsSubController::releaseView()
{
    if (!canRelease(m_view))
        return;
    // Has to be done separately, since stopWatchingWindow leaves the page's own filter alone.
    m_view->removeEventFilter(this);
    stopWatchingWindow();
    delete m_view.data();
    // With the page gone, isWindowVisible returns false, so this deactivates the view model.
    updateActivation();
}

void StatisticsSubController::viewWillAppear()
{
    // Read before the flag changes, so a repeated call while the tab is already selected sends no
    // second opening event.
    const bool wasSelected = m_isPageSelected;
    m_isPageSelected = true;
    updateActivation();
    if (!wasSelected) {
        m_analytics.sendAnalytics(AnalyticsEvent(AnalyticsCategory::userInteraction,
                                                 AnalyticsEventType::statisticsOpened, std::nullopt,
                                                 AnalyticsTrigger::button(QStringLiteral("Statistics"))));
    }
}

// Reads visibility again, in case the window was not yet showing at viewWillAppear.
void StatisticsSubController::viewDidAppear()
{
    updateActivation();
}

void StatisticsSubController::viewWillDisappear()
{
    m_isPageSelected = false;
    updateActivation();
}

bool StatisticsSubController::isWindowVisible() const
{
    if (!m_view)
        return false;
    const QWidget *window = m_view->window();
    if (!window->isVisible() || window->isMinimized())
        return false;
    // Where the platform reports exposure, a covered or unmapped window counts as hidden.
    if (const QWindow *handle = window->windowHandle())
        return handle->isExposed();
    // Without a native handle there is no exposure to ask about, so the checks above decide.
    return true;
}

// Can be called as often as needed: the view model ignores a change to the state it is already in.
void StatisticsSubController::updateActivation()
{
    if (m_isPageSelected && isWindowVisible())
        m_viewModel.activate();
    else
        m_viewModel.deactivate();
}

// Moves the filters to the window and handle the page has now. A page without a parent is its own
// window; once it is embedded, window() returns the main window and the filter goes there. The
// page's own filter, installed in view(), must survive this, hence the comparisons with m_view.
void StatisticsSubController::watchWindow()
{
    QWidget *window = m_view ? m_view->window() : nullptr;
    if (window != m_watchedWindow) {
        if (m_watchedWindow && m_watchedWindow != m_view)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window;
        if (window && window != m_view)
            window->installEventFilter(this);
    }
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (handle != m_watchedHandle) {
        if (m_watchedHandle)
            m_watchedHandle->removeEventFilter(this);
        m_watchedHandle = handle;
        if (handle)
            handle->installEventFilter(this);
    }
}

void StatisticsSubController::stopWatchingWindow()
{
    if (m_watchedWindow && m_watchedWindow != m_view)
        m_watchedWindow->removeEventFilter(this);
    if (m_watchedHandle)
        m_watchedHandle->removeEventFilter(this);
    m_watchedWindow.clear();
    m_watchedHandle.clear();
}

bool StatisticsSubController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Expose:
    case QEvent::PlatformSurface:
        if (watched == m_view || watched == m_watchedWindow || watched == m_watchedHandle) {
            // The window is looked up before activation is decided, because a new parent or
            // platform surface may have replaced the one being watched.
            watchWindow();
            updateActivation();
        }
        break;
    default:
        break;
    }
    // The base implementation returns false, so the event still reaches its target.
    return QObject::eventFilter(watched, event);
}

void StatisticsSubController::connectionStatusDidChange()
{
    m_viewModel.connectionStatusDidChange();
}

void StatisticsSubController::settingsUpdated()
{
    m_viewModel.reloadConnectionDetailsIfActive();
}

// A pending check clears an earlier failure just as a compliant one does. Title and reason are set
// or reset together with the flag, so no text outlives its failure.
void StatisticsSubController::applyDPCResult(const DPCResult &result)
{
    switch (result.complianceStatus) {
    case DPCComplianceStatus::pending:
    case DPCComplianceStatus::compliant:
        m_isPostureFailing = false;
        m_postureFailureTitle.reset();
        m_postureFailureReason.reset();
        break;
    case DPCComplianceStatus::nonCompliant:
        m_isPostureFailing = true;
        m_postureFailureTitle = trimmed(result.errorTitle);
        m_postureFailureReason = trimmed(result.errorMessage);
        break;
    default:
        return; // disabled, or anything later: the last verdict stays
    }
    updatePostureVerdict();
}

void StatisticsSubController::resetPostureFailure()
{
    m_isPostureFailing = false;
    m_postureFailureTitle.reset();
    m_postureFailureReason.reset();
    updatePostureVerdict();
}

// The fallback verdict text is stored already translated, so it has to be looked up again along
// with the titles.
void StatisticsSubController::updateLocale()
{
    applyTitles();
    updatePostureVerdict();
}

void StatisticsSubController::applyTitles()
{
    m_viewModel.setTitles(m_localizer.text(LocalizationKey::statisticsTitle),
                          m_localizer.text(LocalizationKey::statisticsConnectionDetailsTitle));
}

void StatisticsSubController::updatePostureVerdict()
{
    if (!m_isPostureFailing) {
        m_viewModel.setPostureVerdict(std::nullopt);
        return;
    }
    // A missing or blank title falls back to the translated text. For example, a title of "  " was
    // trimmed to empty, so the general non-compliant wording is shown, with the reason still
    // passed on.
    const QString value = m_postureFailureTitle && !m_postureFailureTitle->isEmpty()
                              ? *m_postureFailureTitle
                              : m_localizer.text(LocalizationKey::statisticsValuePostureNonCompliant);
    m_viewModel.setPostureVerdict(StatisticsViewModel::PostureVerdict{value, m_postureFailureReason});
}
