#include "ui/mainwindow/home/network/NetworkGraphicScene.h"

#include "ui/mainwindow/home/network/FrameWake.h"
#include "ui/mainwindow/home/network/NetworkGraphicStateTable.h"

#include <QTimer>

#include <cmath>

namespace {

// Layout in points. The background hexagon sits over the row of lines, the icon hexagon on it;
// the connector dots lead down to the status dot.
constexpr int graphicWidth = 420;
constexpr int graphicHeight = 240;
constexpr QRectF nwBgRect(148, 30, 124, 124);
constexpr QRectF networkIconBgRect(162, 44, 96, 96);
constexpr QRectF imageRect(22, 22, 52, 52);
constexpr qreal dotSize = 4;
constexpr qreal dotX = 208;
constexpr qreal topDotY = 162;
constexpr qreal dotSpacing = 10;
constexpr QRectF dotViewRect(195, 194, 30, 30);
constexpr qreal lineWidth = 6;
constexpr qreal lineHeight = 2;
constexpr qreal linePitch = 10;
constexpr qreal lineMargin = 16;
constexpr qreal lineY = 91; // the hexagons' centre line, minus half a line

// How far each part may paint beyond its place: the lines grow to 165 %, the dots rise 5 points,
// the status dot grows to 115 %, the icon's glow spreads three blur radii (14) and it bobs 3 points.
constexpr QMarginsF lineMargins(4, 3, 4, 3);
constexpr QMarginsF dotMargins(2, 8, 2, 2);
constexpr QMarginsF dotViewMargins(4, 4, 4, 4);
constexpr QMarginsF iconMargins(48, 48, 48, 48);
constexpr QMarginsF backgroundMargins(8, 8, 8, 8);

// How long a running animation that shows no change may sleep before it is looked at again.
constexpr double wakeHorizon = 2.0;
// The connector dots' frames: at most 10 a second.
constexpr double dotFrameInterval = 0.1;

} // namespace

NetworkGraphicScene::NetworkGraphicScene(GraphicLayer::Changed changed, GraphicLayer::MediaClock mediaClock)
    : m_changed(std::move(changed)), m_mediaClock(std::move(mediaClock)), m_tickClock(graphicMediaTime),
      m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setObjectName(QStringLiteral("networkGraphicFrameTimer"));
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] {
        wake();
        armTimer();
    });
    m_networkIconBg = makeLayer(QStringLiteral("networkIconBgView"), networkIconBgRect, iconMargins);
    m_nwBg = makeLayer(QStringLiteral("nwBgView"), nwBgRect, backgroundMargins);
    m_dotView = makeLayer(QStringLiteral("dotView"), dotViewRect, dotViewMargins);
    m_dotView->setCornerRadius(dotViewRect.height() / 2);
    const auto dot = [this](const QString &name, int index) {
        auto layer =
            makeLayer(name, QRectF(dotX, topDotY + index * dotSpacing, dotSize, dotSize), dotMargins);
        layer->setCornerRadius(dotSize / 2);
        return layer;
    };
    m_topDot = dot(QStringLiteral("topDot"), 0);
    m_middleDot = dot(QStringLiteral("middleDot"), 1);
    m_bottomDot = dot(QStringLiteral("bottomDot"), 2);
    // The connector dots are small and slow (5 points in 2 s, fades of a third of a second or
    // more): up to a scale of 2 they take 0.1 s or more to move half a device pixel, so 10 frames
    // a second show every step; a fade still spans three frames or more.
    for (GraphicLayer *layer : {m_topDot.get(), m_middleDot.get(), m_bottomDot.get()}) {
        layer->setMinimumFrameInterval(dotFrameInterval);
        layer->setPaintStepScale(2);
    }
    for (int i = 0; i < lineCount; ++i) {
        const qreal leftX = lineMargin + i * linePitch;
        const qreal rightX = graphicWidth - lineMargin - lineWidth - i * linePitch;
        m_left[size_t(i)] = makeLayer(QStringLiteral("l%1View").arg(i + 1),
                                      QRectF(leftX, lineY, lineWidth, lineHeight), lineMargins);
        m_right[size_t(i)] = makeLayer(QStringLiteral("r%1View").arg(i + 1),
                                       QRectF(rightX, lineY, lineWidth, lineHeight), lineMargins);
    }
}

NetworkGraphicScene::~NetworkGraphicScene()
{
    m_timer->stop();
}

QSize NetworkGraphicScene::size()
{
    return QSize(graphicWidth, graphicHeight);
}

QRectF NetworkGraphicScene::networkImageRect()
{
    return imageRect;
}

std::unique_ptr<GraphicLayer> NetworkGraphicScene::makeLayer(const QString &name, const QRectF &geometry,
                                                             const QMarginsF &margins)
{
    auto layer = std::make_unique<GraphicLayer>(
        name,
        [this](const QRectF &area) {
            if (m_changed)
                m_changed(area);
        },
        m_mediaClock);
    layer->setPaintMargins(margins);
    layer->setGeometry(geometry, graphicHeight);
    layer->setTickClock(m_tickClock);
    layer->setWakeChanged([this] { scheduleWake(); });
    layer->setSuspended(m_suspended);
    layer->setPaintStep(m_paintStep);
    return layer;
}

