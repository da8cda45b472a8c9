#pragma once

#include <QColor>
#include <QPointF>

class QWidget;

// Shadow and blur on any view. A view shows one effect at a time: a shadow replaces a blur or
// a fade and the other way round.
struct NSView
{
    NSView() = delete;

    // A new shadow with exactly these values, replacing any earlier one. The offset counts
    // upwards as positive, as the design gives it: (0, 3) lifts the shadow 3 points up.
    static void setShadow(QWidget *view, const QColor &color = QColor::fromRgbF(0, 0, 0, 0.5),
                          const QPointF &offset = QPointF(0, 3), qreal blurRadius = 3);

    // Blurs the view's content (radius 11), animated over the duration in seconds.
    static void addBlur(QWidget *view, double duration = 1.0);
    // Takes the blur away, animated over the duration; harmless without one.
    static void removeBlur(QWidget *view, double duration);

    static constexpr qreal blurRadius = 11;
};
