#pragma once

#include "ui/onboarding/OnBoardingPageControllerN.h"
#include "ui/router/screens/ContentController.h"

#include <QPointer>

namespace appnav {

// The onboarding window's content as the router holds it: the pages in a host that fits the
// window to its screen and scrolls where the screen is smaller. The window it is placed in owns
// the host.
class OnBoardingWindowContent : public ContentController
{
public:
    OnBoardingWindowContent(OnBoardingPageControllerN::Environment environment, Scheduler &scheduler,
                            const ViewContext &context);
    ~OnBoardingWindowContent() override;

    QString description() const override { return QStringLiteral("OnBoardingPageControllerN"); }
    // The pages are built on the first request (the window's first show).
    QWidget *view() const override;
    // The pages once built; none before.
    OnBoardingPageControllerN *screen() const { return m_screen.data(); }

private:
    OnBoardingPageControllerN::Environment m_environment;
    Scheduler &m_scheduler;
    ViewContext m_context;
    mutable QPointer<OnBoardingPageControllerN> m_screen;
    mutable QPointer<QWidget> m_host;
    mutable bool m_built = false;
};

} // namespace appnav
