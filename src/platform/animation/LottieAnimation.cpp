/*
 * Loads Lottie JSON into an rlottie animation and draws single frames of it into QImage buffers.
 * Loading checks the header first, then hands the data to rlottie, then checks what rlottie
 * reports. An object is returned only when all three succeed, so rendering can rely on at least
 * one frame and a loaded renderer. Rendering draws straight into the memory of the target image.
 */
#include "platform/animation/LottieAnimation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <rlottie.h>

#include <cmath>

namespace {

constexpr int kMaxFrames = 100000;
constexpr int kMaxSide = 8192;

// The Lottie header rlottie needs, checked before its parser sees the data.
bool checkHeader(const QByteArray &json, QString *error)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonObject root = document.object();
    const double frameRate = root.value(QStringLiteral("fr")).toDouble(0);
    // A missing or non-numeric value becomes NaN. Every comparison with NaN is false, so the
    // negated range check below rejects it.
    const double inPoint = root.value(QStringLiteral("ip")).toDouble(NAN);
    const double outPoint = root.value(QStringLiteral("op")).toDouble(NAN);
    const double width = root.value(QStringLiteral("w")).toDouble(0);
    const double height = root.value(QStringLiteral("h")).toDouble(0);
    if (!root.value(QStringLiteral("v")).isString() || !root.value(QStringLiteral("layers")).isArray()) {
        *error = QStringLiteral("missing version or layers");
        return false;
    }
    // The conditions are written as the negation of the valid range so that NaN fails too. With
    // "ip" 0 and "op" 60 the range is 60 frames and passes; equal values are refused.
    if (!(frameRate > 0 && frameRate <= 240) || !(outPoint > inPoint) ||
        !(outPoint - inPoint <= kMaxFrames)) {
        *error = QStringLiteral("bad frame rate or frame range");
        return false;
    }
    if (!(width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide)) {
        *error = QStringLiteral("bad size");
        return false;
    }
    return true;
}

} // namespace

// Defined here, where rlottie::Animation is a complete type. The header only forward-declares it,
// and the unique_ptr needs the full type to delete it.
LottieAnimation::~LottieAnimation() = default;

std::shared_ptr<LottieAnimation> LottieAnimation::fromData(const QByteArray &json, const QString &cacheKey,
                                                           QString *error)
{
    // checkHeader() writes its reason without testing the pointer, so it gets a local string; the
    // caller's pointer may be null.
    QString reason;
    if (!checkHeader(json, &reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    // rlottie's own model cache stays off: the player keeps its own cache by name.
    std::unique_ptr<rlottie::Animation> animation =
        rlottie::Animation::loadFromData(json.toStdString(), cacheKey.toStdString(), std::string(), false);
    if (!animation) {
        if (error)
            *error = QStringLiteral("rejected by the renderer");
        return nullptr;
    }
    size_t width = 0;
    size_t height = 0;
    animation->size(width, height);
    const size_t frames = animation->totalFrame();
    const double frameRate = animation->frameRate();
    // The limits are applied again to rlottie's own figures, because these are the ones stored.
    // They keep the conversions to int in range, and the non-zero frame count keeps the last frame
    // index at 0 or above.
    if (frames == 0 || frames > size_t(kMaxFrames) || width == 0 || height == 0 || width > size_t(kMaxSide) ||
        height > size_t(kMaxSide) || !(frameRate > 0) || !std::isfinite(frameRate)) {
        if (error)
            *error = QStringLiteral("empty animation");
        return nullptr;
    }
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<LottieAnimation> result(new LottieAnimation);
    result->m_animation = std::move(animation);
    result->m_frameCount = int(frames);
    result->m_frameRate = frameRate;
    result->m_size = QSize(int(width), int(height));
    return result;
}

QImage LottieAnimation::renderFrame(int frame, const QSize &pixelSize) const
{
    QImage image;
    renderFrame(frame, pixelSize, image);
    return image;
}

void LottieAnimation::renderFrame(int frame, const QSize &pixelSize, QImage &target) const
{
    // The limit is four times the largest composition side, 32768 pixels, which leaves room for
    // enlarged drawing. Too large or empty sizes give a null image.
    if (pixelSize.isEmpty() || pixelSize.width() > kMaxSide * 4 || pixelSize.height() > kMaxSide * 4) {
        target = {};
        return;
    }
    // A buffer of the right size and format is kept. The format matches the premultiplied 32-bit
    // pixels that rlottie writes.
    if (target.size() != pixelSize || target.format() != QImage::Format_ARGB32_Premultiplied)
        target = QImage(pixelSize, QImage::Format_ARGB32_Premultiplied);
    // QImage is null when its memory could not be allocated.
    if (target.isNull())
        return;
    // bits() detaches first: a copy handed out earlier keeps its own pixels.
    uchar *const bits = target.bits();
    if (!bits) {
        target = {};
        return;
    }
    // Clears what a reused buffer still holds from the previous frame. The image is already
    // detached, so this does not move the pixels away from the pointer taken above.
    target.fill(Qt::transparent);
    rlottie::Surface surface(reinterpret_cast<uint32_t *>(bits), size_t(target.width()),
                             size_t(target.height()), size_t(target.bytesPerLine()));
    // With 100 frames, frame 150 draws 99 and frame -1 draws 0. The last argument turns off
    // rlottie's aspect-ratio handling, so the composition is stretched over the whole surface;
    // keeping proportions is up to the caller's pixel size.
    m_animation->renderSync(size_t(std::clamp(frame, 0, m_frameCount - 1)), surface, false);
}
