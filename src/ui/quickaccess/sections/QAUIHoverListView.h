#pragma once

#include <QListView>

// The list of a quick-access section: rows painted by a delegate, no selection kept, the row under
// the pointer highlighted (Qt::UserRole + 100 on the model, read by the delegate), clicks and
// Return reported with the row.
class QAUIHoverListView : public QListView
{
    Q_OBJECT

public:
    static constexpr int highlightRole = Qt::UserRole + 100;

    explicit QAUIHoverListView(QWidget *parent = nullptr);

    // The highlighted row, -1 for none.
    int highlightedRow() const { return m_highlightedRow; }
    void setHighlightedRow(int row);
    // The row under the pointer becomes the highlighted one (after the rows changed).
    void refreshHover();

Q_SIGNALS:
    void highlightedRowChanged(int row);
    // pos in the row's own coordinates.
    void rowClicked(int row, QPoint pos);
    void rowActivated(int row);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_highlightedRow = -1;
    int m_pressedRow = -1;
};
