/*
 * Draws a widget or item through a shift, a stretch and a Gaussian blur worked out on the CPU,
 * with an optional shadow beneath. Drawing fetches the source pixmap, takes its filtered image
 * from a cache or computes it, paints the shadow from that image's coverage, then blends plain and
 * filtered content by the amount. Pixels pass through float arrays, four premultiplied channels
 * each, so that rounding happens once at the end. The cache holds filtered content alone, so
 * changing the amount or the shadow repaints without filtering again.
 */
#include "ui/kit/loaders/ContentFilterEffect.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Normalised weights of a Gaussian with this standard deviation, cut at three of them.
std::vector<float> gaussianKernel(qreal sigma)
{
    // A sigma of 1.5 gives half = ceil(4.5) = 5 and so 11 weights, with the centre at index 5.
    const int half = int(std::ceil(3 * sigma));
    std::vector<float> weights(size_t(2 * half + 1));
    double sum = 0;
    for (int i = -half; i <= half; ++i) {
        const double w = std::exp(-(double(i) * i) / (2 * sigma * sigma));
        weights[size_t(i + half)] = float(w);
        sum += w;
    }
    // Cutting the tails leaves the sum short of the full curve; dividing by the actual sum makes
    // the weights total 1, so flat areas keep their brightness.
    for (float &w : weights)
        w = float(w / sum);
    return weights;
}

// Premultiplied ARGB pixels as four floats each, row after row.
std::vector<float> toFloats(const QImage &image)
{
    // The image must be in a 32-bit format, since its lines are read as QRgb. The order alpha,
    // red, green, blue is the one fromFloats expects back.
    std::vector<float> data(size_t(image.width()) * size_t(image.height()) * 4);
    size_t at = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            data[at++] = float(qAlpha(line[x]));
            data[at++] = float(qRed(line[x]));
            data[at++] = float(qGreen(line[x]));
            data[at++] = float(qBlue(line[x]));
        }
    }
    return data;
}

QImage fromFloats(const std::vector<float> &data, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const auto channel = [](float v) { return int(std::clamp(std::lround(v), 0L, 255L)); };
    size_t at = 0;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x, at += 4) {
            // Premultiplied colour may not exceed its alpha, and rounding each channel separately
            // could break that, so alpha is settled first and caps the other three.
            const int a = channel(data[at]);
            line[x] = qRgba(std::min(channel(data[at + 1]), a), std::min(channel(data[at + 2]), a),
                            std::min(channel(data[at + 3]), a), a);
        }
    }
    return image;
}

// One pass of the Gaussian along rows (across) or columns; pixels beyond the edge repeat it.
void blurPass(std::vector<float> &data, int width, int height, const std::vector<float> &kernel, bool across)
{
    const int half = int(kernel.size() / 2);
    const int length = across ? width : height;
    const int lines = across ? height : width;
    // Each line is copied here before it is overwritten; otherwise the sums would take in
    // neighbours that are already blurred.
    std::vector<float> in(size_t(length) * 4);
    for (int line = 0; line < lines; ++line) {
        const auto index = [&](int i) {
            return (across ? size_t(line) * size_t(width) + size_t(i)
                           : size_t(i) * size_t(width) + size_t(line)) *
                   4;
        };
        for (int i = 0; i < length; ++i)
            std::copy_n(&data[index(i)], 4, &in[size_t(i) * 4]);
        for (int i = 0; i < length; ++i) {
            float sum[4] = {0, 0, 0, 0};
            for (int k = -half; k <= half; ++k) {
                const size_t from = size_t(std::clamp(i + k, 0, length - 1)) * 4;
                const float w = kernel[size_t(k + half)];
                for (int c = 0; c < 4; ++c)
                    sum[c] += w * in[from + size_t(c)];
            }
            std::copy_n(sum, 4, &data[index(i)]);
        }
    }
}

void gaussianBlur(std::vector<float> &data, int width, int height, qreal sigma)
{
    if (!(sigma > 0) || width == 0 || height == 0)
        return;
    // A two-dimensional Gaussian splits into a pass along rows and one along columns, so the work
    // per pixel grows with the kernel's length and not with its square.
    const std::vector<float> kernel = gaussianKernel(sigma);
    blurPass(data, width, height, kernel, true);
    blurPass(data, width, height, kernel, false);
}

// The standard deviation of a drop shadow's blur, as the shadow effects take their radius.
qreal shadowSigma(qreal blurRadius)
{
    return blurRadius / 2;
}

int shadowPadding(qreal blurRadius)
{
    // Room for three standard deviations, where the kernel is cut, plus one pixel. Radius 3 gives
    // sigma 1.5 and ceil(4.5) + 1 = 6; radius 0 needs none.
    return blurRadius > 0 ? int(std::ceil(3 * shadowSigma(blurRadius))) + 1 : 0;
}

} // namespace

ContentFilterEffect::ContentFilterEffect(QObject *parent) : QGraphicsEffect(parent) {}

void ContentFilterEffect::setAmount(qreal amount)
{
    amount = std::clamp(amount, 0.0, 1.0);
    if (qFuzzyCompare(amount, m_amount))
        return;
    m_amount = amount;
    update();
}

void ContentFilterEffect::setShadow(const std::optional<Shadow> &shadow)
{
    if (shadow == m_shadow)
        return;
    m_shadow = shadow;
    // The shadow reaches outside the content, so the framework has to learn the new bounds before
    // the repaint.
    updateBoundingRect();
    update();
}

