/*
 * Shows the sign-in screen and switches its parts to match the current authentication state. The
 * constructor fills missing environment hooks with real services and builds the widgets;
 * viewDidLoad() later adds texts, colours and animations. A show event calls updateStatedUI(),
 * which reads the state afresh, hides the changing parts and shows those the state needs. Button
 * clicks go through the hooks in m_env, so a caller can replace browser, analytics and settings
 * access. One error panel serves failed states, a browser that could not be opened and the
 * app-management recovery.
 */
#include "controllers/auth/AuthWelcomeController.h"

#include "BuildInfo.h"
#include "controllers/auth/AuthErrorView.h"
#include "models/settings/SettingsUserDefaults.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/daemonlink/delegates/AppManagementRecoveryDelegate.h"
#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "services/callbackurl/PendingBrowserSignIn.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "states/MainThreadQueue.h"
#include "states/interfaces/UserNotificationPosting.h"
#include "view/components/buttons/NSButtonWithHandCursor.h"
#include "view/components/loaders/ZQAnimationView.h"
#include "view/components/style/NSAttributedString.h"
#include "view/components/style/NSColor.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using Case = AuthentificationEntityState::Case;

namespace {

constexpr qreal kSignInButtonCornerRadius = 8.0;

QString text(int key)
{
    return linguaset::Localizer::shared().text(key);
}

} // namespace

AuthWelcomeController::AuthWelcomeController(QWidget *parent) : AuthWelcomeController(Environment(), parent) {}

// Hooks the caller has set are kept and empty ones get a default. state, resetSSOReLogin and
// openExternalLink get none, so the code that uses them tests them first. Others, such as
// reconnectPending and startBrowserSignIn, are called without a test and depend on the defaults
// set here.
AuthWelcomeController::AuthWelcomeController(Environment environment, QWidget *parent)
    : NSViewControllerBase(parent), m_env(std::move(environment))
{
    setObjectName(QStringLiteral("AuthWelcomeController"));
    if (!m_env.reconnectPending) {
        m_env.reconnectPending = [] {
            return SettingsUserDefaults::initialAuthentificationEntityState()
                   == InitialAuthentificationEntityState::reconnectAfterTermination;
        };
    }
    if (!m_env.startBrowserSignIn) {
        m_env.startBrowserSignIn = [] {
            // Comes before login(), so that whatever the login sets off meets a sign-in that has
            // already begun.
            PendingBrowserSignIn::shared().begin();
            KestrovaXPC::login();
        };
    }
    if (!m_env.sendAnalytics)
        m_env.sendAnalytics = [](const AnalyticsEvent &event) { KestrovaXPC::sendAnalytics(event); };
    if (!m_env.signUpAddress)
        m_env.signUpAddress = [] { return KestrovaXPC::appConfig().signUpURL; };
    if (!m_env.openSystemSettings)
        m_env.openSystemSettings = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    if (!m_env.notifier)
        m_env.notifier = UserNotificationPosting::notifier();
    // Version 2.1 with build number 345 becomes 2.1.345.
    if (m_env.versionText.isEmpty())
        m_env.versionText = QString::fromLatin1(BuildInfo::version) + QLatin1Char('.') + QString::fromLatin1(BuildInfo::buildNumber);
    buildViews();
}

AuthWelcomeController::~AuthWelcomeController() = default;

