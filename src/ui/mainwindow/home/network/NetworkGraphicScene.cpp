#include "ui/mainwindow/home/network/NetworkGraphicScene.h"

#include "ui/mainwindow/home/network/NetworkGraphicStateTable.h"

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

} // namespace

NetworkGraphicScene::NetworkGraphicScene(GraphicLayer::Changed changed, GraphicLayer::MediaClock mediaClock)
    : m_changed(std::move(changed)), m_mediaClock(std::move(mediaClock))
{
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
    for (int i = 0; i < lineCount; ++i) {
        const qreal leftX = lineMargin + i * linePitch;
        const qreal rightX = graphicWidth - lineMargin - lineWidth - i * linePitch;
        m_left[size_t(i)] = makeLayer(QStringLiteral("l%1View").arg(i + 1),
                                      QRectF(leftX, lineY, lineWidth, lineHeight), lineMargins);
        m_right[size_t(i)] = makeLayer(QStringLiteral("r%1View").arg(i + 1),
                                       QRectF(rightX, lineY, lineWidth, lineHeight), lineMargins);
    }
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

QList<GraphicLayer *> NetworkGraphicScene::layers() const
{
    QList<GraphicLayer *> all{m_networkIconBg.get(), m_nwBg.get(),      m_dotView.get(),
                              m_topDot.get(),        m_middleDot.get(), m_bottomDot.get()};
    for (const auto &line : m_left)
        all.append(line.get());
    for (const auto &line : m_right)
        all.append(line.get());
    if (m_iconHexagon)
        all.append(m_iconHexagon.get());
    if (m_backgroundHexagon)
        all.append(m_backgroundHexagon.get());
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
    if (m_changed)
        m_changed(QRectF());
}
