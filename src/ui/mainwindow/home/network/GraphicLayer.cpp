#include "ui/mainwindow/home/network/GraphicLayer.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

double graphicMediaTime()
{
    QElapsedTimer timer;
    timer.start();
    return double(timer.msecsSinceReference()) / 1000.0;
}

LayerAnimator::LayerAnimator(GraphicLayer &layer, LayerAnimationPtr animation, double startTime)
    : m_layer(layer), m_animation(std::move(animation)), m_startTime(startTime)
{
}

int LayerAnimator::duration() const
{
    const double end = m_animation->endTime();
    if (!std::isfinite(end))
        return -1;
    return std::max(0, int(std::ceil((end - m_startTime) * 1000.0)));
}

void LayerAnimator::updateCurrentTime(int)
{
    m_layer.animatorTicked();
}

GraphicLayer::GraphicLayer(QString name, Changed changed, MediaClock mediaClock)
    : m_name(std::move(name)), m_changed(std::move(changed)), m_mediaClock(std::move(mediaClock))
{
    if (!m_mediaClock)
        m_mediaClock = graphicMediaTime;
}

namespace {

// Stops an animator without it reporting back to its layer.
void retire(LayerAnimator &animator)
{
    QObject::disconnect(&animator, nullptr, nullptr, nullptr);
    animator.stop();
}

} // namespace

GraphicLayer::~GraphicLayer()
{
    m_changed = nullptr;
    for (Entry &entry : m_entries)
        retire(*entry.animator);
}

void GraphicLayer::changed()
{
    m_painted.reset();
    if (m_changed)
        m_changed(paintBounds());
}

void GraphicLayer::setPaintStep(qreal points)
{
    m_paintStep = points > 0 ? points : 0.25;
    m_painted.reset();
}

bool GraphicLayer::looksTheSame(const LayerValues &a, const LayerValues &b) const
{
    const auto steps = [this](qreal points) { return std::llround(points / m_paintStep); };
    const auto sameRect = [&](const QRectF &r, const QRectF &s) {
        return steps(r.x()) == steps(s.x()) && steps(r.y()) == steps(s.y()) &&
               steps(r.width()) == steps(s.width()) && steps(r.height()) == steps(s.height());
    };
    const qreal extent = std::max(m_geometry.width(), m_geometry.height());
    return std::lround(a.opacity * 255) == std::lround(b.opacity * 255) &&
           steps(a.positionY) == steps(b.positionY) && steps(a.scale * extent) == steps(b.scale * extent) &&
           sameRect(a.path, b.path) && sameRect(a.frame, b.frame);
}

void GraphicLayer::animatorTicked()
{
    // Qt's animation timer ticks at the frame rate; a slow movement changes no pixel on most ticks.
    LayerValues now = presentation();
    if (m_painted && looksTheSame(*m_painted, now))
        return;
    ++m_paintedTicks;
    if (m_changed)
        m_changed(paintBounds());
    m_painted = std::move(now);
}

void GraphicLayer::setGeometry(const QRectF &geometry, qreal hostHeight)
{
    m_geometry = geometry;
    m_model.positionY = hostHeight - geometry.bottom();
    changed();
}

void GraphicLayer::setBackground(const QColor &color)
{
    m_background = color;
    changed();
}

void GraphicLayer::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    changed();
}

void GraphicLayer::setShadow(const std::optional<GraphicShadow> &shadow)
{
    m_shadow = shadow;
    changed();
}

void GraphicLayer::setFill(const QColor &color)
{
    m_fill = color;
    changed();
}

void GraphicLayer::setModel(const LayerValues &values)
{
    m_model = values;
    changed();
}

LayerValues GraphicLayer::presentation() const
{
    LayerValues values = m_model;
    for (const Entry &entry : m_entries)
        applyLayerAnimation(*entry.animator->animation(), entry.animator->parentTime(), values);
    return values;
}

QPointF GraphicLayer::presentationOffset() const
{
    return QPointF(0, -(presentation().positionY - m_model.positionY));
}

void GraphicLayer::addAnimation(const QString &key, const LayerAnimationPtr &animation)
{
    if (!animation)
        return;
    const LayerAnimationPtr resolved = withFromValues(animation, presentation());
    const double startTime = resolved->beginTime > 0 ? m_mediaClock() : 0.0;
    auto animator = std::make_unique<LayerAnimator>(*this, resolved, startTime);
    LayerAnimator *raw = animator.get();
    QObject::connect(raw, &QAbstractAnimation::finished, raw, [this, raw] { animatorFinished(raw); });

    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.key == key; });
    if (found != m_entries.end()) {
        retire(*found->animator);
        found->animator = std::move(animator);
    } else {
        m_entries.push_back({key, std::move(animator)});
    }
    raw->start();
    if (m_suspended)
        raw->pause();
    changed();
}

void GraphicLayer::removeAllAnimations()
{
    if (m_entries.empty())
        return;
    std::vector<Entry> entries;
    entries.swap(m_entries);
    for (Entry &entry : entries)
        retire(*entry.animator);
    changed();
}

QStringList GraphicLayer::animationKeys() const
{
    QStringList keys;
    for (const Entry &entry : m_entries)
        keys.append(entry.key);
    return keys;
}

LayerAnimationPtr GraphicLayer::animation(const QString &key) const
{
    LayerAnimator *found = animator(key);
    return found ? found->animation() : nullptr;
}

LayerAnimator *GraphicLayer::animator(const QString &key) const
{
    for (const Entry &entry : m_entries) {
        if (entry.key == key)
            return entry.animator.get();
    }
    return nullptr;
}

void GraphicLayer::setSuspended(bool suspended)
{
    if (m_suspended == suspended)
        return;
    m_suspended = suspended;
    for (Entry &entry : m_entries) {
        if (suspended && entry.animator->state() == QAbstractAnimation::Running)
            entry.animator->pause();
        else if (!suspended && entry.animator->state() == QAbstractAnimation::Paused)
            entry.animator->resume();
    }
}

int GraphicLayer::tickingAnimationCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry &e) {
        return e.animator->state() == QAbstractAnimation::Running;
    }));
}

void GraphicLayer::animatorFinished(LayerAnimator *animator)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry &e) { return e.animator.get() == animator; });
    if (found == m_entries.end() || !found->animator->animation()->removedOnCompletion)
        return;
    // The animator is inside its own signal: let Qt delete it once the signal has returned.
    found->animator.release()->deleteLater();
    m_entries.erase(found);
    changed();
}
