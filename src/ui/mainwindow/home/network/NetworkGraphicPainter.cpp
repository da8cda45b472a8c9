/*
 * Draws the connection graphic from the layers' presented values, back to front: lines, background
 * hexagon, icon hexagon, location image, connector dots, status dot. While the layers under the
 * dots are still, they come from one kept picture, chosen by version and pixel ratio; once one of
 * them moves, they are painted directly. Shadows, images and dots have caches of their own, which
 * hold the inputs they were rendered from and are remade when those no longer match. The paint
 * helpers rely on the pen, hints and opacity that paint() sets up, so each has to leave them as it
 * found them.
 */
#include "ui/mainwindow/home/network/NetworkGraphicPainter.h"

#include "ui/kit/style/NSColor.h"
#include "ui/mainwindow/home/network/GraphicLayer.h"
#include "ui/mainwindow/home/network/NetworkGraphicScene.h"
#include "ui/mainwindow/home/network/RoundedPolygon.h"

#include <QLinearGradient>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// In points. A pen straddles its path, so the ellipses below are inset by half of this to keep the
// ring within the image's bounds.
constexpr qreal imageRing = 2;
constexpr QSizeF statusIconSize(16, 16);
// Device pixels round a dot's image for its antialiased edge.
constexpr int dotImageMargin = 1;

// The rect a layer shows: its place moved by its animations and scaled about its anchor point.
QRectF presentedRect(const GraphicLayer &layer, const LayerValues &values)
{
    // The geometry already includes the model's place, so only the animated difference moves the
    // rect. positionY counts upwards and the painter's y downwards, hence the minus: 5 above the
    // model puts the rect 5 points higher.
    QRectF rect = layer.geometry().translated(0, -(values.positionY - layer.model().positionY));
    if (values.scale != 1) {
        // Scaling keeps the anchor point where it is. A 30 point rect at x 195 with anchor 0.5 and
        // scale 1.15 has its anchor at 210, so it becomes 34.5 wide and starts at 192.75.
        const QPointF anchor(rect.left() + rect.width() * layer.anchorPoint().x(),
                             rect.top() + rect.height() * layer.anchorPoint().y());
        rect = QRectF(anchor + (rect.topLeft() - anchor) * values.scale, rect.size() * values.scale);
    }
    return rect;
}

// Whether a layer (with everything it may paint) reaches into the area; a null area takes all.
bool reaches(const GraphicLayer &layer, const QRectF &area)
{
    return area.isNull() || layer.paintBounds().intersects(area);
}

// Multiplies the colour's own alpha rather than replacing it; the clamp keeps the result in the
// range setAlphaF accepts.
QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

} // namespace

