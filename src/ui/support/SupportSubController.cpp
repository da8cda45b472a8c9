/*
 * Runs the support tab: it builds the page on demand, keeps its rows, contact block and reset
 * button up to date, and handles clicks on the rows. refresh() is the common path for appearing,
 * settings changes and language changes, and does nothing without a page. A troubleshooting click
 * presents the popover first and then starts the flow; when the flow reports its logs, the result
 * appears in the open popover or is kept pending until the tab is visible in a window. The page
 * can be released and built again while the controller, flow and popover live on.
 */
#include "ui/support/SupportSubController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "platform/utilities/NotificationCenter.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "services/support/SupportActions.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "shared/Scheduler.h"
#include "shared/StringExtensions.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/views/ResetButtonView.h"
#include "ui/support/ContactInfoView.h"
#include "ui/support/SupportTableModel.h"
#include "ui/support/TroubleshootingFlow.h"
#include "ui/support/TroubleshootingPopover.h"

#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

constexpr int kSupportPageMargin = 24;
constexpr int kPageTitleVertical = 28;

} // namespace

// The popover is constructed from *m_flow, so the flow must be initialised before it.
SupportSubController::SupportSubController(SupportActions &actions, LogsFolderAccess &logsFolder,
                                           std::shared_ptr<ResetAgentActions> resetActions,
                                           Environment environment, NotificationCenter &notifications,
                                           Scheduler &scheduler, linguaset::Localizer &localizer,
                                           QObject *parent)
    : QObject(parent), m_actions(actions), m_resetActions(std::move(resetActions)),
      m_env(std::move(environment)), m_scheduler(scheduler), m_localizer(localizer), m_model(actions),
      m_flow(std::make_unique<TroubleshootingFlow>(actions, logsFolder, localizer)),
      m_popover(
          std::make_unique<TroubleshootingPopover>(*m_flow, localizer, GlobalConstants::supportEmail())),
      m_notifications(notifications)
{
    connect(m_flow.get(), &TroubleshootingFlow::logsCollected, this, &SupportSubController::onLogsCollected);
    // The observer handle is kept because the destructor needs it to unregister.
    m_settingsObserver = m_notifications.addObserver(QString(settingsUpdatedNotification), this,
                                                     [this](const QVariantMap &) { updateSettings(); });
    startObserveLocalization(m_localizer);
}

SupportSubController::~SupportSubController()
{
    // Unregistering comes first, so no further settings notification is delivered to a controller
    // being taken down. The popover is then reset by hand while the flow it was built on still
    // exists.
    m_notifications.removeObserver(m_settingsObserver);
    m_popover.reset();
    // The page goes with its controller, also when a window still embeds it: a window that
    // finds its page gone never calls back into this controller.
    delete m_view.data();
}

// Builds the page on first use and again after releaseView(). As the method is const, the members
// that buildView() assigns must be mutable.
QWidget *SupportSubController::view() const
{
    if (!m_view)
        buildView();
    return m_view.data();
}

// Deleting the page also deletes its child widgets and the table model, so the raw pointers to
// them are cleared at once. updateTitle() and refresh() test for null and therefore do nothing
// until the next view() call.
void SupportSubController::releaseView()
{
    if (!canRelease(m_view))
        return;
    delete m_view.data();
    m_supportTableView = nullptr;
    m_tableModel = nullptr;
    m_contactInfoView = nullptr;
    m_resetView = nullptr;
    m_supportTitleField = nullptr;
}

