/*
 * Wraps the text in a rectangle of practically unlimited height, then rounds the measured height
 * up so that no line is clipped.
 */
#include "ui/kit/extensions/TextMeasuring.h"

#include <QFontMetricsF>

#include <cmath>
#include <limits>

QRect boundingRect(const QString &text, int width, const QFont &font)
{
    const QRectF area(0, 0, width, std::numeric_limits<int>::max() / 2);
    const QRectF measured = QFontMetricsF(font).boundingRect(area, Qt::TextWordWrap, text);
    return QRect(0, 0, width, int(std::ceil(measured.height())));
}
