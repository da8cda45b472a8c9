#pragma once

class QWidget;

// Places a presented view controller's view inside the presenting controller's view and
// animates it in and out. Both calls take the views: the presented one first.
class NSViewControllerPresentationAnimator
{
public:
    virtual ~NSViewControllerPresentationAnimator() = default;

    virtual void animatePresentation(QWidget *presentedView, QWidget *presentingView) = 0;
    // Ends with the presented view taken out of the presenting view (hidden, without a parent;
    // its controller keeps owning it).
    virtual void animateDismissal(QWidget *presentedView, QWidget *presentingView) = 0;
};
