// The home tab's banner, its forced-update display and the location it shows.

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/mainwindow/MainWindowActions.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/mainwindow/home/banners/LocationChoice.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/MainConnectionInfoView.h"
#include "ui/mainwindow/home/MainSubController.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

logweave::Logger &log()
{
    return logweave::uiLogger();
}

constexpr int kBannerMargin = 16;
// A version longer than this is cut for display.
constexpr int kMaxVersionLength = 32;

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

template <typename F, typename... A> auto call(const F &function, A &&...args)
{
    using R = decltype(function(std::forward<A>(args)...));
    if (!function)
        return R();
    return function(std::forward<A>(args)...);
}

// Re-places the banner when the home view changes size.
class BannerPlacer : public QObject
{
public:
    explicit BannerPlacer(std::function<void()> place) : m_place(std::move(place)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            m_place();
        return false;
    }

private:
    std::function<void()> m_place;
};

const char *kEmptyViewName = "emptyNetworksView";

// The empty state of the home tab: no location can be shown.
QWidget *makeEmptyNetworksView(linguaset::Localizer &localizer, QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(kEmptyViewName));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *title = new QLabel(localizer.text(LocalizationKey::emptyNetworksNoAccessTitle), panel);
    title->setObjectName(QStringLiteral("emptyNetworksTitle"));
    title->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), 18));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    auto *subtitle = new QLabel(localizer.text(LocalizationKey::emptyNetworksNoAccessSubtitle), panel);
    subtitle->setObjectName(QStringLiteral("emptyNetworksSubtitle"));
    subtitle->setFont(FontConstants::interRegular(13));
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(palette);
    palette.setColor(QPalette::WindowText, NSColor::secondaryGray());
    subtitle->setPalette(palette);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    panel->hide();
    return panel;
}

} // namespace

void MainSubController::setBannerEnvironment(HomeBannerEnvironment environment)
{
    m_bannerEnvironment = std::move(environment);
}

MainErrorView *MainSubController::bannerView()
{
    if (m_errorView || !m_view)
        return m_errorView.data();
    m_errorView = new MainErrorView(m_localizer, m_view);
    m_errorView->setDelegate(this);
    m_errorView->hide();
    m_bannerPlacer = std::make_unique<BannerPlacer>([this] { placeBanner(); });
    m_view->installEventFilter(m_bannerPlacer.get());
    return m_errorView.data();
}

void MainSubController::placeBanner()
{
    if (!m_errorView || !m_view)
        return;
    const int width = std::max(200, m_view->width() - 2 * kBannerMargin);
    // Width first: the height follows the description's wrapping at that width.
    m_errorView->resize(width, std::max(m_errorView->height(), MainErrorView::kChromeHeight));
    m_errorViewHeight = m_errorView->requiredHeight();
    m_errorView->setGeometry(kBannerMargin, kBannerMargin, width, m_errorViewHeight);
    m_errorView->layoutContent();
    m_errorView->raise();
}

void MainSubController::showBanner(const NotificationPopupType &type, const std::optional<QString> &title,
                                   const QString &description, const std::optional<QString> &buttonTitle)
{
    m_bannerState = BannerState{type, title, description, buttonTitle};
    applyBannerState();
}

void MainSubController::applyBannerState()
{
    if (!m_bannerState) {
        if (m_errorView)
            m_errorView->hide();
        return;
    }
    MainErrorView *banner = bannerView();
    if (!banner)
        return;
    banner->configure(m_bannerState->type, m_bannerState->title, m_bannerState->description,
                      m_bannerState->buttonTitle);
    placeBanner();
    banner->raise();
    banner->show();
}

void MainSubController::sizeChanged(QWidget *view, int newHeight)
{
    if (!m_errorView || view != m_errorView.data())
        return;
    m_errorViewHeight = newHeight;
    if (m_view)
        m_errorView->setGeometry(kBannerMargin, kBannerMargin, m_errorView->width(), newHeight);
    m_errorView->layoutContent();
}

// --- show and hide ---------------------------------------------------------------------------