// The widgets have Qt parents, which delete them with the controller. The order of the addWidget()
// calls is the order on screen from top to bottom. The two animation views have stretch 1 and take
// the spare height; while hidden they take no room.
void AuthWelcomeController::buildViews()
{
    m_controllerContentView = new QWidget(this);
    m_controllerContentView->setObjectName(QStringLiteral("controllerContentView"));
    m_titleField = new QLabel(m_controllerContentView);
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_subtitleField = new QLabel(m_controllerContentView);
    m_subtitleField->setObjectName(QStringLiteral("subtitleField"));
    for (QLabel *label : {m_titleField, m_subtitleField}) {
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
    }
    m_signInButton = new NSButtonWithHandCursor(m_controllerContentView);
    m_signInButton->setObjectName(QStringLiteral("signInButton"));
    m_signUpStackView = new QWidget(m_controllerContentView);
    m_signUpStackView->setObjectName(QStringLiteral("signUpStackView"));
    m_dontHaveAccountField = new QLabel(m_signUpStackView);
    m_dontHaveAccountField->setObjectName(QStringLiteral("dontHaveAccountField"));
    m_signUpButton = new NSButtonWithHandCursor(m_signUpStackView);
    m_signUpButton->setObjectName(QStringLiteral("signUpButton"));
    auto *signUpRow = new QHBoxLayout(m_signUpStackView);
    signUpRow->setContentsMargins(0, 0, 0, 0);
    signUpRow->addWidget(m_dontHaveAccountField);
    signUpRow->addWidget(m_signUpButton);
    signUpRow->addStretch();

    auto *content = new QVBoxLayout(m_controllerContentView);
    content->addWidget(m_titleField);
    content->addWidget(m_subtitleField);
    content->addWidget(m_signInButton);
    content->addWidget(m_signUpStackView);

    m_signInAnimationView = new ZQAnimationView(this);
    m_signInAnimationView->setObjectName(QStringLiteral("signInAnimationView"));
    m_loaderAnimationView = new ZQAnimationView(this);
    m_loaderAnimationView->setObjectName(QStringLiteral("loaderAnimationView"));
    m_loaderStatusInfoLabel = new QLabel(this);
    m_loaderStatusInfoLabel->setObjectName(QStringLiteral("loaderStatusInfoLabel"));
    m_errorView = new AuthErrorView(this);
    m_appVersionField = new QLabel(this);
    m_appVersionField->setObjectName(QStringLiteral("appVersionField"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_errorView);
    layout->addWidget(m_signInAnimationView, 1);
    layout->addWidget(m_loaderAnimationView, 1);
    layout->addWidget(m_loaderStatusInfoLabel);
    layout->addWidget(m_controllerContentView);
    layout->addWidget(m_appVersionField);

    // The button is passed as the sender so that its caption ends up in the analytics trigger.
    connect(m_signInButton, &QAbstractButton::clicked, this, [this] { signInButtonTap(m_signInButton); });
    connect(m_signUpButton, &QAbstractButton::clicked, this, [this] { signUpButtonTap(); });
    // Close and try-again both just hide the panel; the authentication state behind it stays as it
    // is.
    connect(m_errorView, &AuthErrorView::cancelTap, m_errorView, &QWidget::hide);
    connect(m_errorView, &AuthErrorView::tryAgainTap, m_errorView, &QWidget::hide);
    connect(m_errorView, &AuthErrorView::openSystemSettingsTap, this,
            [this] { m_env.openSystemSettings(AppManagementRecoveryConstants::settingsDeepLinkURL()); });
    connect(m_errorView, &AuthErrorView::sizeChanged, this, &AuthWelcomeController::sizeChanged);
}

void AuthWelcomeController::viewDidLoad()
{
    NSViewControllerBase::viewDidLoad();
    setupUI();
}

// The state may have changed while the screen was hidden, so it is read again on each show.
void AuthWelcomeController::showEvent(QShowEvent *event)
{
    NSViewControllerBase::showEvent(event);
    updateAppVersionField();
    updateStatedUI(false);
}

// Passing true leaves the changing parts hidden until updateStatedUI(false) runs again.
void AuthWelcomeController::hideEvent(QHideEvent *event)
{
    NSViewControllerBase::hideEvent(event);
    updateStatedUI(true);
}

// Needs the widgets made by buildViews(). The visibility of the two animations set here is a
// starting point that updateStatedUI() replaces.
void AuthWelcomeController::setupUI()
{
    updateTexts();
    m_loaderAnimationView->setAnimation(QStringLiteral("loader"));
    m_loaderAnimationView->setVisible(false);
    m_signInAnimationView->setAnimation(QStringLiteral("signInAnimation"));
    m_signInAnimationView->setVisible(true);
    setupButtons();
    m_signUpButton->applyTitleStyle(NSColor::lightAccentBlue());
    // Works on a copy of the label's palette, so its other colours stay as they were.
    QPalette palette = m_appVersionField->palette();
    palette.setColor(QPalette::WindowText, NSColor::secondaryGray());
    m_appVersionField->setPalette(palette);
    m_signUpStackView->setVisible(true);
}

void AuthWelcomeController::setupButtons()
{
    // The style sheet paints the rounded background; automatic filling would cover the whole
    // rectangle, corners included.
    m_signInButton->setAutoFillBackground(false);
    // The radius of 8.0 is written as 8, so the second part reads border-radius: 8px.
    m_signInButton->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;")
                                      .arg(NSColor::accentBlue().name())
                                      .arg(kSignInButtonCornerRadius));
    m_signInButton->setImageTintColor(Qt::white);
    m_signInButton->applyTitleStyle(Qt::white, Qt::AlignHCenter);
}

