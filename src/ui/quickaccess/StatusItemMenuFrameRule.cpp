/*
 * Two pure functions that decide, for a resize and for a move, which frame the window takes and
 * which it remembers; the caller stores the second and passes it back as `intended` next time.
 */
#include "ui/quickaccess/StatusItemMenuFrameRule.h"

#include <QtMath>

namespace statusitemmenuframe {

Result setFrame(const std::optional<QRectF> &intended, bool isInternal, const QRectF &newFrame)
{
    if (isInternal || !intended)
        return {newFrame, newFrame};
    const QRectF &kept = *intended;
    if (qAbs(newFrame.width() - kept.width()) > frameTolerance)
        return {kept, kept};
    // A kept frame of 320 by 470 and a request for 320 by 500 give the kept corner and width with
    // height 500, which is then the intended frame.
    if (qAbs(newFrame.height() - kept.height()) > frameTolerance) {
        const QRectF taller(kept.x(), kept.y(), kept.width(), newFrame.height());
        return {taller, taller};
    }
    return {kept, kept};
}

Result setFrameOrigin(const std::optional<QRectF> &intended, bool isInternal, const QPointF &origin,
                      const QSizeF &currentSize)
{
    const QRectF moved(origin, currentSize);
    if (isInternal || !intended)
        return {moved, moved};
    const QRectF &kept = *intended;
    if (qAbs(origin.x() - kept.x()) <= driftTolerance && qAbs(origin.y() - kept.y()) <= driftTolerance)
        return {moved, moved};
    const QRectF back(kept.topLeft(), currentSize);
    // The applied frame has the window's current size, while the kept frame stays whole, so the
    // two can differ in size.
    return {back, kept};
}

} // namespace statusitemmenuframe