void MainSubController::showErrorView(const QString &errorTitle, const QString &errorDescription)
{
    m_notificationData.reset();
    const std::optional<QString> title =
        errorTitle.isEmpty() ? std::nullopt : std::optional<QString>(errorTitle);
    log().info(QStringLiteral("MainSubController: showErrorView called with title: ") +
               (title ? QStringLiteral("Optional(\"%1\")").arg(*title) : QStringLiteral("nil")) +
               QStringLiteral(", description: ") + errorDescription);
    showBanner(NotificationPopupType::error(), title, errorDescription);
    log().info(QStringLiteral("Error view is now visible"));
    if (!call(m_bannerEnvironment.isFullUIWindowShown) && !call(m_bannerEnvironment.isLoggedIn)) {
        log().info(
            QStringLiteral("FullUI is hidden and user is not logged in — showing system error notification"));
        if (m_bannerEnvironment.showUserNotification)
            m_bannerEnvironment.showUserNotification(title.value_or(GlobalConstants::appProductName()),
                                                     errorDescription, QAUINotificationCategory::error);
    }
}

void MainSubController::hideErrorView()
{
    m_notificationData.reset();
    log().info(QStringLiteral("MainSubController: hideErrorView called — hiding error view"));
    m_bannerState.reset();
    applyBannerState();
}

void MainSubController::showStandaloneTrustedNetworkBanner()
{
    log().info(QStringLiteral("MainSubController: showing standalone Trusted Network banner"));
    m_notificationData.reset();
    showBanner(NotificationPopupType::trustedNetwork(),
               m_localizer.text(LocalizationKey::trustedNetworkOnTitle),
               m_localizer.text(LocalizationKey::trustedNetworkIaDisabledMsg));
}

void MainSubController::hideStandaloneTrustedNetworkBannerIfNeeded()
{
    if (!m_bannerState || !(m_bannerState->type == NotificationPopupType::trustedNetwork()))
        return;
    log().info(QStringLiteral("MainSubController: hiding standalone Trusted Network banner"));
    hideErrorView();
}

void MainSubController::showUpdateAvailableNotification()
{
    log().info(QStringLiteral("MainSubController: showUpdateAvailableNotification called"));
    m_notificationData.reset();
    if (!call(m_bannerEnvironment.isUpdateAvailable) || call(m_bannerEnvironment.isSilentUpdateAvailable))
        return;
    QString version = call(m_bannerEnvironment.latestAppVersion).simplified();
    if (version.isEmpty()) {
        log().warning(QStringLiteral("MainSubController: the update offer names no version — no banner"));
        return;
    }
    if (version.size() > kMaxVersionLength)
        version = version.left(kMaxVersionLength) + QStringLiteral("…");
    const QString message =
        m_localizer.text(LocalizationKey::updateAvailableMessage, {GlobalConstants::appProductName()})
            .replace(QStringLiteral("|version|"), version);
    log().info(QStringLiteral("Regular update available, version: ") + version);
    const BannerState update{NotificationPopupType::update(),
                             m_localizer.text(LocalizationKey::updateAvailableTitle), message, std::nullopt};
    log().info(QStringLiteral("Configured errorView with regular update"));
    if (!call(m_bannerEnvironment.isFullUIWindowShown)) {
        log().info(QStringLiteral("Showing regular update notification"));
        if (m_bannerEnvironment.showUserNotification)
            m_bannerEnvironment.showUserNotification(
                m_localizer.text(LocalizationKey::silentUpdateAvailableTitle), message,
                QAUINotificationCategory::doUpdate);
    }
    log().info(QStringLiteral("Error view is now visible"));
    m_bannerState = update;
    applyBannerState();
}

void MainSubController::showSilentUpdateSuccessMessage()
{
    log().info(QStringLiteral("MainSubController: showSilentUpdateSuccessMessage called"));
    if (!call(m_bannerEnvironment.showSilentSuccessMessage))
        return;
    const QString version = call(m_bannerEnvironment.appVersion);
    const QString build = call(m_bannerEnvironment.appBuildNumber);
    log().info(QStringLiteral("Silent update success flag is set — showing success message for version ") +
               version + QLatin1Char('.') + build);
    m_notificationData.reset();
    hideErrorView();
    showBanner(
        NotificationPopupType::silentUpdateSucccess(),
        m_localizer.text(LocalizationKey::silentUpdateSuccessTitle, {GlobalConstants::appProductName()}),
        m_localizer.text(LocalizationKey::silentUpdateSuccessSubtitle, {version, build}));
    log().info(QStringLiteral("Resetting showSilentSuccessMessage flag in UserDefaults"));
    call(m_bannerEnvironment.clearSilentSuccessMessage);
}

