/*
 * Builds the animations of the connection graphic as plain descriptions: nothing runs here, and a
 * caller adds the result to a layer. Small helpers make single-property animations and groups, and
 * the exported functions combine them, so that a child's begin time counts inside its group and
 * the group sets the period of the loop. The y values handed in are the places at rest, from which
 * the moves are offset.
 */
#include "ui/mainwindow/home/network/NetworkGraphicAnimations.h"

namespace NetworkGraphicAnimations {

namespace {

std::shared_ptr<LayerAnimation> basic(LayerKeyPath keyPath, std::optional<LayerValue> from, LayerValue to,
                                      double duration, double beginTime = 0)
{
    auto animation = std::make_shared<LayerAnimation>();
    animation->kind = LayerAnimation::Kind::basic;
    animation->keyPath = keyPath;
    animation->from = std::move(from);
    animation->to = std::move(to);
    animation->duration = duration;
    animation->beginTime = beginTime;
    return animation;
}

// The values and key times are parallel lists: entry i of one belongs to entry i of the other, so
// both need the same length. Key times are fractions of the duration, not seconds.
std::shared_ptr<LayerAnimation> keyframe(LayerKeyPath keyPath, QList<LayerValue> values,
                                         QList<double> keyTimes, double duration)
{
    auto animation = std::make_shared<LayerAnimation>();
    animation->kind = LayerAnimation::Kind::keyframe;
    animation->keyPath = keyPath;
    animation->values = std::move(values);
    animation->keyTimes = std::move(keyTimes);
    animation->duration = duration;
    return animation;
}

std::shared_ptr<LayerAnimation> group(QList<LayerAnimationPtr> children, double duration)
{
    auto animation = std::make_shared<LayerAnimation>();
    animation->kind = LayerAnimation::Kind::group;
    animation->children = std::move(children);
    animation->duration = duration;
    return animation;
}

LayerAnimationPtr foreverGroup(QList<LayerAnimationPtr> children, double duration)
{
    auto animation = group(std::move(children), duration);
    animation->repeatCount = LayerAnimation::repeatForever;
    return animation;
}

// positionY counts upwards, so y + 5 is a rise. The 2 s match the period of the groups in
// connectorDots, which keeps move and fades in step.
LayerAnimationPtr shift(double y)
{
    auto animation = basic(LayerKeyPath::positionY, y, y + 5, 2);
    animation->repeatCount = LayerAnimation::repeatForever;
    return animation;
}

} // namespace

ConnectorDots connectorDots(double topY, double middleY, double bottomY)
{
    // Starts at 1.7 s and takes 0.3 s, so it ends exactly with the 2 s group, just as the dot
    // jumps back to its start.
    const LayerAnimationPtr fadeOutA = basic(LayerKeyPath::opacity, 1.0, 0.0, 0.3, 1.7);
    // One object serves as a child of both the middle and the bottom group, so a change to it
    // would affect both dots.
    const LayerAnimationPtr fadeOutB = basic(LayerKeyPath::opacity, 1.0, 0.0, 0.6, 1.9);
    const LayerAnimationPtr fadeIn = basic(LayerKeyPath::opacity, 0.0, 1.0, 0.5, 0);
    return {foreverGroup({shift(topY), fadeOutA}, 2), foreverGroup({shift(middleY), fadeOutB}, 2),
            foreverGroup({shift(bottomY), fadeOutB, fadeIn}, 2)};
}

LayerAnimationPtr dotPulse()
{
    auto pulse = keyframe(LayerKeyPath::scale, {1.0, 1.15, 1.0}, {0.2, 0.4, 0.6}, 1.25);
    pulse->timing = AnimationTiming::easeInEaseOut;
    pulse->speed = 0.5;
    auto animation = group({pulse}, 1.25);
    animation->repeatCount = LayerAnimation::repeatForever;
    animation->removedOnCompletion = false;
    return animation;
}

LayerAnimationPtr linePulse(int index)
{
    auto pulse = keyframe(LayerKeyPath::scale, {1.0, 1.65, 1.0}, {0, 0.3, 0.6}, 2);
    pulse->speed = 2;
    // Staggers the lines: index 3 starts 0.3 s into the group's own time, which the group's speed
    // then shortens.
    pulse->beginTime = index * 0.1;
    auto animation = group({pulse}, 2);
    // A 2 s group at speed 1.6 lasts 2 / 1.6 = 1.25 s, the same period as the group in dotPulse.
    animation->speed = 1.6;
    animation->repeatCount = LayerAnimation::repeatForever;
    animation->removedOnCompletion = false;
    return animation;
}

LayerAnimationPtr iconBob(double y)
{
    const LayerAnimationPtr up = basic(LayerKeyPath::positionY, y, y + 3, 0.3);
    // Starts at 0.3 s, when the rise ends, and from the same y + 3, so there is no jump between
    // them. Both are over at 0.6 s, which leaves 0.7 s of rest in the 1.3 s cycle.
    const LayerAnimationPtr down = basic(LayerKeyPath::positionY, y + 3, y, 0.3, 0.3);
    auto animation = group({up, down}, 1.3);
    animation->beginTime = 0.5;
    animation->repeatCount = LayerAnimation::repeatForever;
    return animation;
}

QRectF hexagonResizeTarget(const QSizeF &size, bool grow)
{
    const double f = grow ? 1 + scaleHexagonDelta : 1 - scaleHexagonDelta;
    const double w = size.width();
    const double h = size.height();
    // Half the size difference goes to each side, which keeps the centre. For 96 x 96 growing, f
    // is 1.015, the side 97.44 and the origin -0.72; shrinking gives 94.56 and +0.72.
    return QRectF((w - w * f) / 2, (h - h * f) / 2, w * f, h * f);
}

LayerAnimationPtr hexagonResize(const QSizeF &size, bool grow)
{
    const QRectF target = hexagonResizeTarget(size, grow);
    // Without a from value both start at what is shown, so a hover that reverses midway doesn't
    // jump. Path and frame share target and duration to stay together.
    auto animation = group({basic(LayerKeyPath::path, std::nullopt, target, 0.1),
                            basic(LayerKeyPath::frame, std::nullopt, target, 0.1)},
                           0.1);
    // Both settings are needed to hold the end shape: the animation stays on the layer and goes on
    // supplying its last value.
    animation->removedOnCompletion = false;
    animation->fillForwards = true;
    return animation;
}

} // namespace NetworkGraphicAnimations
