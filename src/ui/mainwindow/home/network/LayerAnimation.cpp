/*
 * Evaluates declarative layer animations as a function of time: applyLayerAnimation maps a time on
 * the parent's timeline to a position within one run, eases it, and writes the result into a
 * LayerValues that the caller owns. Groups recurse with their own local time as the children's
 * parent time, so nested animations share one set of values and later writers win. No playback
 * state is kept here, so a time can be evaluated in whatever order. withFromValues is meant to run
 * beforehand, pinning missing start values so that they do not move with the values being written.
 */
#include "ui/mainwindow/home/network/LayerAnimation.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

QString layerKeyPathName(LayerKeyPath keyPath)
{
    switch (keyPath) {
    case LayerKeyPath::opacity:
        return QStringLiteral("opacity");
    case LayerKeyPath::positionY:
        return QStringLiteral("position.y");
    case LayerKeyPath::scale:
        return QStringLiteral("transform.scale");
    case LayerKeyPath::path:
        return QStringLiteral("path");
    case LayerKeyPath::frame:
        break;
    }
    return QStringLiteral("frame");
}

LayerValue LayerValues::value(LayerKeyPath keyPath) const
{
    switch (keyPath) {
    case LayerKeyPath::opacity:
        return opacity;
    case LayerKeyPath::positionY:
        return positionY;
    case LayerKeyPath::scale:
        return scale;
    case LayerKeyPath::path:
        return path;
    case LayerKeyPath::frame:
        break;
    }
    return frame;
}

// The held type must fit the key path: numbers go to opacity, positionY and scale, rects to path
// and frame. A mismatch leaves the values unchanged and reports nothing.
void LayerValues::setValue(LayerKeyPath keyPath, const LayerValue &value)
{
    if (const double *number = std::get_if<double>(&value)) {
        switch (keyPath) {
        case LayerKeyPath::opacity:
            opacity = *number;
            return;
        case LayerKeyPath::positionY:
            positionY = *number;
            return;
        case LayerKeyPath::scale:
            scale = *number;
            return;
        case LayerKeyPath::path:
        case LayerKeyPath::frame:
            return;
        }
    }
    if (const QRectF *rect = std::get_if<QRectF>(&value)) {
        if (keyPath == LayerKeyPath::path)
            path = *rect;
        else if (keyPath == LayerKeyPath::frame)
            frame = *rect;
    }
}

double LayerAnimation::activeDuration() const
{
    if (repeatsForever())
        return std::numeric_limits<double>::infinity();
    // A repeatCount below 1, including the default 0, counts as one run. With duration 2,
    // repeatCount 3 and speed 2 the result is 2 * 3 / 2 = 3 seconds of parent time.
    const double runs = std::max(repeatCount, 1.0);
    return duration * runs / (speed > 0 ? speed : 1);
}