void MainSubController::showDaemonConnectingMessage()
{
    log().info(QStringLiteral("MainSubController: showDaemonConnectingMessage called"));
    hideErrorView();
    showBanner(NotificationPopupType::daemonConnecting(),
               m_localizer.text(LocalizationKey::daemonConnectionRetryingTitle),
               m_localizer.text(LocalizationKey::daemonConnectionRetryingSubtitle));
}

void MainSubController::showDaemonConnectionFailedMessage()
{
    log().info(QStringLiteral("MainSubController: showDaemonConnectionFailedMessage called"));
    hideErrorView();
    showBanner(NotificationPopupType::daemonConnectionFailed(),
               m_localizer.text(LocalizationKey::daemonConnectionFailedTitle),
               m_localizer.text(LocalizationKey::daemonConnectionFailedSubtitle));
}

void MainSubController::showAppearanceBanners()
{
    showSilentUpdateSuccessMessage();
    if (m_bannerState && m_bannerState->type == NotificationPopupType::silentUpdateSucccess())
        return;
    if (call(m_bannerEnvironment.isStandaloneTrustedNetworkPauseAnnounced))
        showStandaloneTrustedNetworkBanner();
}

void MainSubController::refreshBannerTexts()
{
    log().info(QStringLiteral("UILocalizableObserver: connection state: ") +
               ConnectTapDecision::stateWord(m_actions.connectionState()) +
               QStringLiteral(", error view visible: ") + flag(m_bannerState.has_value()) +
               QStringLiteral(", notification type: ") +
               (m_bannerState ? m_bannerState->type : NotificationPopupType::error()).name());
    if (!m_bannerState)
        return;
    using Kind = NotificationPopupType::Kind;
    switch (m_bannerState->type.kind) {
    case Kind::update:
        showUpdateAvailableNotification();
        return;
    case Kind::silentUpdateSucccess:
        showSilentUpdateSuccessMessage();
        return;
    case Kind::daemonConnecting:
        showDaemonConnectingMessage();
        return;
    case Kind::daemonConnectionFailed:
        showDaemonConnectionFailedMessage();
        return;
    case Kind::trustedNetwork:
        showStandaloneTrustedNetworkBanner();
        return;
    case Kind::error:
    case Kind::appManagementBlocked:
    case Kind::silentUpdate:
        return;
    }
}

// --- the banner's buttons ----------------------------------------------------------------------

void MainSubController::cancelTap()
{
    hideErrorView();
    log().info(QStringLiteral("MainErrorViewDelegate: cancelTap triggered — error view hidden"));
}

void MainSubController::tryAgainTap()
{
    if (!m_notificationData) {
        connectTap(QVariant::fromValue<QObject *>(this));
        log().info(
            QStringLiteral("MainErrorViewDelegate: tryAgainTap triggered — attempting to connect again"));
        return;
    }
    if (!m_notificationData->action) {
        log().info(QStringLiteral("No action specified for the notification TelsryAgain button"));
        return;
    }
    log().info(QStringLiteral("Executing notification action for id: ") + m_notificationData->id);
    // A copy: the action may replace or remove the notification.
    const std::function<void()> action = m_notificationData->action;
    action();
}

void MainSubController::updateNowTap()
{
    log().info(QStringLiteral("MainErrorViewDelegate: updateNowTap triggered — launching update manually"));
    log().info(QStringLiteral("UpdateService: Launch update manually via button"));
    hideErrorView();
    routeToUpdate();
    log().info(QStringLiteral("MainErrorViewDelegate: updateNowTap — routeToUpdate called"));
}

void MainSubController::onNotificationTap()
{
    log().info(QStringLiteral("MainErrorViewDelegate: onNotificationTap triggered — routing to update"));
    routeToUpdate();
}

void MainSubController::openSystemSettingsTap()
{
    call(m_bannerEnvironment.openHelpAddress);
}

// --- notifications of other services -----------------------------------------------------------

void MainSubController::presentNotification(const NotificationData &data)
{
    log().info(QStringLiteral("Presenting notification: ") + data.id + QStringLiteral(" ") + data.title);
    showBanner(NotificationPopupType::error(), data.title, data.message, data.buttonTitle);
    m_notificationData = data;
}

