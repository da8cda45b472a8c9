#pragma once

#include "ui/kit/animators/NSViewControllerPresentationAnimator.h"

#include <QColor>
#include <QFlags>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

// The transition options of a presentation.
enum class NSViewControllerTransitionOption {
    crossfade = 0x1,
    slideUp = 0x10,
    slideDown = 0x20,
    slideLeft = 0x40,
    slideRight = 0x80,
};
Q_DECLARE_FLAGS(NSViewControllerTransitionOptions, NSViewControllerTransitionOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(NSViewControllerTransitionOptions)

// Slides (and optionally cross-fades) the presented view in from an edge of the presenting view.
// Frames follow the screen's sense: "slide down" comes in from above, "slide up" from below.
class SlideAnimator : public NSViewControllerPresentationAnimator
{
public:
    explicit SlideAnimator(
        double animationDuration = 0.3,
        NSViewControllerTransitionOptions transitionEffect = NSViewControllerTransitionOption::crossfade |
                                                             NSViewControllerTransitionOption::slideDown);

    double animationDuration = 0.3;
    NSViewControllerTransitionOptions transitionEffect;
    QColor backgroundColor; // the window background colour at creation
    bool keepOriginalSize = false;
    bool removeFromView = false;
    std::optional<QPoint> origin; // top-left of the resting frame, when set
    QPointer<QWidget> fromView;   // the presenting view's content while it is set aside

    void animatePresentation(QWidget *presentedView, QWidget *presentingView) override;
    void animateDismissal(QWidget *presentedView, QWidget *presentingView) override;

    // Off-screen and resting frames for presenting bounds and the presented view's size.
    QRect offscreenFrame(const QRect &presenting, const QSize &presented) const;
    QRect restingFrame(const QRect &presenting, const QSize &presented) const;

private:
    void setContentAside(QWidget *presentingView);
    void restoreContent(QWidget *presentingView);
};
