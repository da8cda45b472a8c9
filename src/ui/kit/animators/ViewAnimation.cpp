/*
 * Drives changes on views from one progress value and keeps their opacity in a graphics effect.
 * run() first retires an animation already running on the owner, then either jumps to the end
 * state or starts a new one whose ticks call the step. setAlpha() and interpolate() are the kind
 * of work a step does with that progress.
 */
#include "ui/kit/animators/ViewAnimation.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

QVariantAnimation *ViewAnimation::run(QObject *owner, double seconds, const QEasingCurve &curve,
                                      std::function<void(qreal)> step, std::function<void()> completion)
{
    // A new group replaces the one running on the same owner, as a new animation of the same
    // property does; the replaced one's completion does not run.
    if (owner) {
        for (QVariantAnimation *running : owner->findChildren<QVariantAnimation *>(
                 QStringLiteral("viewAnimation"), Qt::FindDirectChildrenOnly)) {
            // Disconnecting before stop() guarantees that neither the old step nor the old
            // completion fires again.
            running->disconnect();
            running->stop();
            running->deleteLater();
            // deleteLater() leaves the object a child until the event loop runs; without its name,
            // another run() before then does not find it again.
            running->setObjectName(QString());
        }
    }
    // The negated test also catches NaN, for which seconds <= 0 would be false.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        if (step)
            step(1.0);
        if (completion)
            completion();
        return nullptr;
    }
    auto *animation = new QVariantAnimation(owner);
    animation->setObjectName(QStringLiteral("viewAnimation"));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // 0.25 s gives 250 ms; 0.0004 s rounds to 0 and is raised to 1.
    animation->setDuration(qMax(1, int(std::lround(seconds * 1000))));
    animation->setEasingCurve(curve);
    if (step) {
        QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                         [step](const QVariant &value) { step(value.toReal()); });
    }
    QObject::connect(animation, &QVariantAnimation::finished, animation, [animation, step, completion] {
        // Ends on exactly 1.0, whatever value the curve produced last.
        if (step)
            step(1.0);
        if (completion)
            completion();
        animation->deleteLater();
    });
    animation->start();
    return animation;
}

QEasingCurve ViewAnimation::dismissCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 0.3), QPointF(1.0, 1.0));
    return curve;
}

qreal ViewAnimation::alpha(const QWidget *view)
{
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect()))
        return effect->opacity();
    return 1.0;
}

void ViewAnimation::setAlpha(QWidget *view, qreal alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (alpha >= 1.0) {
        if (effect)
            view->setGraphicsEffect(nullptr);
        return;
    }
    // setGraphicsEffect() deletes an effect of another kind, so callers that must keep one check
    // first.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(effect);
    }
    effect->setOpacity(alpha);
}

QRect ViewAnimation::interpolate(const QRect &from, const QRect &to, qreal progress)
{
    // From 10 to 21 at 0.5 gives 15.5, rounded to 16.
    auto mix = [progress](int a, int b) { return int(std::lround(a + (b - a) * progress)); };
    return QRect(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                 mix(from.height(), to.height()));
}
