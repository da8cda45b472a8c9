/*
 * Keeps one highlighted row that pointer and keyboard share, and mirrors it into the model for the
 * delegate to paint. Pointer moves, arrow keys and focus changes all go through
 * setHighlightedRow(), which clears the old row's flag, sets the new one's and emits the change.
 * Clicks are tracked apart from that by the pressed row and reported on release.
 */
#include "ui/quickaccess/sections/QAUIHoverListView.h"

#include "ui/kit/style/FocusRing.h"
#include "ui/kit/tables/ListFocusFollower.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

QAUIHoverListView::QAUIHoverListView(QWidget *parent) : QListView(parent)
{
    // Without tracking, move events come only while a button is held, and hovering would highlight
    // nothing.
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Rows may differ in height; with uniform sizes the view would use one row's size for all.
    setUniformItemSizes(false);
    // Tab reaches the rows; a click does not keep the focus (nor the highlight after the pointer leaves).
    setFocusPolicy(Qt::TabFocus);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; outline: none; }"));
    // A screen reader reads the current row as focused: it is current only while the list has the
    // focus.
    listfocus::followKeyboardFocus(this);
}

void QAUIHoverListView::setHighlightedRow(int row)
{
    // A row outside the model counts as none: with 3 rows, 3 becomes -1.
    if (!model() || row < -1 || row >= model()->rowCount())
        row = -1;
    if (row == m_highlightedRow)
        return;
    const int previous = m_highlightedRow;
    m_highlightedRow = row;
    if (model()) {
        // The model may have shrunk since the row was stored, so the old row may no longer exist.
        if (previous >= 0 && previous < model()->rowCount())
            model()->setData(model()->index(previous, 0), false, highlightRole);
        if (row >= 0)
            model()->setData(model()->index(row, 0), true, highlightRole);
    }
    viewport()->update();
    Q_EMIT highlightedRowChanged(row);
}

void QAUIHoverListView::refreshHover()
{
    // While the keyboard has the list and the pointer is elsewhere, the keyboard's row stays.
    if (hasFocus() && !underMouse())
        return;
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    setHighlightedRow(underMouse() && viewport()->rect().contains(pos) ? indexAt(pos).row() : -1);
}

void QAUIHoverListView::mouseMoveEvent(QMouseEvent *event)
{
    // Over empty space indexAt() gives an invalid index, whose row is -1, so the highlight goes.
    setHighlightedRow(indexAt(event->position().toPoint()).row());
    QListView::mouseMoveEvent(event);
}

void QAUIHoverListView::mousePressEvent(QMouseEvent *event)
{
    m_pressedRow = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()).row() : -1;
    event->accept();
}

void QAUIHoverListView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const int pressed = m_pressedRow;
    m_pressedRow = -1;
    event->accept();
    // A click needs press and release on the same row: pressed on row 2 and released on row 3,
    // nothing is reported.
    if (event->button() != Qt::LeftButton || !index.isValid() || index.row() != pressed)
        return;
    Q_EMIT rowClicked(index.row(), pos - visualRect(index).topLeft());
}

void QAUIHoverListView::keyPressEvent(QKeyEvent *event)
{
    const int count = model() ? model()->rowCount() : 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_highlightedRow >= 0)
            Q_EMIT rowActivated(m_highlightedRow);
        return;
    case Qt::Key_Down:
        // From no highlight, -1 + 1 lands on row 0; on the last of 5 rows, min(5, 4) stays at 4.
        if (count > 0)
            setHighlightedRow(std::min(m_highlightedRow + 1, count - 1));
        return;
    case Qt::Key_Up:
        if (count > 0)
            setHighlightedRow(std::max(m_highlightedRow - 1, 0));
        return;
    default:
        QListView::keyPressEvent(event);
    }
}

void QAUIHoverListView::leaveEvent(QEvent *event)
{
    // With the focus in the list the row stays highlighted for the keyboard after the pointer has
    // left.
    if (!hasFocus())
        setHighlightedRow(-1);
    QListView::leaveEvent(event);
}

void QAUIHoverListView::focusInEvent(QFocusEvent *event)
{
    // A row the pointer has already highlighted is kept; otherwise the keyboard starts at the
    // first.
    if (m_highlightedRow < 0 && model() && model()->rowCount() > 0)
        setHighlightedRow(0);
    QListView::focusInEvent(event);
}

void QAUIHoverListView::focusOutEvent(QFocusEvent *event)
{
    setHighlightedRow(-1);
    QListView::focusOutEvent(event);
}

void QAUIHoverListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    // The keyboard's row: the kit's focus ring, inside the row.
    if (!hasFocus() || m_highlightedRow < 0 || !model())
        return;
    QPainter painter(viewport());
    const qreal in = FocusRing::gap + FocusRing::lineWidth;
    FocusRing::paint(painter,
                     QRectF(visualRect(model()->index(m_highlightedRow, 0))).adjusted(in, in, -in, -in), 5);
}