void NetworkGraphicPainter::paint(QPainter &painter, const NetworkGraphicScene &scene, const QRectF &area)
{
    // Pixels per point: the device's ratio, or the scale of a rendering into a larger picture.
    const qreal deviceRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The largest of the three, so cached pictures are rendered with at least one pixel per point
    // and are not blurred when the painter is scaled up. The absolute value covers a mirrored
    // transform.
    const qreal dpr = std::max({deviceRatio, std::abs(painter.deviceTransform().m11()), 1.0});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    const QRectF whole(QPointF(0, 0), NetworkGraphicScene::size());
    // A point beyond the area: at a fractional scale its edge pixels are covered whole too (the
    // clip keeps the fill inside what is painted).
    if (m_backdrop.isValid())
        painter.fillRect(area.isNull() ? whole : area.adjusted(-1, -1, 1, 1).intersected(whole), m_backdrop);

    // A frame of the connected state repaints the dots' small areas: the layers elsewhere are
    // left out rather than clipped away.
    quint64 version = 0;
    if (underDotsStill(scene, version)) {
        // The key is version plus pixel ratio: a move to a screen with another ratio needs a new
        // picture even though no layer changed.
        if (m_still.pixmap.isNull() || m_still.version != version || m_still.devicePixelRatio != dpr) {
            const QSizeF size = NetworkGraphicScene::size();
            QPixmap pixmap((size * dpr).toSize());
            pixmap.setDevicePixelRatio(dpr);
            pixmap.fill(Qt::transparent);
            {
                // The inner scope ends this painter before the pixmap is stored and drawn.
                QPainter still(&pixmap);
                still.setRenderHint(QPainter::Antialiasing);
                still.setRenderHint(QPainter::SmoothPixmapTransform);
                still.setPen(Qt::NoPen);
                // Painted with a null area, whatever the current frame asked for: later frames may
                // take any part of this picture.
                paintUnderDots(still, scene, QRectF(), dpr);
            }
            m_still = {version, dpr, pixmap};
        }
        const QRectF target = area.isNull() ? whole : area.intersected(whole);
        // The source rect is in the pixmap's own pixels, the target in points, hence the factor.
        // At a ratio of 2, a target at x 200 reads from pixel 400.
        painter.drawPixmap(target, m_still.pixmap, QRectF(target.topLeft() * dpr, target.size() * dpr));
    } else {
        // Something under the dots is moving, so a kept picture would be outdated by the next
        // frame; it is released and the layers are painted straight to the target.
        m_still = {};
        paintUnderDots(painter, scene, area, dpr);
    }
    for (const GraphicLayer *dot : {&scene.topDot(), &scene.middleDot(), &scene.bottomDot()}) {
        if (reaches(*dot, area))
            paintConnectorDot(painter, *dot);
    }
    if (reaches(scene.dotView(), area))
        paintStatusDot(painter, scene, dpr);
    painter.restore();
}

// Gives the highest version among the scene, the lines, the hexagons and their hosts. With
// versions of 7, 12 and 9 the result is 12, and a later change has to bring a higher number for
// the kept picture to be replaced. On false the version covers just the layers looked at so far,
// and paint() doesn't use it. The dots are left out on purpose: their movement must not discard
// the picture.
bool NetworkGraphicPainter::underDotsStill(const NetworkGraphicScene &scene, quint64 &version)
{
    version = scene.lookVersion();
    for (int i = 0; i < NetworkGraphicScene::lineCount; ++i) {
        for (const GraphicLayer *line : {&scene.leftLine(i), &scene.rightLine(i)}) {
            if (!line->isStill())
                return false;
            version = std::max(version, line->lookVersion());
        }
    }
    // The hosts count as well as the hexagons, because a host's movement and opacity carry over to
    // what is drawn in it. A hexagon may be null until it has been created.
    const std::initializer_list<const GraphicLayer *> hexagons{&scene.nwBg(), scene.backgroundHexagon(),
                                                               &scene.networkIconBg(), scene.iconHexagon()};
    for (const GraphicLayer *layer : hexagons) {
        if (!layer)
            continue;
        if (!layer->isStill())
            return false;
        version = std::max(version, layer->lookVersion());
    }
    return true;
}

void NetworkGraphicPainter::paintUnderDots(QPainter &painter, const NetworkGraphicScene &scene,
                                           const QRectF &area, qreal dpr)
{
    paintLines(painter, scene, true, area);
    paintLines(painter, scene, false, area);
    // Testing the host is enough: the scene gives a hexagon margins that reach exactly as far as
    // its host's paint bounds, shadow included.
    if (const GraphicLayer *hexagon = scene.backgroundHexagon(); hexagon && reaches(scene.nwBg(), area))
        paintHexagon(painter, scene.nwBg(), *hexagon, m_backgroundShadow, dpr);
    if (const GraphicLayer *hexagon = scene.iconHexagon(); hexagon && reaches(scene.networkIconBg(), area))
        paintHexagon(painter, scene.networkIconBg(), *hexagon, m_iconShadow, dpr);
    if (reaches(scene.networkIconBg(), area))
        paintNetworkImage(painter, scene, dpr);
}

