/*
 * Keeps the home tab's single banner and settles which message holds it. Requests from connection
 * events, the tab and other services end up as a BannerState, which applyBannerState puts on the
 * widget or, with no view attached, leaves for attach to show. There is no queue: a new banner
 * replaces the one before. Two values travel beside the state: m_notificationData points the
 * try-again button at another service's action, and m_endsWithConnection lets a successful
 * connection take the banner down. Facts about the app and effects outside the tab go through
 * m_environment and m_actions.
 */
#include "ui/mainwindow/home/HomeBanners.h"

#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "shared/OptionalCall.h"
#include "shared/StringExtensions.h"
#include "states/ConnectionEvents.h"
#include "ui/mainwindow/home/banners/BannerPlacer.h"
#include "ui/mainwindow/home/MainHomeView.h"

namespace {

// Used at the left, right and top of the banner and again below it, before the page starts.
constexpr int kBannerMargin = 16;
// A version longer than this is cut for display.
constexpr int kMaxVersionLength = 32;

} // namespace

HomeBanners::HomeBanners(ConnectionEvents &events, linguaset::Localizer &localizer, QObject *parent)
    : QObject(parent), m_localizer(localizer)
{
    connect(&events, &ConnectionEvents::connectionUnreachable, this, &HomeBanners::onConnectionUnreachable);
    connect(&events, &ConnectionEvents::connectionReachable, this, &HomeBanners::onConnectionReachable);
    connect(&events, &ConnectionEvents::errorConnectingToVPN, this,
            [this](const XQVPNConnectionError &error) {
                logweave::uiLogger().info(
                    QStringLiteral("MainSubController: onErrorConnectingToVPN_handler called with error: ") +
                    error.message);
                showErrorView(QString(), error.message);
                // Must come after showErrorView, because showBanner clears the flag for every
                // banner it puts up.
                m_endsWithConnection = true;
                logweave::uiLogger().info(QStringLiteral("Error view is now visible with connection error"));
            });
    // A failure to connect, or to reach the service, is over once a tunnel is up.
    connect(&events, &ConnectionEvents::connectedToVPN, this, [this] {
        // A banner without the flag, such as the trusted-network pause, stays up when the tunnel
        // connects.
        if (!m_bannerState || !m_endsWithConnection)
            return;
        logweave::uiLogger().info(QStringLiteral("MainSubController: connected — the failure's banner goes"));
        hideErrorView();
    });
}

void HomeBanners::attach(MainHomeView *view)
{
    m_view = view;
    // A banner asked for before the widgets existed.
    applyBannerState();
}

void HomeBanners::onConnectionUnreachable()
{
    logweave::uiLogger().info(QStringLiteral("onConnectionUnReachable.."));
    QString first = m_localizer.text(LocalizationKey::internetConnectionUnavailableErrorPart1);
    // Not every translation need carry the placeholder, and arg() on a string without one makes Qt
    // print a warning.
    if (first.contains(QLatin1String("%1")))
        first = first.arg(GlobalConstants::appProductName());
    showErrorView(QString(),
                  first + u'\n' + m_localizer.text(LocalizationKey::internetConnectionUnavailableErrorPart2));
    // Remembers the outage for onConnectionReachable, which hides nothing unless this was set
    // first.
    m_isConnectionReachable = false;
}

void HomeBanners::onConnectionReachable()
{
    logweave::uiLogger().info(QStringLiteral("onConnectionReachable.."));
    // Without this check each repeated reachable report would clear whatever banner is up, for
    // example the trusted-network pause.
    if (!m_isConnectionReachable)
        hideErrorView();
    m_isConnectionReachable = true;
}

