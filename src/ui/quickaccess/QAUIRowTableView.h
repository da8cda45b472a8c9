#pragma once

#include "ui/kit/assets/NSImage.h"
#include "ui/kit/tables/HoverableTableView.h"

#include <QColor>
#include <QFont>

class QAUIRowListModel;

// How a quick-access list draws its rows.
struct QAUIRowStyle
{
    // Height of a row including the spacing around its filled part.
    int rowHeight = 32;
    // Vertical spacing between the filled parts of two rows.
    int spacing = 0;
    int iconSize = 20;
    bool circularIcon = false;
    // Drawn at the right end of every row when set.
    NSImage accessory;
    QColor hoverColor;
    QColor selectedColor;
    QColor textColor = Qt::white;
    qreal cornerRadius = 5;
};

// The table of a quick-access list: one column of rows from a QAUIRowListModel, drawn by a
// delegate (icon, title, accessory; the hovered row and the marked row filled), without
// headers, grid or scroll bars. A click reports the row through the click delegate; so do
// Return and Enter on the keyboard's current row. No row is ever selected.
class QAUIRowTableView : public HoverableTableView
{
    Q_OBJECT

public:
    explicit QAUIRowTableView(QAUIRowStyle style, QWidget *parent = nullptr);

    const QAUIRowStyle &rowStyle() const { return m_style; }
    // The hover colour of the rows; repaints.
    void setHoverColor(const QColor &color);
    QAUIRowListModel *rowModel() const { return m_model; }
    // The height of all rows together.
    int rowsHeight() const;

    void highlightRow(int row) override;
    void clearHoveredRow() override;
    // The row drawn with the keyboard's focus look: the current row once the keyboard moved into
    // or within the table; -1 otherwise.
    int keyboardRow() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QAUIRowStyle m_style;
    QAUIRowListModel *m_model;
    bool m_keyboardNavigated = false;
};
