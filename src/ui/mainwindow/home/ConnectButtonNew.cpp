/*
 * Paints the connect button from a ConnectButtonLook. setState asks for the current facts, has the
 * look worked out and hands it to apply, which sets the texts and asks for a repaint; paintEvent
 * then draws from that look and the hover flag. The facts are not watched, so a change in them
 * shows only after the next setState or refresh.
 */
#include "ui/mainwindow/home/ConnectButtonNew.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// The colours of the assets "connectHoverButton", "connectingDefaultButton" and
// "disconnectDisabledButton", drawn to the button's own rectangle.
const QColor hoverFill(0x4A, 0x86, 0xD3);
const QColor darkFill(0x28, 0x38, 0x50);

} // namespace

ConnectButtonNew::ConnectButtonNew(linguaset::Localizer &localizer,
                                   std::function<ConnectButtonLook::Facts()> facts, QWidget *parent)
    : HoverableButton(parent), m_localizer(localizer), m_facts(std::move(facts))
{
    setObjectName(QStringLiteral("connectButton"));
    setFont(FontConstants::interMedium(16));
    setFocusPolicy(Qt::StrongFocus);
    // This already calls the facts function, so whatever it reads has to be ready before the
    // button is made.
    setState(ConnectButtonStates::connect);
}

void ConnectButtonNew::setState(ConnectButtonStates state)
{
    const ConnectButtonLook::Facts facts = m_facts ? m_facts() : ConnectButtonLook::Facts();
    // Under a forced update the new state is not stored. If connect is stored and connecting
    // arrives, refresh() shows connect once the update is no longer forced.
    if (!facts.forcedUpdate)
        m_currentState = state;
    apply(ConnectButtonLook::forState(state, facts));
}

void ConnectButtonNew::refresh()
{
    setState(m_currentState);
}

void ConnectButtonNew::apply(const ConnectButtonLook &look)
{
    m_look = look;
    const QString title = m_localizer.text(look.titleKey);
    setTitle(title, look.titleColor);
    setAccessibleName(title);
    update();
}

QColor ConnectButtonNew::backgroundColor() const
{
    // The hover look follows the stored state, also under a forced update's look.
    if (highlight() && ConnectButtonLook::hasHoverImage(m_currentState))
        return hoverFill;
    switch (m_look.background) {
    case ConnectButtonLook::Background::accentRectangle:
        return NSColor::accentBlue();
    case ConnectButtonLook::Background::connectingImage:
    case ConnectButtonLook::Background::disconnectDisabledImage:
        return darkFill;
    }
    return NSColor::accentBlue();
}

QColor ConnectButtonNew::borderColor() const
{
    // Transparent has alpha 0, which makes paintEvent skip the border.
    return m_look.background == ConnectButtonLook::Background::connectingImage ? NSColor::accentBlue()
                                                                               : QColor(Qt::transparent);
}

QSize ConnectButtonNew::sizeHint() const
{
    return {220, 48};
}

void ConnectButtonNew::highlightDidChange()
{
    HoverableButton::highlightDidChange();
    update();
}

void ConnectButtonNew::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // click() goes the same way as a mouse click and does nothing while the button is
        // disabled. The key is not passed on, so it cannot be handled twice.
        click();
        return;
    }
    HoverableButton::keyPressEvent(event);
}

void ConnectButtonNew::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the 1-pixel pen on whole pixels. At 220 by 48 the frame
    // runs from 0.5 to 219.5 and from 0.5 to 47.5.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(rect(), backgroundColor());
    if (borderColor().alpha() > 0) {
        painter.setPen(QPen(borderColor(), 1));
        painter.drawRect(area);
    }
    painter.setPen(m_look.titleColor);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
