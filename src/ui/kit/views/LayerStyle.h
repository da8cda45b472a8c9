#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

// The look a layer-backed view last applied: a value that is not set leaves the
// previous one in place, so a background once shown stays until a clear colour replaces it.
struct LayerStyle
{
    QColor background;
    QColor border;
    qreal borderWidth = 0;
    qreal cornerRadius = 0;
    bool masksToBounds = false;

    // Fills the background over rect, rounded by cornerRadius.
    void paintBackground(QPainter &painter, const QRectF &rect) const;
    // Strokes the border inside rect.
    void paintBorder(QPainter &painter, const QRectF &rect) const;
    // Clips children to the rounded bounds while masksToBounds is on.
    void applyMask(QWidget *widget) const;
};
