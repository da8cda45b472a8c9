/*
 * Draws a faint ring with a white arc that a timer turns clockwise, a full turn in 12 ticks of 80
 * ms, about a second. Starting and stopping touch only the timer, so the owner must show and hide
 * the widget itself.
 */
#include "ui/popovers/PopoverSpinner.h"

#include <QPainter>

namespace {
constexpr int kSide = 18;
constexpr int kStepDegrees = 30;
} // namespace

PopoverSpinner::PopoverSpinner(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(kSide, kSide);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + kStepDegrees) % 360;
        update();
    });
}

void PopoverSpinner::startAnimation()
{
    if (!m_timer.isActive())
        m_timer.start();
}

void PopoverSpinner::stopAnimation()
{
    m_timer.stop();
}

void PopoverSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPen pen(QColor(255, 255, 255, 70), 2.5);
    painter.setPen(pen);
    painter.drawEllipse(ring);
    pen.setColor(Qt::white);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, hence
    // the minus sign: at angle 90 the arc starts at -1440, which is six o'clock.
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
}
