/*
 * Turns mouse and keyboard input on the locations list into a hovered row and two signals, one for
 * the row and one for its status button. The hovered row is stored in the row delegate, which this
 * view updates and then repaints for. A click is a left press and release on the same row, so the
 * press is remembered between the two events. A model reset clears both.
 */
#include "ui/mainwindow/locations/LocationsListView.h"

#include "ui/kit/loaders/TransculentScroller.h"
#include "ui/kit/tables/ListFocusFollower.h"
#include "ui/mainwindow/locations/NetworkRowDelegate.h"
#include "ui/models/LocationsModel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

LocationsListView::LocationsListView(NetworkRowDelegate *delegate, QWidget *parent)
    : QListView(parent), m_delegate(delegate)
{
    setObjectName(QStringLiteral("networksTableView"));
    setAccessibleName(QStringLiteral("locations"));
    // setItemDelegate() takes no ownership, so the view becomes the parent and deletes the
    // delegate with itself.
    m_delegate->setParent(this);
    setItemDelegate(m_delegate);
    // Without tracking, move events would come only while a button is held, and hovering would not
    // work.
    setMouseTracking(true);
    listfocus::followKeyboardFocus(this);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBar(new TransculentScroller(Qt::Vertical, this));
    verticalScrollBar()->setSingleStep(20);
    setFrameShape(QFrame::NoFrame);
    // Each row is asked for its own height, so rows may differ.
    setUniformItemSizes(false);
    // Rows are laid out a batch per event-loop turn from the top: the first screen is drawn at
    // once and a list of 100,000 locations never holds the thread for a whole pass.
    setLayoutMode(QListView::Batched);
    setBatchSize(layoutBatch);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
}

int LocationsListView::hoveredRow() const
{
    return m_delegate->hoveredRow();
}

void LocationsListView::setHoveredRow(int row)
{
    const int before = m_delegate->hoveredRow();
    // Mouse moves come often; staying on the same row costs no repaint.
    if (before == row)
        return;
    m_delegate->setHoveredRow(row);
    updateRow(before);
    updateRow(row);
}

void LocationsListView::updateRow(int row)
{
    // Accepts -1 and rows that no longer exist, so setHoveredRow() can pass both the old and the
    // new row unchecked.
    if (row >= 0 && model() && row < model()->rowCount())
        viewport()->update(visualRect(model()->index(row, 0)));
}

void LocationsListView::updateCursor(const QModelIndex &index)
{
    // Location rows are always clickable, headers only when they can collapse.
    const bool clickable = index.isValid() && (!index.data(LocationsModel::IsHeaderRole).toBool() ||
                                               index.data(LocationsModel::IsCollapsibleRole).toBool());
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LocationsListView::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool header = index.isValid() && index.data(LocationsModel::IsHeaderRole).toBool();
    // Headers and empty space count as no hovered row.
    setHoveredRow(index.isValid() && !header ? index.row() : -1);
    updateCursor(index);
    QListView::mouseMoveEvent(event);
}

void LocationsListView::mousePressEvent(QMouseEvent *event)
{
    // Any other button clears the remembered press, so a left release after it reports nothing.
    m_pressed = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : QModelIndex();
    QListView::mousePressEvent(event);
}

void LocationsListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // Copied and cleared before any signal is sent, so one press gives at most one click. The
    // index is persistent and follows its row: press row 4, insert a row above, and it becomes 5,
    // so a release over the new row 4 is ignored.
    const QPersistentModelIndex pressed = m_pressed;
    m_pressed = QModelIndex();
    // A press and release on the same row; the rows may have changed in between.
    if (!index.isValid() || index != pressed)
        return;
    // Exactly one signal is sent per click: the status button takes it, or else the row does.
    if (m_delegate->isOnStatusButton(index, visualRect(index), event->position()))
        Q_EMIT connectButtonClicked(index.row());
    else
        Q_EMIT rowClicked(index.row());
}

void LocationsListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click is one more click, never an edit.
    mousePressEvent(event);
}

void LocationsListView::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    setHoveredRow(-1);
}

void LocationsListView::keyPressEvent(QKeyEvent *event)
{
    // Enter acts as a click on the row, headers included; it never stands for the status button.
    // The base class doesn't see the key in this case.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        Q_EMIT rowClicked(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

void LocationsListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // Moving with the keyboard carries the hover along. On a header the hover stays where it was,
    // and without focus a change of the current row doesn't move it.
    if (hasFocus() && current.isValid() && !current.data(LocationsModel::IsHeaderRole).toBool())
        setHoveredRow(current.row());
}

void LocationsListView::reset()
{
    // The hovered row is a plain number and would point at some other row after the reset. It is
    // set on the delegate directly, as repainting single rows of the old content is pointless.
    m_delegate->setHoveredRow(-1);
    m_pressed = QModelIndex();
    QListView::reset();
}
