#include "ui/kit/controls/NSCenteredTextFieldCell.h"

#include <QFontMetrics>
#include <QLineEdit>

#include <cmath>

QRectF NSCenteredTextFieldCell::titleRectForBounds(const QRectF &titleRect, qreal textHeight)
{
    return QRectF(titleRect.x(), std::floor((titleRect.height() - textHeight) * 0.5) - 1, titleRect.width(),
                  textHeight);
}

void NSCenteredTextFieldCell::apply(QLineEdit *field)
{
    const qreal textHeight = QFontMetrics(field->font()).height();
    const QRectF centred = titleRectForBounds(QRectF(field->rect()), textHeight);
    // The line edit centres its text in what the margins leave; leave it exactly the centred band.
    const int top = qMax(0, int(centred.y()));
    const int bottom = qMax(0, field->height() - int(centred.y() + centred.height()));
    field->setTextMargins(0, top, 0, bottom);
    field->setAlignment((field->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
}
