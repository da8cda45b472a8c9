/*
 * Runs the sign-in screen, which shows a welcome page, a loader page or neither, with an error
 * banner over them when needed. The constructor builds the widgets, viewDidLoad() fills and styles
 * them, and each showing of the window reads the sign-in state again. updateStatedUI() is the
 * centre: it hides the parts that depend on the state, then shows those the current one needs.
 * Clicks leave through the callbacks in m_env, while the show methods for single problems put
 * their message straight into the banner.
 */
#include "ui/signin/AuthWelcomeController.h"

#include "BuildInfo.h"
#include "platform/daemonlink/types/AppManagementRecovery.h"
#include "platform/localization/Localizer.h"
#include "platform/logging/Logger.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "states/interfaces/UserNotificationPosting.h"
#include "states/MainThreadQueue.h"
#include "ui/kit/assets/ApplicationIcon.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/controls/WrappedTextLabel.h"
#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSAttributedString.h"
#include "ui/kit/style/NSColor.h"
#include "ui/signin/AuthErrorView.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using Case = AuthentificationEntityState::Case;

namespace {

constexpr qreal kSignInButtonCornerRadius = 8.0;
constexpr int kSignInButtonHeight = 44;
constexpr int kContentWidth = 340;
constexpr int kErrorViewWidth = 560;
constexpr int kLoaderSide = 96;

// The margins, the room between the parts and the animation's side, in each layout.
struct WelcomeMetrics
{
    int sideMargin;
    int animationMargin;
    int topMargin;
    int bottomMargin;
    int subtitleToButton;
    int buttonToSignUp;
    int animationSide;
};
// Side by side, the regular page needs 56 + 340 + 320 + 40 = 756 pixels in width and the compact
// one 24 + 340 + 200 + 16 = 580, which still leaves room for the 560 of the banner.
constexpr WelcomeMetrics kRegularWelcome{56, 40, 20, 20, 36, 18, 320};
constexpr WelcomeMetrics kCompactWelcome{24, 16, 12, 12, 20, 12, 200};

} // namespace

AuthWelcomeController::AuthWelcomeController(Environment environment, const ViewContext &context,
                                             QWidget *parent)
    : NSViewControllerBase(context, parent), m_env(std::move(environment)), m_localizer(context.localizer)
{
    setObjectName(QStringLiteral("AuthWelcomeController"));
    // The banner's link calls this without a check, so it must be set before the views are built.
    if (!m_env.openSystemSettings)
        m_env.openSystemSettings = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    // A version of 1.2 with build number 34 gives 1.2.34; a text passed in by the creator is kept.
    if (m_env.versionText.isEmpty())
        m_env.versionText = QString::fromLatin1(BuildInfo::version) + QLatin1Char('.') +
                            QString::fromLatin1(BuildInfo::buildNumber);
    buildViews();
}

AuthWelcomeController::~AuthWelcomeController() = default;

