#pragma once

#include "ui/kit/tables/HoverableTableCellView.h"

#include <QColor>
#include <QCursor>
#include <QWidget>

class QPainter;

// Base of the table cells: fills its bounds with hoverColor (rounded by cornerRadius)
// while highlighted, and shows hoveredCursor over itself at all times. Rows painted by an item
// delegate draw the same hover look with drawHover().
class HoverableCellView : public QWidget, public HoverableTableCellView
{
    Q_OBJECT
    Q_PROPERTY(QColor hoverColor READ hoverColor WRITE setHoverColor)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)

public:
    explicit HoverableCellView(QWidget *parent = nullptr);

    QColor hoverColor() const { return m_hoverColor; }
    void setHoverColor(const QColor &color) { m_hoverColor = color; }
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius) { m_cornerRadius = radius; }
    QCursor hoveredCursor() const { return m_hoveredCursor; }
    void setHoveredCursor(const QCursor &cursor);

    bool highlight() const { return m_highlight; }
    // Stores, repaints and calls highlightDidChange(), changed or not.
    virtual void setHighlight(bool highlight);

    // The hover look of a cell with these bounds: filled with color, rounded by cornerRadius
    // (0: a plain rectangle).
    static void drawHover(QPainter *painter, const QRectF &bounds, const QColor &color, qreal cornerRadius);

    void highlightCell() override { setHighlight(true); }
    void unhighlightCell() override { setHighlight(false); }

protected:
    // Hook for cells that change their own look with the highlight; empty here.
    virtual void highlightDidChange();
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_hoverColor = Qt::transparent;
    qreal m_cornerRadius = 0;
    bool m_highlight = false;
    QCursor m_hoveredCursor = QCursor(Qt::PointingHandCursor);
};
