#include "ui/kit/animators/TransitionAnimator.h"

#include "ui/kit/animators/ViewAnimation.h"

#include <QPointer>
#include <QWidget>

#include <cmath>

TransitionAnimator::TransitionAnimator(std::optional<qreal> topOffset, std::optional<qreal> bottomOffset,
                                       std::optional<double> appearDuration,
                                       std::optional<double> disappearDuration)
    : TransitionAnimator(topOffset, bottomOffset, 0.0, 0.0, appearDuration, disappearDuration)
{
}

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
    ViewAnimation::setAlpha(presentedView, 0.0);
    presentedView->setParent(presentingView);
    const QRect bounds = presentingView->rect();
    presentedView->setGeometry(int(std::lround(bounds.x() + m_leftOffset)),
                               int(std::lround(bounds.y() + m_topOffset)),
                               int(std::lround(bounds.width() - m_leftOffset - m_rightOffset)),
                               int(std::lround(bounds.height() - m_topOffset - m_bottomOffset)));
    presentedView->setAutoFillBackground(false);
    presentedView->show();
    presentedView->raise();

    const qreal from = ViewAnimation::alpha(presentedView);
    QPointer<QWidget> view(presentedView);
    ViewAnimation::run(presentedView, m_appearDuration, QEasingCurve::InOutQuad,
                       [view, from](qreal progress) {
                           if (view)
                               ViewAnimation::setAlpha(view, from + (1.0 - from) * progress);
                       });
}

void TransitionAnimator::animateDismissal(QWidget *presentedView, QWidget *)
{
    if (!presentedView)
        return;
    const qreal from = ViewAnimation::alpha(presentedView);
    QPointer<QWidget> view(presentedView);
    ViewAnimation::run(
        presentedView, m_disappearDuration, QEasingCurve::InOutQuad,
        [view, from](qreal progress) {
            if (view)
                ViewAnimation::setAlpha(view, from * (1.0 - progress));
        },
        [view] {
            if (!view)
                return;
            view->hide();
            view->setParent(nullptr);
        });
}