// Creates the widgets, lays them out and fills them at the very end. Widgets, model and delegate
// all hang on the page through their parents, so deleting the page is enough to clean up.
void SupportSubController::buildView() const
{
    auto *page = new QWidget;
    // Stored before the content is built because refresh(), called at the end, returns at once
    // when there is no page.
    m_view = page;
    page->setObjectName(QStringLiteral("supportSubController"));
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, NSColor::appBackground());
    page->setPalette(palette);
    page->setAutoFillBackground(true);

    m_supportTitleField = new QLabel(page);
    m_supportTitleField->setObjectName(QStringLiteral("supportTitleField"));
    m_supportTitleField->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), 20));
    QPalette titlePalette = m_supportTitleField->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    m_supportTitleField->setPalette(titlePalette);

    m_tableModel = new SupportTableModel(m_localizer, page);
    m_supportTableView = new QListView(page);
    m_supportTableView->setObjectName(QStringLiteral("supportTableView"));
    m_supportTableView->setAccessibleName(QStringLiteral("Support"));
    m_supportTableView->setModel(m_tableModel);
    // A view doesn't take ownership of its delegate, so the delegate gets the list as its parent.
    m_supportTableView->setItemDelegate(new SupportCellDelegate(m_supportTableView));
    m_supportTableView->setFrameShape(QFrame::NoFrame);
    m_supportTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No scroll bars are needed, as setupSupportTabs() makes the list exactly as high as its rows.
    m_supportTableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_supportTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_supportTableView->setMouseTracking(true);
    m_supportTableView->setSpacing(0);
    m_supportTableView->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_supportTableView->viewport()->setAutoFillBackground(false);
    m_supportTableView->setCursor(Qt::PointingHandCursor);
    // view() is const but builds on demand, while clicks and the first fill change the controller,
    // hence the cast.
    auto *self = const_cast<SupportSubController *>(this);
    connect(m_supportTableView, &QListView::clicked, self, [self](const QModelIndex &index) {
        // An invalid index becomes -1, which onSupportTableClicked() rejects.
        self->onSupportTableClicked(index.isValid() ? index.row() : -1);
    });
    connect(m_supportTableView, &QListView::activated, self, [self](const QModelIndex &index) {
        self->onSupportTableClicked(index.isValid() ? index.row() : -1);
    });

    m_contactInfoView = new ContactInfoView(m_localizer, page);
    m_resetView = new ResetButtonView(m_resetActions, m_localizer, page);
    m_resetView->setObjectName(QStringLiteral("resetView"));

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(kSupportPageMargin, kPageTitleVertical, kSupportPageMargin,
                               kSupportPageMargin);
    layout->setSpacing(0);
    layout->addWidget(m_supportTitleField);
    layout->addSpacing(20);
    layout->addWidget(m_supportTableView);
    layout->addSpacing(28);
    layout->addWidget(m_contactInfoView);
    // The stretch takes up the spare height and pushes the reset button to the bottom of the page.
    layout->addStretch(1);
    layout->addWidget(m_resetView, 0, Qt::AlignLeft);

    self->updateTitle();
    // The first fill must come after all widgets and the model exist, since it writes to each of
    // them.
    self->refresh(true, true);
}

const QList<SupportTab> &SupportSubController::supportTabsInOrder() const
{
    return m_tabs;
}

void SupportSubController::updateTitle()
{
    if (m_supportTitleField)
        m_supportTitleField->setText(m_localizer.text(135));
}

// Contact block and rows are read again on every call, while the flags control only the reset
// button. Appearing passes true for both, a settings change updates just the button's visibility,
// and a language change leaves the button alone.
void SupportSubController::refresh(bool placeResetInSettings, bool resetVisibility)
{
    if (!m_view)
        return;
    if (m_resetView) {
        if (resetVisibility)
            m_resetView->setHidden(m_model.isResetAgentHidden());
        if (placeResetInSettings)
            m_resetView->setPlacedInSettings(true);
    }
    if (m_contactInfoView) {
        m_contactInfoView->setHidden(m_model.isContactInfoHidden());
        m_contactInfoView->setPhoneNumbersData(m_model.phoneNumbers());
    }
    setupSupportTabs();
}

