/*
 * Keeps the look of one part of the graphic, runs keyed animations over it and works out when it
 * has to be painted again. LayerAnimator only converts clock readings into animation time; nothing
 * here ticks by itself. The owner asks nextWake for a time and calls wake when it comes, which
 * finishes ended animations and requests a paint if the look has moved by a visible step.
 * m_painted remembers the last look requested by a tick, and m_foundWake caches the search built
 * on it, so whatever alters the look or the timing has to reset them.
 */
#include "ui/mainwindow/home/network/GraphicLayer.h"

#include "ui/mainwindow/home/network/FrameWake.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <limits>

double graphicMediaTime()
{
    // A timer started on the spot has the present as its reference, so its reference time is the
    // clock's reading, in whole milliseconds: 1234 becomes 1.234 seconds.
    QElapsedTimer timer;
    timer.start();
    return double(timer.msecsSinceReference()) / 1000.0;
}

LayerAnimator::LayerAnimator(GraphicLayer &layer, LayerAnimationPtr animation, double startTime, Clock clock)
    : m_layer(layer), m_animation(std::move(animation)), m_startTime(startTime), m_clock(std::move(clock))
{
}

int LayerAnimator::duration() const
{
    const double end = m_animation->endTime();
    if (!std::isfinite(end))
        return -1;
    // Rounded up so the animation never ends before its last instant: 250.4 ms counts as 251. An
    // end before the start gives 0.
    return std::max(0, int(std::ceil((end - m_startTime) * 1000.0)));
}

double LayerAnimator::localTimeAt(double now) const
{
    double local = m_local;
    // Only a running animation adds the time since m_since; paused and stopped ones stay at
    // m_local. The result is held at the duration, so a late reading does not overshoot the end.
    if (m_state == QAbstractAnimation::Running)
        local += std::max(0.0, now - m_since);
    const int total = duration();
    return total >= 0 ? std::min(local, total / 1000.0) : local;
}

double LayerAnimator::endsAt() const
{
    const int total = duration();
    if (m_state != QAbstractAnimation::Running || total < 0)
        return std::numeric_limits<double>::infinity();
    // With m_since 10, a duration of 500 ms and 0.2 seconds already played, the end is at 10.3.
    return m_since + std::max(0.0, total / 1000.0 - m_local);
}

void LayerAnimator::setCurrentTime(int ms)
{
    m_local = std::max(0, ms) / 1000.0;
    m_since = m_clock();
    // Has to stay the last step: the layer may finish this animator and move it to the retired
    // list during the call.
    m_layer.animatorMoved(this);
}

void LayerAnimator::start()
{
    m_local = 0;
    m_since = m_clock();
    m_state = QAbstractAnimation::Running;
}

void LayerAnimator::pause()
{
    if (m_state != QAbstractAnimation::Running)
        return;
    const double now = m_clock();
    // The elapsed time has to be taken while the state is still Running; after the switch
    // localTimeAt would return the old m_local.
    m_local = localTimeAt(now);
    m_since = now;
    m_state = QAbstractAnimation::Paused;
}

void LayerAnimator::resume()
{
    if (m_state != QAbstractAnimation::Paused)
        return;
    m_since = m_clock();
    m_state = QAbstractAnimation::Running;
}

void LayerAnimator::stop()
{
    if (m_state == QAbstractAnimation::Stopped)
        return;
    const double now = m_clock();
    m_local = localTimeAt(now);
    m_since = now;
    m_state = QAbstractAnimation::Stopped;
}

GraphicLayer::GraphicLayer(QString name, Changed changed, MediaClock mediaClock)
    : m_name(std::move(name)), m_changed(std::move(changed)), m_mediaClock(std::move(mediaClock)),
      m_tickClock(graphicMediaTime)
{
    if (!m_mediaClock)
        m_mediaClock = graphicMediaTime;
}

void GraphicLayer::setTickClock(MediaClock clock)
{
    // Animators copy the clock when they are added, so a new clock reaches only animations added
    // afterwards.
    m_tickClock = clock ? std::move(clock) : MediaClock(graphicMediaTime);
    m_foundWake.reset();
}

GraphicLayer::~GraphicLayer() = default;

void GraphicLayer::wakeChanged()
{
    m_foundWake.reset();
    if (m_wakeChanged)
        m_wakeChanged();
}

quint64 GraphicLayer::nextLookVersion()
{
    // The GUI thread's only.
    static quint64 versions = 0;
    // One counter serves all layers, so versions from different layers can be compared. It is not
    // synchronised.
    return ++versions;
}

bool GraphicLayer::isStill() const
{
    // A paused animator counts as not still, because resuming it would change the look again.
    return std::none_of(m_entries.begin(), m_entries.end(),
                        [](const Entry &e) { return e.animator->state() != QAbstractAnimation::Stopped; });
}

