#include "ui/signin/SignInWindowContent.h"

#include "states/MainThreadQueue.h"

namespace appnav {

SignInWindowContent::SignInWindowContent(::AuthWelcomeController::Environment environment,
                                         const ViewContext &context)
    : m_screen(new ::AuthWelcomeController(std::move(environment), context, nullptr))
{
}

SignInWindowContent::~SignInWindowContent()
{
    // Never placed in a window: nobody else owns it.
    if (m_screen && !m_screen->parent())
        delete m_screen.data();
}

void SignInWindowContent::updateStatedUI(bool stopAnimation)
{
    if (m_screen)
        m_screen->updateStatedUI(stopAnimation);
}

void SignInWindowContent::showAppManagementRecoveryError()
{
    if (!isOnMainThread()) {
        QPointer<::AuthWelcomeController> screen = m_screen;
        postToMainThread([screen] {
            if (screen)
                screen->showAppManagementRecoveryError();
        });
        return;
    }
    if (m_screen)
        m_screen->showAppManagementRecoveryError();
}

} // namespace appnav
