#pragma once

#include "ui/kit/views/WeakDelegate.h"

#include <QTableView>

#include <optional>

class HoverableTableView;

class HoverableTableViewClickDelegate
{
public:
    virtual ~HoverableTableViewClickDelegate() = default;
    // row is never negative.
    virtual void tableViewDidClickRow(HoverableTableView *tableView, int row) = 0;
};

// A table whose row under the pointer shows the hover look of its column-0 cell widget
// (a HoverableTableCellView set with setIndexWidget), one row at most, and which reports
// clicks on rows. While a modal popover is open the hover look stays as it is.
class HoverableTableView : public QTableView
{
    Q_OBJECT

public:
    explicit HoverableTableView(QWidget *parent = nullptr);

    HoverableTableViewClickDelegate *clickDelegate() const { return m_clickDelegate.get(); }
    void setClickDelegate(HoverableTableViewClickDelegate *delegate) { m_clickDelegate.set(delegate); }

    // True when the input event delivered last was a mouse press or release in this table's window.
    virtual bool isCurrentEventInWindow() const;

    bool isHoverEnabled() const { return m_hoverEnabled; }
    // Turning hover off also clears the hovered row.
    virtual void setHoverEnabled(bool enabled);

    virtual void resetHover();
    // Highlights the column-0 cell of row (when it is a hover cell) and remembers the row.
    virtual void highlightRow(int row);
    // Unhighlights the remembered row's cell while that row still exists, then forgets it.
    virtual void clearHoveredRow();
    virtual void removeHover();

    std::optional<int> hoveredRow() const { return m_previouslyHoveredRow; }

Q_SIGNALS:
    void rowClicked(int row);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    // The existing widget in column 0 of row.
    QWidget *cellWidget(int row) const;

private:
    std::optional<int> m_previouslyHoveredRow;
    WeakDelegate<HoverableTableViewClickDelegate> m_clickDelegate;
    bool m_hoverEnabled = true;
};
