/*
 * Slides a view between a frame outside the presenting view and a resting frame inside it, with an
 * optional cross-fade. With removeFromView set, the presenting view's content is first moved into
 * a container, which is hidden once the presentation ends; dismissal shows it again and finally
 * moves the content back. The container is kept in fromView between the two calls, so both must go
 * to the same animator. The completion callbacks use its members, so it must outlive a running
 * animation.
 */
#include "ui/kit/animators/SlideAnimator.h"

#include "ui/kit/animators/AutoresizingFilter.h"
#include "ui/kit/animators/ViewAnimation.h"

#include <QApplication>
#include <QLayout>
#include <QPalette>

SlideAnimator::SlideAnimator(double duration, NSViewControllerTransitionOptions effect)
    : animationDuration(duration), transitionEffect(effect),
      backgroundColor(QApplication::palette().color(QPalette::Window))
{
}

// Assumes bounds that start at (0, 0). For bounds of 400 x 300 and a 200 x 100 view with
// keepOriginalSize, slideDown gives (0, -100, 400, 100) and slideLeft gives (400, 0, 200, 300):
// only the dimension along the slide keeps the view's size. Without a slide flag the bounds come
// back unchanged.
QRect SlideAnimator::offscreenFrame(const QRect &f, const QSize &p) const
{
    const QSize r = keepOriginalSize ? p : f.size();
    if (transitionEffect.testFlag(NSViewControllerTransitionOption::slideLeft))
        return QRect(f.width(), 0, r.width(), f.height());
    if (transitionEffect.testFlag(NSViewControllerTransitionOption::slideRight))
        return QRect(-r.width(), 0, r.width(), f.height());
    if (transitionEffect.testFlag(NSViewControllerTransitionOption::slideDown))
        return QRect(0, -r.height(), f.width(), r.height());
    if (transitionEffect.testFlag(NSViewControllerTransitionOption::slideUp))
        return QRect(0, f.height(), f.width(), r.height());
    return f;
}

// Without keepOriginalSize the view fills the bounds. With it, the view stays against the edge it
// came from: a 200 x 100 view in 400 x 300 rests at (200, 0, 200, 300) for slideLeft and (0, 200,
// 400, 100) for slideUp.
QRect SlideAnimator::restingFrame(const QRect &f, const QSize &p) const
{
    QRect e = f;
    if (keepOriginalSize) {
        if (transitionEffect.testFlag(NSViewControllerTransitionOption::slideLeft))
            e = QRect(f.width() - p.width(), 0, p.width(), f.height());
        else if (transitionEffect.testFlag(NSViewControllerTransitionOption::slideRight))
            e = QRect(0, 0, p.width(), f.height());
        else if (transitionEffect.testFlag(NSViewControllerTransitionOption::slideUp))
            e = QRect(0, f.height() - p.height(), f.width(), p.height());
        else if (transitionEffect.testFlag(NSViewControllerTransitionOption::slideDown))
            e = QRect(0, 0, f.width(), p.height());
    }
    // Applied last, so it moves the frame without changing its size; the off-screen frame does not
    // take it into account.
    if (origin)
        e.moveTopLeft(*origin);
    return e;
}

void SlideAnimator::setContentAside(QWidget *presentingView)
{
    // The presenting view's children and layout move into one container that fills it.
    auto *container = new QWidget(presentingView);
    container->setObjectName(QStringLiteral("slideAnimatorFromView"));
    const QList<QWidget *> children = presentingView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // Qt moves the widgets managed by a layout along with it, which is why the loop below skips
    // children that have already left the presenting view.
    if (QLayout *layout = presentingView->layout())
        container->setLayout(layout);
    for (QWidget *child : children) {
        if (child != container && child->parentWidget() == presentingView) {
            // setParent() hides a widget and moves it to the new parent's origin, so geometry and
            // visibility are saved before and put back after.
            const QRect geometry = child->geometry();
            const bool hidden = child->isHidden();
            child->setParent(container);
            child->setGeometry(geometry);
            child->setVisible(!hidden);
        }
    }
    container->setGeometry(presentingView->rect());
    AutoresizingFilter::install(container, presentingView);
    container->show();
    fromView = container;
}

