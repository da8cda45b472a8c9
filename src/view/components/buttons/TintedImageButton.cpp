/*
 * Paints a button made of an optional image and an optional title, and works out a size hint for
 * them. The setters store values and request a repaint; paintEvent then chooses the opacity and
 * hands over to paintContent, which places both parts inside the frames given by m_cell. An image
 * alone is centred, while next to a title it moves to the left edge.
 */
#include "view/components/buttons/TintedImageButton.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
constexpr qreal kImageTitleGap = 4;
}

TintedImageButton::TintedImageButton(QWidget *parent) : QAbstractButton(parent) {}

void TintedImageButton::setImage(const NSImage &image)
{
    m_image = image;
    updateGeometry();
    update();
}

void TintedImageButton::setImageTintColor(const QColor &color)
{
    // The tint replaces the stored image, so an invalid colour later does not bring the untinted
    // one back. An image set afterwards appears as it is until a tint is applied again.
    m_imageTintColor = color;
    if (color.isValid() && !m_image.isNull())
        setImage(m_image.tinted(color));
}

void TintedImageButton::applyTitleStyle(const QColor &color, Qt::Alignment alignment,
                                        const std::optional<QFont> &font)
{
    m_titleColor = color;
    m_titleAlignment = alignment;
    // Without a font the current one stays.
    if (font)
        setFont(*font);
    update();
}

void TintedImageButton::setTitle(const QString &title, const QColor &color)
{
    setText(title);
    // This resets the alignment to centred, so apply any other alignment after setting the title.
    applyTitleStyle(color, Qt::AlignHCenter);
}

QSize TintedImageButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    QSizeF size = m_image.isNull() ? QSizeF() : m_image.size();
    if (!text().isEmpty()) {
        const qreal textWidth = metrics.horizontalAdvance(text());
        // An image 16 wide with a title 40 wide gives 16 + 4 + 40 + 16 = 76.
        size.setWidth(size.width() + (size.width() > 0 ? kImageTitleGap : 0) + textWidth + 16);
        size.setHeight(qMax(size.height(), metrics.height() + 8));
    }
    // A button with neither image nor title still takes up 16 by 16.
    return size.toSize().expandedTo(QSize(16, 16));
}

void TintedImageButton::paintContent(QPainter &painter, const QRectF &rect)
{
    const QRectF area = m_cell.drawingRectForBounds(rect);
    const QString title = text();
    QRectF imageRect;
    QRectF titleRect = area;
    if (!m_image.isNull()) {
        QSizeF imageSize = m_image.size();
        // Images are only ever scaled down: 40 by 20 in an area of 20 by 20 becomes 20 by 10, and
        // smaller ones keep their size.
        if (imageSize.width() > area.width() || imageSize.height() > area.height())
            imageSize.scale(area.size(), Qt::KeepAspectRatio);
        if (title.isEmpty()) {
            imageRect = QRectF(area.center().x() - imageSize.width() / 2, area.center().y() - imageSize.height() / 2,
                               imageSize.width(), imageSize.height());
        } else {
            imageRect = QRectF(area.x(), area.center().y() - imageSize.height() / 2, imageSize.width(),
                               imageSize.height());
            titleRect.setLeft(imageRect.right() + kImageTitleGap);
        }
        m_image.draw(&painter, m_cell.imageFrame(imageRect));
    }
    if (!title.isEmpty()) {
        painter.save();
        painter.setFont(font());
        painter.setPen(m_titleColor.isValid() ? m_titleColor : palette().color(QPalette::ButtonText));
        painter.drawText(m_cell.titleFrame(titleRect), int(m_titleAlignment | Qt::AlignVCenter), title);
        painter.restore();
    }
}

void TintedImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The opacity is set before any drawing so that it covers image and title alike. Disabled
    // takes precedence over pressed.
    if (!isEnabled())
        painter.setOpacity(0.5);
    else if (isDown() && showsPressedState())
        painter.setOpacity(0.7);
    paintContent(painter, QRectF(rect()));
}
