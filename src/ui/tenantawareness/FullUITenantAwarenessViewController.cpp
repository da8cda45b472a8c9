/*
 * Builds the window's frame once and then drives it from two sides: the entity state decides
 * whether loader, content or banner shows, and the menu decides which page is embedded. Appearing
 * picks a page and applies the state; disappearing stops the loader and releases the page. One
 * banner widget serves state errors, notifications, sign-in failures and the trusted network
 * notice, so the latest caller replaces what was there. m_notificationData belongs to the
 * notification use alone, and the other uses clear it. Many methods may be called before the frame
 * exists, hence their null checks.
 */
#include "ui/tenantawareness/FullUITenantAwarenessViewController.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/GlobalConstants.h"
#include "shared/Scheduler.h"
#include "states/DaemonModel.h"
#include "states/interfaces/UserNotificationPosting.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/buttons/ImageSelectableTooltipButton.h"
#include "ui/kit/extensions/DaemonText.h"
#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/tables/SideMenuTabList.h"
#include "ui/tenantawareness/TenantAwarenessStatedUI.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using Case = AuthentificationEntityState::Case;

namespace {

// Holds the tab's enum value, so a click finds its tab without counting rows, whose positions can
// shift when the statistics tab comes or goes.
constexpr int kTabRole = Qt::UserRole + 1;
constexpr int kSelectedRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3;

} // namespace

// The menu starts from the model's current statistics flag; the connection below then keeps it in
// step. No widget exists yet at this point.
FullUITenantAwarenessViewController::FullUITenantAwarenessViewController(Environment environment,
                                                                         DaemonModel &model,
                                                                         Scheduler &scheduler,
                                                                         linguaset::Localizer &localizer,
                                                                         QObject *parent)
    : LazyHostController(QStringLiteral("fullUITenantAwarenessViewController"), parent),
      m_env(std::move(environment)), m_model(model), m_scheduler(scheduler), m_localizer(localizer),
      m_menuModel(model.isStatisticsPageEnabled())
{
    connect(&m_model, &DaemonModel::statisticsPageEnabledChanged, this,
            [this](bool enabled) { onDaemonStateUpdated(enabled); });
}

FullUITenantAwarenessViewController::~FullUITenantAwarenessViewController()
{
    deleteUnownedHost();
}

