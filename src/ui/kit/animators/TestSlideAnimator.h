#pragma once

#include "ui/kit/animators/NSViewControllerPresentationAnimator.h"

// Slides the presented view in from the right edge to rest at the left, and back out.
class TestSlideAnimator : public NSViewControllerPresentationAnimator
{
public:
    explicit TestSlideAnimator(double animationDuration = 0.5) : animationDuration(animationDuration) {}

    double animationDuration = 0.5;

    void animatePresentation(QWidget *presentedView, QWidget *presentingView) override;
    void animateDismissal(QWidget *presentedView, QWidget *presentingView) override;
};