// Creates the widgets and both pages with the regular metrics; texts, animations and button styles
// follow in setupUI(). The two spacers and the two layouts are kept in members because
// setCompact() changes them later.
void AuthWelcomeController::buildViews()
{
    // The window's own look, whatever the desktop's theme: every role the children read.
    setAutoFillBackground(true);
    setPalette(signInPalette());
    setFont(FontConstants::interRegular(14));

    m_controllerContentView = new QWidget(this);
    m_controllerContentView->setObjectName(QStringLiteral("controllerContentView"));
    // The fixed width gives the wrapping title and subtitle a known line length, from which their
    // height follows.
    m_controllerContentView->setFixedWidth(kContentWidth);
    m_titleField = new WrappedTextLabel(m_controllerContentView);
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_titleField->setFont(FontConstants::named(QStringLiteral("Inter-SemiBold"), 32));
    m_subtitleField = new WrappedTextLabel(m_controllerContentView);
    m_subtitleField->setObjectName(QStringLiteral("subtitleField"));
    m_subtitleField->setFont(FontConstants::interRegular(17));
    // updateTexts() hands these two labels HTML, so the format is set instead of being detected
    // from the text.
    for (QLabel *label : {m_titleField, m_subtitleField})
        label->setTextFormat(Qt::RichText);
    m_signInButton = new NSButtonWithHandCursor(m_controllerContentView);
    m_signInButton->setObjectName(QStringLiteral("signInButton"));
    m_signInButton->setFont(FontConstants::interMedium(15));
    m_signInButton->setFixedHeight(kSignInButtonHeight);
    m_signUpStackView = new QWidget(m_controllerContentView);
    m_signUpStackView->setObjectName(QStringLiteral("signUpStackView"));
    m_dontHaveAccountField = new QLabel(m_signUpStackView);
    m_dontHaveAccountField->setObjectName(QStringLiteral("dontHaveAccountField"));
    m_signUpButton = new NSButtonWithHandCursor(m_signUpStackView);
    m_signUpButton->setObjectName(QStringLiteral("signUpButton"));
    m_signUpButton->setFont(FontConstants::interMedium(14));
    auto *signUpRow = new QHBoxLayout(m_signUpStackView);
    signUpRow->setContentsMargins(0, 0, 0, 0);
    signUpRow->setSpacing(2);
    signUpRow->addWidget(m_dontHaveAccountField);
    signUpRow->addWidget(m_signUpButton);
    signUpRow->addStretch();

    auto *content = new QVBoxLayout(m_controllerContentView);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    content->addWidget(m_titleField);
    content->addSpacing(12);
    content->addWidget(m_subtitleField);
    // The layout owns the spacer; the member is there to change its height.
    m_subtitleToButton =
        new QSpacerItem(0, kRegularWelcome.subtitleToButton, QSizePolicy::Minimum, QSizePolicy::Fixed);
    content->addSpacerItem(m_subtitleToButton);
    content->addWidget(m_signInButton);
    m_buttonToSignUp =
        new QSpacerItem(0, kRegularWelcome.buttonToSignUp, QSizePolicy::Minimum, QSizePolicy::Fixed);
    content->addSpacerItem(m_buttonToSignUp);
    content->addWidget(m_signUpStackView);

    m_signInAnimationView = new ZQAnimationView(this);
    m_signInAnimationView->setObjectName(QStringLiteral("signInAnimationView"));
    m_signInAnimationView->setFixedSize(kRegularWelcome.animationSide, kRegularWelcome.animationSide);
    m_loaderAnimationView = new ZQAnimationView(this);
    m_loaderAnimationView->setObjectName(QStringLiteral("loaderAnimationView"));
    m_loaderAnimationView->setFixedSize(kLoaderSide, kLoaderSide);
    m_loaderStatusInfoLabel = new QLabel(this);
    m_loaderStatusInfoLabel->setObjectName(QStringLiteral("loaderStatusInfoLabel"));
    m_loaderStatusInfoLabel->setAlignment(Qt::AlignHCenter);
    m_loaderStatusInfoLabel->setFont(FontConstants::interRegular(15));
    // The banner lies over the pages, in their room: hidden, it takes none, and its faces are only
    // loaded when it first shows.
    m_errorView = new AuthErrorView(this);
    m_errorView->hide();
    m_appVersionField = new QLabel(this);
    m_appVersionField->setObjectName(QStringLiteral("appVersionField"));
    m_appVersionField->setFont(FontConstants::interRegular(12));

    // Hidden elements keep their room, so nothing moves when the state changes.
    for (QWidget *view :
         {m_controllerContentView, static_cast<QWidget *>(m_signInAnimationView),
          static_cast<QWidget *>(m_loaderAnimationView), static_cast<QWidget *>(m_loaderStatusInfoLabel)}) {
        QSizePolicy policy = view->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        view->setSizePolicy(policy);
    }

    // The sign-in page: content on the left, the animation on the right, both centred vertically.
    auto *signInPage = new QHBoxLayout;
    m_signInPage = signInPage;
    signInPage->setContentsMargins(kRegularWelcome.sideMargin, 0, kRegularWelcome.animationMargin, 0);
    signInPage->addWidget(m_controllerContentView, 0, Qt::AlignVCenter);
    signInPage->addStretch(1);
    signInPage->addWidget(m_signInAnimationView, 0, Qt::AlignVCenter);
    // The loader page, in the middle of the same area.
    auto *loaderPage = new QVBoxLayout;
    loaderPage->addStretch(1);
    loaderPage->addWidget(m_loaderAnimationView, 0, Qt::AlignHCenter);
    loaderPage->addSpacing(16);
    loaderPage->addWidget(m_loaderStatusInfoLabel, 0, Qt::AlignHCenter);
    loaderPage->addStretch(1);

    auto *layout = new QGridLayout(this);
    m_layout = layout;
    layout->setContentsMargins(0, kRegularWelcome.topMargin, 0, kRegularWelcome.bottomMargin);
    layout->setSpacing(0);
    // Both pages lie in the same grid cell, so the cell is large enough for either, and visibility
    // alone decides which one is seen.
    layout->addLayout(signInPage, 0, 0);
    layout->addLayout(loaderPage, 0, 0);
    // The banner lies over the top of the pages.
    layout->addWidget(m_errorView, 0, 0, Qt::AlignTop);
    m_errorView->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_appVersionField, 1, 0, Qt::AlignLeft | Qt::AlignBottom);
    m_appVersionField->setContentsMargins(kRegularWelcome.sideMargin, 0, 0, 0);
    // The pages take the spare height, which keeps the version line at the bottom.
    layout->setRowStretch(0, 1);
    m_errorView->setFixedWidth(kErrorViewWidth);
    layout->setAlignment(m_errorView, Qt::AlignTop | Qt::AlignHCenter);
    // The version label is created after the banner and would otherwise be stacked above it.
    m_errorView->raise();

    // The button is passed along because its title goes into the analytics event.
    connect(m_signInButton, &QAbstractButton::clicked, this, [this] { signInButtonTap(m_signInButton); });
    connect(m_signUpButton, &QAbstractButton::clicked, this, [this] { signUpButtonTap(); });
    // Both signals change nothing but the banner's visibility; the next updateStatedUI() decides
    // anew whether it shows.
    connect(m_errorView, &AuthErrorView::cancelTap, m_errorView, &QWidget::hide);
    connect(m_errorView, &AuthErrorView::tryAgainTap, m_errorView, &QWidget::hide);
    connect(m_errorView, &AuthErrorView::openSystemSettingsTap, this,
            [this] { m_env.openSystemSettings(AppManagementRecoveryConstants::settingsDeepLinkURL()); });
    connect(m_errorView, &AuthErrorView::sizeChanged, this, &AuthWelcomeController::sizeChanged);
}