void SupportSubController::setupSupportTabs()
{
    // The leading :: is needed because the member function of the same name would otherwise hide
    // the free one.
    m_tabs = ::supportTabsInOrder(m_model.isUserGuideHidden(), m_model.isLiveChatHidden());
    if (!m_view)
        return;
    // Clicks look up their row in m_tabs, so the model must always get the same list in the same
    // order.
    m_tableModel->setTabs(m_tabs, m_model.isLocalLogsCollectionEnabled());
    // Three tabs give three times the row height; the list shrinks or grows with the number of
    // tabs.
    m_supportTableView->setFixedHeight(int(m_tabs.size()) * SupportCellDelegate::rowHeight);
}

// Settings may have changed while the tab was away, so everything is read again, including the
// placement of the reset button.
void SupportSubController::viewWillAppear()
{
    refresh(true, true);
    // A collection that ended while the tab was away shows its result now.
    if (m_resultPending)
        presentResultLater();
}

void SupportSubController::viewWillDisappear()
{
    // The popover never outlives the tab; a running collection goes on and shows its result
    // when it ends.
    m_popover->hide();
}

// The queued call runs refresh() on the controller's own thread, where the widgets may be touched.
// Qt drops the call if the controller is destroyed before it is delivered.
void SupportSubController::updateSettings()
{
    // May be posted on any thread.
    QMetaObject::invokeMethod(
        this, [this] { refresh(false, true); }, Qt::QueuedConnection);
}

// Only the title and the rows need renewing here; the contact block observes the localizer itself.
void SupportSubController::updateLocale()
{
    updateTitle();
    refresh(false, false);
}

// Turns a row into its tab and acts on it. Rows outside the list are ignored, which also covers
// the -1 of an invalid index.
void SupportSubController::onSupportTableClicked(int row)
{
    if (row < 0 || row >= m_tabs.size())
        return;
    const SupportTab tab = m_tabs.at(row);
    // Title and description are joined into the label of the analytics event, so the label is in
    // the current language.
    const SupportTabInfo info = SupportTabInfo::of(tab, m_model.isLocalLogsCollectionEnabled(), m_localizer);
    const QString rowText = info.title + QStringLiteral(" - ") + info.description;
    switch (tab) {
    case SupportTab::userGuide:
        // The event is sent only when the link was accepted; a refused link leaves a warning in
        // the log and no event.
        if (openGuideTapped())
            m_actions.sendAnalytics(AnalyticsEvent(0, 59, std::nullopt, AnalyticsTrigger::button(rowText)));
        break;
    case SupportTab::liveChat:
        if (liveChatTap())
            m_actions.sendAnalytics(AnalyticsEvent(0, 60, std::nullopt, AnalyticsTrigger::button(rowText)));
        break;
    case SupportTab::runTroubleshooting:
        runTroubleshootingTap();
        break;
    }
}

// Returns true once the configured link passes the model's check, even if no handler for external
// links is set. The URL is read at the time of the click, so it reflects the current
// configuration.
bool SupportSubController::openGuideTapped()
{
    const std::optional<QUrl> url = m_model.userGuideURL();
    if (!url) {
        logweave::uiLogger().warning(
            QStringLiteral("SupportSubController: the user guide link is not an http(s) address"));
        refuseLink(SupportTab::userGuide);
        return false;
    }
    if (m_env.openExternalLink)
        m_env.openExternalLink(*url);
    return true;
}

bool SupportSubController::liveChatTap()
{
    logweave::uiLogger().info(QStringLiteral("SupportSubController: liveChatTap()"));
    const std::optional<QUrl> url = m_model.liveChatURL();
    if (!url) {
        logweave::uiLogger().warning(
            QStringLiteral("SupportSubController: the live chat link is not an http(s) address"));
        refuseLink(SupportTab::liveChat);
        return false;
    }
    if (m_env.openExternalLink)
        m_env.openExternalLink(*url);
    return true;
}

