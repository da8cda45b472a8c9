#pragma once

#include <QColor>
#include <QSizeF>
#include <QStyledItemDelegate>

#include <optional>

// Draws a selected row as a filled, optionally rounded rectangle, kept off the neighbouring
// rows by the table's spacing. Set it per row (setItemDelegateForRow) or for a one-column table.
class SelectableTableRowView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SelectableTableRowView(QObject *parent = nullptr);

    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor &color) { m_selectedColor = color; }
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius) { m_cornerRadius = radius; }
    std::optional<QSizeF> tableViewIntercellSpacing() const { return m_spacing; }
    void setTableViewIntercellSpacing(std::optional<QSizeF> spacing) { m_spacing = spacing; }

    // The filled part of a row with these bounds.
    QRectF selectionRect(const QRectF &bounds) const;
    // Fills the selection of a row with these bounds.
    void drawSelection(QPainter *painter, const QRectF &bounds) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QColor m_selectedColor = QColor(255, 255, 255, qRound(255 * 0.1));
    qreal m_cornerRadius = 0;
    std::optional<QSizeF> m_spacing;
};