void GraphicLayer::changed()
{
    m_lookVersion = nextLookVersion();
    // With no painted look on record, the next tick asks for a paint without comparing.
    m_painted.reset();
    m_foundWake.reset();
    if (m_changed)
        m_changed(paintBounds());
}

void GraphicLayer::setPaintStep(qreal points)
{
    // The stored step already includes the scale: 0.5 points at scale 2 is kept as 1. Zero or a
    // negative value falls back to 0.25 points.
    m_paintStep = (points > 0 ? points : 0.25) * m_paintStepScale;
    m_painted.reset();
    m_foundWake.reset();
}

void GraphicLayer::setPaintStepScale(qreal scale)
{
    // Written as a negation so that NaN is refused as well.
    if (!(scale > 0) || scale == m_paintStepScale)
        return;
    // Takes the old scale out before the new one goes in: a stored 0.5 at scale 2 is 0.25 points,
    // which scale 4 turns into 1.
    const qreal points = m_paintStep / m_paintStepScale;
    m_paintStepScale = scale;
    setPaintStep(points);
}

void GraphicLayer::setMinimumFrameInterval(double seconds)
{
    m_minimumFrameInterval = std::max(0.0, seconds);
    m_foundWake.reset();
    if (!m_entries.empty())
        wakeChanged();
}

FrameWake GraphicLayer::ownFrames(const FrameWake &frames) const
{
    if (m_minimumFrameInterval <= frames.interval())
        return frames;
    // Whole frames of the screen, so the layer's frames are frames of the screen.
    return FrameWake(frames.screenInterval(),
                     int(std::ceil(m_minimumFrameInterval / frames.screenInterval() - 1e-6)));
}

bool GraphicLayer::looksTheSame(const LayerValues &a, const LayerValues &b) const
{
    // Values are compared by the step they round to, not by their distance. With a step of 0.25,
    // 0.12 falls on step 0 and 0.13 on step 1, so a tiny move across a boundary counts as a
    // change.
    const auto steps = [this](qreal points) { return std::llround(points / m_paintStep); };
    const auto sameRect = [&](const QRectF &r, const QRectF &s) {
        return steps(r.x()) == steps(s.x()) && steps(r.y()) == steps(s.y()) &&
               steps(r.width()) == steps(s.width()) && steps(r.height()) == steps(s.height());
    };
    // Scale is turned into points along the longer side: at 40 points and a step of 0.25, going
    // from 1 to 1.003 stays on step 160, while 1.004 reaches 161.
    const qreal extent = std::max(m_geometry.width(), m_geometry.height());
    return std::lround(a.opacity * 255) == std::lround(b.opacity * 255) &&
           steps(a.positionY) == steps(b.positionY) && steps(a.scale * extent) == steps(b.scale * extent) &&
           sameRect(a.path, b.path) && sameRect(a.frame, b.frame);
}

void GraphicLayer::animatorTicked()
{
    // A slow movement changes no pixel on most frames.
    LayerValues now = presentation();
    // The comparison is with the last look requested, not the last tick, so small movements add up
    // until they cross a step.
    if (m_painted && looksTheSame(*m_painted, now))
        return;
    ++m_paintedTicks;
    if (m_changed)
        m_changed(paintBounds());
    m_painted = std::move(now);
    m_foundWake.reset();
}

void GraphicLayer::setGeometry(const QRectF &geometry, qreal hostHeight)
{
    m_geometry = geometry;
    // positionY is measured upwards from the host's bottom edge: a host 300 high and a geometry
    // bottom at 220 give 80.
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
    // Animations apply in the order of their entries, each on the values left by the one before.
    for (const Entry &entry : m_entries)
        applyLayerAnimation(*entry.animator->animation(), entry.animator->parentTime(), values);
    return values;
}

LayerValues GraphicLayer::presentationAt(double now) const
{
    LayerValues values = m_model;
    for (const Entry &entry : m_entries)
        applyLayerAnimation(*entry.animator->animation(), entry.animator->parentTimeAt(now), values);
    return values;
}

