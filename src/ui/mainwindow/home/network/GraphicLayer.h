#pragma once

#include "ui/mainwindow/home/network/LayerAnimation.h"
#include "ui/mainwindow/home/network/NetworkGraphicStateTable.h"

#include <QAbstractAnimation>
#include <QColor>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FrameWake;
class GraphicLayer;

// The clock of one layer animation: its time is the animation's parent time. It does not tick by
// itself: its layer reads it when it paints and when its owner wakes it.
class LayerAnimator
{
public:
    using Clock = std::function<double()>;

    LayerAnimator(GraphicLayer &layer, LayerAnimationPtr animation, double startTime, Clock clock);

    const LayerAnimationPtr &animation() const { return m_animation; }
    // Seconds on the animation's parent timeline now, and at the clock's time now.
    double parentTime() const { return parentTimeAt(m_clock()); }
    double parentTimeAt(double now) const { return m_startTime + localTimeAt(now); }
    // Milliseconds from start to end; -1 when it repeats forever.
    int duration() const;
    int currentTime() const { return int(std::lround(localTimeAt(m_clock()) * 1000)); }
    // Moves the animation to ms after its start; reaching the end finishes it.
    void setCurrentTime(int ms);
    QAbstractAnimation::State state() const { return m_state; }
    void start();
    void pause();
    void resume();
    void stop();
    // The clock's time at which a running animation ends; infinite when it does not.
    double endsAt() const;

private:
    double localTimeAt(double now) const;

    GraphicLayer &m_layer;
    LayerAnimationPtr m_animation;
    double m_startTime;
    Clock m_clock;
    QAbstractAnimation::State m_state = QAbstractAnimation::Stopped;
    // Seconds since start at m_since (the clock's time) and, while running, counting on from it.
    double m_local = 0;
    double m_since = 0;
};

// One part of the connection graphic: its place, its look and the animations on it. Animations
// live under a key; adding one under a key that is in use replaces the running one.
class GraphicLayer
{
public:
    using MediaClock = std::function<double()>;

    // changed gets the area that has to be painted again: on every change of the look, and on an
    // animation tick that moves what the layer shows by at least the paint step.
    using Changed = std::function<void(const QRectF &area)>;

    GraphicLayer(QString name, Changed changed, MediaClock mediaClock);
    ~GraphicLayer();
    GraphicLayer(const GraphicLayer &) = delete;
    GraphicLayer &operator=(const GraphicLayer &) = delete;

    const QString &name() const { return m_name; }

    // Place in the host, in points (y grows downwards); the model's positionY follows it.
    QRectF geometry() const { return m_geometry; }
    void setGeometry(const QRectF &geometry, qreal hostHeight);
    // The point scaling acts about, in units of the size ((0, 0) top-left, (0.5, 0.5) the centre).
    QPointF anchorPoint() const { return m_anchorPoint; }
    // How far beyond its geometry the layer may paint, animations and shadows included.
    void setPaintMargins(const QMarginsF &margins) { m_paintMargins = margins; }
    QRectF paintBounds() const { return m_geometry.marginsAdded(m_paintMargins); }
    void setAnchorPoint(const QPointF &anchor) { m_anchorPoint = anchor; }

