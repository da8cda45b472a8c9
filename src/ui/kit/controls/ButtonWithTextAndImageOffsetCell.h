#pragma once

#include <QRectF>

// Where a button draws its title and image: both can be shifted on their own and the
// drawing rectangle inset. All values 0 leave the button's own geometry unchanged.
class ButtonWithTextAndImageOffsetCell
{
public:
    qreal buttonXLabelOffset = 0; // subtracted from the title frame's x
    qreal buttonYLabelOffset = 0; // subtracted from the title frame's y
    qreal buttonImageOffsetX = 0; // subtracted from the image frame's x
    qreal buttonImageOffsetY = 0; // subtracted from the image frame's y
    qreal horizontalInset = 0;    // on the left and on the right
    qreal verticalInset = 0;      // at the top and at the bottom

    QRectF titleFrame(const QRectF &frame) const
    {
        return frame.translated(-buttonXLabelOffset, -buttonYLabelOffset);
    }
    QRectF imageFrame(const QRectF &frame) const
    {
        return frame.translated(-buttonImageOffsetX, -buttonImageOffsetY);
    }
    QRectF drawingRectForBounds(const QRectF &bounds) const
    {
        return QRectF(bounds.x() + horizontalInset, bounds.y() + verticalInset,
                      bounds.width() - 2 * horizontalInset, bounds.height() - 2 * verticalInset);
    }
};
