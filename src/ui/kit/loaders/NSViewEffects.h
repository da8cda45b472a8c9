#pragma once

#include <QColor>
#include <QPointF>

class QWidget;

// Shadow and blur on any view. A blur keeps the view's shadow and a shadow keeps its blur; either
// replaces a fade.
struct NSView
{
    NSView() = delete;

    // A new shadow with exactly these values, replacing any earlier one. The offset counts
    // upwards as positive, as the design gives it: (0, 3) lifts the shadow 3 points up.
    static void setShadow(QWidget *view, const QColor &color = QColor::fromRgbF(0, 0, 0, 0.5),
                          const QPointF &offset = QPointF(0, 3), qreal blurRadius = 3);

    // Filters the view's content, animated over the duration in seconds: shifted 16 points left
    // and stretched 1.11 times across (edges carried on), then blurred with radius 11
    // (ContentFilterEffect).
    static void addBlur(QWidget *view, double duration = 1.0);
    // Takes the blur away, animated over the duration; harmless without one.
    static void removeBlur(QWidget *view, double duration);
};
