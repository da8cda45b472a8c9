#pragma once

#include "ui/kit/assets/NSImage.h"
#include "ui/kit/controls/ButtonWithTextAndImageOffsetCell.h"
#include "ui/kit/views/LayerStyle.h"

#include <QAbstractButton>
#include <QColor>

#include <optional>

class QPainter;

// A flat button that draws its image and its styled title, and whose image can be recoloured.
// The image is centred when there is no title, otherwise it leads the title.
class TintedImageButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QColor imageTintColor READ imageTintColor WRITE setImageTintColor)

public:
    explicit TintedImageButton(QWidget *parent = nullptr);

    NSImage image() const { return m_image; }
    void setImage(const NSImage &image);

    QColor imageTintColor() const { return m_imageTintColor; }
    // A valid colour recolours the image held now; an image assigned later is not tinted.
    virtual void setImageTintColor(const QColor &color);

    // Title colour, alignment and font (the button's own font when none is given).
    void applyTitleStyle(const QColor &color, Qt::Alignment alignment = Qt::AlignHCenter,
                         const std::optional<QFont> &font = std::nullopt);
    // The plain title, then the style: that colour, centred, in the button's own font.
    void setTitle(const QString &title, const QColor &color = Qt::white);

    QColor titleColor() const { return m_titleColor; }
    Qt::Alignment titleAlignment() const { return m_titleAlignment; }

    ButtonWithTextAndImageOffsetCell &cell() { return m_cell; }
    const ButtonWithTextAndImageOffsetCell &cell() const { return m_cell; }

    // The image after the title instead of before it (the pair placed by the title's alignment).
    void setImageTrailing(bool trailing);
    bool isImageTrailing() const { return m_imageTrailing; }

    // A filled, rounded background under the image and title (the button's layer). While it is
    // set, hovering darkens it a little and pressing darkens it more, so the title keeps its
    // contrast; without it the button shows itself pressed by fading.
    void setLayerBackground(const QColor &color, qreal cornerRadius = 0);
    const LayerStyle &layer() const { return m_layer; }
    // The background as drawn now.
    QColor shownLayerBackground() const;

    QSize sizeHint() const override;

    // Draws the image and the title into rect (the button's own drawing).
    virtual void paintContent(QPainter &painter, const QRectF &rect);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Whether the button shows itself pressed while the mouse is down.
    virtual bool showsPressedState() const { return true; }

private:
    NSImage m_image;
    QColor m_imageTintColor;
    QColor m_titleColor;
    Qt::Alignment m_titleAlignment = Qt::AlignHCenter;
    ButtonWithTextAndImageOffsetCell m_cell;
    LayerStyle m_layer;
    bool m_imageTrailing = false;
};
