/*
 * Implements an image as a shared pointer to a source that knows its size and paints itself into a
 * rectangle. The sources are an SVG renderer, a bitmap and a tint wrapped around another source; a
 * missing pointer is the null image, which each operation has to check for. Painting, rasterising
 * and icons all pass through NSImage::draw(), so a vector source is rendered afresh at the size
 * asked for. Named images also go through a process-wide cache guarded by a mutex.
 */
#include "ui/kit/assets/NSImage.h"

#include "platform/logging/Logger.h"
#include "ui/kit/assets/ResourceBundle.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cmath>
#include <limits>

// The content behind an image. Copies of an NSImage, and tints made from it, hold the same
// instance, so a source must not change its size or content once it is built.
class NSImage::Source
{
public:
    virtual ~Source() = default;
    virtual QSizeF size() const = 0;
    virtual void draw(QPainter *painter, const QRectF &target) const = 0;
};

namespace {

class SvgSource final : public NSImage::Source
{
public:
    explicit SvgSource(const QByteArray &data) : m_renderer(std::make_unique<QSvgRenderer>(data)) {}
    // A document that parses but has an empty default size is refused as well, since layout could
    // do nothing with it.
    bool isValid() const { return m_renderer->isValid() && !m_renderer->defaultSize().isEmpty(); }
    QSizeF size() const override
    {
        // The view box is preferred because it keeps fractions, while the default size is in whole
        // numbers.
        return m_renderer->viewBoxF().size().isEmpty() ? QSizeF(m_renderer->defaultSize())
                                                       : m_renderer->viewBoxF().size();
    }
    void draw(QPainter *painter, const QRectF &target) const override { m_renderer->render(painter, target); }

private:
    std::unique_ptr<QSvgRenderer> m_renderer;
};

class BitmapSource final : public NSImage::Source
{
public:
    BitmapSource(QImage image, QSizeF size) : m_image(std::move(image)), m_size(size) {}
    QSizeF size() const override { return m_size; }
    void draw(QPainter *painter, const QRectF &target) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, m_image);
        painter->restore();
    }

private:
    QImage m_image;
    QSizeF m_size;
};

class TintedSource final : public NSImage::Source
{
public:
    TintedSource(std::shared_ptr<const NSImage::Source> base, QColor color)
        : m_base(std::move(base)), m_color(color)
    {
    }
    QSizeF size() const override { return m_base->size(); }
    void draw(QPainter *painter, const QRectF &target) const override
    {
        // The image's own pixels first, then the colour only where they are (source-in): a
        // vector image paints only its shapes, so filling first would colour its whole box.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QTransform &t = painter->worldTransform();
        // Pixels per point: the device's ratio times the length the transform gives a horizontal
        // unit, which rotation leaves alone. A 20 by 20 target at ratio 2 under a 1.5 zoom gets a
        // 60 by 60 layer. The tiny floor here and the 1 by 1 minimum below keep the layer from
        // being empty.
        const qreal scale = dpr * std::max(std::hypot(t.m11(), t.m12()), 1e-6);
        const QSize pixels((target.size() * scale).toSize().expandedTo(QSize(1, 1)));
        QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            QPainter p(&layer);
            p.setRenderHint(QPainter::Antialiasing);
            m_base->draw(&p, QRectF(QPointF(0, 0), QSizeF(pixels)));
            // The fill takes on the alpha already in the layer, so a half-transparent edge pixel
            // stays half transparent under an opaque colour.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(layer.rect(), m_color);
        }
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, layer);
        painter->restore();
    }

private:
    std::shared_ptr<const NSImage::Source> m_base;
    QColor m_color;
};

// Draws an NSImage as an icon at whatever size the widget asks.
class NSImageIconEngine final : public QIconEngine
{
public:
    explicit NSImageIconEngine(NSImage image) : m_image(std::move(image)) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        m_image.draw(painter, rect);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // Proportions are kept: a 20 by 10 image asked for 32 by 32 answers 32 by 16.
        return m_image.size().scaled(QSizeF(size), Qt::KeepAspectRatio).toSize();
    }
    QIconEngine *clone() const override { return new NSImageIconEngine(m_image); }
    QString key() const override { return QStringLiteral("NSImage"); }
    bool isNull() override { return m_image.isNull(); }

private:
    NSImage m_image;
};

} // namespace

NSImage::NSImage(const QImage &bitmap, std::optional<QSizeF> pointSize)
{
    // Without a source the object stays null, so a failed bitmap load shows up in isNull().
    if (bitmap.isNull())
        return;
    // A 64 by 32 bitmap with a device pixel ratio of 2 is 32 by 16 points.
    const QSizeF size = pointSize.value_or(QSizeF(bitmap.size()) / bitmap.devicePixelRatio());
    m_source = std::make_shared<BitmapSource>(bitmap, size);
}

