// The Inter faces built into the application draw the kit's weights on a machine without any
// installed font: the test hides every system font (a fontconfig setup with no font folder)
// before the application starts. Digits drawn through TabularDigits take equal widths.

#include "InterWeights.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/TabularDigits.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <QTemporaryDir>
#include <QtTest>

class TestBundledFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QFontDatabase::families().contains(QStringLiteral("Inter")),
                 "the system's fonts are not hidden from this test");
    }

    void facesAreRegisteredOnce()
    {
        QCOMPARE(FontConstants::registerBundledFaces(), 4);
        QCOMPARE(FontConstants::registerBundledFaces(), 4);
        QVERIFY(FontConstants::isInterAvailable());
        QVERIFY(QFile::exists(QStringLiteral(":/fonts/Inter-LICENSE.txt")));
        // Stored uncompressed, so the font database reads each face in place, not a heap copy.
        for (const QString &face : QDir(QStringLiteral(":/fonts")).entryList({QStringLiteral("*.otf")}))
            QCOMPARE(QResource(u":/fonts/"_qs + face).compressionAlgorithm(), QResource::NoCompression);
    }

    void weightsDrawInter_data() { interweights::addRows(); }
    void weightsDrawInter() { interweights::check(); }

    // A heavier face really is another face: the stressed part of a text looks different.
    void heavierFacesDrawWider()
    {
        const QString text = QStringLiteral("Frankfurt am Main");
        const qreal light = QFontMetricsF(FontConstants::interLight(16)).horizontalAdvance(text);
        const qreal regular = QFontMetricsF(FontConstants::interRegular(16)).horizontalAdvance(text);
        const qreal semibold =
            QFontMetricsF(FontConstants::named(QStringLiteral("Inter-SemiBold"), 16)).horizontalAdvance(text);
        QVERIFY2(light < regular && regular < semibold,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(light).arg(regular).arg(semibold)));
    }

    void tabularDigitsTakeEqualWidths_data()
    {
        QTest::addColumn<QString>("narrow");
        QTest::addColumn<QString>("wide");
        QTest::newRow("ones and eights") << QStringLiteral("111") << QStringLiteral("888");
        QTest::newRow("with separators") << QStringLiteral("1,111.1 MB") << QStringLiteral("8,888.8 MB");
        QTest::newRow("time") << QStringLiteral("01:11:11") << QStringLiteral("08:48:58");
    }
    void tabularDigitsTakeEqualWidths()
    {
        QFETCH(QString, narrow);
        QFETCH(QString, wide);
        const QFont font = FontConstants::interMedium(20);
        // Inter's own digits are proportional: without the cells the figures would move.
        QVERIFY(QFontMetricsF(font).horizontalAdvance(narrow) < QFontMetricsF(font).horizontalAdvance(wide));
        const TabularDigits digits(font);
        QCOMPARE(digits.width(narrow), digits.width(wide));

        // Drawn right-aligned, the last digit of each sits in the same place.
        auto lastInkColumn = [&](const QString &text) {
            QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setPen(Qt::black);
            digits.draw(painter, QRectF(0, 0, 200, 40), Qt::AlignRight | Qt::AlignVCenter, text);
            painter.end();
            // The first column with ink in the last digit's cell, and the last one.
            int first = -1, last = -1;
            for (int x = 200 - int(digits.digitCell()) - 1; x < 200; ++x) {
                for (int y = 0; y < 40; ++y) {
                    if (qAlpha(image.pixel(x, y)) > 128) {
                        if (first < 0)
                            first = x;
                        last = x;
                        break;
                    }
                }
            }
            return (first + last) / 2.0;
        };
        QVERIFY(qAbs(lastInkColumn(narrow) - lastInkColumn(wide)) <= 1.0);
    }

    void elidesToTheWidthGiven()
    {
        const TabularDigits digits(FontConstants::interRegular(14));
        const QString text = QStringLiteral("123456789 packets");
        QCOMPARE(digits.elided(text, digits.width(text)), text);
        const QString cut = digits.elided(text, digits.width(text) / 2);
        QVERIFY(cut.endsWith(QChar(0x2026)));
        QVERIFY(digits.width(cut) <= digits.width(text) / 2);
    }
};

int main(int argc, char *argv[])
{
    // A fontconfig setup without any font folder: only the application's own faces exist.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("fonts.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><cachedir>" +
               folder.filePath(QStringLiteral("cache")).toUtf8() + "</cachedir></fontconfig>\n");
    file.close();
    qputenv("FONTCONFIG_FILE", config.toUtf8());
    QApplication app(argc, argv);
    TestBundledFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_uikit_bundled_fonts.moc"
