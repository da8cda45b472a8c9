/*
 * An event filter on the widget turns Show and Hide events into callbacks, made only when the
 * state flips. A widget already visible at construction is reported from within the constructor.
 */
#include "ui/kit/extensions/ShownWatch.h"

#include <QEvent>
#include <QWidget>

ShownWatch::ShownWatch(QWidget *widget, std::function<void(bool shown)> onChange)
    : QObject(widget), m_widget(widget), m_onChange(std::move(onChange))
{
    widget->installEventFilter(this);
    if (widget->isVisible()) {
        m_shown = true;
        m_onChange(true);
    }
}

bool ShownWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        // A Show that arrives while the window is minimised counts as not shown.
        const bool shown = event->type() == QEvent::Show && !m_widget->window()->isMinimized();
        if (shown != m_shown) {
            m_shown = shown;
            m_onChange(shown);
        }
    }
    return QObject::eventFilter(watched, event);
}
