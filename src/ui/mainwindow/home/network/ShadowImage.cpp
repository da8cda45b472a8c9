/*
 * Renders the shadow of a path into an image in four steps: work out the padded bounds, paint the
 * shape as an alpha mask, blur that mask as floats, then tint it with the shadow's colour. The
 * blur runs in device pixels, while the bounds and the returned origin are in points.
 */
#include "ui/mainwindow/home/network/ShadowImage.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Three box blurs in a row come close to a Gaussian; these are their widths for sigma (pixels).
std::array<int, 3> boxesForGauss(double sigma)
{
    // Picks odd widths around the ideal one, so each box has a centre pixel. For sigma 7 the ideal
    // is about 14.04, lower becomes 13 and upper 15; m is 1.5, rounded to 2, which gives 13, 13
    // and 15.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4 * lower - 4));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i)
        sizes[size_t(i)] = i < m ? lower : upper;
    return sizes;
}

// One box blur of radius r along rows (or columns) of an alpha plane.
void boxBlur(std::vector<float> &source, std::vector<float> &target, int width, int height, int r,
             bool horizontal)
{
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int step = horizontal ? 1 : width;
    const float scale = 1.0f / float(r + r + 1);
    for (int line = 0; line < lines; ++line) {
        const int start = horizontal ? line * width : line;
        // Pixels beyond the edge count as transparent, so the blur fades out there.
        const auto at = [&](int i) { return i < 0 || i >= length ? 0.0f : source[size_t(start + i * step)]; };
        float sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += at(i);
        for (int i = 0; i < length; ++i) {
            target[size_t(start + i * step)] = sum * scale;
            // Slides the window by one pixel, so the cost does not grow with r. It reads pixels
            // already passed, so source and target must be different buffers.
            sum += at(i + r + 1) - at(i - r);
        }
    }
}

} // namespace

ShadowImage ShadowImage::render(const QPainterPath &path, const GraphicShadow &shadow, qreal devicePixelRatio)
{
    ShadowImage result;
    if (path.isEmpty() || !shadow.color.isValid() || shadow.color.alpha() == 0)
        return result;
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
    // Leaves room for the blur's tail: at radius 7 and ratio 1 the three boxes reach 6 + 6 + 7 =
    // 19 pixels, within the margin of 22.
    const qreal margin = std::ceil(shadow.blurRadius * 3) + 1;
    const QRectF bounds =
        path.boundingRect().adjusted(-margin, -margin, margin, margin).translated(shadow.offset);
    // The extra point makes up for rounding the corner down: from 0.9 with width 10.9 the right
    // edge is 11.8, which a width of 11 from 0 would miss.
    const QRectF aligned(std::floor(bounds.left()), std::floor(bounds.top()), std::ceil(bounds.width()) + 1,
                         std::ceil(bounds.height()) + 1);
    const int width = int(std::ceil(aligned.width() * dpr));
    const int height = int(std::ceil(aligned.height() * dpr));
    // Oversized shadows give the empty result instead of a huge allocation.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return result;

    QImage mask(width, height, QImage::Format_Alpha8);
    mask.fill(0);
    {
        // The block ends the painter before the mask's pixels are read.
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(dpr, dpr);
        // Comes after the scale, so it is in points. The offset is already part of aligned, so
        // adding it here keeps the shape centred within its margins.
        painter.translate(-aligned.topLeft() + shadow.offset);
        painter.fillPath(path, Qt::black);
    }

    std::vector<float> plane(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar *row = mask.constScanLine(y);
        for (int x = 0; x < width; ++x)
            plane[size_t(y * width + x)] = row[x] / 255.0f;
    }
    const double sigma = shadow.blurRadius * dpr;
    // At 0.3 and below all three boxes would be 1 pixel wide and change nothing.
    if (sigma > 0.3) {
        std::vector<float> scratch(plane.size());
        for (int box : boxesForGauss(sigma)) {
            const int r = (box - 1) / 2;
            boxBlur(plane, scratch, width, height, r, true);
            // The second pass writes back to plane, so the result is there after each round.
            boxBlur(scratch, plane, width, height, r, false);
        }
    }

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const QColor c = shadow.color;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float coverage = std::clamp(plane[size_t(y * width + x)], 0.0f, 1.0f) * float(c.alphaF());
            const int a = int(std::lround(coverage * 255));
            // The format is premultiplied, so each channel is scaled by alpha: 200 at alpha 102 is
            // stored as 80.
            row[x] = qRgba(c.red() * a / 255, c.green() * a / 255, c.blue() * a / 255, a);
        }
    }
    image.setDevicePixelRatio(dpr);
    result.image = image;
    // Already includes the shadow's offset; drawing must not add it again.
    result.origin = aligned.topLeft();
    return result;
}
