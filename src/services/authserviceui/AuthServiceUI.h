#pragma once

#include "platform/daemonlink/delegates/ZQLoginDelegate.h"
#include "platform/vpnapi/SDPStateReasonCodeType.h"
#include "services/authserviceui/AuthServiceUIProtocol.h"
#include "states/entity/AuthentificationEntity.h"
#include "states/GUIAppStateObserver.h"
#include "states/interfaces/AuthServiceUIDaemonEvents.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AuthServiceUIDaemon;
class AuthServiceUIDelegate;
class AuthServiceUIMenu;
class AuthServiceUINavigator;
class GUIAppStateManager;
class KeyValueStore;
namespace linguaset {
class Localizer;
}
class Scheduler;
class UserDefaults;
class UserNotificationPosting;

// The UI side of authentication: holds the sign-in screens' state, translates every application
// state into it, redraws through its delegate and carries out every sign-out that starts in the
// application. Main thread only; queued work holds the service weakly.
class AuthServiceUI : public std::enable_shared_from_this<AuthServiceUI>,
                      public GUIAppStateObserver,
                      public AuthServiceUIProtocol,
                      public AuthentificationEntity,
                      public AuthServiceUIDaemonEvents,
                      public ZQLoginDelegate
{
public:
    inline static const QString siaCertificateInstallationNotificationId =
        QStringLiteral("SiaCertificateInstallationNotificationId");

    // What the service talks to; unset members fall back to the program-wide ones.
    struct Environment
    {
        std::shared_ptr<AuthServiceUIDaemon> daemon;
        std::shared_ptr<UserNotificationPosting> notifier;
        std::function<void()> clearAllNotifications;
        std::function<AuthServiceUINavigator *()> navigator;
        std::function<AuthServiceUIMenu *()> menu;
        std::function<void()> serviceLayerAccountExpired;
        // Runs work off the main thread (the daemon's sign-out request).
        std::function<void(std::function<void()>)> runInBackground;
        Scheduler *scheduler = nullptr;
        linguaset::Localizer *localizer = nullptr;
        UserDefaults *store = nullptr;
        // The administrator guide's page on installing the agent.
        QString installGuideAddress;
    };

    // Registers with the state manager (which reports its current state at once).
    static std::shared_ptr<AuthServiceUI> create(GUIAppStateManager &stateManager);
    static std::shared_ptr<AuthServiceUI> create(GUIAppStateManager &stateManager, Environment environment);
    ~AuthServiceUI() override;

    AuthentificationEntityState authentificationEntityState() const override { return m_state; }
    void setAuthentificationEntityState(const AuthentificationEntityState &state);

    std::shared_ptr<AuthServiceUIDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<AuthServiceUIDelegate> delegate) { m_delegate = std::move(delegate); }

    void appStateDidChange(const GUIAppState &state) override;
    void updateUIForFastLoginIfNeeded();
    void showDPCCheckFailed(const QString &title, const QString &message);
    void performLogout(UILogoutReason reason = UILogoutReason::userInitiated) override;
    void stopTenantAwareness() override;
    void postInactivityNotification();
    // The user starts a browser sign-in (before the browser opens): the idle note and a refused
    // sign-in give way to the plain sign-in state, in which the sign-in's callback is taken, and a
    // sign-out asked for from now on is carried out.
    void onBrowserSignInStarted();

    // Daemon events, forwarded on the main thread.
    void onLoginError(const ZQError &error) override;
    void showSessionTimeoutError(std::optional<SDPStateReasonCodeType> reason);
    void onAccountExpired() override;
    void onSDPLoginError(const ZQError &error) override;
    void onSDPDropped() override;
    void onDPCResultChanged(const DPCResult &result) override;
    void onSWGConfigValidationStarted() override;
    void onSwgConfigVerificationFailed() override;
    void onSWGStatusChanged() override;
    void onDaemonStateChanged() override;
    // A sign-out the daemon reports (whoever asked for it): the signed-in UI ends, unless a
    // sign-out started here ended it already.
    void onSignedOutByDaemon() override;

    // Library callbacks owned elsewhere: each only logs.
    void onExtendedAuthFailed(const ZQError &error) override;
    void onExtendedAuthSucceed() override;
    void onDeviceRegisterStart() override;
    void onLoginSuccess() override;
    void onSDPLoginStarted() override;
    void onSDPLoginSuccess() override;
    void onLogoutFinished() override;
    bool respondsTo(Callback callback) const override;

    // The posture-failure message: sentences without "Please consult" and longer than 2
    // characters, each with its full stop, then the assistance line.
    static QString postureFailureMessage(const QString &errorMessage);

private:
    explicit AuthServiceUI(Environment environment);

    struct TextPair
    {
        QString title;
        QString message;
    };
    enum class Pair {
        loginError,
        sdpChannel,
        networkDeviceDeleted,
        userDeleted,
        sessionRevoked,
        sessionExpired
    };
    // Read once, on first use, for the life of the process.
    static TextPair pair(Pair which, linguaset::Localizer &localizer);

    void onStateUpdated(const AuthentificationEntityState &oldValue);
    // Notifications cleared, the windows and menus in their signed-out state.
    void leaveSignedInUI();
    // A refusal (posture, login, web gateway): its state, or, when it repeats the state shown, a redraw.
    void presentRefusal(const AuthentificationEntityState &state);
    void showLater(std::chrono::milliseconds delay, const AuthentificationEntityState &state, bool thenMenu);
    bool loginScreenQuestion();
    void handleDPCFailure(const DPCResult &result);
    void openInstallSwgGuide();
    void sendErrorEvent(int type, const QString &errorCode, const QString &errorMessage);
    QString text(int key) const;
    AuthServiceUINavigator *navigator() const;
    AuthServiceUIMenu *menu() const;

    Environment m_env;
    std::shared_ptr<AuthServiceUIDelegate> m_delegate;
    AuthentificationEntityState m_state;
    // The windows and menus left the signed-in UI (a sign-out the application started, or one the
    // daemon reported) and nobody has signed in since.
    bool m_signedInUILeft = false;
    // The application state last reported.
    AuthState m_authState;
    // The daemon ended the session (a time-out with a reason) and neither the sign-out that
    // follows it nor a new sign-in has come since.
    bool m_sessionEndedByDaemon = false;
    // The state that tells why the user was signed out (idle, or the session's end), kept by the
    // daemon's sign-out until the user signs in.
    std::optional<AuthentificationEntityState> m_signOutNote;
};