// Makes the widget on first use and returns the same one afterwards; null while no home view is
// attached. The widget is a child of the home view and dies with it, which empties the QPointer,
// so a view attached later gets a new banner.
MainErrorView *HomeBanners::bannerView()
{
    if (m_errorView || !m_view)
        return m_errorView.data();
    m_errorView = new MainErrorView(m_localizer, m_view);
    m_errorView->setDelegate(this);
    m_errorView->hide();
    // The placer filters the events of both the home view and the banner, and gets one callback to
    // lay the banner out and one to make room for it on the page.
    m_placer = std::make_unique<BannerPlacer>(
        m_view, [this] { placeBanner(); }, [this] { reserveBannerRoom(); });
    m_view->installEventFilter(m_placer.get());
    m_errorView->installEventFilter(m_placer.get());
    return m_errorView.data();
}

void HomeBanners::placeBanner()
{
    if (!m_errorView || !m_view)
        return;
    // A view 400 wide gives 400 - 32 = 368. At 220 the result would be 188, so the minimum of 200
    // applies.
    const int width = std::max(200, m_view->width() - 2 * kBannerMargin);
    // Width first: the height follows the description's wrapping at that width.
    m_errorView->resize(width, std::max(m_errorView->height(), MainErrorView::kChromeHeight));
    // Asked for only after the resize above, so that it is measured at the final width.
    m_errorViewHeight = m_errorView->requiredHeight();
    m_errorView->setGeometry(kBannerMargin, kBannerMargin, width, m_errorViewHeight);
    m_errorView->layoutContent();
    m_errorView->raise();
}

void HomeBanners::reserveBannerRoom()
{
    if (!m_view)
        return;
    // The banner never covers the graphic: the page starts under it.
    const bool shown = m_errorView && !m_errorView->isHidden();
    // A banner 60 high gives 16 + 60 + 16 = 92; without one the page goes back to the top.
    // isHidden is true only for a banner hidden itself, so one shown inside a window that is not
    // on screen yet still gets its room.
    m_view->setTopInset(shown ? kBannerMargin + m_errorView->height() + kBannerMargin : 0);
}

void HomeBanners::showBanner(const NotificationPopupType &type, const std::optional<QString> &title,
                             const QString &description, const std::optional<QString> &buttonTitle)
{
    m_bannerState = BannerState{type, title, description, buttonTitle};
    // Each new banner starts as one that a connection does not end. Callers whose message is a
    // connection failure set the flag after this call, and setting it before would be lost here.
    // m_notificationData is not touched here, so dropping an older notification is left to the
    // callers.
    m_endsWithConnection = false;
    applyBannerState();
}

// Brings the widget in line with m_bannerState and can be called at any time: no state hides the
// banner, and a state without a view stays stored until attach calls this again.
void HomeBanners::applyBannerState()
{
    if (!m_bannerState) {
        // Hiding does not create a widget: bannerView is called only when there is something to
        // show.
        if (m_errorView)
            m_errorView->hide();
        return;
    }
    MainErrorView *banner = bannerView();
    if (!banner)
        return;
    // Filled before it is placed, since the height placeBanner asks for depends on the text.
    banner->configure(m_bannerState->type, m_bannerState->title, m_bannerState->description,
                      m_bannerState->buttonTitle);
    placeBanner();
    banner->raise();
    banner->show();
}

void HomeBanners::sizeChanged(QWidget *view, int newHeight)
{
    // Reports from any view other than the current banner are ignored, as is one arriving after
    // the banner is gone.
    if (!m_errorView || view != m_errorView.data())
        return;
    m_errorViewHeight = newHeight;
    // Only the height changes; the width stays as placeBanner set it.
    if (m_view)
        m_errorView->setGeometry(kBannerMargin, kBannerMargin, m_errorView->width(), newHeight);
    m_errorView->layoutContent();
}

// --- show and hide ---------------------------------------------------------------------------

