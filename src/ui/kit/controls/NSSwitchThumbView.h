#pragma once

#include "ui/kit/views/NSViewLayerBacked.h"

// The round thumb of a switch: filled by its layer colour, outlined in lineColor.
class NSSwitchThumbView : public NSViewLayerBacked
{
    Q_OBJECT

public:
    explicit NSSwitchThumbView(QWidget *parent = nullptr);

    qreal lineWidth() const { return m_lineWidth; }
    void setLineWidth(qreal width)
    {
        m_lineWidth = width;
        update();
    }
    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color)
    {
        m_lineColor = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_lineWidth = 0.125;
    QColor m_lineColor = Qt::transparent;
};
