#pragma once

#include "ui/router/screens/MainWindowScreens.h"
#include "ui/signin/AuthWelcomeController.h"

#include <QPointer>

namespace appnav {

// The sign-in window's content as the router holds it: the sign-in screen, which draws the
// authentication UI state, in a host that fits the window to its screen and scrolls where the
// screen is smaller. The window it is placed in owns the host.
class SignInWindowContent : public SignInScreen
{
public:
    SignInWindowContent(::AuthWelcomeController::Environment environment, const ViewContext &context);
    ~SignInWindowContent() override;

    QWidget *view() const override { return m_host.data(); }
    ::AuthWelcomeController *screen() const { return m_screen.data(); }

    // Both move to the GUI thread when called elsewhere.
    void updateStatedUI(bool stopAnimation) override;
    void showAppManagementRecoveryError() override;
    void setStateBannerOnScreen(StateBannerOnScreen onScreen) override;

private:
    QPointer<::AuthWelcomeController> m_screen;
    QPointer<QWidget> m_host;
};

} // namespace appnav
