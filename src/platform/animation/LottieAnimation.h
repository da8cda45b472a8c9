#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace rlottie {
class Animation;
}

// One loaded Lottie composition, rendered frame by frame with rlottie.
class LottieAnimation
{
public:
    ~LottieAnimation();
    LottieAnimation(const LottieAnimation &) = delete;
    LottieAnimation &operator=(const LottieAnimation &) = delete;

    // Parses Lottie JSON; null when the data is not a usable animation (the reason in *error).
    // cacheKey names the data for the error text.
    static std::shared_ptr<LottieAnimation> fromData(const QByteArray &json, const QString &cacheKey,
                                                     QString *error = nullptr);

    int frameCount() const { return m_frameCount; }
    double frameRate() const { return m_frameRate; }
    QSize size() const { return m_size; }

    // The frame (clamped to the animation) drawn to fill the given pixel size.
    QImage renderFrame(int frame, const QSize &pixelSize) const;
    // The same, drawn into target: its pixels are reused when it already has that size and is not
    // shared, so a playing view does not allocate a new frame each tick. Null target on a bad size.
    void renderFrame(int frame, const QSize &pixelSize, QImage &target) const;

private:
    LottieAnimation() = default;

    std::unique_ptr<rlottie::Animation> m_animation;
    int m_frameCount = 0;
    double m_frameRate = 0;
    QSize m_size;
};
