/*
 * Draws a button by hand: an optional filled layer, then an image and a title whose places are
 * worked out from the widget's rectangle at each paint. Setters store values, and paintEvent turns
 * these and the button's state into opacity and background before paintContent lays out the parts.
 * sizeHint measures with the same font and gap as that layout, so the two have to change together.
 */
#include "ui/kit/buttons/TintedImageButton.h"

#include "ui/kit/style/FocusRing.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {
constexpr qreal kImageTitleGap = 4;
}

TintedImageButton::TintedImageButton(QWidget *parent) : QAbstractButton(parent)
{
    FocusRing::attach(this);
}

void TintedImageButton::setImage(const NSImage &image)
{
    m_image = image;
    // The size hint depends on the image, so the parent layout has to ask for it again.
    updateGeometry();
    update();
}

void TintedImageButton::setImageTintColor(const QColor &color)
{
    m_imageTintColor = color;
    // The tinted copy replaces the held image, so a later tint starts from that copy. An invalid
    // colour is stored but leaves the image as it is.
    if (color.isValid() && !m_image.isNull())
        setImage(m_image.tinted(color));
}

void TintedImageButton::applyTitleStyle(const QColor &color, Qt::Alignment alignment,
                                        const std::optional<QFont> &font)
{
    m_titleColor = color;
    m_titleAlignment = alignment;
    if (font)
        setFont(*font);
    update();
}

void TintedImageButton::setTitle(const QString &title, const QColor &color)
{
    setText(title);
    // This resets the alignment to centred, so a different alignment has to be applied after the
    // title is set.
    applyTitleStyle(color, Qt::AlignHCenter);
}

void TintedImageButton::setImageTrailing(bool trailing)
{
    m_imageTrailing = trailing;
    update();
}

void TintedImageButton::setLayerBackground(const QColor &color, qreal cornerRadius)
{
    m_layer.background = color;
    m_layer.cornerRadius = cornerRadius;
    FocusRing::attach(this, cornerRadius);
    // Hover changes the look: repaint on enter and leave.
    setAttribute(Qt::WA_Hover, color.isValid() && color.alpha() > 0);
    update();
}

QColor TintedImageButton::shownLayerBackground() const
{
    const QColor base = m_layer.background;
    // A disabled button keeps its base colour here, because paintEvent already dims it through the
    // opacity.
    if (!base.isValid() || base.alpha() == 0 || !isEnabled())
        return base;
    // Pressed is tested before hover, since both usually hold during a click. darker(125) divides
    // the HSV value by 1.25, so 200 becomes 160, while the hover factor gives about 182.
    if (isDown() && showsPressedState())
        return base.darker(125);
    if (underMouse())
        return base.darker(110);
    return base;
}

QSize TintedImageButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    QSizeF size = m_image.isNull() ? QSizeF() : m_image.size();
    if (!text().isEmpty()) {
        const qreal textWidth = metrics.horizontalAdvance(text());
        // With a 16 x 16 image, a text 40 wide and a font height of 15, the result is 16 + 4 + 40
        // + 16 = 76 wide and max(16, 23) = 23 high.
        size.setWidth(size.width() + (size.width() > 0 ? kImageTitleGap : 0) + textWidth + 16);
        size.setHeight(qMax(size.height(), metrics.height() + 8));
    }
    return size.toSize().expandedTo(QSize(16, 16));
}

void TintedImageButton::paintContent(QPainter &painter, const QRectF &rect)
{
    const QRectF area = m_cell.drawingRectForBounds(rect);
    const QString title = text();
    Qt::Alignment titleAlignment = m_titleAlignment;
    QRectF imageRect;
    QRectF titleRect = area;
    if (!m_image.isNull()) {
        QSizeF imageSize = m_image.size();
        // Only shrinks: a 40 x 20 image in a 20 x 20 area becomes 20 x 10, and one that fits keeps
        // its size.
        if (imageSize.width() > area.width() || imageSize.height() > area.height())
            imageSize.scale(area.size(), Qt::KeepAspectRatio);
        const qreal imageY = area.center().y() - imageSize.height() / 2;
        if (title.isEmpty()) {
            imageRect = QRectF(area.center().x() - imageSize.width() / 2, imageY, imageSize.width(),
                               imageSize.height());
        } else if (m_imageTrailing) {
            // Title and image side by side, placed together by the title's alignment.
            const qreal textWidth = std::min(QFontMetricsF(font()).horizontalAdvance(title),
                                             area.width() - imageSize.width() - kImageTitleGap);
            // In an area 100 wide from x 0, a text of 40 and an image of 16 make a group of 60.
            // Centred, the title spans 20 to 60 and the image 64 to 80.
            const qreal group = textWidth + kImageTitleGap + imageSize.width();
            qreal left = area.x();
            if (m_titleAlignment & Qt::AlignHCenter)
                left = area.center().x() - group / 2;
            else if (m_titleAlignment & (Qt::AlignRight | Qt::AlignTrailing))
                left = area.right() - group;
            titleRect = QRectF(left, area.y(), textWidth, area.height());
            imageRect =
                QRectF(titleRect.right() + kImageTitleGap, imageY, imageSize.width(), imageSize.height());
            // The alignment was already used to place the group, so the text just starts at the
            // left of its own rectangle.
            titleAlignment = Qt::AlignLeft;
        } else {
            imageRect = QRectF(area.x(), imageY, imageSize.width(), imageSize.height());
            titleRect.setLeft(imageRect.right() + kImageTitleGap);
        }
        // The cell's offsets are applied after the layout, so shifting the image does not move the
        // title.
        m_image.draw(&painter, m_cell.imageFrame(imageRect));
    }
    if (!title.isEmpty()) {
        // The painter belongs to the caller, so the font and pen must not leak out.
        painter.save();
        painter.setFont(font());
        painter.setPen(m_titleColor.isValid() ? m_titleColor : palette().color(QPalette::ButtonText));
        painter.drawText(m_cell.titleFrame(titleRect), int(titleAlignment | Qt::AlignVCenter), title);
        painter.restore();
    }
}

void TintedImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool layered = m_layer.background.isValid() && m_layer.background.alpha() > 0;
    if (!isEnabled())
        painter.setOpacity(0.5);
    else if (isDown() && showsPressedState() && !layered)
        painter.setOpacity(0.7);
    if (layered) {
        // Works on a copy, so the darker shade is computed from the base colour again at the next
        // paint.
        LayerStyle shown = m_layer;
        shown.background = shownLayerBackground();
        shown.paintBackground(painter, QRectF(rect()));
    }
    paintContent(painter, QRectF(rect()));
}
