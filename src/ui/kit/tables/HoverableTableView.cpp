/*
 * Follows the pointer over a table and moves one highlight between the widgets in column 0. A
 * mouse move clears the remembered row and then highlights the row under the pointer; a press
 * reports its row to the click delegate first and by signal second. highlightRow overwrites
 * m_previouslyHoveredRow without unhighlighting the old cell, so clearHoveredRow has to run before
 * it. Separately, an application-wide event filter records the last input event for
 * isCurrentEventInWindow.
 */
#include "ui/kit/tables/HoverableTableView.h"

#include "ui/kit/tables/HoverableTableCellView.h"
#include "ui/kit/views/ModalPresentation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTextStream>

namespace {

// Remembers the input event delivered last, as the platform's "current event".
class CurrentEventTracker : public QObject
{
public:
    // The first call needs an existing application object, which then owns the tracker.
    static CurrentEventTracker &shared()
    {
        static CurrentEventTracker *tracker = [] {
            auto *created = new CurrentEventTracker(qApp);
            qApp->installEventFilter(created);
            return created;
        }();
        return *tracker;
    }

    bool isMouseButtonEventIn(const QWidget *window) const { return m_isMouseButton && m_window == window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The same input also passes through objects that are not widgets, such as the native
        // window, and these are skipped. Moves and keys count as input too, so one that follows a
        // click sets the flag back to false.
        if (event->isInputEvent() && watched->isWidgetType()) {
            const QEvent::Type type = event->type();
            m_isMouseButton = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                              type == QEvent::MouseButtonDblClick;
            m_window = static_cast<QWidget *>(watched)->window();
        }
        return false;
    }

private:
    using QObject::QObject;

    bool m_isMouseButton = false;
    // Becomes null when the window is destroyed, so a new window at the same address does not
    // match.
    QPointer<QWidget> m_window;
};

} // namespace

HoverableTableView::HoverableTableView(QWidget *parent) : QTableView(parent)
{
    // Without tracking, move events would arrive only while a button is held.
    setMouseTracking(true);
    // Created with the table so that events before the first query are already recorded.
    if (qApp)
        CurrentEventTracker::shared();
}

bool HoverableTableView::isCurrentEventInWindow() const
{
    return CurrentEventTracker::shared().isMouseButtonEventIn(window());
}

void HoverableTableView::setHoverEnabled(bool enabled)
{
    m_hoverEnabled = enabled;
    if (!enabled)
        clearHoveredRow();
}

void HoverableTableView::resetHover()
{
    removeHover();
}

void HoverableTableView::removeHover()
{
    clearHoveredRow();
}

QWidget *HoverableTableView::cellWidget(int row) const
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return nullptr;
    return indexWidget(model()->index(row, 0, rootIndex()));
}

void HoverableTableView::highlightRow(int row)
{
    if (row < 0)
        return;
    if (auto *cell = dynamic_cast<HoverableTableCellView *>(cellWidget(row)))
        cell->highlightCell();
    // Remembered even when the row has no hover cell, so hoveredRow() still reports it.
    m_previouslyHoveredRow = row;
}

void HoverableTableView::clearHoveredRow()
{
    // Rows may have been removed since the highlight: with row 5 remembered and 4 rows left, no
    // cell is looked up and the row is just forgotten.
    if (m_previouslyHoveredRow && model() && *m_previouslyHoveredRow < model()->rowCount(rootIndex())) {
        if (auto *cell = dynamic_cast<HoverableTableCellView *>(cellWidget(*m_previouslyHoveredRow)))
            cell->unhighlightCell();
    }
    m_previouslyHoveredRow.reset();
}

void HoverableTableView::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    if (!m_hoverEnabled) {
        clearHoveredRow();
        return;
    }
    if (isModalViewControllerPresented())
        return;
    const int row = rowAt(event->position().toPoint().y());
    // Below the last row rowAt gives -1; the clear still runs and highlightRow returns at once, so
    // no row stays hovered.
    clearHoveredRow();
    highlightRow(row);
}

bool HoverableTableView::viewportEvent(QEvent *event)
{
    const bool result = QTableView::viewportEvent(event);
    // The pointer leaves the viewport, not the table, so the event is handled here.
    if (event->type() == QEvent::Leave && !(m_hoverEnabled && isModalViewControllerPresented()))
        clearHoveredRow();
    return result;
}

void HoverableTableView::mousePressEvent(QMouseEvent *event)
{
    const QPoint location = event->position().toPoint();
    QTableView::mousePressEvent(event);
    const int row = rowAt(location.y());
    if (row < 0)
        return;
    if (HoverableTableViewClickDelegate *target = m_clickDelegate.get())
        target->tableViewDidClickRow(this, row);
    Q_EMIT rowClicked(row);
}

void HoverableTableView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        QTextStream(stdout) << QStringLiteral("🔍 Spacebar detected - blocking default behavior") << Qt::endl;
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
