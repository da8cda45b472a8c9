#pragma once

#include <QListView>

class NetworkRowDelegate;

// The locations list: one painting delegate for every row (no widget per row), the row under the
// pointer (or the keyboard's row) hovered, clicks reported as a row click or a status-button click.
class LocationsListView : public QListView
{
    Q_OBJECT

public:
    // Rows laid out per event-loop turn.
    static constexpr int layoutBatch = 1000;

    explicit LocationsListView(NetworkRowDelegate *delegate, QWidget *parent = nullptr);

    NetworkRowDelegate *rowDelegate() const { return m_delegate; }
    int hoveredRow() const;
    // Hovers row (-1: none) and repaints the rows concerned.
    void setHoveredRow(int row);
    // Lays the first batch of rows out now rather than at the next event loop pass; while an
    // earlier layout's batches are under way, the new layout starts on their next pass.
    void layoutNow() { executeDelayedItemsLayout(); }

Q_SIGNALS:
    void rowClicked(int row);
    void connectButtonClicked(int row);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void reset() override;

private:
    void updateRow(int row);
    void updateCursor(const QModelIndex &index);

    NetworkRowDelegate *m_delegate = nullptr;
    QPersistentModelIndex m_pressed;
};