NSImage NSImage::fromSvgFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    auto source = std::make_shared<SvgSource>(file.readAll());
    if (!source->isValid())
        return {};
    return NSImage(std::shared_ptr<const Source>(std::move(source)));
}

QSizeF NSImage::size() const
{
    return m_source ? m_source->size() : QSizeF(0, 0);
}

void NSImage::draw(QPainter *painter, const QRectF &target, qreal opacity) const
{
    if (!m_source || target.isEmpty())
        return;
    painter->save();
    // Multiplied with the painter's own opacity, so that nested fading adds up: 0.5 inside 0.5
    // paints at 0.25.
    painter->setOpacity(painter->opacity() * opacity);
    painter->setRenderHint(QPainter::Antialiasing);
    m_source->draw(painter, target);
    painter->restore();
}

QImage NSImage::toImage(const QSize &pointSize, qreal devicePixelRatio) const
{
    if (!m_source || pointSize.isEmpty())
        return {};
    QImage image((QSizeF(pointSize) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter starts, because the drawing below is in points: 20 by 20
    // points at ratio 2 then fill all 40 by 40 pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(&painter, QRectF(QPointF(0, 0), QSizeF(pointSize)));
    return image;
}

QImage NSImage::toImage(qreal devicePixelRatio) const
{
    return toImage(size().toSize().expandedTo(QSize(1, 1)), devicePixelRatio);
}

QPixmap NSImage::pixmap(const QSize &pointSize, qreal devicePixelRatio) const
{
    return QPixmap::fromImage(toImage(pointSize, devicePixelRatio));
}

QIcon NSImage::icon() const
{
    if (!m_source)
        return {};
    // QIcon takes ownership of the engine, and the engine's own copy of the image keeps the source
    // alive after this object is gone.
    return QIcon(new NSImageIconEngine(*this));
}

NSImage NSImage::tinted(const QColor &color) const
{
    if (!m_source)
        return {};
    return NSImage(std::shared_ptr<const Source>(std::make_shared<TintedSource>(m_source, color)));
}

NSImage NSImage::defaultFallbackImage()
{
    return {};
}

NSImage NSImage::imageNamed(const QString &name, const Fallback &fallbackImage)
{
    return imageNamed(name, ResourceBundle::main(), fallbackImage);
}

NSImage NSImage::imageNamed(const QString &name, const ResourceBundle &bundle, const Fallback &fallbackImage)
{
    // Named images are loaded once and shared, like the platform's named-image cache.
    static QMutex mutex;
    static QHash<QString, NSImage> cache;
    // The root is part of the key, so the same name in two bundles gives two entries.
    const QString key = bundle.root() + u'\n' + name;
    {
        QMutexLocker lock(&mutex);
        const auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return *it;
    }
    NSImage image;
    // A name with a slash is refused, which keeps the lookup directly in the bundle's root; it
    // ends in the fallback like a missing file.
    if (!name.isEmpty() && !name.contains(u'/'))
        image = fromSvgFile(bundle.imagePath(name));
    // Only a found image is cached. A missing name is looked up and logged again on each call, and
    // the fallback's image is never stored under it.
    if (!image.isNull()) {
        QMutexLocker lock(&mutex);
        cache.insert(key, image);
        return image;
    }
    logweave::uiLogger().warning(QStringLiteral("Image resource not found: ") + name +
                                 QStringLiteral(", using fallback image"));
    return fallbackImage ? fallbackImage() : defaultFallbackImage();
}

std::optional<NSImage> NSImage::roundedRectImage(const QColor &color, const QSizeF &size, qreal cornerRadius)
{
    constexpr qreal kMaxSide = 32767; // QImage's limit per side
    // Checked first because clamping lets NaN through, and converting NaN to an int is undefined.
    if (!std::isfinite(size.width()) || !std::isfinite(size.height()) || !std::isfinite(cornerRadius))
        return std::nullopt;
    // The bitmap has whole pixels, cut down, while the image keeps the exact size: 20.7 by 10.2
    // gives a 20 by 10 bitmap shown at 20.7 by 10.2. A side below 1 becomes 0 and gives no image.
    const int width = int(std::trunc(std::clamp(size.width(), 0.0, kMaxSide)));
    const int height = int(std::trunc(std::clamp(size.height(), 0.0, kMaxSide)));
    if (width <= 0 || height <= 0)
        return std::nullopt;
    QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return std::nullopt;
    bitmap.fill(Qt::transparent);
    {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // At most half the shorter side: a radius of 50 on a 20 by 10 image becomes 5, and a
        // negative one becomes 0.
        const qreal radius = std::clamp(cornerRadius, 0.0, std::min(width, height) / 2.0);
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(QRectF(0, 0, width, height), radius, radius);
        painter.fillPath(path, color);
    }
    return NSImage(bitmap, size);
}