// Chooses between the two layouts. The regular one is put back first, because the size hint must
// be that of the regular layout: measured while compact, it would be too small and the choice
// would flip on the next call. A regular width of 756 in a room 700 wide gives compact; an empty
// room means no limit and gives regular.
void AuthWelcomeController::fitRoom(const QSize &room)
{
    setCompact(false);
    const QSize regular = minimumSizeHint();
    setCompact(!room.isEmpty() && (regular.height() > room.height() || regular.width() > room.width()));
}

void AuthWelcomeController::setCompact(bool compact)
{
    m_compact = compact;
    const WelcomeMetrics &metrics = compact ? kCompactWelcome : kRegularWelcome;
    m_signInPage->setContentsMargins(metrics.sideMargin, 0, metrics.animationMargin, 0);
    m_layout->setContentsMargins(0, metrics.topMargin, 0, metrics.bottomMargin);
    m_appVersionField->setContentsMargins(metrics.sideMargin, 0, 0, 0);
    // changeSize() alone does not make a layout recompute, so the layouts are invalidated below.
    // Without that, fitRoom() could read a cached size hint from the previous metrics.
    m_subtitleToButton->changeSize(0, metrics.subtitleToButton, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_buttonToSignUp->changeSize(0, metrics.buttonToSignUp, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_signInAnimationView->setFixedSize(metrics.animationSide, metrics.animationSide);
    m_controllerContentView->layout()->invalidate();
    m_controllerContentView->updateGeometry();
    m_layout->invalidate();
    updateGeometry();
}

// setColor() without a colour group sets the active, inactive and disabled colours alike, so these
// roles look the same in each of those states.
QPalette AuthWelcomeController::signInPalette()
{
    QPalette palette;
    const QColor white(Qt::white);
    palette.setColor(QPalette::Window, NSColor::appBackground());
    palette.setColor(QPalette::WindowText, white);
    palette.setColor(QPalette::Base, NSColor::panelBackground());
    palette.setColor(QPalette::AlternateBase, NSColor::hoverBackground());
    palette.setColor(QPalette::Text, white);
    palette.setColor(QPalette::Button, NSColor::hoverBackground());
    palette.setColor(QPalette::ButtonText, white);
    palette.setColor(QPalette::BrightText, white);
    palette.setColor(QPalette::Highlight, NSColor::accentBlue());
    palette.setColor(QPalette::HighlightedText, white);
    palette.setColor(QPalette::Link, NSColor::lightAccentBlue());
    palette.setColor(QPalette::LinkVisited, NSColor::lightAccentBlue());
    palette.setColor(QPalette::PlaceholderText, NSColor::secondaryGray());
    palette.setColor(QPalette::ToolTipBase, NSColor::panelBackground());
    palette.setColor(QPalette::ToolTipText, white);
    // The bevel shades are derived from the screen's own colours, so they follow if those change.
    palette.setColor(QPalette::Light, NSColor::hoverBackground().lighter(130));
    palette.setColor(QPalette::Midlight, NSColor::hoverBackground());
    palette.setColor(QPalette::Mid, NSColor::panelBackground());
    palette.setColor(QPalette::Dark, NSColor::appBackground().darker(130));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0));
    return palette;
}