// Sets the translated captions and leaves visibility and animations alone, so updateLocale() can
// call it again on a live screen. Title and subtitle are turned into HTML to carry their styling,
// which needs the rich text format set in buildViews().
void AuthWelcomeController::updateTexts()
{
    m_signInButton->setText(linguaset::Localizer::shared().text(LocalizationKey::authSignInButton, {GlobalConstants::appProductName()}));
    m_signUpButton->setText(text(LocalizationKey::authSignUpButton));
    m_loaderStatusInfoLabel->setText(text(LocalizationKey::devicePostureCheckTitleProgress));
    m_titleField->setText(
        NSAttributedString::styled(text(LocalizationKey::authTitle), Qt::AlignLeading, 40, 4.0, m_titleField->font(), QColor(Qt::white))
            .toHtml(m_titleField->font()));
    m_subtitleField->setText(
        NSAttributedString::styled(text(LocalizationKey::authSubtitle), Qt::AlignLeading, 27, 4.0, m_subtitleField->font(), QColor(Qt::white))
            .toHtml(m_subtitleField->font()));
    m_dontHaveAccountField->setText(text(LocalizationKey::authDontHaveAccount));
}

void AuthWelcomeController::updateLocale()
{
    updateTexts();
}

void AuthWelcomeController::updateAppVersionField()
{
    m_appVersionField->setText(m_env.versionText);
}

// Takes the height from the error panel alone; a call for another view changes nothing.
void AuthWelcomeController::sizeChanged(QWidget *view, int newHeight)
{
    if (view != m_errorView)
        return;
    m_errorViewHeight = newHeight;
}

// The reset hook runs before the sign-in starts, so it cannot undo anything the new sign-in sets.
// A sender that is null or not a button still signs in and is reported with an empty caption.
void AuthWelcomeController::signInButtonTap(QObject *sender)
{
    if (m_env.resetSSOReLogin)
        m_env.resetSSOReLogin();
    m_env.startBrowserSignIn();
    const auto *button = qobject_cast<QAbstractButton *>(sender);
    AnalyticsTrigger trigger;
    trigger.kind = AnalyticsTrigger::Kind::button;
    trigger.text = button ? button->text() : QString();
    m_env.sendAnalytics(AnalyticsEvent(0, 0, std::nullopt, trigger));
}

// Does nothing unless there is both a usable address and a hook to open it. StrictMode makes
// malformed addresses invalid. Text without a scheme, such as host/path, is still a valid relative
// URL, so it needs the separate scheme test.
void AuthWelcomeController::signUpButtonTap()
{
    const QString address = m_env.signUpAddress ? m_env.signUpAddress() : QString();
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty() || !m_env.openExternalLink)
        return;
    m_env.openExternalLink(url);
}

// The flag makes updateStatedUI() bring the panel back after hiding it, so a state change does not
// wipe the recovery message. This type without a button title is the combination that shows the
// settings button.
void AuthWelcomeController::showAppManagementRecoveryError()
{
    m_isShowingAppManagementRecovery = true;
    m_errorView->configure(AuthErrorView::Type::appManagementBlocked, appManagementTitle, appManagementDescription);
    m_errorView->setVisible(true);
}

