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

} // namespace

NetworkGraphicScene::NetworkGraphicScene(std::function<void()> changed, GraphicLayer::MediaClock mediaClock)
    : m_changed(std::move(changed)), m_mediaClock(std::move(mediaClock))
{
    m_networkIconBg = makeLayer(QStringLiteral("networkIconBgView"), networkIconBgRect);
    m_nwBg = makeLayer(QStringLiteral("nwBgView"), nwBgRect);
    m_dotView = makeLayer(QStringLiteral("dotView"), dotViewRect);
    m_dotView->setCornerRadius(dotViewRect.height() / 2);
    const auto dot = [this](const QString &name, int index) {
        auto layer = makeLayer(name, QRectF(dotX, topDotY + index * dotSpacing, dotSize, dotSize));
        layer->setCornerRadius(dotSize / 2);
        return layer;
    };
    m_topDot = dot(QStringLiteral("topDot"), 0);
    m_middleDot = dot(QStringLiteral("middleDot"), 1);
    m_bottomDot = dot(QStringLiteral("bottomDot"), 2);
    for (int i = 0; i < lineCount; ++i) {
        const qreal leftX = lineMargin + i * linePitch;
        const qreal rightX = graphicWidth - lineMargin - lineWidth - i * linePitch;
        m_left[size_t(i)] =
            makeLayer(QStringLiteral("l%1View").arg(i + 1), QRectF(leftX, lineY, lineWidth, lineHeight));
        m_right[size_t(i)] =
            makeLayer(QStringLiteral("r%1View").arg(i + 1), QRectF(rightX, lineY, lineWidth, lineHeight));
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

std::unique_ptr<GraphicLayer> NetworkGraphicScene::makeLayer(const QString &name, const QRectF &geometry)
{
    auto layer = std::make_unique<GraphicLayer>(
        name, [this] { changed(); }, m_mediaClock);
    layer->setGeometry(geometry, graphicHeight);
    layer->setSuspended(m_suspended);
    return layer;
}

std::unique_ptr<GraphicLayer> NetworkGraphicScene::makeHexagon(const QString &name, const GraphicLayer &host,
                                                               const QColor &fill)
{
    // The shape layer spans the host's bounds plus 2 points; its path fills the host's bounds.
    const QSizeF size = host.geometry().size();
    auto layer = makeLayer(name, QRectF(host.geometry().topLeft(), size + QSizeF(2, 2)));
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
        m_changed();
}
