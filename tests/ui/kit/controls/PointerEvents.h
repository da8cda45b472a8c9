/*
 * Builds enter, leave, move, press and release events by hand and sends each one synchronously, so
 * the widget has handled it when the helper returns. Positions are in widget coordinates and the
 * global position is derived from them; the real cursor stays where it is.
 */
#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

// Pointer events delivered straight to a widget, as the window system would.
namespace pointer {

inline void enter(QWidget *widget, QPointF at = QPointF(2, 2))
{
    QEnterEvent event(at, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

inline void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

inline void move(QWidget *widget, QPointF at)
{
    // No button in either field: this is a hover move, not a drag.
    QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void press(QWidget *widget, QPointF at = QPointF(2, 2))
{
    QMouseEvent event(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void release(QWidget *widget, QPointF at = QPointF(2, 2))
{
    // The buttons still held are empty here, since the left one has just gone up.
    QMouseEvent event(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void click(QWidget *widget, QPointF at = QPointF(2, 2))
{
    press(widget, at);
    release(widget, at);
}

} // namespace pointer
