/*
 * Puts the sign-in screen inside a scrolling host and hands the calls it receives on to that
 * screen. Both are held by guarded pointers because the window the host is placed in takes
 * ownership of it, so a call that arrives after they are destroyed finds null and does nothing.
 */
#include "ui/signin/SignInWindowContent.h"

#include "states/MainThreadQueue.h"
#include "ui/kit/extensions/ScreenFit.h"

#include <QScrollArea>

namespace appnav {

SignInWindowContent::SignInWindowContent(::AuthWelcomeController::Environment environment,
                                         const ViewContext &context)
    : m_screen(new ::AuthWelcomeController(std::move(environment), context, nullptr))
{
    // The callback holds a guarded copy instead of this, because the host can outlive this object
    // once a window owns it.
    QPointer<::AuthWelcomeController> screen = m_screen;
    m_host = screenfit::scrollingHost(m_screen, ::AuthWelcomeController::signInPalette().window().color(),
                                      [screen](const QSize &room) {
                                          if (screen)
                                              screen->fitRoom(room);
                                      });
}

SignInWindowContent::~SignInWindowContent()
{
    // Never placed in a window: nobody else owns it.
    if (m_host && !m_host->parent())
        delete m_host.data();
}

void SignInWindowContent::updateStatedUI(bool stopAnimation)
{
    if (m_screen)
        m_screen->updateStatedUI(stopAnimation);
}

void SignInWindowContent::showAppManagementRecoveryError()
{
    // The posted call tests the pointer again, since the screen can be destroyed while the call
    // waits in the queue.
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

void SignInWindowContent::setStateBannerOnScreen(StateBannerOnScreen onScreen)
{
    if (m_screen)
        m_screen->setStateBannerOnScreen(std::move(onScreen));
}

} // namespace appnav
