#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <limits>
#include <memory>
#include <optional>
#include <variant>

// The animatable values of a graphic layer. positionY is the y of the layer's frame origin
// measured upwards from the bottom of its host, so a larger value sits higher on screen.
enum class LayerKeyPath { opacity, positionY, scale, path, frame };

// "opacity", "position.y", "transform.scale", "path", "frame".
QString layerKeyPathName(LayerKeyPath keyPath);

using LayerValue = std::variant<double, QRectF>;

struct LayerValues
{
    double opacity = 1;
    double positionY = 0;
    double scale = 1;
    QRectF path;  // the rect the shape's path is built in
    QRectF frame; // the shape layer's frame

    LayerValue value(LayerKeyPath keyPath) const;
    void setValue(LayerKeyPath keyPath, const LayerValue &value);
    bool operator==(const LayerValues &) const = default;
};

enum class AnimationTiming { linear, easeInEaseOut };

// A declarative layer animation: a basic (from/to), a key-frame or a group animation. Times are
// seconds; a child's begin time counts on its group's timeline and a child is cut at the end of
// its group. A basic animation without a from-value starts from what the layer shows when the
// animation is added.
struct LayerAnimation
{
    enum class Kind { basic, keyframe, group };

    // The largest finite single-precision value: repeat forever.
    static constexpr double repeatForever = std::numeric_limits<float>::max();

    Kind kind = Kind::basic;
    LayerKeyPath keyPath = LayerKeyPath::opacity;
    std::optional<LayerValue> from;
    LayerValue to = 0.0;
    QList<LayerValue> values;
    QList<double> keyTimes;
    QList<std::shared_ptr<const LayerAnimation>> children;
    double duration = 0;
    double beginTime = 0;
    double speed = 1;
    double repeatCount = 0;
    AnimationTiming timing = AnimationTiming::linear;
    bool removedOnCompletion = true;
    bool fillForwards = false;

    bool repeatsForever() const { return repeatCount >= repeatForever; }
    // Seconds of its parent's time from its begin time to its end; infinite when it repeats forever.
    double activeDuration() const;
    // Seconds of its parent's time until it ends, from the begin time 0.
    double endTime() const { return beginTime + activeDuration(); }
};

using LayerAnimationPtr = std::shared_ptr<const LayerAnimation>;

// Writes what the animation shows at parentTime (seconds on its parent's timeline) over values;
// an animation that is not active then writes nothing. Children write in their order.
void applyLayerAnimation(const LayerAnimation &animation, double parentTime, LayerValues &values);

// A copy in which every basic animation without a from-value starts from current.
LayerAnimationPtr withFromValues(const LayerAnimationPtr &animation, const LayerValues &current);
