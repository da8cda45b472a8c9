#include "ui/settings/SettingsSwitch.h"

#include "ui/kit/style/NSColor.h"

#include <QKeyEvent>
#include <QPainter>

SettingsSwitch::SettingsSwitch(QWidget *parent) : SwitchControl(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setOnColor(NSColor::accentBlue());
    setDisabledOnColor(QColor(NSColor::accentBlue().red(), NSColor::accentBlue().green(),
                              NSColor::accentBlue().blue(), 0x80));
}

void SettingsSwitch::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        toggleByUser();
        return;
    default:
        SwitchControl::keyPressEvent(event);
    }
}

void SettingsSwitch::focusInEvent(QFocusEvent *event)
{
    SwitchControl::focusInEvent(event);
    update();
}

void SettingsSwitch::focusOutEvent(QFocusEvent *event)
{
    SwitchControl::focusOutEvent(event);
    update();
}

void SettingsSwitch::paintEvent(QPaintEvent *event)
{
    SwitchControl::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(NSColor::lightAccentBlue(), 1.5);
    painter.setPen(pen);
    const QRectF ring = QRectF(pillRect()).adjusted(-2.5, -2.5, 2.5, 2.5);
    painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
}