void AuthWelcomeController::viewDidLoad()
{
    NSViewControllerBase::viewDidLoad();
    setupUI();
}

// The version and the state are read on each showing, so changes made while the window was hidden
// appear now.
void AuthWelcomeController::showEvent(QShowEvent *event)
{
    NSViewControllerBase::showEvent(event);
    // The window carries the product's name, not the name of its screen.
    window()->setWindowTitle(GlobalConstants::appProductName());
    updateAppVersionField();
    updateStatedUI(false);
}

void AuthWelcomeController::hideEvent(QHideEvent *event)
{
    NSViewControllerBase::hideEvent(event);
    // Hides the animations and the banner; the next showEvent() brings back what the state needs.
    updateStatedUI(true);
}

// The visibility set here is a starting point; updateStatedUI() replaces it when the window shows.
void AuthWelcomeController::setupUI()
{
    updateTexts();
    m_loaderAnimationView->setAnimation(QStringLiteral("loader"));
    m_loaderAnimationView->setVisible(false);
    m_signInAnimationView->setAnimation(QStringLiteral("signInAnimation"));
    m_signInAnimationView->setVisible(true);
    setupButtons();
    m_signUpButton->applyTitleStyle(NSColor::lightAccentBlue());
    // Working on a copy of the label's palette changes the text colour and leaves its other roles
    // as they are.
    QPalette palette = m_appVersionField->palette();
    palette.setColor(QPalette::WindowText, NSColor::secondaryGray());
    m_appVersionField->setPalette(palette);
    palette = m_dontHaveAccountField->palette();
    palette.setColor(QPalette::WindowText, NSColor::secondaryGray());
    m_dontHaveAccountField->setPalette(palette);
    m_signUpStackView->setVisible(true);
}

void AuthWelcomeController::setupButtons()
{
    m_signInButton->setLayerBackground(NSColor::accentBlue(), kSignInButtonCornerRadius);
    m_signInButton->setImage(ApplicationIcon::systemSymbol(QStringLiteral("arrow.up.right.square")));
    m_signInButton->setImageTrailing(true);
    m_signInButton->setImageTintColor(Qt::white);
    m_signInButton->applyTitleStyle(Qt::white, Qt::AlignHCenter);
}

