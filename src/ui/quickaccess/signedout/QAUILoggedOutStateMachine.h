#pragma once

#include "ui/quickaccess/signedout/QAUILoggedOutPanes.h"
#include "ui/quickaccess/signedout/QAUILoggedOutState.h"

#include <functional>

// The signed-out window's decisions: which view shows (clear install, tenant awareness, or the
// banners), which view carries the banners (chosen by the initial state), and what the sign-in
// events do to them. Every assignment of the state, equal or not, re-lays the views out; while
// banners show, a new initial state waits for the next reset. Main thread.
class QAUILoggedOutStateMachine
{
public:
    struct Panes
    {
        QAUIClearInstallPane *loggedOut = nullptr;
        QAUITenantAwarenessPane *tenantAwareness = nullptr;
        QAUIErrorPane *error = nullptr;
    };

    // startSignIn: what a sign-in button starts once the banners are cleared (the re-login reset
    // and the link's login()).
    QAUILoggedOutStateMachine(Panes panes, std::function<void()> startSignIn);

    QAUILoggedOutState state() const { return m_state; }
    void setState(QAUILoggedOutState state);
    QAUILoggedOutState initialState() const { return m_initialState; }
    void setInitialState(QAUILoggedOutState state);
    // Back to the initial state unless it is the current one.
    void resetControllerToInitialState();

    // The view that receives banners: the banner view after a clear install, the tenant-awareness
    // view in that mode, none for an initial state of error.
    QAUIErrorProtocol *errorViewOwner() const;
    void showError(const QList<QAUINotificationParameters> &notifications, bool animated);
    void clearErrorView(bool animated);

    void setupVisibleViews();
    void setupConstraints();

    void onSignInTap();
    void onExtendedAuthSucceed();
    void onAuthErrorRecieved();

private:
    Panes m_panes;
    std::function<void()> m_startSignIn;
    QAUILoggedOutState m_state = QAUILoggedOutState::clearInstall;
    QAUILoggedOutState m_initialState = QAUILoggedOutState::clearInstall;
};
