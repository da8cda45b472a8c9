#include "ui/onboarding/OnBoardingWindowContent.h"

namespace appnav {

OnBoardingWindowContent::OnBoardingWindowContent(OnBoardingPageControllerN::Environment environment,
                                                 Scheduler &scheduler, const ViewContext &context)
    : m_screen(new OnBoardingPageControllerN(std::move(environment), scheduler, context, nullptr))
{
}

OnBoardingWindowContent::~OnBoardingWindowContent()
{
    // Never placed in a window: nobody else owns it.
    if (m_screen && !m_screen->parent())
        delete m_screen.data();
}

} // namespace appnav
