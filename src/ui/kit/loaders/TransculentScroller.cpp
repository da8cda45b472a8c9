/*
 * A scroll bar that paints its own rounded track and knob and leaves scrolling and dragging to
 * QScrollBar. The style sheet shapes the style's geometry, knobRect asks the style for the knob,
 * and painting fills that rectangle, so what is drawn and what can be dragged agree along the bar.
 * The constructors differ in where the two colours come from.
 */
#include "ui/kit/loaders/TransculentScroller.h"

#include "ui/kit/style/NSColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QStyleOptionSlider>

namespace {

// Half of the 8px thickness in the style sheet below, so the ends of a bar that thick are fully
// round.
constexpr qreal kRadius = 4;

// Takes the arrows away so that the style's knob geometry (used for dragging) is the drawn one.
const QString kStyleSheet = QStringLiteral(
    "QScrollBar:vertical { width: 8px; margin: 0; border: none; background: transparent; }"
    "QScrollBar:horizontal { height: 8px; margin: 0; border: none; background: transparent; }"
    "QScrollBar::handle:vertical { min-height: 16px; }"
    "QScrollBar::handle:horizontal { min-width: 16px; }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");

void fillRounded(QPainter *painter, const QRectF &rect, const QColor &color)
{
    QPainterPath path;
    path.addRoundedRect(rect, kRadius, kRadius);
    painter->fillPath(path, color);
}

} // namespace

TransculentScroller::TransculentScroller(Qt::Orientation orientation, QWidget *parent)
    : TransculentScroller(NSColor::panelBackground(), NSColor::accentBlue(), orientation, parent)
{
}

TransculentScroller::TransculentScroller(const QColor &track, const QColor &knob, Qt::Orientation orientation,
                                         QWidget *parent)
    : QScrollBar(orientation, parent), m_scrollBgColor(track), m_scrollKnobColor(knob)
{
    setStyleSheet(kStyleSheet);
    // The rounded corners leave pixels unpainted, so the widget must not claim to cover its whole
    // area.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (orientation == Qt::Vertical)
        setFixedWidth(scrollerWidth);
    else
        setFixedHeight(scrollerWidth);
}

QRect TransculentScroller::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The style supplies position and length along the scrolling direction, worked out from the
    // range, page step and value; across it, the knob is then widened to the full bar.
    QRect knob = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    if (orientation() == Qt::Vertical)
        knob = QRect(0, knob.y(), scrollerWidth, knob.height());
    else
        knob = QRect(knob.x(), 0, knob.width(), scrollerWidth);
    return knob;
}

void TransculentScroller::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    fillRounded(&painter, event->rect(), m_scrollBgColor);
    drawKnob(&painter);
}

void TransculentScroller::drawKnob(QPainter *painter)
{
    // An empty range means there is nothing to scroll, so the track is left without a knob.
    if (maximum() <= minimum())
        return;
    fillRounded(painter, knobRect(), m_scrollKnobColor);
}

// Differs from its base class in the fixed track and knob colours it passes on.
TransculentScrollerSW::TransculentScrollerSW(Qt::Orientation orientation, QWidget *parent)
    : TransculentScroller(NSColor::fromHex(QStringLiteral("#919191B3")),
                          NSColor::fromHex(QStringLiteral("#FF8640")), orientation, parent)
{
}
