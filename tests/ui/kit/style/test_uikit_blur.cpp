/*
 * Checks the blur of a view against a slow reference worked out in doubles, and checks that blur
 * and shadow can share one view. A Host window shows a Pattern and is grabbed before and after the
 * blur is added. The first grab goes through byHand() and the result is compared with the second,
 * channel by channel. The shadow test instead samples single pixels under the view and inspects
 * the graphics effect installed on it.
 */
#include "ui/kit/loaders/ContentFilterEffect.h"
#include "ui/kit/loaders/NSViewEffects.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Three colour columns and a dark bar, so that a shift or a stretch moves visible edges.
class Pattern : public QWidget
{
public:
    explicit Pattern(QWidget *parent = nullptr) : QWidget(parent) { resize(120, 48); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, 40, 48), QColor(200, 30, 30));
        p.fillRect(QRect(40, 0, 40, 48), QColor(30, 30, 200));
        p.fillRect(QRect(80, 0, 40, 48), QColor(30, 160, 30));
        p.fillRect(QRect(60, 16, 40, 16), Qt::black);
    }
};

// A white window that holds the pattern at (40, 30).
struct Host
{
    QWidget window;
    // The window must be declared before the view: members are initialised in that order, and the
    // window is the view's parent, which also deletes it.
    Pattern *view = new Pattern(&window);
    Host()
    {
        window.resize(200, 120);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        view->move(40, 30);
    }
    QImage viewPixels()
    {
        // Grabs the window, cut to the view's rectangle, so the picture holds what the view's
        // effect puts on screen there. geometry() is in the window's coordinates, as grab()
        // expects.
        return window.grab(view->geometry()).toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

using Pixels = std::vector<std::array<double, 3>>;

Pixels pixelsOf(const QImage &image)
{
    // Stored row by row, so pixel (x, y) is at y * width + x; byHand() relies on this. Alpha is
    // dropped.
    Pixels pixels;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            pixels.push_back({double(c.red()), double(c.green()), double(c.blue())});
        }
    }
    return pixels;
}

// The filters of a blur, one after the other, as plainly as they are described.
Pixels byHand(const Pixels &source, int width, int height)
{
    const auto at = [width](const Pixels &p, int x, int y) { return p[size_t(y * width + x)]; };
    // 1. Shift 16 to the left; the last column carries on.
    Pixels shifted(source.size());
    // In a row of 120, column 24 now shows what was at 40, and columns 103 to 119 all repeat the
    // last one.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            shifted[size_t(y * width + x)] = at(source, std::min(x + 16, width - 1), y);
    // 2. Stretch 1.11 times from the left edge, reading between the two nearest pixel centres.
    Pixels stretched(source.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Goes from the output pixel's centre back to a source index. For x = 50, 50.5 / 1.11
            // - 0.5 is about 44.995, so the result is nearly all column 45 with a trace of 44. For
            // x = 0 the value is slightly negative, hence the clamp.
            const double u = std::clamp((x + 0.5) / 1.11 - 0.5, 0.0, double(width - 1));
            const int l = int(u);
            const int r = std::min(l + 1, width - 1);
            for (int c = 0; c < 3; ++c)
                stretched[size_t(y * width + x)][c] =
                    at(shifted, l, y)[c] * (1 - (u - l)) + at(shifted, r, y)[c] * (u - l);
        }
    }
    // 3. Gaussian blur, standard deviation 11, edges carried on.
    const double sigma = 11;
    // Three deviations give a reach of 33, so 67 weights. Dividing by their sum below makes them
    // add up to 1, which keeps an even area at its colour.
    const int half = int(std::ceil(3 * sigma));
    std::vector<double> w;
    double sum = 0;
    for (int i = -half; i <= half; ++i) {
        w.push_back(std::exp(-i * i / (2 * sigma * sigma)));
        sum += w.back();
    }
    // A Gaussian can be split into a pass across and a pass down with the same result as a full 67
    // by 67 window. Doubles between the passes avoid rounding twice.
    Pixels across(source.size()), blurred(source.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = 0;
                for (int i = -half; i <= half; ++i)
                    v += w[size_t(i + half)] / sum * at(stretched, std::clamp(x + i, 0, width - 1), y)[c];
                across[size_t(y * width + x)][c] = v;
            }
    // This pass must read the output of the first. With 48 rows and a reach of 33, the window of
    // each row runs past the top or the bottom, so the clamp matters everywhere.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = 0;
                for (int i = -half; i <= half; ++i)
                    v += w[size_t(i + half)] / sum * at(across, x, std::clamp(y + i, 0, height - 1))[c];
                blurred[size_t(y * width + x)][c] = v;
            }
    return blurred;
}

