/*
 * Moves a view in horizontally from beyond the presenting view's right edge, with no fade, and out
 * the same way on dismissal. The steps hold the view through a QPointer, so deleting it midway is
 * tolerated. After the dismissal the view is hidden and has no parent.
 */
#include "ui/kit/animators/TestSlideAnimator.h"

#include "ui/kit/animators/ViewAnimation.h"

#include <QPointer>
#include <QWidget>

void TestSlideAnimator::animatePresentation(QWidget *presentedView, QWidget *presentingView)
{
    if (!presentedView || !presentingView)
        return;
    const QRect f = presentingView->rect();
    // Read before setGeometry(start) replaces the view's width.
    const int width = presentedView->width();
    // The start frame has the presenting view's width, the end frame the view's own: a view 250
    // wide in a presenting view 400 wide goes from x 400, width 400 to x 0, width 250.
    const QRect start(f.width(), 0, f.width(), f.height());
    const QRect end(0, 0, width, f.height());
    presentedView->setAutoFillBackground(false);
    presentedView->setParent(presentingView);
    presentedView->setGeometry(start);
    presentedView->show();
    presentedView->raise();
    QPointer<QWidget> view(presentedView);
    ViewAnimation::run(presentedView, animationDuration, QEasingCurve::OutQuad,
                       [view, start, end](qreal progress) {
                           if (view)
                               view->setGeometry(ViewAnimation::interpolate(start, end, progress));
                       });
}

void TestSlideAnimator::animateDismissal(QWidget *presentedView, QWidget *presentingView)
{
    if (!presentedView || !presentingView)
        return;
    const QRect f = presentingView->rect();
    const QRect start = presentedView->geometry();
    const QRect end(f.width(), 0, f.width(), f.height());
    QPointer<QWidget> view(presentedView);
    ViewAnimation::run(
        presentedView, animationDuration, QEasingCurve::OutQuad,
        [view, start, end](qreal progress) {
            if (view)
                view->setGeometry(ViewAnimation::interpolate(start, end, progress));
        },
        [view, end] {
            if (!view)
                return;
            // Sets the exact end frame, whatever progress value the last step had.
            view->setGeometry(end);
            view->hide();
            view->setParent(nullptr);
        });
}
