#pragma once

#include <QEasingCurve>
#include <QRect>

#include <functional>

class QObject;
class QVariantAnimation;
class QWidget;

// Animation groups on views (the kit's animation context): one progress from 0 to 1 over a
// duration with a timing curve, applied by a step function, then a completion. The animation is
// a QVariantAnimation child of its owner named "viewAnimation": it dies with the owner (the
// completion then never runs), a new group on the same owner replaces it (its completion does not
// run either), and a test can finish it by setting its current time to its duration.
struct ViewAnimation
{
    ViewAnimation() = delete;

    // Duration in seconds; zero or less applies the end state and runs the completion at once.
    static QVariantAnimation *run(QObject *owner, double seconds, const QEasingCurve &curve,
                                  std::function<void(qreal progress)> step,
                                  std::function<void()> completion = {});

    // The timing curve with control points (0.42, 0.0) and (0.58, 0.3).
    static QEasingCurve dismissCurve();

    // A view's opacity (its "alpha"), through an opacity effect; 1 removes the effect.
    static qreal alpha(const QWidget *view);
    static void setAlpha(QWidget *view, qreal alpha);

    static QRect interpolate(const QRect &from, const QRect &to, qreal progress);
};
