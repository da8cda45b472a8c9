#pragma once

#include "ui/onboarding/OnBoardingPageControllerN.h"
#include "ui/router/placeholders/ContentController.h"

#include <QPointer>

namespace appnav {

// The onboarding window's content as the router holds it. The window it is placed in owns the
// page controller's widget.
class OnBoardingWindowContent : public ContentController
{
public:
    OnBoardingWindowContent(OnBoardingPageControllerN::Environment environment, Scheduler &scheduler,
                            const ViewContext &context);
    ~OnBoardingWindowContent() override;

    QString description() const override { return QStringLiteral("OnBoardingPageControllerN"); }
    QWidget *view() const override { return m_screen.data(); }
    OnBoardingPageControllerN *screen() const { return m_screen.data(); }

private:
    QPointer<OnBoardingPageControllerN> m_screen;
};

} // namespace appnav