void HomeBanners::showErrorView(const QString &errorTitle, const QString &errorDescription)
{
    // Forgets another service's notification, so that try again on this error means connecting
    // again and not that service's action.
    m_notificationData.reset();
    const std::optional<QString> title =
        errorTitle.isEmpty() ? std::nullopt : std::optional<QString>(errorTitle);
    logweave::uiLogger().info(
        QStringLiteral("MainSubController: showErrorView called with title: ") +
        (title ? QStringLiteral("Optional(\"%1\")").arg(*title) : QStringLiteral("nil")) +
        QStringLiteral(", description: ") + errorDescription);
    showBanner(NotificationPopupType::error(), title, errorDescription);
    logweave::uiLogger().info(QStringLiteral("Error view is now visible"));
    // The banner is set in either case. The system notification is added only when the window is
    // hidden and the user is logged out, with the product name standing in for a missing title.
    if (!callIfSet(m_environment.isFullUIWindowShown) && !callIfSet(m_environment.isLoggedIn)) {
        logweave::uiLogger().info(
            QStringLiteral("FullUI is hidden and user is not logged in — showing system error notification"));
        if (m_environment.showUserNotification)
            m_environment.showUserNotification(title.value_or(GlobalConstants::appProductName()),
                                               errorDescription, QAUINotificationCategory::error);
    }
}

void HomeBanners::hideErrorView()
{
    m_notificationData.reset();
    logweave::uiLogger().info(QStringLiteral("MainSubController: hideErrorView called — hiding error view"));
    // Emptied before applyBannerState, which hides the widget because of it. With no view yet,
    // this also keeps attach from showing the old banner.
    m_bannerState.reset();
    applyBannerState();
}

void HomeBanners::showStandaloneTrustedNetworkBanner()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: showing standalone Trusted Network banner"));
    m_notificationData.reset();
    showBanner(NotificationPopupType::trustedNetwork(),
               m_localizer.text(LocalizationKey::trustedNetworkOnTitle),
               m_localizer.text(LocalizationKey::trustedNetworkIaDisabledMsg));
}

void HomeBanners::hideStandaloneTrustedNetworkBannerIfNeeded()
{
    // Takes down only its own kind: an error or update offer that has replaced the pause banner
    // stays.
    if (!m_bannerState || !(m_bannerState->type == NotificationPopupType::trustedNetwork()))
        return;
    logweave::uiLogger().info(QStringLiteral("MainSubController: hiding standalone Trusted Network banner"));
    hideErrorView();
}

void HomeBanners::showUpdateAvailableNotification()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: showUpdateAvailableNotification called"));
    m_notificationData.reset();
    // With a silent update available the user is not asked, and whatever banner is up stays.
    if (!callIfSet(m_environment.isUpdateAvailable) || callIfSet(m_environment.isSilentUpdateAvailable))
        return;
    // simplified() trims the ends and folds inner whitespace, line breaks included, into single
    // spaces, so a version of blanks only counts as empty below.
    QString version = callIfSet(m_environment.latestAppVersion).simplified();
    if (version.isEmpty()) {
        logweave::uiLogger().warning(
            QStringLiteral("MainSubController: the update offer names no version — no banner"));
        return;
    }
    // A version of 40 characters becomes its first 32 plus the ellipsis, 33 in all.
    if (version.size() > kMaxVersionLength)
        version = version.left(kMaxVersionLength) + QStringLiteral("…");
    // The text has two kinds of placeholder: text() fills in the product name, and the literal
    // |version| is replaced afterwards.
    const QString message =
        m_localizer.text(LocalizationKey::updateAvailableMessage, {GlobalConstants::appProductName()})
            .replace(QStringLiteral("|version|"), version);
    logweave::uiLogger().info(QStringLiteral("Regular update available, version: ") + version);
    const BannerState update{NotificationPopupType::update(),
                             m_localizer.text(LocalizationKey::updateAvailableTitle), message, std::nullopt};
    logweave::uiLogger().info(QStringLiteral("Configured errorView with regular update"));
    // With the window hidden the offer also goes out as a system notification, with the same
    // message under a title of its own. The banner is set in any case and is there when the window
    // opens.
    if (!callIfSet(m_environment.isFullUIWindowShown)) {
        logweave::uiLogger().info(QStringLiteral("Showing regular update notification"));
        if (m_environment.showUserNotification)
            m_environment.showUserNotification(m_localizer.text(LocalizationKey::silentUpdateAvailableTitle),
                                               message, QAUINotificationCategory::doUpdate);
    }
    logweave::uiLogger().info(QStringLiteral("Error view is now visible"));
    m_bannerState = update;
    applyBannerState();
}

