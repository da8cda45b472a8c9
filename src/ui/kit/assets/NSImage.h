#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class ResourceBundle;
class QRectF;

// An image with a size in points that draws sharply at any scale: an SVG asset, a bitmap, or
// a drawing made on demand (a tinted copy). Copies share their content; an empty image draws nothing.
class NSImage
{
public:
    class Source;
    using Fallback = std::function<NSImage()>;

    NSImage() = default;
    // A bitmap; the size in points defaults to the bitmap's size divided by its device pixel ratio.
    explicit NSImage(const QImage &bitmap, std::optional<QSizeF> pointSize = std::nullopt);
    // An SVG file (or resource path); empty when it cannot be read.
    static NSImage fromSvgFile(const QString &path);

    bool isNull() const { return !m_source; }
    QSizeF size() const;
    // True when both are the same image object (copies of one image count as the same).
    bool isSameObject(const NSImage &other) const { return m_source == other.m_source; }

    void draw(QPainter *painter, const QRectF &target, qreal opacity = 1.0) const;
    // Rendered at the given size in points and device pixel ratio.
    QImage toImage(const QSize &pointSize, qreal devicePixelRatio = 1.0) const;
    QImage toImage(qreal devicePixelRatio = 1.0) const;
    QPixmap pixmap(const QSize &pointSize, qreal devicePixelRatio = 1.0) const;
    QIcon icon() const;

    // A copy of the same size in which every visible pixel takes the colour, keeping its opacity.
    NSImage tinted(const QColor &color) const;

    // The named image of the main bundle; when missing, logs the name and returns the fallback's image.
    static NSImage imageNamed(const QString &name, const Fallback &fallbackImage = defaultFallbackImage);
    static NSImage imageNamed(const QString &name, const ResourceBundle &bundle,
                              const Fallback &fallbackImage = defaultFallbackImage);
    static NSImage defaultFallbackImage();
    // A rounded rectangle filling the whole size; none for an empty or unusable size.
    static std::optional<NSImage> roundedRectImage(const QColor &color, const QSizeF &size,
                                                   qreal cornerRadius);

private:
    explicit NSImage(std::shared_ptr<const Source> source) : m_source(std::move(source)) {}

    std::shared_ptr<const Source> m_source;
};