void NetworkGraphicPainter::paintLines(QPainter &painter, const NetworkGraphicScene &scene, bool left,
                                       const QRectF &area)
{
    // The lines fade in towards the hexagon.
    const GraphicLayer &outer = left ? scene.leftLine(0) : scene.rightLine(0);
    const GraphicLayer &inner = left ? scene.leftLine(NetworkGraphicScene::lineCount - 1)
                                     : scene.rightLine(NetworkGraphicScene::lineCount - 1);
    const QColor color = NSColor::fromHex(QStringLiteral("#6F9CD9"));
    // Spans the places at rest, not the presented ones, in the painter's coordinates. All lines of
    // a side share it, and a pulsing line doesn't shift the colours.
    QLinearGradient gradient(outer.geometry().center().x(), 0, inner.geometry().center().x(), 0);
    gradient.setColorAt(0, withOpacity(color, 0.15));
    gradient.setColorAt(1, withOpacity(color, 0.75));
    for (int i = 0; i < NetworkGraphicScene::lineCount; ++i) {
        const GraphicLayer &line = left ? scene.leftLine(i) : scene.rightLine(i);
        if (!reaches(line, area))
            continue;
        const LayerValues values = line.presentation();
        const QRectF rect = presentedRect(line, values);
        // The radius grows with the line but stops at half its height: a 2 point line at scale
        // 1.65 is 3.3 high, so at most 1.65.
        const qreal radius = std::min(line.cornerRadius() * values.scale, rect.height() / 2);
        painter.setOpacity(values.opacity);
        painter.setBrush(gradient);
        painter.drawRoundedRect(rect, radius, radius);
    }
    painter.setOpacity(1);
}

void NetworkGraphicPainter::paintHexagon(QPainter &painter, const GraphicLayer &host,
                                         const GraphicLayer &hexagon, ShadowCache &cache, qreal dpr)
{
    const LayerValues hostValues = host.presentation();
    // The hexagon's path is relative to the host's top left corner, so shadow and fill both follow
    // the host when it bobs.
    const QPointF origin = presentedRect(host, hostValues).topLeft();
    const LayerValues values = hexagon.presentation();
    const QPainterPath path = networkHexagonPath(values.path);

    painter.setOpacity(hostValues.opacity);
    if (const std::optional<GraphicShadow> shadow = host.shadow()) {
        // A shape that only grew or shrank a little (the hover) reuses the blur, scaled.
        const bool sameBlur = cache.shadow == *shadow && cache.devicePixelRatio == dpr &&
                              !cache.pathRect.isEmpty() &&
                              std::abs(values.path.width() / cache.pathRect.width() - 1) < 0.05 &&
                              std::abs(values.path.height() / cache.pathRect.height() - 1) < 0.05;
        if (!sameBlur)
            cache = {values.path, *shadow, dpr, ShadowImage::render(path, *shadow, dpr)};
        if (!cache.image.image.isNull()) {
            const QImage &image = cache.image.image;
            // The image's size is in pixels; dividing by its ratio gives points, the unit of its
            // origin and of the path.
            const QRectF drawn(cache.image.origin, QSizeF(image.size()) / image.devicePixelRatio());
            if (values.path == cache.pathRect) {
                painter.drawImage(origin + drawn.topLeft(), image);
            } else {
                const qreal sx = values.path.width() / cache.pathRect.width();
                const qreal sy = values.path.height() / cache.pathRect.height();
                const QPointF from = cache.pathRect.center();
                const QPointF to = values.path.center();
                // Maps the image from the old path's centre to the new one, scaling its distance
                // from the centre. If the path grows from 96 to 97.44 about 48, a left edge at -20
                // goes to 48 - 68 * 1.015 = -21.02.
                const QRectF target(
                    to + QPointF((drawn.left() - from.x()) * sx, (drawn.top() - from.y()) * sy),
                    QSizeF(drawn.width() * sx, drawn.height() * sy));
                painter.drawImage(target.translated(origin), image);
            }
        }
    }
    // The shadow above takes the host's opacity alone; the fill takes the product of both.
    painter.setOpacity(hostValues.opacity * values.opacity);
    painter.fillPath(path.translated(origin), hexagon.fill());
    painter.setOpacity(1);
}

