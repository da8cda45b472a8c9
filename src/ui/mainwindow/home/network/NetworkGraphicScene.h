#pragma once

#include "ui/kit/assets/NSImage.h"
#include "ui/mainwindow/home/network/GraphicLayer.h"

#include <QList>
#include <QRectF>
#include <QSize>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

// The parts of the connection graphic, placed in a fixed-size area, with the look and animations
// of each. The view drives it; NetworkGraphicPainter paints it.
class NetworkGraphicScene
{
public:
    static constexpr int lineCount = 13;

    // changed gets the area to paint again whenever something painted changes (also on every
    // animation tick); a null rect means the whole graphic.
    explicit NetworkGraphicScene(GraphicLayer::Changed changed,
                                 GraphicLayer::MediaClock mediaClock = graphicMediaTime);
    ~NetworkGraphicScene();
    NetworkGraphicScene(const NetworkGraphicScene &) = delete;
    NetworkGraphicScene &operator=(const NetworkGraphicScene &) = delete;

    // The graphic's size in points.
    static QSize size();
    // The location's icon (a circle), in the coordinates of the icon background.
    static QRectF networkImageRect();

    GraphicLayer &networkIconBg() { return *m_networkIconBg; }
    const GraphicLayer &networkIconBg() const { return *m_networkIconBg; }
    GraphicLayer &nwBg() { return *m_nwBg; }
    const GraphicLayer &nwBg() const { return *m_nwBg; }
    GraphicLayer &dotView() { return *m_dotView; }
    const GraphicLayer &dotView() const { return *m_dotView; }
    GraphicLayer &topDot() { return *m_topDot; }
    const GraphicLayer &topDot() const { return *m_topDot; }
    GraphicLayer &middleDot() { return *m_middleDot; }
    const GraphicLayer &middleDot() const { return *m_middleDot; }
    GraphicLayer &bottomDot() { return *m_bottomDot; }
    const GraphicLayer &bottomDot() const { return *m_bottomDot; }
    // l1 … l13 and r1 … r13, in that order.
    GraphicLayer &leftLine(int index) { return *m_left[size_t(index)]; }
    const GraphicLayer &leftLine(int index) const { return *m_left[size_t(index)]; }
    GraphicLayer &rightLine(int index) { return *m_right[size_t(index)]; }
    const GraphicLayer &rightLine(int index) const { return *m_right[size_t(index)]; }

    // The hexagon shape layers: none until drawn. Drawing again replaces the shape.
    GraphicLayer *iconHexagon() const { return m_iconHexagon.get(); }
    GraphicLayer *backgroundHexagon() const { return m_backgroundHexagon.get(); }
    void drawIconHexagon();
    void drawBackgroundHexagon();

    // Every layer, the hexagons included.
    QList<GraphicLayer *> layers() const;

    const NSImage &statusIcon() const { return m_statusIcon; }
    void setStatusIcon(const NSImage &image);
    const NSImage &networkImage() const { return m_networkImage; }
    bool isNetworkImageHidden() const { return m_networkImageHidden; }
    void showNetworkImage(const NSImage &image);
    bool networkImageHasFocus() const { return m_networkImageFocus; }
    void setNetworkImageFocus(bool focus);

    // Grows on every change of the status icon, the location's image and its focus.
    quint64 lookVersion() const { return m_lookVersion; }

    // Pauses (or resumes) every animation of every layer.
    void setSuspended(bool suspended);
    // Seconds per frame of the screen the graphic is on (1/60 by default): no layer is woken more
    // often.
    void setFrameInterval(double seconds);
    // The clock the animations run on (tests); graphicMediaTime when unset.
    void setTickClock(GraphicLayer::MediaClock clock);
    // The clock's time of the next wake of any layer (none while nothing runs), and the wake itself:
    // one timer drives every layer.
    std::optional<double> nextWake(double now) const;
    void wake();
    // Wakes of the timer since the scene was made.
    int wakeCount() const { return m_wakes; }
    int tickingAnimationCount() const;
    // The smallest movement worth painting, in points, for every layer (GraphicLayer::paintStep).
    void setPaintStep(qreal points);
    // Animation ticks that asked for a paint, over every layer.
    int paintedTickCount() const;
    // Moves every animation to seconds after it was added (pictures and benchmarks).
    void seekAnimations(double seconds);

private:
    std::unique_ptr<GraphicLayer> makeLayer(const QString &name, const QRectF &geometry,
                                            const QMarginsF &margins);
    std::unique_ptr<GraphicLayer> makeHexagon(const QString &name, const GraphicLayer &host,
                                              const QColor &fill);
    void changed() const;
    // Calls f with every layer, as layers() lists them, without making the list.
    template <typename F> void forEachLayer(F f) const;
    void scheduleWake();
    void armTimer();

    GraphicLayer::Changed m_changed;
    GraphicLayer::MediaClock m_mediaClock;
    std::unique_ptr<GraphicLayer> m_networkIconBg;
    std::unique_ptr<GraphicLayer> m_nwBg;
    std::unique_ptr<GraphicLayer> m_dotView;
    std::unique_ptr<GraphicLayer> m_topDot;
    std::unique_ptr<GraphicLayer> m_middleDot;
    std::unique_ptr<GraphicLayer> m_bottomDot;
    std::array<std::unique_ptr<GraphicLayer>, lineCount> m_left;
    std::array<std::unique_ptr<GraphicLayer>, lineCount> m_right;
    std::unique_ptr<GraphicLayer> m_iconHexagon;
    std::unique_ptr<GraphicLayer> m_backgroundHexagon;
    NSImage m_statusIcon;
    NSImage m_networkImage;
    bool m_networkImageHidden = true;
    bool m_networkImageFocus = false;
    bool m_suspended = false;
    qreal m_paintStep = 0.25;
    double m_frameInterval = 1.0 / 60;
    GraphicLayer::MediaClock m_tickClock;
    std::unique_ptr<QTimer> m_timer;
    bool m_wakePending = false;
    int m_wakes = 0;
    mutable quint64 m_lookVersion = 0;
};
