#pragma once

#include "ui/kit/assets/NSImage.h"
#include "ui/kit/views/NSViewLayerBacked.h"

// An image view with the background, border and corner settings of NSViewLayerBacked (the same
// setter rules). Every refresh shows the current image, scaled down to fit and centred;
// with masksToBounds the image is clipped to the rounded corners.
class NSImageViewLayerBacked : public NSViewLayerBacked
{
    Q_OBJECT

public:
    explicit NSImageViewLayerBacked(QWidget *parent = nullptr);

    NSImage image() const { return m_image; }
    void setImage(const NSImage &image);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool clipsWithWidgetMask() const override { return false; }

private:
    NSImage m_image;
};
