// Each tray icon stands out at least 3:1 (WCAG non-text contrast) on a light and a dark panel, at
// scale 1 and 2: along the whole edge of its silhouette, within a thin band inside the edge (an
// outline or halo), some pixel differs that much from the panel.

#include "ui/kit/assets/NSImage.h"

#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb rgb)
{
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct EdgeReport
{
    int edgePixels = 0;
    int weakPixels = 0;
    double weakest = 100; // the lowest best-contrast found along the edge
};

// The icon as drawn on the panel; its silhouette is where it covers at least half a pixel.
EdgeReport edgeContrast(const QImage &icon, const QColor &panel, int band)
{
    QImage onPanel(icon.size(), QImage::Format_ARGB32);
    onPanel.setDevicePixelRatio(icon.devicePixelRatio());
    onPanel.fill(panel);
    QPainter painter(&onPanel);
    painter.drawImage(0, 0, icon);
    painter.end();
    const QImage alpha = icon.convertToFormat(QImage::Format_ARGB32);
    const auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < alpha.width() && y < alpha.height() &&
               qAlpha(alpha.pixel(x, y)) >= 128;
    };
    EdgeReport report;
    for (int y = 0; y < alpha.height(); ++y) {
        for (int x = 0; x < alpha.width(); ++x) {
            if (!inside(x, y) ||
                (inside(x - 1, y) && inside(x + 1, y) && inside(x, y - 1) && inside(x, y + 1)))
                continue;
            ++report.edgePixels;
            double best = 1;
            for (int dy = -band; dy <= band; ++dy) {
                for (int dx = -band; dx <= band; ++dx) {
                    if (inside(x + dx, y + dy))
                        best = std::max(best, contrast(onPanel.pixel(x + dx, y + dy), panel.rgb()));
                }
            }
            report.weakest = std::min(report.weakest, best);
            if (best < 3.0)
                ++report.weakPixels;
        }
    }
    return report;
}

} // namespace

class TestTrayIconContrast : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void standsOutOnLightAndDarkPanels_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("panel");
        QTest::addColumn<qreal>("scale");
        for (const QString &icon :
             {u"menuBarSignedOut"_qs, u"menuBarDisconnected"_qs, u"menuBarConnecting"_qs,
              u"menuBarConnected"_qs, u"menuBarNotAssociated"_qs}) {
            for (const QColor &panel : {QColor(u"#EFEFEF"_qs), QColor(u"#2B2B2B"_qs)}) {
                for (const qreal scale : {1.0, 2.0}) {
                    QTest::addRow("%s on %s @%dx", qPrintable(icon), qPrintable(panel.name()), int(scale))
                        << icon << panel << scale;
                }
            }
        }
    }

    void standsOutOnLightAndDarkPanels()
    {
        QFETCH(QString, icon);
        QFETCH(QColor, panel);
        QFETCH(qreal, scale);
        const QImage image = NSImage::imageNamed(icon).toImage(QSize(22, 22), scale);
        QCOMPARE(image.size(), QSize(22, 22) * scale);
        // The band: about 1.5 points of outline and halo inside the silhouette's edge.
        const EdgeReport report = edgeContrast(image, panel, int(std::lround(1.5 * scale)));
        QVERIFY(report.edgePixels > 40 * scale);
        QVERIFY2(report.weakPixels == 0,
                 qPrintable(u"%1 of %2 edge pixels under 3:1, weakest %3:1"_qs.arg(report.weakPixels)
                                .arg(report.edgePixels)
                                .arg(report.weakest, 0, 'f', 2)));
    }
};

QTEST_MAIN(TestTrayIconContrast)
#include "test_tray_icon_contrast.moc"
