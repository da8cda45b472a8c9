/*
 * Fades a view in and out in place, without sliding it. On presentation the view joins the
 * presenting view's layout or, if there is none, is placed by the four offsets. Both directions
 * end in fade(), which starts from the view's current alpha. A view with a graphics effect other
 * than opacity appears and disappears without fading, because a widget can hold only one effect.
 */
#include "ui/kit/animators/TransitionAnimator.h"

#include "ui/kit/animators/ViewAnimation.h"

#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QPointer>
#include <QWidget>

#include <cmath>
#include <utility>

// Keeps the left and right edges flush with the presenting view.
TransitionAnimator::TransitionAnimator(std::optional<qreal> topOffset, std::optional<qreal> bottomOffset,
                                       std::optional<double> appearDuration,
                                       std::optional<double> disappearDuration)
    : TransitionAnimator(topOffset, bottomOffset, 0.0, 0.0, appearDuration, disappearDuration)
{
}

// A missing disappear duration takes the appear duration, so m_appearDuration must be declared
// before m_disappearDuration, as members are initialized in declaration order. Given 0.25 alone,
// both are 0.25; given neither, both are 0.
TransitionAnimator::TransitionAnimator(std::optional<qreal> topOffset, std::optional<qreal> bottomOffset,
                                       std::optional<qreal> leftOffset, std::optional<qreal> rightOffset,
                                       std::optional<double> appearDuration,
                                       std::optional<double> disappearDuration)
    : m_topOffset(topOffset.value_or(0)), m_bottomOffset(bottomOffset.value_or(0)),
      m_leftOffset(leftOffset.value_or(0)), m_rightOffset(rightOffset.value_or(0)),
      m_appearDuration(appearDuration.value_or(0)),
      m_disappearDuration(disappearDuration.value_or(m_appearDuration))
{
}

void TransitionAnimator::animatePresentation(QWidget *presentedView, QWidget *presentingView)
{
    if (!presentedView || !presentingView)
        return;
    // The alpha drops to 0 before show(), or the view could flash at full opacity.
    const bool fades = !hasEffectOfItsOwn(presentedView);
    if (fades)
        ViewAnimation::setAlpha(presentedView, 0.0);
    if (QLayout *layout = presentingView->layout()) {
        // A view the layout already holds is not added twice. In this branch the layout decides
        // the geometry and the offsets have no effect.
        if (presentedView->parentWidget() != presentingView || layout->indexOf(presentedView) < 0)
            layout->addWidget(presentedView);
    } else {
        presentedView->setParent(presentingView);
        const QRect bounds = presentingView->rect();
        // Bounds of 400 x 300 with a top offset of 20 and a bottom offset of 10 give (0, 20, 400,
        // 270).
        presentedView->setGeometry(int(std::lround(bounds.x() + m_leftOffset)),
                                   int(std::lround(bounds.y() + m_topOffset)),
                                   int(std::lround(bounds.width() - m_leftOffset - m_rightOffset)),
                                   int(std::lround(bounds.height() - m_topOffset - m_bottomOffset)));
    }
    // The presented view paints no background of its own: the presenting view shows through.
    presentedView->setAutoFillBackground(false);
    presentedView->show();
    presentedView->raise();
    fade(presentedView, 1.0, m_appearDuration);
}

void TransitionAnimator::animateDismissal(QWidget *presentedView, QWidget *presentingView)
{
    if (!presentedView)
        return;
    // Worked out before removeWidget(), after which indexOf() would return -1; the completion
    // still needs the answer. A null presenting view counts as not kept.
    const bool keptByLayout = presentingView && presentingView->layout() &&
                              presentedView->parentWidget() == presentingView &&
                              presentingView->layout()->indexOf(presentedView) >= 0;
    // This removes only the layout's item: the view keeps its parent, which is why
    // animatePresentation() tests indexOf() as well as the parent.
    if (keptByLayout)
        presentingView->layout()->removeWidget(presentedView);
    QPointer<QWidget> view(presentedView);
    fade(presentedView, 0.0, m_disappearDuration, [view, keptByLayout] {
        if (!view)
            return;
        // Hidden first, so the return to full alpha is not seen.
        view->hide();
        ViewAnimation::setAlpha(view, 1.0);
        if (!keptByLayout)
            view->setParent(nullptr);
    });
}

// An opacity effect does not count, so a view that carries one still fades.
bool TransitionAnimator::hasEffectOfItsOwn(const QWidget *view)
{
    return view->graphicsEffect() && !qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
}

void TransitionAnimator::fade(QWidget *view, qreal to, double seconds, std::function<void()> completion)
{
    const qreal from = ViewAnimation::alpha(view);
    QPointer<QWidget> target(view);
    // Decided once for the whole run. When false, the animation still runs without touching the
    // alpha, and the completion is passed on just the same.
    const bool fades = !hasEffectOfItsOwn(view);
    ViewAnimation::run(
        view, seconds, QEasingCurve::InOutQuad,
        [target, from, to, fades](qreal progress) {
            if (target && fades)
                ViewAnimation::setAlpha(target, from + (to - from) * progress);
        },
        std::move(completion));
}
