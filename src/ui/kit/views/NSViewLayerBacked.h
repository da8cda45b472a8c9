#pragma once

#include "ui/kit/views/LayerStyle.h"

#include <QColor>
#include <QWidget>

#include <optional>

// A plain view that shows a flat background, a border and rounded corners.
// A colour that is not valid (unset) and a width or radius of 0 count as "not set":
// setting them does not refresh, and a refresh leaves the look shown before in place.
// To remove a background or border once shown, assign Qt::transparent.
class NSViewLayerBacked : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor bgColor READ bgColor WRITE setBgColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(bool masksToBounds READ masksToBounds WRITE setMasksToBounds)

public:
    explicit NSViewLayerBacked(QWidget *parent = nullptr);

    QColor bgColor() const { return m_bgColor; }
    virtual void setBgColor(const QColor &color);
    QColor borderColor() const { return m_borderColor; }
    virtual void setBorderColor(const QColor &color);
    qreal borderWidth() const { return m_borderWidth; }
    virtual void setBorderWidth(qreal width);
    qreal cornerRadius() const { return m_cornerRadius; }
    virtual void setCornerRadius(qreal radius);
    bool masksToBounds() const { return m_masksToBounds; }
    virtual void setMasksToBounds(bool masks);

    // Radius given, or half the current height (a pill); taken once.
    virtual void roundCorners(std::optional<qreal> radius = std::nullopt);
    // Applies the properties to the shown look and schedules a repaint.
    virtual void refreshLayer();

    // The look applied by the last refresh.
    const LayerStyle &layerStyle() const { return m_layer; }

protected:
    // Copies the set properties onto the shown look.
    virtual void updateLayer();
    // Whether masksToBounds clips the widget (and its children) with a widget mask; a view
    // that clips its own painting instead answers false.
    virtual bool clipsWithWidgetMask() const { return true; }
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_bgColor;
    QColor m_borderColor;
    qreal m_borderWidth = 0;
    qreal m_cornerRadius = 0;
    bool m_masksToBounds = false;
    LayerStyle m_layer;
};
