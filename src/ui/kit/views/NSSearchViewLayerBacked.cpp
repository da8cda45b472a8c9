/*
 * Chooses the border colour from two flags, focus and hover, and hands it to the base class to
 * apply.
 */
#include "ui/kit/views/NSSearchViewLayerBacked.h"

#include <QEnterEvent>

NSSearchViewLayerBacked::NSSearchViewLayerBacked(QWidget *parent) : NSViewLayerBacked(parent) {}

void NSSearchViewLayerBacked::setOnFocus(bool focused)
{
    m_onFocus = focused;
    update();
    // Transparent is a valid colour, so the base refreshes and replaces the old fill; an unset
    // colour would leave it showing.
    setBgColor(Qt::transparent);
}

void NSSearchViewLayerBacked::enterEvent(QEnterEvent *event)
{
    NSViewLayerBacked::enterEvent(event);
    if (!m_highlight) {
        m_highlight = true;
        updateBorderColor();
    }
}

void NSSearchViewLayerBacked::leaveEvent(QEvent *event)
{
    NSViewLayerBacked::leaveEvent(event);
    if (m_highlight) {
        m_highlight = false;
        updateBorderColor();
    }
}

void NSSearchViewLayerBacked::updateBorderColor()
{
    update();
    setBorderColor(m_onFocus || m_highlight ? m_hoverColor : m_defaultColor);
    // Needed for an invalid colour, for which setBorderColor() stores the value without
    // refreshing.
    refreshLayer();
}
