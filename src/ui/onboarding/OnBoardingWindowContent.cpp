/*
 * Builds the onboarding pages inside a scrolling host on the first view() call and hands out that
 * same host afterwards. The built flag, not the pointer, decides this: once a window has deleted
 * the host, view() returns null instead of building a second one.
 */
#include "ui/onboarding/OnBoardingWindowContent.h"

#include "ui/kit/extensions/ScreenFit.h"
#include "ui/kit/style/NSColor.h"

#include <QScrollArea>

namespace appnav {

OnBoardingWindowContent::OnBoardingWindowContent(OnBoardingPageControllerN::Environment environment,
                                                 Scheduler &scheduler, const ViewContext &context)
    : m_environment(std::move(environment)), m_scheduler(scheduler), m_context(context)
{
}

QWidget *OnBoardingWindowContent::view() const
{
    if (!m_built) {
        m_built = true;
        m_screen = new OnBoardingPageControllerN(m_environment, m_scheduler, m_context, nullptr);
        // The callback keeps a guarded pointer, so a room change reported after the pages are gone
        // does nothing.
        QPointer<OnBoardingPageControllerN> screen = m_screen;
        m_host = screenfit::scrollingHost(m_screen, NSColor::appBackground(), [screen](const QSize &room) {
            if (screen)
                screen->fitRoom(room);
        });
    }
    return m_host.data();
}

OnBoardingWindowContent::~OnBoardingWindowContent()
{
    // Never placed in a window: nobody else owns it.
    if (m_host && !m_host->parent())
        delete m_host.data();
}

} // namespace appnav
