/*
 * Stores an optional cursor and applies it to the widget at once.
 */
#include "ui/kit/buttons/NSButtonWithHandCursor.h"

NSButtonWithHandCursor::NSButtonWithHandCursor(QWidget *parent) : TintedImageButton(parent)
{
    // The member's default value alone does not reach the widget.
    setButtonCursor(m_cursor);
}

void NSButtonWithHandCursor::setButtonCursor(const std::optional<QCursor> &cursor)
{
    m_cursor = cursor;
    if (cursor)
        setCursor(*cursor);
    else
        unsetCursor();
}