void MainSubController::removeNotification(const QString &id)
{
    if (!id.isEmpty() && (!m_notificationData || m_notificationData->id != id))
        return;
    log().info(QStringLiteral("Removing notification with id: ") +
               (id.isEmpty() ? QStringLiteral("nil (all)") : id));
    m_bannerState.reset();
    applyBannerState();
    m_notificationData.reset();
}

// --- forced update -------------------------------------------------------------------------------

void MainSubController::enableForceUpdateUI()
{
    QPointer<MainSubController> weak(this);
    m_scheduler.scheduleAfter(std::chrono::milliseconds(0), [weak] {
        if (!weak || !weak->m_actions.isForcedUpdateAvailable())
            return;
        log().info(QStringLiteral("enableForceUpdateUI triggered — forced update is available"));
        weak->setButtonState(ConnectButtonStates::update);
        call(weak->m_bannerEnvironment.menusShowUpgrade);
        if (weak->m_view) {
            weak->m_view->changeNetworkButton()->setEnabled(false);
            weak->m_view->changeNetworkButton()->setHidden(true);
        }
    });
}

void MainSubController::disableForceUpdateUI()
{
    QPointer<MainSubController> weak(this);
    m_scheduler.scheduleAfter(std::chrono::milliseconds(0), [weak] {
        if (!weak || weak->m_actions.isForcedUpdateAvailable())
            return;
        log().info(QStringLiteral("disableForceUpdateUI triggered — forced update is no longer available"));
        // The button and the menus show the connection as it is, not a fixed disconnected state.
        const XQVPNConnectionState state = weak->m_actions.connectionState();
        ConnectButtonStates button = ConnectButtonStates::connect;
        switch (state) {
        case XQVPNConnectionState::connected:
            button = weak->m_actions.isTrustedWiredNetwork() || !weak->m_actions.enableAlwaysOn()
                         ? ConnectButtonStates::disconnect
                         : ConnectButtonStates::disconnectDisabled;
            break;
        case XQVPNConnectionState::connecting:
        case XQVPNConnectionState::reconnecting:
            button = ConnectButtonStates::connecting;
            break;
        case XQVPNConnectionState::disconnected:
            break;
        }
        weak->setButtonState(button);
        if (weak->m_bannerEnvironment.menusFollowConnectionState)
            weak->m_bannerEnvironment.menusFollowConnectionState(state);
        if (weak->m_view) {
            weak->m_view->changeNetworkButton()->setEnabled(true);
            weak->m_view->changeNetworkButton()->setHidden(weak->m_isInEmptyNetworksChipHostLayout);
        }
    });
}

void MainSubController::routeToUpdate()
{
    log().info(QStringLiteral("MainSubController: routeToUpdate called — presenting update sheet"));
    // Over the home tab's window when it exists; its widgets are not built for this.
    QWidget *over = m_view.data();
    if (!m_bannerEnvironment.presentUpdateWindow || !m_bannerEnvironment.presentUpdateWindow(over))
        log().warning(QStringLiteral("Can't show AutoUpdateViewController"));
}

// --- location choice -----------------------------------------------------------------------------

void MainSubController::networksListUpdated(const ZQNetworksModel &networks)
{
    const QList<ZQNetworkItem> list = networks.allNetworks();
    const bool publicAllowed = call(m_bannerEnvironment.isPublicLocationsAllowed);
    log().info(QStringLiteral("MainSubController: networksListUpdated called"));
    log().info(QStringLiteral("Networks count: %1").arg(list.size()));
    log().info(QStringLiteral("Public locations allowed: ") + flag(publicAllowed));
    LocationChoice::Facts facts;
    facts.publicLocationsAllowed = publicAllowed;
    facts.current = m_actions.currentNetwork();
    facts.list = list;
    facts.rereadCurrent = [this] { return m_actions.currentNetwork(); };
    const LocationChoice::Outcome outcome = LocationChoice::decide(facts);
    for (const QString &line : outcome.logLines)
        log().info(line);
    if (outcome.action == LocationChoice::Action::show)
        updateNetwork(outcome.location);
    // Whatever was chosen, kept or emptied: the chips follow the new list.
    refreshOptionsView();
}

void MainSubController::updateNetwork(const ZQNetworkItem &network)
{
    updateNetwork(std::optional<ZQNetworkItem>(network));
}

