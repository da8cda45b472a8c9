/*
 * Sets, animates and removes shadow and blur on a widget. A widget holds one graphics effect at a
 * time and setting another deletes the old one, so the two cannot simply be added side by side.
 * While a blur is on, the shadow therefore lives inside the filter effect; without one it is a
 * plain drop shadow, and the functions carry its values across when they swap effects.
 */
#include "ui/kit/loaders/NSViewEffects.h"

#include "ui/kit/animators/ViewAnimation.h"
#include "ui/kit/loaders/ContentFilterEffect.h"

#include <QGraphicsDropShadowEffect>
#include <QPointer>
#include <QWidget>

void NSView::setShadow(QWidget *view, const QColor &color, const QPointF &offset, qreal blurRadius)
{
    if (!view)
        return;
    // A blurred view keeps its blur and takes the new shadow under it.
    if (auto *filters = qobject_cast<ContentFilterEffect *>(view->graphicsEffect())) {
        filters->setShadow(ContentFilterEffect::Shadow{color, QPointF(offset.x(), -offset.y()), blurRadius});
        return;
    }
    auto *shadow = new QGraphicsDropShadowEffect(view);
    shadow->setColor(color);
    // Qt's y grows downwards, so the upward offset is negated: (0, 3) becomes (0, -3).
    shadow->setOffset(offset.x(), -offset.y());
    shadow->setBlurRadius(blurRadius);
    view->setGraphicsEffect(shadow);
}

void NSView::addBlur(QWidget *view, double duration)
{
    if (!view)
        return;
    auto *filters = qobject_cast<ContentFilterEffect *>(view->graphicsEffect());
    if (!filters) {
        std::optional<ContentFilterEffect::Shadow> shadow;
        // The shadow's values have to be copied before setGraphicsEffect below deletes the effect
        // that holds them.
        if (auto *dropShadow = qobject_cast<QGraphicsDropShadowEffect *>(view->graphicsEffect()))
            shadow = ContentFilterEffect::Shadow{dropShadow->color(), dropShadow->offset(),
                                                 dropShadow->blurRadius()};
        filters = new ContentFilterEffect(view);
        // A new effect starts at amount 1, which would show the full blur before the animation
        // begins.
        filters->setAmount(0);
        filters->setShadow(shadow);
        view->setGraphicsEffect(filters);
    }
    // Starting from the present amount avoids a jump when a blur is partly in: from 0.4, half the
    // progress gives 0.4 + 0.6 * 0.5 = 0.7.
    const qreal from = filters->amount();
    QPointer<ContentFilterEffect> effect(filters);
    ViewAnimation::run(filters, duration, QEasingCurve::InOutQuad, [effect, from](qreal progress) {
        if (effect)
            effect->setAmount(from + (1.0 - from) * progress);
    });
}

void NSView::removeBlur(QWidget *view, double duration)
{
    if (!view)
        return;
    auto *filters = qobject_cast<ContentFilterEffect *>(view->graphicsEffect());
    if (!filters)
        return;
    const qreal from = filters->amount();
    QPointer<ContentFilterEffect> effect(filters);
    QPointer<QWidget> target(view);
    ViewAnimation::run(
        filters, duration, QEasingCurve::InOutQuad,
        [effect, from](qreal progress) {
            if (effect)
                effect->setAmount(from * (1.0 - progress));
        },
        [effect, target] {
            // Another effect may have been set during the animation; it must not be replaced here.
            if (!effect || !target || target->graphicsEffect() != effect)
                return;
            // The shadow the view had stays.
            if (const auto shadow = effect->shadow()) {
                auto *dropShadow = new QGraphicsDropShadowEffect(target);
                dropShadow->setColor(shadow->color);
                dropShadow->setOffset(shadow->offset);
                dropShadow->setBlurRadius(shadow->blurRadius);
                target->setGraphicsEffect(dropShadow);
            } else {
                target->setGraphicsEffect(nullptr);
            }
        });
}