void HomeBanners::showSilentUpdateSuccessMessage()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: showSilentUpdateSuccessMessage called"));
    // Without the pending flag nothing happens, and a banner already up is left alone.
    if (!callIfSet(m_environment.showSilentSuccessMessage))
        return;
    const QString version = callIfSet(m_environment.appVersion);
    const QString build = callIfSet(m_environment.appBuildNumber);
    logweave::uiLogger().info(
        QStringLiteral("Silent update success flag is set — showing success message for version ") + version +
        QLatin1Char('.') + build);
    m_notificationData.reset();
    hideErrorView();
    showBanner(
        NotificationPopupType::silentUpdateSucccess(),
        m_localizer.text(LocalizationKey::silentUpdateSuccessTitle, {GlobalConstants::appProductName()}),
        m_localizer.text(LocalizationKey::silentUpdateSuccessSubtitle, {version, build}));
    logweave::uiLogger().info(QStringLiteral("Resetting showSilentSuccessMessage flag in UserDefaults"));
    // Uses up the flag once the banner is set, so that later appearances of the tab do not
    // announce the same update again.
    callIfSet(m_environment.clearSilentSuccessMessage);
}

void HomeBanners::showDaemonConnectingMessage()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: showDaemonConnectingMessage called"));
    // Needed although showBanner replaces the state: this also drops m_notificationData, which
    // would otherwise catch the try-again button.
    hideErrorView();
    showBanner(NotificationPopupType::daemonConnecting(),
               m_localizer.text(LocalizationKey::daemonConnectionRetryingTitle),
               m_localizer.text(LocalizationKey::daemonConnectionRetryingSubtitle));
    // A tunnel coming up shows that the service answers again, so connectedToVPN may take this
    // banner down.
    m_endsWithConnection = true;
}

void HomeBanners::showDaemonConnectionFailedMessage()
{
    logweave::uiLogger().info(QStringLiteral("MainSubController: showDaemonConnectionFailedMessage called"));
    // Clears a stored notification as well, so that try again on this banner asks the home tab to
    // connect.
    hideErrorView();
    showBanner(NotificationPopupType::daemonConnectionFailed(),
               m_localizer.text(LocalizationKey::daemonConnectionFailedTitle),
               m_localizer.text(LocalizationKey::daemonConnectionFailedSubtitle));
    // Set last for the same reason as above: showBanner has just cleared it.
    m_endsWithConnection = true;
}

void HomeBanners::showAppearanceBanners()
{
    showSilentUpdateSuccessMessage();
    // Also true when the success banner is still up from an earlier appearance, so the pause
    // banner does not push it aside.
    if (m_bannerState && m_bannerState->type == NotificationPopupType::silentUpdateSucccess())
        return;
    if (callIfSet(m_environment.isStandaloneTrustedNetworkPauseAnnounced))
        showStandaloneTrustedNetworkBanner();
}

// Renews the banner's texts by running the matching show method again, which looks them up in the
// localizer afresh. The banner's kind is the only clue to which method that is.
void HomeBanners::refreshTexts()
{
    logweave::uiLogger().info(QStringLiteral("UILocalizableObserver: error view visible: ") +
                              boolText(m_bannerState.has_value()) + QStringLiteral(", notification type: ") +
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
    // An error banner stores finished strings and not the keys behind them, so there is nothing to
    // look up again and it keeps its wording.
    case Kind::error:
    case Kind::appManagementBlocked:
    case Kind::silentUpdate:
        return;
    }
}