QRectF ContentFilterEffect::boundingRectFor(const QRectF &rect) const
{
    if (!m_shadow)
        return rect;
    const qreal pad = shadowPadding(m_shadow->blurRadius);
    // With offset (0, 3) and a pad of 6, a 100 by 50 rectangle at the origin grows to span -6 to
    // 106 across and -3 to 59 down.
    return rect.united(rect.translated(m_shadow->offset).adjusted(-pad, -pad, pad, pad));
}

QImage ContentFilterEffect::filtered(const QImage &image, qreal shift, qreal stretch, qreal radius)
{
    // Premultiplied channels can be averaged directly; with plain ones, the hidden colour of
    // transparent pixels would bleed into their neighbours.
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    if (width == 0 || height == 0 || !(stretch > 0))
        return source;

    // Shift, then stretch from the left edge; both carry the edge pixels on. Each output pixel
    // centre looks back through the stretch and the shift and reads the source between its two
    // nearest pixels.
    const std::vector<float> in = toFloats(source);
    std::vector<float> data(in.size());
    for (int x = 0; x < width; ++x) {
        // For shift -16 and stretch 1.11, x = 0 reads at 0.45 + 16 - 0.5 = 15.95, that is 5% of
        // pixel 15 and 95% of pixel 16. In an image 100 wide, x = 99 would read at about 105 and
        // is clamped to 99, which repeats the right edge.
        const qreal at = std::clamp((x + 0.5) / stretch - shift - 0.5, 0.0, qreal(width - 1));
        const int left = int(std::floor(at));
        const int right = std::min(left + 1, width - 1);
        const float t = float(at - left);
        for (int y = 0; y < height; ++y) {
            const size_t row = size_t(y) * size_t(width);
            for (int c = 0; c < 4; ++c) {
                const float a = in[(row + size_t(left)) * 4 + size_t(c)];
                const float b = in[(row + size_t(right)) * 4 + size_t(c)];
                data[(row + size_t(x)) * 4 + size_t(c)] = a + (b - a) * t;
            }
        }
    }
    // The blur reads beyond the edges what the clamps carried on there.
    gaussianBlur(data, width, height, radius);
    QImage result = fromFloats(data, width, height);
    // The float round trip loses the pixel ratio; without it the result would be drawn at the
    // wrong size on a high-density screen.
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

QImage ContentFilterEffect::filteredSource(const QPixmap &source)
{
    // The pixmap's cache key identifies its content, so repaints of an unchanged source reuse the
    // result. Distances are in points and are scaled to pixels here; the stretch is a factor and
    // needs no scaling.
    if (m_cachedKey != source.cacheKey() || m_cached.isNull()) {
        const qreal ratio = source.devicePixelRatio();
        m_cached = filtered(source.toImage(), shiftAcross * ratio, stretchAcross, blurRadius * ratio);
        m_cachedKey = source.cacheKey();
    }
    return m_cached;
}

void ContentFilterEffect::sourceChanged(ChangeFlags)
{
    m_cachedKey = 0;
    m_cached = QImage();
}

void ContentFilterEffect::draw(QPainter *painter)
{
    QPoint offset;
    const bool logical = sourceIsPixmap();
    const QPixmap source = sourcePixmap(logical ? Qt::LogicalCoordinates : Qt::DeviceCoordinates, &offset,
                                        QGraphicsEffect::NoPad);
    if (source.isNull())
        return;
    const QImage content = filteredSource(source);
    const qreal ratio = source.devicePixelRatio();

    const QTransform restore = painter->worldTransform();
    // A source fetched in device coordinates already has the transform applied; keeping it on the
    // painter would apply it twice.
    if (!logical)
        painter->setWorldTransform(QTransform());

    if (m_shadow && m_shadow->color.alpha() > 0) {
        // The shadow follows what the view shows: the filtered content's coverage in its colour.
        const int pad = int(std::ceil(shadowPadding(m_shadow->blurRadius) * ratio));
        // The transparent margin gives the blur room to spread. It also means that the edge pixels
        // the blur repeats are transparent, so the shadow fades out instead of ending in a hard
        // line.
        QImage mask(content.width() + 2 * pad, content.height() + 2 * pad,
                    QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        {
            QPainter p(&mask);
            QImage plain = content;
            // With a ratio of 1 the content lands on the mask pixel for pixel.
            plain.setDevicePixelRatio(1);
            p.drawImage(pad, pad, plain);
            // SourceIn keeps the coverage already in the mask and replaces its colour with the
            // shadow's, scaled by that coverage.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(mask.rect(), m_shadow->color);
        }
        std::vector<float> data = toFloats(mask);
        gaussianBlur(data, mask.width(), mask.height(), shadowSigma(m_shadow->blurRadius) * ratio);
        const QPointF shift = logical ? m_shadow->offset : m_shadow->offset * ratio;
        const QPointF at = QPointF(offset) + shift - QPointF(pad, pad) / (logical ? ratio : 1.0);
        QImage shadow = fromFloats(data, mask.width(), mask.height());
        shadow.setDevicePixelRatio(logical ? ratio : 1.0);
        painter->drawImage(at, shadow);
    }

    // The plain content stays at full strength under the partly transparent filtered one, and is
    // left out once the filtered one is fully in.
    if (m_amount < 1)
        painter->drawPixmap(offset, source);
    if (m_amount > 0) {
        const qreal opacity = painter->opacity();
        // Multiplied with the painter's own opacity so that an outer fade still counts: 0.5 with
        // an amount of 0.4 gives 0.2.
        painter->setOpacity(opacity * m_amount);
        painter->drawImage(offset, content);
        painter->setOpacity(opacity);
    }
    painter->setWorldTransform(restore);
}