std::optional<double> GraphicLayer::nextWake(double now, const FrameWake &screenFrames, double horizon) const
{
    const FrameWake frames = ownFrames(screenFrames);
    bool running = false;
    double end = std::numeric_limits<double>::infinity();
    for (const Entry &entry : m_entries) {
        if (entry.animator->state() != QAbstractAnimation::Running)
            continue;
        running = true;
        end = std::min(end, entry.animator->endsAt());
    }
    if (!running)
        return std::nullopt;
    // An animation ends on the frame that shows its end.
    const double until = std::isfinite(end) ? std::min(now + horizon, frames.frameFrom(end)) : now + horizon;
    // Without a painted look there is nothing to compare with, so the next own frame is taken. The
    // outer maximum keeps an end already past from giving a time before now.
    if (!m_painted)
        return std::max(now, std::min(frames.frameAfter(now), until));
    // Nothing the layer showed has changed since the last search: its first change is still ahead.
    if (m_foundWake && *m_foundWake > now && m_foundInterval == frames.interval())
        return m_foundWake;
    const std::optional<double> change = frames.firstChange(
        now, until, [this](double t) { return !looksTheSame(*m_painted, presentationAt(t)); });
    // If no frame differs, the layer still wakes at the limit, to finish an animation or to search
    // on from there.
    m_foundWake = change ? *change : std::max(now, until);
    m_foundInterval = frames.interval();
    return m_foundWake;
}

void GraphicLayer::wake(const FrameWake &frames)
{
    // Layers with no running animation have nothing new to show.
    const double now = m_tickClock();
    bool running = false;
    // Ended animators are collected first because finish can erase from m_entries, which would
    // break the loop above. The microsecond matches the tolerance in FrameWake.
    std::vector<LayerAnimator *> over;
    for (const Entry &entry : m_entries) {
        if (entry.animator->state() != QAbstractAnimation::Running)
            continue;
        running = true;
        if (entry.animator->endsAt() <= now + 1e-6)
            over.push_back(entry.animator.get());
    }
    if (!running)
        return;
    for (LayerAnimator *animator : over)
        finish(animator);
    // A wake belongs to the screen's frame it falls in: off the layer's own frames it paints only
    // what an ended animation left.
    if (over.empty() && !ownFrames(frames).inFrame(now))
        return;
    // wakeChanged is not raised on this path, so the caller has to ask nextWake again itself.
    animatorTicked();
}

QPointF GraphicLayer::presentationOffset() const
{
    // The sign flips because positionY grows upwards while the offset grows downwards.
    return QPointF(0, -(presentation().positionY - m_model.positionY));
}

void GraphicLayer::addAnimation(const QString &key, const LayerAnimationPtr &animation)
{
    if (!animation)
        return;
    // The presentation is read while an animation under the same key is still in place, so missing
    // start values come from what is showing now.
    const LayerAnimationPtr resolved = withFromValues(animation, presentation());
    // A positive begin time is absolute on the media clock, so the parent time starts at that
    // clock's reading; otherwise it starts at zero.
    const double startTime = resolved->beginTime > 0 ? m_mediaClock() : 0.0;
    auto animator = std::make_unique<LayerAnimator>(*this, resolved, startTime, m_tickClock);
    LayerAnimator *raw = animator.get();
    m_retired.clear();

    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.key == key; });
    if (found != m_entries.end()) {
        // A replacement keeps the old entry's place, and so its turn in presentation.
        found->animator = std::move(animator);
    } else {
        m_entries.push_back({key, std::move(animator)});
    }
    // Started even while suspended, because pause ignores an animator that is not running. It then
    // waits near its start until the layer resumes.
    raw->start();
    if (m_suspended)
        raw->pause();
    changed();
    wakeChanged();
}

void GraphicLayer::removeAllAnimations()
{
    if (m_entries.empty())
        return;
    m_retired.clear();
    m_entries.clear();
    changed();
    wakeChanged();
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
        // Stopped animators are skipped both ways, so a finished animation kept on the layer does
        // not start again on resume.
        if (suspended && entry.animator->state() == QAbstractAnimation::Running)
            entry.animator->pause();
        else if (!suspended && entry.animator->state() == QAbstractAnimation::Paused)
            entry.animator->resume();
    }
    wakeChanged();
}

int GraphicLayer::tickingAnimationCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry &e) {
        return e.animator->state() == QAbstractAnimation::Running;
    }));
}

void GraphicLayer::animatorMoved(LayerAnimator *animator)
{
    // A finished animation moved back in time changes what a still layer shows.
    m_lookVersion = nextLookVersion();
    const int total = animator->duration();
    // After finish the pointer is still valid, since either the entry or the retired list owns the
    // animator.
    if (total >= 0 && animator->currentTime() >= total)
        finish(animator);
    animatorTicked();
    wakeChanged();
}

void GraphicLayer::finish(LayerAnimator *animator)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry &e) { return e.animator.get() == animator; });
    if (found == m_entries.end())
        return;
    animator->stop();
    // An animation that is not removed on completion stays in its entry, stopped, and keeps
    // contributing its last values to the presentation.
    if (!found->animator->animation()->removedOnCompletion)
        return;
    // The animator may be inside its own call: it goes with the next change.
    m_retired.push_back(std::move(found->animator));
    // The animator is moved out first, as erasing the entry would otherwise destroy it.
    m_entries.erase(found);
    changed();
}