void FullUITenantAwarenessViewController::viewDidLoad()
{
    paintBackground(m_host, NSColor::appBackground());
    auto *row = new QHBoxLayout(m_host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *side = new QWidget(m_host);
    side->setObjectName(QStringLiteral("sideMenu"));
    side->setFixedWidth(SideMenuTabList::barWidth);
    paintBackground(side, NSColor::panelBackground());
    auto *sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(12, 24, 12, 16);
    sideLayout->setSpacing(0);
    m_menuItems = new QStandardItemModel(this);
    m_menuList = new SideMenuTabList({kSelectedRole, kImageRole}, side);
    m_menuList->setObjectName(QStringLiteral("menuBarView"));
    m_menuList->setAccessibleName(QStringLiteral("Tabs"));
    m_menuList->setModel(m_menuItems);
    connect(m_menuList, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        const auto tab = TopTab(index.data(kTabRole).toInt());
        // The cast is valid because reloadMenu() stores only enum values under this role. The
        // selection is set here since didSelectMenuBarTab() opens the page but does not touch the
        // mark.
        m_selectedTab = tab;
        markSelected();
        didSelectMenuBarTab(MenuBar::topTab(tab));
    });
    sideLayout->addWidget(m_menuList);
    sideLayout->addStretch(1);

    m_exitButton = new ImageSelectableTooltipButton(side);
    m_exitButton->setObjectName(QStringLiteral("exitButton"));
    m_exitButton->setFixedSize(40, 40);
    m_exitButton->setFocusPolicy(Qt::StrongFocus);
    const NSImage exitImage = NSImage::imageNamed(TenantAwarenessMenuBarModel::exitImageName());
    m_exitButton->setImage(exitImage);
    m_exitButton->setDefaultImage(exitImage);
    m_exitButton->setSelectedImage(exitImage);
    m_exitButton->setDefaultImageTintColor(NSColor::secondaryGray());
    m_exitButton->setSelectedImageTintColor(NSColor::secondaryGray());
    m_exitButton->setImageTintColor(NSColor::secondaryGray());
    // Exit is no top tab: it leaves the selected tab and the page as they are and goes straight to
    // the quit path.
    connect(m_exitButton, &QAbstractButton::clicked, this,
            [this] { didSelectMenuBarTab(MenuBar::exitTab()); });
    sideLayout->addWidget(m_exitButton, 0, Qt::AlignLeft);
    sideLayout->addSpacing(8);
    m_appVersionField = new QLabel(side);
    m_appVersionField->setObjectName(QStringLiteral("appVersionField"));
    m_appVersionField->setTextFormat(Qt::PlainText);
    m_appVersionField->setFont(FontConstants::interRegular(11));
    m_appVersionField->setContentsMargins(4, 0, 0, 0);
    m_appVersionField->setWordWrap(true);
    QPalette versionPalette = m_appVersionField->palette();
    versionPalette.setColor(QPalette::WindowText, NSColor::secondaryGray());
    m_appVersionField->setPalette(versionPalette);
    sideLayout->addWidget(m_appVersionField);
    row->addWidget(side);

    auto *right = new QWidget(m_host);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    m_errorView = new MainErrorView(m_localizer, right);
    // As delegate, this controller gets the banner's button taps and height changes; the event
    // filter below adds its resizes.
    m_errorView->setDelegate(this);
    m_errorView->hide();
    m_errorView->installEventFilter(this);
    auto *bannerRow = new QHBoxLayout;
    bannerRow->setContentsMargins(16, 12, 16, 0);
    bannerRow->addWidget(m_errorView);
    rightLayout->addLayout(bannerRow);

    m_contentView = new QWidget(right);
    m_contentView->setObjectName(QStringLiteral("controllerContentView"));
    auto *content = new QVBoxLayout(m_contentView);
    content->setContentsMargins(0, 0, 0, 0);
    // Takes the spare height while visible. When updateStatedUI() hides it, the loader and its
    // label get the room instead.
    rightLayout->addWidget(m_contentView, 1);
    m_pages.setContentView(m_contentView);

    m_loader = new ZQAnimationView(right);
    m_loader->setObjectName(QStringLiteral("loaderAnimationView"));
    m_loader->setFixedSize(96, 96);
    m_loader->setAnimation(QStringLiteral("loader"));
    m_loader->hide();
    m_statusLabel = new QLabel(right);
    m_statusLabel->setObjectName(QStringLiteral("loaderStatusInfoLabel"));
    m_statusLabel->setFont(FontConstants::interMedium(15));
    m_statusLabel->setAlignment(Qt::AlignHCenter);
    QPalette statusPalette = m_statusLabel->palette();
    statusPalette.setColor(QPalette::WindowText, Qt::white);
    m_statusLabel->setPalette(statusPalette);
    m_statusLabel->hide();
    rightLayout->addWidget(m_loader, 0, Qt::AlignHCenter | Qt::AlignBottom);
    rightLayout->addSpacing(12);
    rightLayout->addWidget(m_statusLabel, 0, Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(right, 1);

    // Has to come after the widgets are built: reloadMenu() checks only m_menuItems but also uses
    // the menu list and the exit button.
    setLoaderStatusText();
    reloadMenu();
    // A host that is its own window is left alone. Otherwise a window narrower than 880 gets the
    // full default size, height included: 800 by 900 becomes 880 by 640, while 1000 by 700 stays.
    if (QWidget *window = m_host->window(); window != m_host) {
        window->setWindowTitle(GlobalConstants::appProductName());
        window->setMinimumSize(760, 600);
        if (window->width() < 880)
            window->resize(880, 640);
    }
    startObserveLocalization(m_localizer);
}

// Rebuilds all rows from m_menuModel, after a change of language or of the statistics flag. Before
// the frame is built it does nothing, and viewDidLoad() fills the menu later from the same model.
void FullUITenantAwarenessViewController::reloadMenu()
{
    if (!m_menuItems)
        return;
    m_menuItems->clear();
    for (TopTab tab : m_menuModel.topTabsInOrder()) {
        auto *item = new QStandardItem(m_localizer.text(TenantAwarenessMenuBarModel::titleKey(tab)));
        item->setData(int(tab), kTabRole);
        item->setData(TenantAwarenessMenuBarModel::imageName(tab), kImageRole);
        item->setAccessibleText(item->text());
        m_menuItems->appendRow(item);
    }
    const int count = int(m_menuModel.topTabsInOrder().size());
    // The list is exactly as tall as its rows, so the stretch below it keeps the exit button and
    // version line at the bottom.
    m_menuList->setFixedHeight(SideMenuTabList::columnHeight(count));
    const QString exitTitle = m_localizer.text(TenantAwarenessMenuBarModel::exitTitleKey());
    m_exitButton->setTabTooltip(exitTitle);
    m_exitButton->setAccessibleName(exitTitle);
    // The new items carry no selected mark, so it is set again from m_selectedTab.
    markSelected();
}

void FullUITenantAwarenessViewController::markSelected()
{
    if (!m_menuItems)
        return;
    for (int i = 0; i < m_menuItems->rowCount(); ++i) {
        QStandardItem *item = m_menuItems->item(i);
        // Written to every row, so the former tab loses its mark in the same pass. With no
        // selected tab, all rows become unselected.
        item->setData(m_selectedTab && int(*m_selectedTab) == item->data(kTabRole).toInt(), kSelectedRole);
    }
}

void FullUITenantAwarenessViewController::viewWillAppear()
{
    updateAppVersion();
    // Home is the fallback when no page is embedded. A page that is already there stays, but a tab
    // selected before the frame was built has embedded nothing, so home replaces it.
    if (!m_pages.tab())
        selectTab(MenuBar::topTab(TopTab::home));
    updateStatedUI(false);
    // Once shown: a paused connection on a trusted network is announced whatever the state.
    if (m_env.isPauseAnnounced && m_env.isPauseAnnounced())
        showStandaloneTrustedNetworkBanner();
}

void FullUITenantAwarenessViewController::viewDidDisappear()
{
    // Stops the loader, and may hide the current page along with the content area. The page is
    // therefore shown again before it is released, so that it does not carry the hidden flag to
    // its next use.
    updateStatedUI(true);
    if (QWidget *page = m_pages.view())
        page->show();
    m_pages.clear();
}

void FullUITenantAwarenessViewController::updateAppVersion()
{
    if (!m_appVersionField)
        return;
    daemontext::setUserAndVersion(
        m_appVersionField, m_env.recentUserName ? m_env.recentUserName() : std::nullopt,
        m_env.appVersionText ? m_env.appVersionText() : QString(), SideMenuTabList::barWidth);
}

void FullUITenantAwarenessViewController::setLoaderStatusText()
{
    if (m_statusLabel)
        m_statusLabel->setText(m_localizer.text(345));
}

// Selects a tab from code: it moves the menu mark and then opens the page. The exit entry only
// clears the mark here, because showController() ignores it and the current page stays.
void FullUITenantAwarenessViewController::selectTab(const MenuBar &tab)
{
    if (tab.isTop) {
        m_selectedTab = tab.top;
    } else {
        m_selectedTab.reset();
    }
    markSelected();
    showController(tab);
}

void FullUITenantAwarenessViewController::selectSupportTab()
{
    selectTab(MenuBar::topTab(TopTab::support));
}

void FullUITenantAwarenessViewController::showController(const MenuBar &tab)
{
    // Choosing the tab that is already shown does nothing, so its page is not torn down and
    // embedded anew.
    if (!tab.isTop || !m_contentView || m_pages.shows(tab.top))
        return;
    // The old page is released before the next controller is requested.
    m_pages.clear();
    appnav::ContentController *controller = m_env.tabController ? m_env.tabController(tab.top) : nullptr;
    if (!controller)
        logweave::uiLogger().warning(QStringLiteral("app navigator unavailable"));
    // The home page gets this controller as its sign-in delegate, so its sign-in tap arrives in
    // onSignInTap(). Other pages fail the cast and are left as they are.
    m_pages.show(tab.top, controller, [this](appnav::ContentController *shown) {
        if (auto *home = dynamic_cast<appnav::TenantAwarenessHomeScreen *>(shown))
            home->setSignInDelegate(this);
    });
}

// A top tab only opens its page; the exit entry closes the window and asks about quitting.
void FullUITenantAwarenessViewController::didSelectMenuBarTab(const MenuBar &tab)
{
    if (tab.isTop) {
        showController(tab);
        return;
    }
    // The window closes at once and the prompt follows half a second later. The controller may be
    // gone by then, so the callback holds a guarded pointer and does nothing once that is null.
    QPointer<FullUITenantAwarenessViewController> self(this);
    m_scheduler.scheduleAfter(
        500ms,
        [self] {
            if (self && self->m_env.openQuitModal)
                self->m_env.openQuitModal();
        },
        this);
    // A host that has no window around it is not closed.
    if (m_host && m_host->window() != m_host.data())
        m_host->window()->close();
}

void FullUITenantAwarenessViewController::onDaemonStateUpdated(std::optional<bool> isStatisticsPageEnabled)
{
    // A repeated value stops here, which spares a rebuild of the menu.
    if (!isStatisticsPageEnabled || *isStatisticsPageEnabled == hasStatisticsTab())
        return;
    m_menuModel = TenantAwarenessMenuBarModel(isStatisticsPageEnabled);
    reloadMenu();
    // The row of the shown page has just gone from the menu, so home takes its place. When another
    // tab is open, its page and mark stay.
    if (!*isStatisticsPageEnabled && m_pages.tab() == TopTab::statistics)
        selectTab(MenuBar::topTab(TopTab::home));
}

AuthentificationEntityState FullUITenantAwarenessViewController::currentState() const
{
    // Without a state provider the user counts as unauthorised, which also lets
    // presentNotification() through.
    return m_env.state ? m_env.state() : AuthentificationEntityState::unauthorised();
}

// Turns the current state into visible parts: forState() makes the decision and the rest applies
// it. The state is logged even when there is no frame to update yet.
void FullUITenantAwarenessViewController::updateStatedUI(bool stopAnimation)
{
    const AuthentificationEntityState state = currentState();
    logweave::uiLogger().info(QStringLiteral("State to update:") + state.description() +
                              QStringLiteral(" stopAnimation:") +
                              (stopAnimation ? QStringLiteral("YES") : QStringLiteral("NO")));
    const TenantAwarenessStatedUI ui = TenantAwarenessStatedUI::forState(
        state, stopAnimation, m_env.isPauseAnnounced && m_env.isPauseAnnounced());
    if (!isViewLoaded())
        return;
    // Hiding comes first, so an error or trusted network banner asked for in the same pass is
    // shown afterwards and stays.
    if (ui.hideBanner)
        hideBanner();
    m_loader->setVisible(ui.loaderVisible);
    if (ui.loaderVisible)
        m_loader->play();
    else
        m_loader->stop(false);
    m_statusLabel->setVisible(ui.statusLabelVisible);
    m_contentView->setVisible(ui.contentVisible);
    if (QWidget *page = m_pages.view())
        page->setVisible(ui.contentVisible);
    if (ui.error)
        showErrorView(ui.error->first, ui.error->second);
    if (ui.showTrustedNetworkBanner)
        showStandaloneTrustedNetworkBanner();
}

void FullUITenantAwarenessViewController::showErrorView(const QString &errorTitle,
                                                        const QString &errorDescription)
{
    // A state error replaces any notification. Were its data kept, the banner's action button
    // would still run the old notification's action.
    m_notificationData.reset();
    // The panel that the notification opens would close a window that shows the banner itself.
    const bool bannerOnScreen =
        (m_host && m_host->window()->isVisible()) || (m_stateBannerOnScreen && m_stateBannerOnScreen());
    // The system notification goes out only when neither this window nor the other banner's owner
    // has the banner on screen. It does not need the frame, so it comes before the check for the
    // banner widget.
    if (m_env.notifier && !bannerOnScreen)
        m_env.notifier->showNotification(errorTitle, errorDescription, QAUINotificationCategory::error);
    if (!m_errorView)
        return;
    // An empty title is passed as no title at all.
    m_errorView->configure(NotificationPopupType::error(),
                           errorTitle.isEmpty() ? std::nullopt : std::optional<QString>(errorTitle),
                           errorDescription);
    m_errorView->show();
}

void FullUITenantAwarenessViewController::presentNotification(const NotificationData &data)
{
    const AuthentificationEntityState state = currentState();
    // Notifications are taken only while unauthorised; in another state the call is logged and
    // dropped, and the current banner stays.
    if (state.kind() != Case::unauthorised) {
        logweave::uiLogger().info(QStringLiteral("Cannot present notification in current state: ") +
                                  state.description());
        return;
    }
    logweave::uiLogger().info(QStringLiteral("Presenting notification: ") + data.id + QStringLiteral(" ") +
                              data.title);
    // Kept because tryAgainTap() takes the action from here and removeNotification() compares the
    // id.
    m_notificationData = data;
    if (!m_errorView)
        return;
    m_errorView->configure(NotificationPopupType::error(), data.title, data.message, data.buttonTitle);
    m_errorView->show();
}

void FullUITenantAwarenessViewController::removeNotification(const QString &id)
{
    // An empty id means whatever is shown, even a banner that is no notification. Otherwise the id
    // must match: with "a" stored, removing "b" changes nothing, and with nothing stored any named
    // id is ignored.
    if (!id.isEmpty() && (!m_notificationData || m_notificationData->id != id))
        return;
    logweave::uiLogger().info(QStringLiteral("Removing notification with id: ") +
                              (id.isEmpty() ? QStringLiteral("nil (all)") : id));
    hideBanner();
    m_notificationData.reset();
}

void FullUITenantAwarenessViewController::removeAllNotifications()
{
    removeNotification(QString());
}

void FullUITenantAwarenessViewController::showStandaloneTrustedNetworkBanner()
{
    logweave::uiLogger().info(
        QStringLiteral("FullUITenantAwarenessViewController: showing standalone Trusted Network banner"));
    // This banner has no action of its own, so an earlier notification's action must not remain
    // behind its button.
    m_notificationData.reset();
    if (!m_errorView)
        return;
    m_errorView->configure(NotificationPopupType::trustedNetwork(), m_localizer.text(337),
                           m_localizer.text(339));
    m_errorView->show();
}

void FullUITenantAwarenessViewController::hideStandaloneTrustedNetworkBannerIfNeeded()
{
    // Only a trusted network banner is hidden here, so an error that has replaced it stays.
    // isVisibleTo() asks whether the banner would show inside the host, so the check also works
    // while the window itself is hidden, when isVisible() would be false.
    if (!m_errorView || !m_errorView->isVisibleTo(m_host) ||
        m_errorView->notificationType() != NotificationPopupType::trustedNetwork())
        return;
    logweave::uiLogger().info(
        QStringLiteral("FullUITenantAwarenessViewController: hiding standalone Trusted Network banner"));
    m_errorView->hide();
}

void FullUITenantAwarenessViewController::showSignInPageUnavailable()
{
    showSignInFailure(signInPageUnavailableTexts(m_localizer));
}

void FullUITenantAwarenessViewController::showBrowserOpenFailed(const QUrl &address)
{
    showSignInFailure(browserOpenFailedTexts(m_localizer, address));
}

// Shared by both sign-in failures. Unlike showErrorView() it posts no system notification, and
// unlike presentNotification() it does not look at the state.
void FullUITenantAwarenessViewController::showSignInFailure(const Texts &texts)
{
    m_notificationData.reset();
    if (!m_errorView)
        return;
    m_errorView->configure(NotificationPopupType::error(), texts.title, texts.description);
    m_errorView->show();
}

// Hides the widget only. m_notificationData stays, so removeNotification() can still match the id
// after the user closed the banner.
void FullUITenantAwarenessViewController::hideBanner()
{
    if (m_errorView)
        m_errorView->hide();
}

// Clears the last failure from view and runs the re-login reset before login, so the reset cannot
// touch the sign-in that starts here.
void FullUITenantAwarenessViewController::onSignInTap()
{
    hideBanner();
    if (m_env.resetSSOReLogin)
        m_env.resetSSOReLogin();
    if (m_env.login)
        m_env.login();
}

void FullUITenantAwarenessViewController::cancelTap()
{
    hideBanner();
}

void FullUITenantAwarenessViewController::sizeChanged(QWidget *view, int newHeight)
{
    // The banner reports the height it wants, and fixing it makes the layout follow.
    if (view == m_errorView)
        m_errorView->setFixedHeight(newHeight);
}

// Setting the height causes another resize event; the comparison with the required height ends
// that cycle once they agree. The event is still passed on to the base class.
bool FullUITenantAwarenessViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The description wraps anew at each width: the banner takes the height it needs there.
    if (watched == m_errorView && event->type() == QEvent::Resize &&
        m_errorView->height() != m_errorView->requiredHeight())
        m_errorView->setFixedHeight(m_errorView->requiredHeight());
    return LazyHostController::eventFilter(watched, event);
}

void FullUITenantAwarenessViewController::tryAgainTap()
{
    if (m_notificationData && m_notificationData->action) {
        logweave::uiLogger().info(QStringLiteral("Executing notification action for id: ") +
                                  m_notificationData->id);
        // Copied first, because the action may remove its own notification, which resets
        // m_notificationData and would destroy the function while it runs.
        const std::function<void()> action = m_notificationData->action;
        action();
        // After an action the banner stays up; taking it down is left to the action. Only a banner
        // without one is closed by the button.
        return;
    }
    hideBanner();
}

// Refetches the loader text, tab titles and exit label. The rebuilt menu keeps its selected tab,
// and the embedded page is not touched.
void FullUITenantAwarenessViewController::updateLocale()
{
    setLoaderStatusText();
    reloadMenu();
}