namespace {

LayerValue interpolate(const LayerValue &a, const LayerValue &b, double t)
{
    if (std::holds_alternative<double>(a) && std::holds_alternative<double>(b)) {
        const double x = std::get<double>(a);
        return x + (std::get<double>(b) - x) * t;
    }
    if (std::holds_alternative<QRectF>(a) && std::holds_alternative<QRectF>(b)) {
        const QRectF &r = std::get<QRectF>(a);
        const QRectF &s = std::get<QRectF>(b);
        const auto mix = [t](qreal u, qreal v) { return u + (v - u) * t; };
        return QRectF(mix(r.x(), s.x()), mix(r.y(), s.y()), mix(r.width(), s.width()),
                      mix(r.height(), s.height()));
    }
    // A number and a rect cannot be blended, so the start value holds until t reaches 1.
    return t < 1 ? a : b;
}

double timed(AnimationTiming timing, double progress)
{
    if (timing == AnimationTiming::linear)
        return progress;
    // The platform's ease-in-ease-out: a cubic Bézier through (0.42, 0) and (0.58, 1).
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(progress);
}

// Finds the segment that progress falls in and blends its two ends. Progress before the first key
// time holds the first value, and progress after the last holds the last.
LayerValue keyframeValue(const LayerAnimation &animation, double progress)
{
    const QList<LayerValue> &values = animation.values;
    if (values.isEmpty())
        return 0.0;
    QList<double> times = animation.keyTimes;
    if (times.size() != values.size()) {
        // Evenly spaced when the key times do not match the values.
        times.clear();
        // Three values get the times 0, 0.5 and 1. A lone value gets 0, which avoids dividing by
        // zero.
        for (qsizetype i = 0; i < values.size(); ++i)
            times.append(values.size() > 1 ? double(i) / double(values.size() - 1) : 0.0);
    }
    if (progress <= times.first())
        return values.first();
    for (qsizetype i = 1; i < values.size(); ++i) {
        // Earlier passes have ruled out progress at or below times[i - 1], so this is the first
        // segment that reaches it. With times 0, 0.25 and 1, progress 0.5 gives t = 0.25 / 0.75, a
        // third of the way from the second value to the third. Two equal times make a jump between
        // their values.
        if (progress <= times[i]) {
            const double span = times[i] - times[i - 1];
            const double t = span > 0 ? (progress - times[i - 1]) / span : 1.0;
            return interpolate(values[i - 1], values[i], t);
        }
    }
    return values.last();
}

} // namespace

void applyLayerAnimation(const LayerAnimation &animation, double parentTime, LayerValues &values)
{
    // Returning early also protects the fmod and the division by duration below.
    if (animation.duration <= 0)
        return;
    // Time since the begin, scaled to the animation's own pace: beginTime 1 and speed 2 at
    // parentTime 2.5 give 3.
    const double active = (parentTime - animation.beginTime) * animation.speed;
    if (active < 0)
        return;
    double local = 0;
    if (animation.repeatsForever()) {
        local = std::fmod(active, animation.duration);
    } else {
        const double total = animation.duration * std::max(animation.repeatCount, 1.0);
        if (active > total && !animation.fillForwards)
            return;
        // At the exact end fmod would wrap to 0 and flash the first value. With duration 2 and
        // three runs, 5 gives local 1, while 6 gives 2, the end of the last run.
        local = active >= total ? animation.duration : std::fmod(active, animation.duration);
    }
    const double progress = timed(animation.timing, std::clamp(local / animation.duration, 0.0, 1.0));
    switch (animation.kind) {
    case LayerAnimation::Kind::basic:
        // Without a from-value the blend starts from what values holds at this moment, including
        // writes by earlier siblings in a group.
        values.setValue(
            animation.keyPath,
            interpolate(animation.from.value_or(values.value(animation.keyPath)), animation.to, progress));
        return;
    case LayerAnimation::Kind::keyframe:
        values.setValue(animation.keyPath, keyframeValue(animation, progress));
        return;
    case LayerAnimation::Kind::group:
        // Children receive local rather than progress, so the group's speed and repeats shape
        // their time but its timing curve does not.
        for (const LayerAnimationPtr &child : animation.children) {
            if (child)
                applyLayerAnimation(*child, local, values);
        }
        return;
    }
}

// Returns the same pointer when there is nothing to fill in, and otherwise a copy, because the
// shared originals are const and may be in use elsewhere. Groups are copied even if no child
// changes.
LayerAnimationPtr withFromValues(const LayerAnimationPtr &animation, const LayerValues &current)
{
    if (!animation)
        return animation;
    if (animation->kind == LayerAnimation::Kind::basic && !animation->from) {
        auto copy = std::make_shared<LayerAnimation>(*animation);
        copy->from = current.value(animation->keyPath);
        return copy;
    }
    if (animation->kind != LayerAnimation::Kind::group)
        return animation;
    auto copy = std::make_shared<LayerAnimation>(*animation);
    // Each child is pinned to the same current values, not to what an earlier sibling would leave
    // behind. Replacing pointers in the copied list leaves the original group's list as it was.
    for (LayerAnimationPtr &child : copy->children)
        child = withFromValues(child, current);
    return copy;
}
