#pragma once

#include "ui/kit/assets/NSImage.h"
#include "ui/mainwindow/home/network/NetworkGraphicStateTable.h"
#include "ui/mainwindow/home/network/ShadowImage.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRectF>

#include <array>

class GraphicLayer;
class NetworkGraphicScene;
class QPainter;

// Paints the connection graphic as its layers show it now. Blurred shadows and rendered images
// are kept between frames and made again only when what they show changes; so is the picture of
// the lines, the hexagons and the location's image while none of them moves (the connected
// state's frames paint only the dots over it), and of a connector dot at each quarter of a device
// pixel of its place.
class NetworkGraphicPainter
{
public:
    // Only the layers that reach into `area` (in the graphic's points) are painted; a null area
    // paints them all.
    void paint(QPainter &painter, const NetworkGraphicScene &scene, const QRectF &area = QRectF());
    // Lets go of the picture of the still layers (while the graphic is not seen).
    void dropStillPicture() { m_still = {}; }
    // The colour the painted area is filled with first; none (invalid) leaves it as it was.
    void setBackdrop(const QColor &color) { m_backdrop = color; }
    QColor backdrop() const { return m_backdrop; }

private:
    struct ShadowCache
    {
        QRectF pathRect;
        GraphicShadow shadow;
        qreal devicePixelRatio = 0;
        ShadowImage image;
    };
    struct ImageCache
    {
        NSImage image;
        QSizeF size;
        qreal devicePixelRatio = 0;
        QPixmap pixmap;
    };

    struct StillCache
    {
        quint64 version = 0;
        qreal devicePixelRatio = 0;
        QPixmap pixmap;
    };
    // A dot at the four quarter-pixel places across and down (index x * 4 + y), made when first
    // drawn; the dots share one colour and size.
    struct DotCache
    {
        QColor color;
        QSizeF size;
        qreal devicePixelRatio = 0;
        std::array<QImage, 16> places;
    };

    // The lines, the hexagons and the location's image: what lies under the dots.
    void paintUnderDots(QPainter &painter, const NetworkGraphicScene &scene, const QRectF &area, qreal dpr);
    // Whether the layers under the dots are still, and the version of what they show.
    static bool underDotsStill(const NetworkGraphicScene &scene, quint64 &version);
    void paintLines(QPainter &painter, const NetworkGraphicScene &scene, bool left, const QRectF &area);
    void paintHexagon(QPainter &painter, const GraphicLayer &host, const GraphicLayer &hexagon,
                      ShadowCache &cache, qreal devicePixelRatio);
    void paintNetworkImage(QPainter &painter, const NetworkGraphicScene &scene, qreal devicePixelRatio);
    void paintConnectorDot(QPainter &painter, const GraphicLayer &dot);
    const QImage &dotImage(const QColor &color, const QSizeF &size, qreal devicePixelRatio, int quarterX,
                           int quarterY);
    void paintStatusDot(QPainter &painter, const NetworkGraphicScene &scene, qreal devicePixelRatio);
    static const QPixmap &cachedImage(ImageCache &cache, const NSImage &image, const QSizeF &size,
                                      qreal devicePixelRatio, bool roundFlag);

    ShadowCache m_backgroundShadow;
    ShadowCache m_iconShadow;
    ImageCache m_flag;
    ImageCache m_statusIcon;
    StillCache m_still;
    DotCache m_dots;
    QColor m_backdrop;
};