double largestDifference(const Pixels &a, const Pixels &b)
{
    // Takes the worst single channel, not an average, so one wrong pixel is enough to fail. Both
    // lists must have the same length.
    double largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(a[i][c] - b[i][c]));
    return largest;
}

} // namespace

class TestUikitBlur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blurMatchesTheStepsByHand()
    {
        Host host;
        // Has to be taken before the blur is added, since it is the input of the reference.
        const QImage plain = host.viewPixels();
        QCOMPARE(plain.size(), QSize(120, 48));
        const Pixels expected = byHand(pixelsOf(plain), plain.width(), plain.height());

        NSView::addBlur(host.view, 0);
        const Pixels shown = pixelsOf(host.viewPixels());
        // A difference of 2 in 255 leaves room for rounding to 8 bits.
        QVERIFY2(largestDifference(shown, expected) <= 2,
                 qPrintable(QString::number(largestDifference(shown, expected))));
        // Not a plain blur: the shift and the stretch moved the columns.
        QVERIFY(largestDifference(shown, pixelsOf(plain)) > 60);
    }

    void blurKeepsTheShadow()
    {
        Host host;
        NSView::setShadow(host.view, Qt::black, QPointF(0, -8), 2); // 8 points down
        // The view ends at row 77 and its shadow, moved down by 8, at about row 85, so row 83 lies
        // in the shadow only.
        const auto below = [&host] { return host.window.grab().toImage().pixelColor(100, 30 + 48 + 5); };
        QVERIFY(below().lightness() < 128);

        NSView::addBlur(host.view, 0);
        // A widget holds just one graphics effect, so the blur has to take over the shadow rather
        // than sit beside it. The offset's y changes sign: setShadow() counts upwards, Qt's
        // effects downwards.
        auto *filters = qobject_cast<ContentFilterEffect *>(host.view->graphicsEffect());
        QVERIFY(filters);
        const ContentFilterEffect::Shadow shadow{Qt::black, QPointF(0, 8), 2};
        QCOMPARE(filters->shadow(), std::optional(shadow));
        QVERIFY(below().lightness() < 128);
        // Row 93 is beyond the shadow's soft edge. It would not stay pure white if the wide blur
        // were applied to the shadow too or spilled out of the view.
        QCOMPARE(host.window.grab().toImage().pixelColor(100, 30 + 48 + 15), QColor(Qt::white));

        // A new shadow keeps the blur; taking the blur away keeps the shadow.
        NSView::setShadow(host.view, Qt::red, QPointF(0, -8), 2);
        // The same object is updated in place, so the pointer is still good here.
        QCOMPARE(host.view->graphicsEffect(), filters);
        QCOMPARE(filters->shadow()->color, QColor(Qt::red));
        NSView::removeBlur(host.view, 0);
        // Qt deletes a widget's old effect when another is installed, so filters must not be used
        // from here on.
        auto *dropShadow = qobject_cast<QGraphicsDropShadowEffect *>(host.view->graphicsEffect());
        QVERIFY(dropShadow);
        QCOMPARE(dropShadow->color(), QColor(Qt::red));
        QCOMPARE(dropShadow->offset(), QPointF(0, 8));
        QCOMPARE(dropShadow->blurRadius(), 2.0);
    }
};

QTEST_MAIN(TestUikitBlur)
#include "test_uikit_blur.moc"
