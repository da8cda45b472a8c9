#pragma once

#include <QRectF>

class QLineEdit;

// Places a single block of text vertically centred in a field, one point above the middle.
class NSCenteredTextFieldCell
{
public:
    NSCenteredTextFieldCell() = delete;

    // titleRect: the field's own title rectangle; textHeight: the height the text needs.
    // y is measured from the bounds' zero origin; a text taller than the field gets a negative y.
    static QRectF titleRectForBounds(const QRectF &titleRect, qreal textHeight);

    // Applies the placement to a line edit, for drawing and for editing.
    static void apply(QLineEdit *field);
};