// Sets no flag, so the next updateStatedUI() replaces or hides this message. FullyEncoded gives a
// form that can be pasted as it stands, for example with a space as %20.
void AuthWelcomeController::showBrowserOpenFailed(const QUrl &address)
{
    m_errorView->configure(AuthErrorView::Type::error, QStringLiteral("The browser could not be opened"),
                           QStringLiteral("Open this address in a browser to sign in:\n")
                               + address.toString(QUrl::FullyEncoded));
    m_errorView->setVisible(true);
}

// Can be called from another thread: the work is then posted to the main thread, and the state is
// read there, not at the time of the call. The QPointer turns the posted call into nothing if the
// controller has been destroyed by then.
void AuthWelcomeController::updateStatedUI(bool stopAnimation)
{
    if (!isOnMainThread()) {
        QPointer<AuthWelcomeController> self(this);
        postToMainThread([self, stopAnimation] {
            if (self)
                self->updateStatedUI(stopAnimation);
        });
        return;
    }
    // A missing state hook, or one that returns no state, counts as unauthorised.
    const AuthentificationEntityState state =
        (m_env.state ? m_env.state() : std::nullopt).value_or(AuthentificationEntityState::unauthorised());
    logweave::uiLogger().debug(QStringLiteral("State to update:") + state.description() + QStringLiteral(" stopAnimation:")
                               + (stopAnimation ? QStringLiteral("YES") : QStringLiteral("NO")));
    // Hiding these parts first lets each case below name just what it shows, with nothing left
    // over from the previous state. The version label is not in the list and stays visible.
    for (QWidget *view : {static_cast<QWidget *>(m_loaderAnimationView), static_cast<QWidget *>(m_signInAnimationView),
                          static_cast<QWidget *>(m_loaderStatusInfoLabel), m_controllerContentView,
                          static_cast<QWidget *>(m_errorView)})
        view->setVisible(false);
    if (stopAnimation)
        return;

    switch (state.kind()) {
    case Case::unauthorised:
        m_controllerContentView->setVisible(true);
        m_signInAnimationView->setVisible(true);
        break;
    // The status label holds the posture-check text, so these states show the loader alone.
    case Case::webAuthPassed:
    case Case::reconnectAfterTermination:
        m_loaderAnimationView->setVisible(true);
        break;
    case Case::sdpAuthDone:
        m_controllerContentView->setVisible(true);
        break;
    case Case::dpcCheckStart:
        m_loaderAnimationView->setVisible(true);
        m_loaderStatusInfoLabel->setVisible(true);
        break;
    case Case::dpcCheckPassed:
        // Without a pending reconnect this state shows none of the changing parts.
        if (m_env.reconnectPending()) {
            m_loaderAnimationView->setVisible(true);
            m_loaderStatusInfoLabel->setVisible(true);
        }
        break;
    // The sign-in button stays available next to the error, so the user can start again at once.
    // The same title and message go to the panel and, if there is a notifier, to a notification.
    case Case::dpcCheckFailed:
    case Case::idleSignOut:
    case Case::swgCheckFailed:
        m_controllerContentView->setVisible(true);
        m_signInAnimationView->setVisible(true);
        m_errorView->configure(AuthErrorView::Type::error, state.title(), state.message());
        if (m_env.notifier)
            m_env.notifier->showNotification(state.title(), state.message(), QAUINotificationCategory::error);
        m_errorView->setVisible(true);
        break;
    }

    // Comes last to override the case above: in dpcCheckFailed the panel first gets the state's
    // text and then the recovery text. The sign-in parts are hidden again, while a loader shown by
    // the case stays.
    if (m_isShowingAppManagementRecovery) {
        showAppManagementRecoveryError();
        m_controllerContentView->setVisible(false);
        m_signInAnimationView->setVisible(false);
    }
}