std::unique_ptr<GraphicLayer> NetworkGraphicScene::makeHexagon(const QString &name, const GraphicLayer &host,
                                                               const QColor &fill)
{
    // The shape layer spans the host's bounds plus 2 points; its path fills the host's bounds.
    const QSizeF size = host.geometry().size();
    // Its changes reach as far as its host's (its shadow is the host's).
    const QRectF geometry(host.geometry().topLeft(), size + QSizeF(2, 2));
    const QRectF reach = host.paintBounds();
    auto layer = makeLayer(name, geometry,
                           QMarginsF(geometry.left() - reach.left(), geometry.top() - reach.top(),
                                     reach.right() - geometry.right(), reach.bottom() - geometry.bottom()));
    LayerValues values = layer->model();
    values.path = QRectF(QPointF(0, 0), size);
    values.frame = QRectF(0, 0, size.width() + 2, size.height() + 2);
    layer->setModel(values);
    layer->setFill(fill);
    return layer;
}

void NetworkGraphicScene::drawIconHexagon()
{
    m_iconHexagon = makeHexagon(QStringLiteral("iconHexagon"), *m_networkIconBg,
                                NetworkGraphicColors::iconHexagonInitialFill());
    changed();
}

void NetworkGraphicScene::drawBackgroundHexagon()
{
    m_backgroundHexagon = makeHexagon(QStringLiteral("backgroundHexagon"), *m_nwBg,
                                      NetworkGraphicColors::backgroundHexagonFill());
    changed();
}

template <typename F> void NetworkGraphicScene::forEachLayer(F f) const
{
    for (GraphicLayer *layer : {m_networkIconBg.get(), m_nwBg.get(), m_dotView.get(), m_topDot.get(),
                                m_middleDot.get(), m_bottomDot.get()})
        f(*layer);
    for (const auto &line : m_left)
        f(*line);
    for (const auto &line : m_right)
        f(*line);
    for (GraphicLayer *hexagon : {m_iconHexagon.get(), m_backgroundHexagon.get()}) {
        if (hexagon)
            f(*hexagon);
    }
}

QList<GraphicLayer *> NetworkGraphicScene::layers() const
{
    QList<GraphicLayer *> all;
    forEachLayer([&all](GraphicLayer &layer) { all.append(&layer); });
    return all;
}

void NetworkGraphicScene::setStatusIcon(const NSImage &image)
{
    m_statusIcon = image;
    changed();
}

void NetworkGraphicScene::showNetworkImage(const NSImage &image)
{
    m_networkImage = image;
    m_networkImageHidden = false;
    changed();
}

void NetworkGraphicScene::setNetworkImageFocus(bool focus)
{
    m_networkImageFocus = focus;
    changed();
}

void NetworkGraphicScene::setSuspended(bool suspended)
{
    m_suspended = suspended;
    for (GraphicLayer *layer : layers())
        layer->setSuspended(suspended);
}

void NetworkGraphicScene::setFrameInterval(double seconds)
{
    if (!(seconds > 0) || seconds == m_frameInterval)
        return;
    m_frameInterval = seconds;
    scheduleWake();
}

void NetworkGraphicScene::setTickClock(GraphicLayer::MediaClock clock)
{
    m_tickClock = clock ? std::move(clock) : GraphicLayer::MediaClock(graphicMediaTime);
    for (GraphicLayer *layer : layers())
        layer->setTickClock(m_tickClock);
}

std::optional<double> NetworkGraphicScene::nextWake(double now) const
{
    const FrameWake frames(m_frameInterval);
    std::optional<double> next;
    forEachLayer([&](const GraphicLayer &layer) {
        if (const std::optional<double> wake = layer.nextWake(now, frames, wakeHorizon))
            next = next ? std::min(*next, *wake) : *wake;
    });
    return next;
}

void NetworkGraphicScene::wake()
{
    ++m_wakes;
    m_wakePending = false;
    const FrameWake frames(m_frameInterval);
    forEachLayer([&frames](GraphicLayer &layer) { layer.wake(frames); });
}

void NetworkGraphicScene::scheduleWake()
{
    // Many layers change at once (a new state): they are looked at together on the next turn.
    if (m_wakePending)
        return;
    m_wakePending = true;
    m_timer->start(0);
}

void NetworkGraphicScene::armTimer()
{
    const double now = m_tickClock();
    const std::optional<double> next = nextWake(now);
    if (!next) {
        m_timer->stop();
        return;
    }
    // Rounded up: a timer that fires before the frame finds nothing to paint.
    m_timer->start(int(std::ceil(std::max(0.0, *next - now) * 1000.0)));
}

void NetworkGraphicScene::setPaintStep(qreal points)
{
    m_paintStep = points;
    for (GraphicLayer *layer : layers())
        layer->setPaintStep(points);
}

int NetworkGraphicScene::paintedTickCount() const
{
    int count = 0;
    for (const GraphicLayer *layer : layers())
        count += layer->paintedTickCount();
    return count;
}

int NetworkGraphicScene::tickingAnimationCount() const
{
    int count = 0;
    for (const GraphicLayer *layer : layers())
        count += layer->tickingAnimationCount();
    return count;
}

void NetworkGraphicScene::seekAnimations(double seconds)
{
    for (GraphicLayer *layer : layers()) {
        for (const QString &key : layer->animationKeys()) {
            if (LayerAnimator *animator = layer->animator(key))
                animator->setCurrentTime(int(seconds * 1000));
        }
    }
    changed();
}

void NetworkGraphicScene::changed() const
{
    m_lookVersion = GraphicLayer::nextLookVersion();
    if (m_changed)
        m_changed(QRectF());
}