// Renders the image once and returns a reference into the cache, valid until the next call that
// refills the same cache. roundFlag is not part of the key, so a cache must be used with one value
// of it: m_flag with true, m_statusIcon with false.
const QPixmap &NetworkGraphicPainter::cachedImage(ImageCache &cache, const NSImage &image, const QSizeF &size,
                                                  qreal dpr, bool roundFlag)
{
    if (cache.image.isSameObject(image) && cache.size == size && cache.devicePixelRatio == dpr)
        return cache.pixmap;
    cache.image = image;
    cache.size = size;
    cache.devicePixelRatio = dpr;
    // Rounded up so that a fractional size isn't cut off: 52 points at a ratio of 1.1 are 57.2
    // pixels and get 58.
    QPixmap pixmap(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF bounds(QPointF(0, 0), size);
        if (roundFlag) {
            // The image fills the circle (cut at its sides), inside a white ring.
            // The picture ends under the middle of the ring, so no edge of it shows outside.
            const QRectF inside =
                bounds.adjusted(imageRing / 2, imageRing / 2, -imageRing / 2, -imageRing / 2);
            QImage picture((size * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            picture.setDevicePixelRatio(dpr);
            // This colour shows behind transparent parts of the image, and alone if the image has
            // no size.
            picture.fill(NSColor::fromHex(QStringLiteral("#283850")));
            {
                QPainter q(&picture);
                q.setRenderHint(QPainter::SmoothPixmapTransform);
                QSizeF drawn = image.size();
                if (!drawn.isEmpty()) {
                    // Fills the square and lets the longer side overhang equally: a 30 x 20 image
                    // for 52 x 52 becomes 78 x 52 and is drawn from x -13.
                    drawn.scale(size, Qt::KeepAspectRatioByExpanding);
                    image.draw(
                        &q, QRectF(bounds.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn));
                }
            }
            // Filling an ellipse with the picture as its brush cuts it to a circle with an
            // antialiased edge.
            p.setBrush(picture);
            p.drawEllipse(inside);
            p.setPen(QPen(Qt::white, imageRing));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(bounds.adjusted(imageRing / 2, imageRing / 2, -imageRing / 2, -imageRing / 2));
        } else {
            image.draw(&p, bounds);
        }
    }
    cache.pixmap = pixmap;
    return cache.pixmap;
}

void NetworkGraphicPainter::paintNetworkImage(QPainter &painter, const NetworkGraphicScene &scene, qreal dpr)
{
    if (scene.isNetworkImageHidden())
        return;
    const GraphicLayer &host = scene.networkIconBg();
    const LayerValues hostValues = host.presentation();
    // The image's rect is relative to the icon's host, so it rises and falls with it. At rest its
    // corner is at (162 + 22, 44 + 22) = (184, 66).
    const QRectF rect =
        NetworkGraphicScene::networkImageRect().translated(presentedRect(host, hostValues).topLeft());
    painter.setOpacity(hostValues.opacity);
    painter.drawPixmap(rect.topLeft(), cachedImage(m_flag, scene.networkImage(), rect.size(), dpr, true));
    painter.setOpacity(1);
    if (scene.networkImageHasFocus()) {
        // With a 2 point pen on an ellipse 3 points further out, the ring covers 2 to 4 points
        // beyond the image and leaves a gap. The pen is removed again because the dots painted
        // afterwards count on having none.
        painter.setPen(QPen(NSColor::lightAccentBlue(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(rect.adjusted(-3, -3, 3, 3));
        painter.setPen(Qt::NoPen);
    }
}

void NetworkGraphicPainter::paintConnectorDot(QPainter &painter, const GraphicLayer &dot)
{
    if (!dot.background().isValid())
        return;
    const LayerValues values = dot.presentation();
    const QRectF rect = presentedRect(dot, values);
    painter.setOpacity(values.opacity);
    const QTransform device = painter.deviceTransform();
    const qreal scale = device.m11();
    // A prerendered image fits only an even, positive scale. Under rotation, shear, mirroring or
    // unequal scales the dot is drawn as a plain ellipse.
    if (device.type() > QTransform::TxScale || scale <= 0 || !qFuzzyCompare(scale, device.m22())) {
        painter.setBrush(dot.background());
        painter.drawEllipse(rect);
        painter.setOpacity(1);
        return;
    }
    // The dot's image for its place rounded to a quarter of a device pixel, put on whole pixels.
    const QPointF at = device.map(rect.topLeft());
    // Works in quarters of a device pixel. An x of 416.3 gives 1665 quarters, so whole pixel 416
    // and quarter 1. Using floor keeps the quarter within 0 to 3 for negative places too: -0.3
    // gives pixel -1 and quarter 3.
    const double quartersX = std::round(at.x() * 4);
    const double quartersY = std::round(at.y() * 4);
    const double pixelX = std::floor(quartersX / 4);
    const double pixelY = std::floor(quartersY / 4);
    const QImage &image = dotImage(dot.background(), rect.size(), scale, int(quartersX - pixelX * 4),
                                   int(quartersY - pixelY * 4));
    // drawImage takes points, so the whole pixel is mapped back through the inverse transform. The
    // margin is subtracted because the dot starts that far inside its image.
    const QPointF corner = device.inverted().map(QPointF(pixelX - dotImageMargin, pixelY - dotImageMargin));
    // The image's pixels now fall exactly on device pixels, so they are to be copied, not
    // interpolated. The hint is switched on again for what follows.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(corner, image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(1);
}

const QImage &NetworkGraphicPainter::dotImage(const QColor &color, const QSizeF &size, qreal dpr,
                                              int quarterX, int quarterY)
{
    // A new colour, size or scale clears all 16 places at once. Dots that differed in any of these
    // would empty the cache for one another in every frame.
    if (m_dots.color != color || m_dots.size != size || m_dots.devicePixelRatio != dpr)
        m_dots = DotCache{color, size, dpr, {}};
    QImage &image = m_dots.places[size_t(quarterX * 4 + quarterY)];
    if (!image.isNull())
        return image;
    const QSizeF pixels = size * dpr;
    // The extra pixel makes room for the quarter offset of up to 0.75. A 4 point dot at scale 2
    // needs 8 + 2 + 1 = 11 pixels; at the largest offset it spans 1.75 to 9.75.
    image =
        QImage(int(std::ceil(pixels.width())) + 2 * dotImageMargin + 1,
               int(std::ceil(pixels.height())) + 2 * dotImageMargin + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(
            QRectF(QPointF(dotImageMargin + quarterX / 4.0, dotImageMargin + quarterY / 4.0), pixels));
    }
    // Set only after painting, so that the painter above works in raw pixels, in which the margin
    // and the quarters are given.
    image.setDevicePixelRatio(dpr);
    return image;
}

void NetworkGraphicPainter::paintStatusDot(QPainter &painter, const NetworkGraphicScene &scene, qreal dpr)
{
    const GraphicLayer &dot = scene.dotView();
    const LayerValues values = dot.presentation();
    const QRectF rect = presentedRect(dot, values);
    painter.setOpacity(values.opacity);
    if (dot.background().isValid()) {
        painter.setBrush(dot.background());
        painter.drawEllipse(rect);
    }
    if (!scene.statusIcon().isNull()) {
        const QSizeF size = statusIconSize * values.scale;
        // Cached at its unscaled size, so the pulse doesn't render the icon anew in each frame;
        // the scale is applied when drawing, 16 points becoming 18.4 at 1.15.
        const QPixmap &icon = cachedImage(m_statusIcon, scene.statusIcon(), statusIconSize, dpr, false);
        // Centred on the presented rect so that icon and dot grow together. The source rect is the
        // whole pixmap, in its own pixels.
        painter.drawPixmap(QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size), icon,
                           QRectF(QPointF(0, 0), icon.size()));
    }
    painter.setOpacity(1);
}
