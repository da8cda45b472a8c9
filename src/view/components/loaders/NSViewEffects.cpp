/*
 * Puts Qt graphics effects on widgets: a shadow that appears at once and a blur whose radius is
 * animated in and out. A widget holds a single effect, and setting another deletes the earlier
 * one, so the animation callbacks watch their effect through QPointer and do nothing once it is
 * gone.
 */
#include "view/components/loaders/NSViewEffects.h"

#include "view/components/animators/ViewAnimation.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsDropShadowEffect>
#include <QPointer>
#include <QWidget>

void NSView::setShadow(QWidget *view, const QColor &color, const QPointF &offset, qreal blurRadius)
{
    if (!view)
        return;
    auto *shadow = new QGraphicsDropShadowEffect(view);
    shadow->setColor(color);
    // Qt's y axis grows downwards, so (0, 3) is passed on as (0, -3).
    shadow->setOffset(offset.x(), -offset.y());
    shadow->setBlurRadius(blurRadius);
    view->setGraphicsEffect(shadow);
}

void NSView::addBlur(QWidget *view, double duration)
{
    if (!view)
        return;
    auto *blur = qobject_cast<QGraphicsBlurEffect *>(view->graphicsEffect());
    if (!blur) {
        blur = new QGraphicsBlurEffect(view);
        blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
        blur->setBlurRadius(0);
        view->setGraphicsEffect(blur);
    }
    // Starting at the present radius avoids a jump when a blur is already there: from 4, half the
    // progress gives 4 + (11 - 4) * 0.5 = 7.5.
    const qreal from = blur->blurRadius();
    QPointer<QGraphicsBlurEffect> effect(blur);
    ViewAnimation::run(blur, duration, QEasingCurve::InOutQuad, [effect, from](qreal progress) {
        if (effect)
            effect->setBlurRadius(from + (blurRadius - from) * progress);
    });
}

void NSView::removeBlur(QWidget *view, double duration)
{
    if (!view)
        return;
    auto *blur = qobject_cast<QGraphicsBlurEffect *>(view->graphicsEffect());
    if (!blur)
        return;
    const qreal from = blur->blurRadius();
    QPointer<QGraphicsBlurEffect> effect(blur);
    QPointer<QWidget> target(view);
    ViewAnimation::run(
        blur, duration, QEasingCurve::InOutQuad,
        [effect, from](qreal progress) {
            if (effect)
                effect->setBlurRadius(from * (1.0 - progress));
        },
        [effect, target] {
            // Another effect may have taken this one's place during the animation and must not be
            // removed with it.
            if (effect && target && target->graphicsEffect() == effect)
                target->setGraphicsEffect(nullptr);
        });
}