// Puts every translated text of the screen in place and can be run again at any time. The title
// and subtitle are rebuilt as HTML from their label's own font, so fonts must be set first, as
// buildViews() does.
void AuthWelcomeController::updateTexts()
{
    m_signInButton->setText(
        m_localizer.text(LocalizationKey::authSignInButton, {GlobalConstants::appProductName()}));
    m_signUpButton->setText(m_localizer.text(LocalizationKey::authSignUpButton));
    m_loaderStatusInfoLabel->setText(m_localizer.text(LocalizationKey::devicePostureCheckTitleProgress));
    m_titleField->setText(NSAttributedString::styled(m_localizer.text(LocalizationKey::authTitle),
                                                     Qt::AlignLeading, 40, 4.0, m_titleField->font(),
                                                     QColor(Qt::white))
                              .toHtml(m_titleField->font()));
    m_subtitleField->setText(NSAttributedString::styled(m_localizer.text(LocalizationKey::authSubtitle),
                                                        Qt::AlignLeading, 27, 4.0, m_subtitleField->font(),
                                                        QColor(Qt::white))
                                 .toHtml(m_subtitleField->font()));
    m_dontHaveAccountField->setText(m_localizer.text(LocalizationKey::authDontHaveAccount));
    // The close button shows a bare symbol, so assistive technology needs this name for it.
    m_errorView->closeButton()->setAccessibleName(m_localizer.text(LocalizationKey::closeButton));
}

void AuthWelcomeController::updateLocale()
{
    updateTexts();
}

// The version text is not translated, so it is set apart from updateTexts().
void AuthWelcomeController::updateAppVersionField()
{
    m_appVersionField->setText(m_env.versionText);
}

// Keeps the banner's latest height; reports about other views are ignored.
void AuthWelcomeController::sizeChanged(QWidget *view, int newHeight)
{
    if (view != m_errorView)
        return;
    m_errorViewHeight = newHeight;
}

// Each callback is optional, and a missing one skips its step. The re-login reset runs before the
// browser sign-in starts, so the new attempt begins after it. The analytics event comes last and
// carries the button's title, or an empty text if the sender is no button.
void AuthWelcomeController::signInButtonTap(QObject *sender)
{
    if (m_env.resetSSOReLogin)
        m_env.resetSSOReLogin();
    if (m_env.startBrowserSignIn)
        m_env.startBrowserSignIn();
    if (!m_env.sendAnalytics)
        return;
    const auto *button = qobject_cast<QAbstractButton *>(sender);
    AnalyticsTrigger trigger;
    trigger.kind = AnalyticsTrigger::Kind::button;
    trigger.text = button ? button->text() : QString();
    m_env.sendAnalytics(AnalyticsEvent(0, 0, std::nullopt, trigger));
}

void AuthWelcomeController::keyPressEvent(QKeyEvent *event)
{
    // Return presses the focused button, as Space does; elsewhere the window's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With the focus on the sign-up button, Return presses that one; with no button of this
        // screen focused, it presses sign-in.
        auto *focused = qobject_cast<QAbstractButton *>(focusWidget());
        QAbstractButton *button = focused && isAncestorOf(focused) ? focused : m_signInButton;
        // On the loader page the sign-in button is hidden with its parent, so Return cannot start
        // a second sign-in there and the event goes to the base class.
        if (button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
    }
    NSViewControllerBase::keyPressEvent(event);
}

// Opens the sign-up address if it is usable, and otherwise does nothing. The scheme is checked
// separately because a text such as host/join parses as a valid relative URL.
void AuthWelcomeController::signUpButtonTap()
{
    const QString address = m_env.signUpAddress ? m_env.signUpAddress() : QString();
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid() || url.scheme().isEmpty() || !m_env.openExternalLink)
        return;
    m_env.openExternalLink(url);
}

void AuthWelcomeController::showAppManagementRecoveryError()
{
    // The flag makes updateStatedUI() put this banner back after each state change, which would
    // otherwise hide it.
    m_isShowingAppManagementRecovery = true;
    // No button title is given, so the banner offers its link to the settings steps.
    m_errorView->configure(AuthErrorView::Type::appManagementBlocked, appManagementTitle,
                           appManagementDescription);
    m_errorView->setVisible(true);
}