    QColor background() const { return m_background; }
    void setBackground(const QColor &color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    std::optional<GraphicShadow> shadow() const { return m_shadow; }
    void setShadow(const std::optional<GraphicShadow> &shadow);
    // Shape layers: the fill of the path.
    QColor fill() const { return m_fill; }
    void setFill(const QColor &color);

    const LayerValues &model() const { return m_model; }
    void setModel(const LayerValues &values);
    // The model with every animation on the layer applied at its current time.
    LayerValues presentation() const;
    // How far the presentation sits from the model's place, in points (y grows downwards).
    QPointF presentationOffset() const;

    // The parent time of the animation is the time since it was added, or, for an animation
    // with a begin time, the media clock's time (the begin time is taken as absolute).
    void addAnimation(const QString &key, const LayerAnimationPtr &animation);
    void removeAllAnimations();
    QStringList animationKeys() const;
    LayerAnimationPtr animation(const QString &key) const;
    // The Qt animation that drives the animation under key (nullptr when none).
    LayerAnimator *animator(const QString &key) const;

    // The clock the animations run on (seconds, monotonic); graphicMediaTime when unset.
    void setTickClock(MediaClock clock);
    // Called when the layer's next wake may have moved (an animation added, removed, paused,
    // resumed or moved in time).
    void setWakeChanged(std::function<void()> wakeChanged) { m_wakeChanged = std::move(wakeChanged); }
    // The clock's time at which the layer has to be woken next: the first of its own frames after
    // now at which what it shows changes by a paint step, the end of an animation, or now + horizon
    // when neither comes sooner; none while no animation runs. frames: the screen's.
    std::optional<double> nextWake(double now, const FrameWake &frames, double horizon) const;
    // Ends the animations that are over and, on a frame of the layer's own (see
    // setMinimumFrameInterval), asks for a paint when what the layer shows changed. frames: the
    // screen's.
    void wake(const FrameWake &frames);

    // A small, slow part does with fewer frames: it is looked at only on the screen's frames that
    // fall on multiples of this interval (rounded up to whole frames); 0, every frame.
    void setMinimumFrameInterval(double seconds);
    // Scales the paint step handed to setPaintStep for this layer (1 by default).
    void setPaintStepScale(qreal scale);

    // The smallest change of place or size worth painting, in points (a quarter of a device pixel
    // by default); opacity counts in steps of 1/255.
    qreal paintStep() const { return m_paintStep; }
    void setPaintStep(qreal points);
    // Ticks that asked for a paint since the layer was made (for the benchmark and tests).
    int paintedTickCount() const { return m_paintedTicks; }

    // While suspended no animation of the layer ticks; resuming carries on where they were.
    void setSuspended(bool suspended);
    bool isSuspended() const { return m_suspended; }
    // Whether what the layer shows stays as it is: no animation on it runs or waits to resume.
    bool isStill() const;
    // Grows on every change of the look (not on animation frames): greater than every version
    // handed out before, over all layers.
    quint64 lookVersion() const { return m_lookVersion; }
    // A version greater than every one handed out before.
    static quint64 nextLookVersion();

    // Animations that are running.
    int tickingAnimationCount() const;

private:
    friend class LayerAnimator;
    // The layer's own frames: the screen's, or every n-th of them.
    FrameWake ownFrames(const FrameWake &frames) const;
    void animatorTicked();
    void animatorMoved(LayerAnimator *animator);
    void finish(LayerAnimator *animator);
    void wakeChanged();
    LayerValues presentationAt(double now) const;
    void changed();
    bool looksTheSame(const LayerValues &a, const LayerValues &b) const;

    struct Entry
    {
        QString key;
        std::unique_ptr<LayerAnimator> animator;
    };

    QString m_name;
    Changed m_changed;
    MediaClock m_mediaClock;
    QRectF m_geometry;
    QMarginsF m_paintMargins;
    QPointF m_anchorPoint{0.5, 0.5};
    QColor m_background;
    qreal m_cornerRadius = 0;
    std::optional<GraphicShadow> m_shadow;
    QColor m_fill;
    LayerValues m_model;
    std::vector<Entry> m_entries;
    // Finished animators, kept until the next change: one may be inside its own call.
    std::vector<std::unique_ptr<LayerAnimator>> m_retired;
    MediaClock m_tickClock;
    std::function<void()> m_wakeChanged;
    // The last wake found and the frame interval it was found for: it holds until what the layer
    // painted or its animations change.
    mutable std::optional<double> m_foundWake;
    mutable double m_foundInterval = 0;
    bool m_suspended = false;
    qreal m_paintStep = 0.25;
    qreal m_paintStepScale = 1;
    double m_minimumFrameInterval = 0;
    // What the last paint request showed; none until the next tick asks for one.
    std::optional<LayerValues> m_painted;
    int m_paintedTicks = 0;
    quint64 m_lookVersion = 0;
};

// Seconds of the monotonic clock since the machine started: the media clock of the graphic.
double graphicMediaTime();
