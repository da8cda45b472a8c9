#pragma once

#include "ui/kit/animators/NSViewControllerPresentationAnimator.h"

#include <QtGlobal>

#include <functional>
#include <optional>

// Fades the presented view in over the presenting view, inset by four offsets, with its own
// background cleared (it no longer fills it), and fades it out on dismissal. An omitted offset is
// 0, an omitted appear duration 0, an omitted disappear duration the appear duration. A presenting
// view with a layout places the presented view through it instead (the offsets do not apply; the
// layout follows resizes), and on dismissal the view leaves the layout at once and fades where it
// stood, over the view that takes its place; it stays the presenting view's hidden child, which
// owns it. A view with a graphics effect of its own (not an opacity) keeps the effect and appears
// and disappears without a fade.
class TransitionAnimator : public NSViewControllerPresentationAnimator
{
public:
    TransitionAnimator(std::optional<qreal> topOffset, std::optional<qreal> bottomOffset,
                       std::optional<double> appearDuration = std::nullopt,
                       std::optional<double> disappearDuration = std::nullopt);
    TransitionAnimator(std::optional<qreal> topOffset, std::optional<qreal> bottomOffset,
                       std::optional<qreal> leftOffset, std::optional<qreal> rightOffset,
                       std::optional<double> appearDuration, std::optional<double> disappearDuration);

    qreal topOffset() const { return m_topOffset; }
    void setTopOffset(qreal value) { m_topOffset = value; }
    qreal bottomOffset() const { return m_bottomOffset; }
    void setBottomOffset(qreal value) { m_bottomOffset = value; }
    qreal leftOffset() const { return m_leftOffset; }
    void setLeftOffset(qreal value) { m_leftOffset = value; }
    qreal rightOffset() const { return m_rightOffset; }
    void setRightOffset(qreal value) { m_rightOffset = value; }
    double appearDurationAnimationDuration() const { return m_appearDuration; }
    void setAppearDurationAnimationDuration(double value) { m_appearDuration = value; }
    double disappearDurationAnimationDuration() const { return m_disappearDuration; }
    void setDisappearDurationAnimationDuration(double value) { m_disappearDuration = value; }

    // Without a layout, the presented view gets the presenting view's bounds inset by the
    // offsets, once.
    void animatePresentation(QWidget *presentedView, QWidget *presentingView) override;
    void animateDismissal(QWidget *presentedView, QWidget *presentingView) override;

private:
    static bool hasEffectOfItsOwn(const QWidget *view);
    // Runs the view's alpha to `to` (left alone under an effect of its own), then the completion.
    static void fade(QWidget *view, qreal to, double seconds, std::function<void()> completion = {});

    qreal m_topOffset = 0;
    qreal m_bottomOffset = 0;
    qreal m_leftOffset = 0;
    qreal m_rightOffset = 0;
    double m_appearDuration = 0;
    double m_disappearDuration = 0;
};
