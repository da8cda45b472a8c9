#pragma once

#include <QColor>
#include <QScrollBar>

class QAbstractScrollArea;

// The kit's scroll bar for the dark windows: no track and no arrows, a thin handle with round
// ends in the kit's grey, brighter under the pointer and while it is dragged. The handle lies on
// whole points, so its straight edges stay sharp at scale 1 and 2.
class KitScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    // The bar across, and the room between the handle and the bar's edges.
    static constexpr int thickness = 10;
    static constexpr int handleInset = 2;
    static constexpr int minimumHandleLength = 28;

    static QColor handleColor();
    static QColor hoverHandleColor();

    explicit KitScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Gives both bars of the area the kit's look, in place of the ones it had, and a corner
    // that shows the area's own background.
    static void install(QAbstractScrollArea *area);

    // Where the handle is drawn, in the bar; empty when there is nothing to scroll.
    QRect handleRect() const;
    bool isHovered() const { return m_hovered; }
    // The colour the handle is drawn in now.
    QColor currentHandleColor() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_hovered = false;
};