void SlideAnimator::restoreContent(QWidget *presentingView)
{
    QWidget *container = fromView;
    if (!container)
        return;
    const QList<QWidget *> children = container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QLayout *layout = container->layout();
    for (QWidget *child : children) {
        const QRect geometry = child->geometry();
        const bool hidden = child->isHidden();
        child->setParent(presentingView);
        child->setGeometry(geometry);
        child->setVisible(!hidden);
    }
    // A widget can have only one layout, so one that the presenting view has received in the
    // meantime stays.
    if (layout && !presentingView->layout())
        presentingView->setLayout(layout);
    fromView = nullptr;
    // Deleting a widget deletes its children, so the container may go only after they have been
    // moved out.
    container->deleteLater();
}

void SlideAnimator::animatePresentation(QWidget *presentedView, QWidget *presentingView)
{
    if (!presentedView || !presentingView)
        return;
    const QRect f = presentingView->rect();
    const QSize p = presentedView->size();
    const QRect start = offscreenFrame(f, p);
    const QRect end = restingFrame(f, p);
    const bool crossfade = transitionEffect.testFlag(NSViewControllerTransitionOption::crossfade);

    if (crossfade)
        ViewAnimation::setAlpha(presentedView, 0.0);
    // A view that already fills its own background keeps its palette.
    if (!presentedView->autoFillBackground()) {
        QPalette palette = presentedView->palette();
        palette.setColor(QPalette::Window, backgroundColor);
        presentedView->setPalette(palette);
        presentedView->setAutoFillBackground(true);
    }
    // Has to come before the presented view gets its new parent; otherwise that view would be
    // swept into the container with the rest.
    if (removeFromView)
        setContentAside(presentingView);

    presentedView->setParent(presentingView);
    presentedView->setGeometry(start);
    AutoresizingFilter::install(presentedView, presentingView);
    presentedView->show();
    presentedView->raise();

    // The animation steps run later, when either widget may be gone; a QPointer then reads as null
    // and the step is skipped.
    QPointer<QWidget> view(presentedView);
    QPointer<QWidget> aside(fromView);
    const qreal fromAlpha = view ? ViewAnimation::alpha(view) : 1.0;
    ViewAnimation::run(
        presentedView, animationDuration, QEasingCurve::OutQuad,
        [view, aside, start, end, crossfade, fromAlpha](qreal progress) {
            if (!view)
                return;
            view->setGeometry(ViewAnimation::interpolate(start, end, progress));
            if (crossfade) {
                ViewAnimation::setAlpha(view, fromAlpha + (1.0 - fromAlpha) * progress);
                if (aside)
                    ViewAnimation::setAlpha(aside, 1.0 - progress);
            }
        },
        [this, aside] {
            if (removeFromView && aside)
                aside->hide();
        });
}

void SlideAnimator::animateDismissal(QWidget *presentedView, QWidget *presentingView)
{
    if (!presentedView || !presentingView)
        return;
    // The view leaves from where it stands now, which need not be its resting frame, and the
    // target uses the presenting view's current size.
    const QRect start = presentedView->geometry();
    const QRect end = offscreenFrame(presentingView->rect(), presentedView->size());
    const bool crossfade = transitionEffect.testFlag(NSViewControllerTransitionOption::crossfade);
    QPointer<QWidget> aside(fromView);
    // The container was hidden when the presentation ended, so it must be visible again before the
    // departing view uncovers it. Raising the presented view keeps it on top.
    if (removeFromView && aside) {
        aside->setGeometry(presentingView->rect());
        aside->show();
        presentedView->raise();
    }

    QPointer<QWidget> view(presentedView);
    QPointer<QWidget> presenting(presentingView);
    const qreal fromAlpha = ViewAnimation::alpha(presentedView);
    ViewAnimation::run(
        presentedView, animationDuration, ViewAnimation::dismissCurve(),
        [view, aside, start, end, crossfade, fromAlpha](qreal progress) {
            if (!view)
                return;
            view->setGeometry(ViewAnimation::interpolate(start, end, progress));
            if (crossfade) {
                ViewAnimation::setAlpha(view, fromAlpha * (1.0 - progress));
                if (aside)
                    ViewAnimation::setAlpha(aside, progress);
            }
        },
        [this, view, presenting] {
            if (view) {
                // The filter belongs to the view and would otherwise stay installed on the
                // presenting view after the dismissal.
                AutoresizingFilter::remove(view);
                view->hide();
                view->setParent(nullptr);
            }
            // If the presenting view has been deleted, the container went with it as its child,
            // and nothing is left to restore.
            if (removeFromView && presenting)
                restoreContent(presenting);
        });
}
