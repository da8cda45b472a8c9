#pragma once

#include "view/components/assets/NSImage.h"
#include "view/components/views/LayerStyle.h"

#include <QColor>
#include <QWidget>

#include <optional>

// An image view with the background, border and corner settings of NSViewLayerBacked (the same
// setter rules). Every refresh shows the current image, scaled down to fit and centred;
// with masksToBounds the image is clipped to the rounded corners.
class NSImageViewLayerBacked : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor bgColor READ bgColor WRITE setBgColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(bool masksToBounds READ masksToBounds WRITE setMasksToBounds)

public:
    explicit NSImageViewLayerBacked(QWidget *parent = nullptr);

    NSImage image() const { return m_image; }
    void setImage(const NSImage &image);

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

    virtual void roundCorners(std::optional<qreal> radius = std::nullopt);
    virtual void refreshLayer();

    const LayerStyle &layerStyle() const { return m_layer; }
    QSize sizeHint() const override;

protected:
    virtual void updateLayer();
    void paintEvent(QPaintEvent *event) override;

private:
    NSImage m_image;
    QColor m_bgColor;
    QColor m_borderColor;
    qreal m_borderWidth = 0;
    qreal m_cornerRadius = 0;
    bool m_masksToBounds = false;
    LayerStyle m_layer;
};