// The message lies over whatever page is showing. It is not remembered, so the next
// updateStatedUI() takes it away.
void AuthWelcomeController::showBrowserOpenFailed(const QUrl &address)
{
    const Texts texts = browserOpenFailedTexts(m_localizer, address);
    m_errorView->configure(AuthErrorView::Type::error, texts.title, texts.description);
    m_errorView->setVisible(true);
}

// Works as showBrowserOpenFailed() does, with texts that need no address.
void AuthWelcomeController::showSignInPageUnavailable()
{
    const Texts texts = signInPageUnavailableTexts(m_localizer);
    m_errorView->configure(AuthErrorView::Type::error, texts.title, texts.description);
    m_errorView->setVisible(true);
}

// Brings the screen in line with the sign-in state. With stopAnimation set it hides the parts and
// returns before looking at the cases, so hiding the window neither fills the banner nor posts a
// notification.
void AuthWelcomeController::updateStatedUI(bool stopAnimation)
{
    if (!isOnMainThread()) {
        // The queued call may run after the controller is destroyed; the QPointer is null by then
        // and the call does nothing.
        QPointer<AuthWelcomeController> self(this);
        postToMainThread([self, stopAnimation] {
            if (self)
                self->updateStatedUI(stopAnimation);
        });
        return;
    }
    // Read after the switch to the main thread, so a queued call shows the state at the time it
    // runs. Without a callback or a state, the user counts as signed out and gets the welcome
    // page.
    const AuthentificationEntityState state =
        (m_env.state ? m_env.state() : std::nullopt).value_or(AuthentificationEntityState::unauthorised());
    logweave::uiLogger().debug(QStringLiteral("State to update:") + state.description() +
                               QStringLiteral(" stopAnimation:") +
                               (stopAnimation ? QStringLiteral("YES") : QStringLiteral("NO")));
    // Starting from everything hidden, each case below names just what it shows, and nothing is
    // left over from the state before.
    for (QWidget *view :
         {static_cast<QWidget *>(m_loaderAnimationView), static_cast<QWidget *>(m_signInAnimationView),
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
    // The loader runs without the status text, which speaks of the device check.
    case Case::webAuthPassed:
    case Case::reconnectAfterTermination:
        m_loaderAnimationView->setVisible(true);
        break;
    // The animation is hidden but keeps its room, so the text and buttons stay where they were.
    case Case::sdpAuthDone:
        m_controllerContentView->setVisible(true);
        break;
    case Case::dpcCheckStart:
        m_loaderAnimationView->setVisible(true);
        m_loaderStatusInfoLabel->setVisible(true);
        break;
    // The loader stays on while a reconnect is pending, so it does not vanish between the check
    // and the connection. With none pending, neither page is shown.
    case Case::dpcCheckPassed:
        if (m_env.reconnectPending && m_env.reconnectPending()) {
            m_loaderAnimationView->setVisible(true);
            m_loaderStatusInfoLabel->setVisible(true);
        }
        break;
    // These failures return the user to the welcome page with the reason above it, taken from the
    // state's own title and message.
    case Case::dpcCheckFailed:
    case Case::idleSignOut:
    case Case::swgCheckFailed:
        m_controllerContentView->setVisible(true);
        m_signInAnimationView->setVisible(true);
        // The banner was hidden above, so this fills it silently and it is announced when it
        // becomes visible.
        m_errorView->configure(AuthErrorView::Type::error, state.title(), state.message());
        // The error notification opens the quick-access window, which closes this one: while this
        // window (or the tenant-awareness one) is on screen or being shown, its banner tells the user.
        if (m_env.notifier && !window()->isVisible() && !(m_stateBannerOnScreen && m_stateBannerOnScreen()))
            m_env.notifier->showNotification(state.title(), state.message(), QAUINotificationCategory::error);
        m_errorView->setVisible(true);
        break;
    }

    // Comes after the switch so that it overrides the case. After a failed device check, for
    // example, the state's message has just been put into the banner; it is replaced by the
    // recovery message, and the welcome page is hidden again, leaving the banner. A loader shown
    // by the case stays.
    if (m_isShowingAppManagementRecovery) {
        showAppManagementRecoveryError();
        m_controllerContentView->setVisible(false);
        m_signInAnimationView->setVisible(false);
    }
}
