/*
 * Adds hover feedback and press reporting to the image view. Pointer entry and exit go through the
 * virtual setHighlight(), which then runs highlightDidChange() to pick the cursor.
 */
#include "ui/kit/views/NSImageViewLayerBackedClickable.h"

#include "ui/kit/views/ModalPresentation.h"

#include <QEnterEvent>
#include <QMouseEvent>

NSImageViewLayerBackedClickable::NSImageViewLayerBackedClickable(QWidget *parent)
    : NSImageViewLayerBacked(parent)
{
}

void NSImageViewLayerBackedClickable::setHighlight(bool highlight)
{
    // Not compared with the old value: a direct call with the same value repaints and sets the
    // cursor again. The enter and leave handlers filter repeats themselves.
    m_highlight = highlight;
    update();
    highlightDidChange();
}

void NSImageViewLayerBackedClickable::highlightDidChange()
{
    setCursor(m_highlight ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void NSImageViewLayerBackedClickable::enterEvent(QEnterEvent *event)
{
    NSImageViewLayerBacked::enterEvent(event);
    if (!isModalViewControllerPresented() && !m_highlight)
        setHighlight(true);
}

void NSImageViewLayerBackedClickable::leaveEvent(QEvent *event)
{
    NSImageViewLayerBacked::leaveEvent(event);
    if (m_highlight)
        setHighlight(false);
}

void NSImageViewLayerBackedClickable::mousePressEvent(QMouseEvent *event)
{
    // QWidget's default double-click handler calls this method as well, so a double click reports
    // twice.
    event->accept();
    if (NSImageViewClickable *target = m_delegate.get())
        target->onImageClick();
    Q_EMIT clicked();
}