// Tells the user that a link can't be opened. Without a visible window there is nothing to attach
// the message to, and the caller's log entry is the only trace.
void SupportSubController::refuseLink(SupportTab tab)
{
    QWidget *window = m_view ? m_view->window() : nullptr;
    if (!window || !window->isVisible())
        return;
    const QString text =
        m_localizer.text(tab == SupportTab::liveChat ? LocalizationKey::supportLiveChatLinkRefusedMsg
                                                     : LocalizationKey::supportUserGuideLinkRefusedMsg);
    auto *box = new QMessageBox(QMessageBox::Warning, m_localizer.text(LocalizationKey::defaultErrorHeader),
                                text, QMessageBox::NoButton, window);
    box->setObjectName(QStringLiteral("supportLinkRefusedAlert"));
    // open() returns at once, so the box has to outlive this method; it lives on the heap and
    // deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->addButton(m_localizer.text(LocalizationKey::okButton), QMessageBox::AcceptRole);
    // Blocks only the window that holds the tab, not the whole application.
    box->setWindowModality(Qt::WindowModal);
    box->open();
}

// Starts a collection only once the popover is on screen, so a run never begins without a place to
// show its progress.
void SupportSubController::runTroubleshootingTap()
{
    QWidget *window = m_view ? m_view->window() : nullptr;
    // A page that isn't embedded anywhere is its own window, which is why the window is compared
    // with the page.
    const bool windowShown = window && window != m_view.data() && window->isVisible();
    // The checks run left to right and stop at the first that fails, so present() is tried only
    // with a visible window and no popover already open.
    if (!windowShown || m_popover->isPresented() || !m_popover->present(window)) {
        logweave::uiLogger().info(
            QStringLiteral("modalViewController can't be presented and logs collection can't start"));
        const QWidget *presenting = m_popover->presentingWindow();
        logweave::uiLogger().info(QStringLiteral("modalViewController is presented by ") +
                                  (presenting ? presenting->objectName() : QStringLiteral("nil")));
        logweave::uiLogger().info(QStringLiteral("currentContentVC is ") +
                                  (window ? window->objectName() : QStringLiteral("nil")));
        logweave::uiLogger().info(QStringLiteral("currentContentVC is presenting modalViewController - ") +
                                  (window ? boolText(presenting == window) : QStringLiteral("nil")));
        return;
    }
    // A new run replaces any result still waiting, so the old one must not be presented later.
    m_resultPending = false;
    m_flow->startLogsCollection();
}

// The support page is asked for first. If the popover is still open it is just brought forward;
// otherwise the result is marked pending and presented after a delay.
void SupportSubController::onLogsCollected()
{
    if (m_env.openSupportController)
        m_env.openSupportController();
    if (m_popover->isPresented()) {
        m_popover->bringToFront();
        return;
    }
    // The flag has to be set before scheduling because the delayed step does nothing without it.
    // It also lets viewWillAppear() try again later.
    m_resultPending = true;
    presentResultLater();
}

void SupportSubController::presentResultLater()
{
    // Only over the window the tab is shown in at that moment, never over one that went away.
    QPointer<SupportSubController> self(this);
    // Several of these can be queued, for example one from the end of a collection and one from
    // the tab appearing. The first that presents the popover clears the flag, and the others then
    // return without effect.
    m_scheduler.scheduleAfter(
        500ms,
        [self] {
            if (!self || !self->m_resultPending)
                return;
            // A popover that is already open counts as having shown the result, so nothing is left
            // pending.
            if (self->m_popover->isPresented()) {
                self->m_resultPending = false;
                return;
            }
            if (!self->m_view)
                return;
            QWidget *window = self->m_view->window();
            // The page must be visible as well as its window, since the window may be showing
            // another tab. If any check or present() fails, the flag stays set and the next
            // viewWillAppear() schedules another attempt.
            if (window && window != self->m_view.data() && window->isVisible() && self->m_view->isVisible() &&
                self->m_popover->present(window))
                self->m_resultPending = false;
        },
        this);
}
