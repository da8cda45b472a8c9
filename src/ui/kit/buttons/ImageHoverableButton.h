#pragma once

#include "ui/kit/buttons/HoverableButton.h"

// A hover button with a grey rounded border that swaps its image (hoverImage / defaultImage;
// a null image clears it) and its title colour (hoverColor / defaultColor) with the highlight.
// A click clears the highlight.
class ImageHoverableButton : public HoverableButton
{
    Q_OBJECT

public:
    explicit ImageHoverableButton(QWidget *parent = nullptr);

    NSImage hoverImage() const { return m_hoverImage; }
    void setHoverImage(const NSImage &image) { m_hoverImage = image; }
    NSImage defaultImage() const { return m_defaultImage; }
    void setDefaultImage(const NSImage &image) { m_defaultImage = image; }

    void setHighlight(bool highlight) override;

    QColor borderColor() const { return m_borderColor; }

protected:
    // Border in the secondary grey, radius 6, width 1.
    virtual void setupLayer();
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    NSImage m_hoverImage;
    NSImage m_defaultImage;
    QColor m_borderColor;
    qreal m_borderRadius = 0;
    qreal m_borderWidth = 0;
};
