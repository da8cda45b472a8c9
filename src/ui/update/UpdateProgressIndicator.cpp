/*
 * Paints a rounded track with a filled part over it; setValue keeps the number in range and asks
 * for a repaint only when it changes.
 */
#include "ui/update/UpdateProgressIndicator.h"

#include "ui/kit/style/NSColor.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

UpdateProgressIndicator::UpdateProgressIndicator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("progressIndicator"));
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("0%"));
}

void UpdateProgressIndicator::setValue(double value)
{
    // NaN is caught first: it would pass through clamp, and as it never equals itself, the test
    // below would never stop a repaint.
    const double clamped = std::isnan(value) ? 0 : std::clamp(value, 0.0, 100.0);
    if (clamped == m_value)
        return;
    m_value = clamped;
    setAccessibleName(QStringLiteral("%1%").arg(qRound(m_value)));
    update();
}

void UpdateProgressIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect());
    const qreal radius = track.height() / 2;
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter.fillPath(trackPath, NSColor::hoverBackground());
    if (m_value <= 0)
        return;
    QRectF filled = track;
    // Never narrower than the bar's height, which keeps the ends round: at 320 by 6, a value of 1
    // gives 3.2, raised to 6.
    filled.setWidth(std::max(track.height(), track.width() * m_value / 100.0));
    QPainterPath fill;
    fill.addRoundedRect(filled, radius, radius);
    painter.fillPath(fill, NSColor::accentBlue());
}
