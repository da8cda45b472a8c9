#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// How the quick-access panel keeps the frame its own code gave it against outside changes
// (window manager, screen changes). Qt's coordinates: y grows downwards, so "keep the top edge"
// keeps y. Differences of at most 1 point count as noise.
namespace statusitemmenuframe {

inline constexpr qreal frameTolerance = 1.0;
inline constexpr qreal driftTolerance = 1.0;

struct Result
{
    QRectF applied;  // the frame the window takes
    QRectF intended; // the frame kept as its own from now on
};

// A new frame N. Internal changes (or the first one) are taken as they are; from outside a
// wider or narrower frame is refused, a taller or shorter one is taken with the top edge, the
// intended x and width, and anything within tolerance snaps back to the intended frame.
Result setFrame(const std::optional<QRectF> &intended, bool isInternal, const QRectF &newFrame);
// A new origin O with the window's current size. From outside only a move of at most 1 point
// in each direction is taken; a larger one keeps the intended origin.
Result setFrameOrigin(const std::optional<QRectF> &intended, bool isInternal, const QPointF &origin,
                      const QSizeF &currentSize);

} // namespace statusitemmenuframe
