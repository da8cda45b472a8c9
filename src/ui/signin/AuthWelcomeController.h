#pragma once

#include "platform/daemonlink/types/AnalyticsEvent.h"
#include "platform/localization/UILocalizableObserver.h"
#include "states/entity/AuthentificationEntityState.h"
#include "ui/kit/views/NSViewControllerBase.h"
#include "ui/router/SignInFailureBanners.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AuthErrorView;
class NSButtonWithHandCursor;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QSpacerItem;
class UserNotificationPosting;
class ZQAnimationView;

// The sign-in window's content: title, sign-in button (browser sign-in), sign-up link, version,
// animations and the error banner. Draws the authentication UI state on request; any call from
// another thread is moved to the GUI thread.
class AuthWelcomeController : public NSViewControllerBase,
                              public SignInFailureBanners,
                              public linguaset::UILocalizableObserver
{
    Q_OBJECT

public:
    inline static const QString appManagementTitle = QStringLiteral("Further steps are needed");
    inline static const QString appManagementDescription = QStringLiteral(
        "Orvel Quade Vyse needs additional permissions to keep you protected. Click \"How to Fix\" for the "
        "steps to grant them.");

    // What the window talks to, given by the composition; unset members do nothing.
    struct Environment
    {
        // The authentication UI state; none draws the signed-out look.
        std::function<std::optional<AuthentificationEntityState>()> state;
        // True when the application recorded at its last end that it will reconnect; none: false.
        std::function<bool()> reconnectPending;
        // Starts the browser sign-in (marks it pending, then asks the daemon).
        std::function<void()> startBrowserSignIn;
        std::function<void()> resetSSOReLogin;
        std::function<void(const AnalyticsEvent &)> sendAnalytics;
        std::function<QString()> signUpAddress;
        // The router's external-link opener; none: links are not opened.
        std::function<void(const QUrl &)> openExternalLink;
        std::function<void(const QUrl &)> openSystemSettings;
        // Where a failed sign-in is posted; none: not posted.
        std::shared_ptr<UserNotificationPosting> notifier;
        QString versionText;
    };

    // The context's localizer gives the texts and the language changes followed.
    AuthWelcomeController(Environment environment, const ViewContext &context, QWidget *parent = nullptr);
    ~AuthWelcomeController() override;

    void updateStatedUI(bool stopAnimation);
    void showAppManagementRecoveryError();
    void showBrowserOpenFailed(const QUrl &address) override;
    void showSignInPageUnavailable() override;
    bool isShowingAppManagementRecovery() const { return m_isShowingAppManagementRecovery; }
    // True while a window that shows the state's banner is on screen (this one or another): the
    // state's error is then not posted to the quick-access panel.
    void setStateBannerOnScreen(std::function<bool()> onScreen)
    {
        m_stateBannerOnScreen = std::move(onScreen);
    }
    void updateLocale() override;
    // The error banner's height follows its content; other views are ignored.
    void sizeChanged(QWidget *view, int newHeight);
    int errorViewHeight() const { return m_errorViewHeight; }
    // The regular layout when it fits in room, else the small screen's (a smaller animation, less
    // room around the parts): the sign-in button stays in sight and nothing scrolls sideways.
    void fitRoom(const QSize &room);
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

    // Outlets, for the router and tests.
    NSButtonWithHandCursor *signInButton() const { return m_signInButton; }
    NSButtonWithHandCursor *signUpButton() const { return m_signUpButton; }
    ZQAnimationView *signInAnimationView() const { return m_signInAnimationView; }
    ZQAnimationView *loaderAnimationView() const { return m_loaderAnimationView; }
    QLabel *loaderStatusInfoLabel() const { return m_loaderStatusInfoLabel; }
    QWidget *controllerContentView() const { return m_controllerContentView; }
    AuthErrorView *errorView() const { return m_errorView; }
    QLabel *appVersionField() const { return m_appVersionField; }

    void signInButtonTap(QObject *sender);
    void signUpButtonTap();

    // The window's colours, from the kit's palette: the same on every desktop theme.
    static QPalette signInPalette();

protected:
    void viewDidLoad() override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildViews();
    void setupUI();
    void setupButtons();
    void updateTexts();
    void updateAppVersionField();

    Environment m_env;
    const linguaset::Localizer &m_localizer;
    NSButtonWithHandCursor *m_signInButton = nullptr;
    NSButtonWithHandCursor *m_signUpButton = nullptr;
    ZQAnimationView *m_signInAnimationView = nullptr;
    QLabel *m_titleField = nullptr;
    QLabel *m_subtitleField = nullptr;
    QWidget *m_controllerContentView = nullptr;
    ZQAnimationView *m_loaderAnimationView = nullptr;
    QLabel *m_loaderStatusInfoLabel = nullptr;
    AuthErrorView *m_errorView = nullptr;
    int m_errorViewHeight = 0;
    QLabel *m_appVersionField = nullptr;
    QWidget *m_signUpStackView = nullptr;
    QLabel *m_dontHaveAccountField = nullptr;
    bool m_isShowingAppManagementRecovery = false;
    std::function<bool()> m_stateBannerOnScreen;
    QGridLayout *m_layout = nullptr;
    QBoxLayout *m_signInPage = nullptr;
    QSpacerItem *m_subtitleToButton = nullptr;
    QSpacerItem *m_buttonToSignUp = nullptr;
    bool m_compact = false;
};