// --- the banner's buttons ----------------------------------------------------------------------

void HomeBanners::cancelTap()
{
    hideErrorView();
    logweave::uiLogger().info(
        QStringLiteral("MainErrorViewDelegate: cancelTap triggered — error view hidden"));
}

void HomeBanners::tryAgainTap()
{
    // With no notification stored, the button belongs to one of this class's own banners and means
    // connecting again.
    if (!m_notificationData) {
        callIfSet(m_actions.tryAgain);
        logweave::uiLogger().info(
            QStringLiteral("MainErrorViewDelegate: tryAgainTap triggered — attempting to connect again"));
        return;
    }
    // A notification may come without an action; the tap is then only logged and the banner stays.
    if (!m_notificationData->action) {
        logweave::uiLogger().info(
            QStringLiteral("No action specified for the notification TelsryAgain button"));
        return;
    }
    logweave::uiLogger().info(QStringLiteral("Executing notification action for id: ") +
                              m_notificationData->id);
    // A copy: the action may replace or remove the notification.
    const std::function<void()> action = m_notificationData->action;
    // The banner is not hidden here: it stays until the action or its service removes it.
    action();
}

void HomeBanners::updateNowTap()
{
    logweave::uiLogger().info(
        QStringLiteral("MainErrorViewDelegate: updateNowTap triggered — launching update manually"));
    logweave::uiLogger().info(QStringLiteral("UpdateService: Launch update manually via button"));
    // Hidden before routing, so the offer does not linger behind the update window.
    // onNotificationTap routes the same way but leaves the banner up.
    hideErrorView();
    callIfSet(m_actions.routeToUpdate);
    logweave::uiLogger().info(QStringLiteral("MainErrorViewDelegate: updateNowTap — routeToUpdate called"));
}

void HomeBanners::onNotificationTap()
{
    logweave::uiLogger().info(
        QStringLiteral("MainErrorViewDelegate: onNotificationTap triggered — routing to update"));
    callIfSet(m_actions.routeToUpdate);
}

// This button leads to the environment's openHelpAddress and leaves the banner as it is.
void HomeBanners::openSystemSettingsTap()
{
    callIfSet(m_environment.openHelpAddress);
}

// --- notifications of other services -----------------------------------------------------------

void HomeBanners::presentNotification(const NotificationData &data)
{
    logweave::uiLogger().info(QStringLiteral("Presenting notification: ") + data.id + QStringLiteral(" ") +
                              data.title);
    showBanner(NotificationPopupType::error(), data.title, data.message, data.buttonTitle);
    // Kept as a copy, because tryAgainTap needs the action and removeNotification the id long
    // after this call.
    m_notificationData = data;
}

void HomeBanners::removeNotification(const QString &id)
{
    // With "a" stored, a request to remove "b" is ignored, so a late removal cannot take down a
    // newer notification. A named id also does nothing when no notification is stored. An empty id
    // passes and clears any banner, this class's own errors included.
    if (!id.isEmpty() && (!m_notificationData || m_notificationData->id != id))
        return;
    logweave::uiLogger().info(QStringLiteral("Removing notification with id: ") +
                              (id.isEmpty() ? QStringLiteral("nil (all)") : id));
    m_bannerState.reset();
    applyBannerState();
    m_notificationData.reset();
}

// The banner's buttons do not call this directly: they go through m_actions.routeToUpdate, so the
// home tab decides what happens.
void HomeBanners::routeToUpdate()
{
    logweave::uiLogger().info(
        QStringLiteral("MainSubController: routeToUpdate called — presenting update sheet"));
    // Over the home tab's window when it exists; its widgets are not built for this.
    QWidget *over = m_view.data();
    // An unset callback and one that returns false end the same way, with a warning and no window.
    if (!m_environment.presentUpdateWindow || !m_environment.presentUpdateWindow(over))
        logweave::uiLogger().warning(QStringLiteral("Can't show AutoUpdateViewController"));
}