void MainSubController::updateNetwork(const std::optional<ZQNetworkItem> &network)
{
    log().info(QStringLiteral("MainSubController: updateNetwork called with network: ") +
               (network ? QStringLiteral("Optional(\"%1\")").arg(network->title()) : QStringLiteral("nil")));
    QWidget *empty = m_view ? m_view->findChild<QWidget *>(QString::fromLatin1(kEmptyViewName)) : nullptr;
    if (!network) {
        log().info(QStringLiteral("Selected network is nil — hiding views and showing EmptyNetworksView"));
        // First: hiding it shows the container, which the empty state may hide again below.
        hideAlwaysOnReconnect();
        if (!m_view)
            return;
        if (call(m_bannerEnvironment.hasStandaloneTrustedNetworkPolicy)) {
            enterEmptyNetworksChipHostLayout();
            refreshOptionsView();
        } else
            m_view->controllerContainerView()->hide();
        m_view->networkView()->hide();
        if (!empty) {
            empty = makeEmptyNetworksView(m_localizer, m_view);
            // In the graphic's place: below the top stretch of the page's column.
            if (auto *column = qobject_cast<QVBoxLayout *>(m_view->layout()))
                column->insertWidget(std::min(1, column->count()), empty);
        }
        empty->show();
        log().info(QStringLiteral("Selected network is empty, clear Views"));
        return;
    }
    exitEmptyNetworksChipHostLayout();
    const QString title = network->title();
    log().info(QStringLiteral("Using selected location title: ") + title);
    if (m_view) {
        m_view->setNetworkTitle(title);
        log().info(QStringLiteral("Updated networkTitleField with value: ") + title +
                   QStringLiteral(", font size: ") +
                   QString::number(m_view->networkTitleField()->font().pointSizeF()));
        log().info(QStringLiteral("Configuring networkView with location: ") + title);
        m_view->networkView()->updateNetworkIcon(*network);
        if (empty)
            empty->hide();
        m_view->networkView()->show();
        m_view->controllerContainerView()->show();
    }
    hideAlwaysOnReconnect();
    const XQVPNConnectionState state = m_actions.connectionState();
    if (state == XQVPNConnectionState::connecting || state == XQVPNConnectionState::reconnecting) {
        log().info(QStringLiteral("Connection state is ") + ConnectTapDecision::stateWord(state) +
                   QStringLiteral(" — changing to auto reconnect state"));
        changeToAutoReconnectState();
    }
    log().info(QStringLiteral("Triggering updateSelectedNetwork on menuService"));
    call(m_bannerEnvironment.menusUpdateSelectedNetwork);
    AnalyticsParameters parameters;
    parameters.insert(AnalyticsParameter::networkId, network->id);
    parameters.insert(AnalyticsParameter::networkName, title);
    const std::optional<QString> trigger =
        m_view ? std::optional<QString>(m_view->networkTitleField()->text()) : std::optional<QString>(title);
    const AnalyticsEvent event(AnalyticsCategory::userInteraction, AnalyticsEventType::locationShown,
                               std::nullopt, AnalyticsTrigger::button(trigger), parameters);
    log().info(QStringLiteral("Sending analytics event: ") + event.description());
    m_actions.sendAnalytics(event);
    refreshOptionsView();
}

void MainSubController::enterEmptyNetworksChipHostLayout()
{
    log().info(QStringLiteral("MainSubController: entering empty-networks chip host layout"));
    m_isInEmptyNetworksChipHostLayout = true;
    if (!m_view)
        return;
    m_view->controllerContainerView()->show();
    m_view->networkTitleField()->hide();
    m_view->connectionStateField()->hide();
    if (!m_actions.isForcedUpdateAvailable()) {
        m_view->connectButton()->hide();
        m_view->changeNetworkButton()->hide();
    }
    m_view->connectionInfoView()->hide();
}

void MainSubController::exitEmptyNetworksChipHostLayout()
{
    if (!m_isInEmptyNetworksChipHostLayout || !m_view)
        return;
    m_isInEmptyNetworksChipHostLayout = false;
    m_view->networkTitleField()->show();
    m_view->connectionStateField()->show();
    if (!m_actions.isForcedUpdateAvailable()) {
        m_view->connectButton()->show();
        m_view->changeNetworkButton()->show();
    }
    m_view->connectionInfoView()->setVisible(m_actions.connectionState() == XQVPNConnectionState::connected);
}
