#include "ui/onboarding/OnBoardingWindowContent.h"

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
    }
    return m_screen.data();
}

OnBoardingWindowContent::~OnBoardingWindowContent()
{
    // Never placed in a window: nobody else owns it.
    if (m_screen && !m_screen->parent())
        delete m_screen.data();
}

} // namespace appnav
