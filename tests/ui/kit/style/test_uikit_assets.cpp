/*
 * Checks that the names of the image and colour catalogues resolve, that images render and tint as
 * expected, and that storyboard scenes come from registered factories. Lookup tests go from a name
 * to an NSImage or a QColor and look at the result. Drawing tests render to a QImage and read
 * single pixels or count the painted ones. The two slots ending in _data supply rows to the slot
 * of the same name. Each test builds its own images, bundle or registry, so the order of the tests
 * does not matter.
 */
#include "support/TestEnvironment.h"
#include "ui/kit/assets/ColorResource.h"
#include "ui/kit/assets/ImageResource.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/assets/Storyboard.h"
#include "ui/kit/assets/StoryboardRegistry.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Counts each pixel with alpha above 0, so half-transparent edge pixels count as much as solid
// ones. A result of 0 means that nothing at all was painted.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

// SceneA and SceneB are unrelated apart from QObject, so neither can pass for the other when the
// registry is asked for a certain type.
class SceneA : public QObject
{
    Q_OBJECT
};

class SceneB : public QWidget
{
    Q_OBJECT
};

} // namespace

class TestUikitAssets : public QObject
{
    Q_OBJECT

private:
    // Built together with the test object, so it is in place before the first slot runs and lasts
    // until after the last one.
    TestEnvironment m_environment;

private Q_SLOTS:
    void everyImageNameResolves();
    void imageRecords_data();
    void imageRecords();
    void missingImageUsesFallback();
    void everyColorNameResolves();
    void colorAppearances();
    void roundedRectImage();
    void tinted();
    void tintedVectorImageKeepsItsShape();
    void storyboardFileNames_data();
    void storyboardFileNames();
    void storyboardRegistry();
};

void TestUikitAssets::everyImageNameResolves()
{
    const QStringList names = ImageResource::allNames();
    // Adding or removing an image means changing both numbers. The set drops duplicates, so the
    // second check fails if a name is listed twice while the total still fits.
    QCOMPARE(names.size(), 124);
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 124);
    for (const QString &name : names) {
        // The fallback returns a null image on purpose: an unresolved name then logs a warning and
        // fails the first check below instead of passing with a substitute.
        const NSImage image = NSImage::imageNamed(name, [&name]() -> NSImage {
            qWarning("fallback used for %s", qPrintable(name));
            return {};
        });
        QVERIFY2(!image.isNull(), qPrintable(name));
        QVERIFY2(!image.size().isEmpty(), qPrintable(name));
        // An image can load and report a size yet draw nothing, so it is also rendered at 32 by 32
        // and must leave at least one painted pixel.
        QVERIFY2(opaquePixels(image.toImage(QSize(32, 32))) > 0, qPrintable(name));
    }
}

void TestUikitAssets::imageRecords_data()
{
    QTest::addColumn<QString>("accessorName");
    QTest::addColumn<QString>("expected");
    // Accessors are C++ identifiers, but name() has to keep the catalogue's exact spelling: flagDe
    // gives "Flag-de", with a dash that no identifier could hold.
    QTest::newRow("plain") << ImageResource::menuBarConnected().name() << u"menuBarConnected"_s;
    QTest::newRow("dash") << ImageResource::flagDe().name() << u"Flag-de"_s;
    QTest::newRow("space") << ImageResource::confirmationCodeErrorFieldStateCopy().name()
                           << u"confirmationCodeErrorFieldState Copy"_s;
    QTest::newRow("underscores") << ImageResource::topBarLogo().name() << u"Top_bar_logo"_s;
    QTest::newRow("capitals") << ImageResource::qauiUpdateNowButton().name() << u"QAUIupdateNowButton"_s;
}

void TestUikitAssets::imageRecords()
{
    QFETCH(QString, accessorName);
    QFETCH(QString, expected);
    QCOMPARE(accessorName, expected);

    // Equality covers both the name and the bundle. These checks do not use the row's data, so
    // they run again for each row.
    const ImageResource shared = ImageResource::flagDe();
    const ImageResource same(u"Flag-de"_s, ResourceBundle::main());
    const ImageResource otherBundle(u"Flag-de"_s, ResourceBundle(u"/elsewhere"_s));
    QCOMPARE(shared, same);
    // Equal resources must hash alike, otherwise QSet and QHash would not find one by the other.
    QCOMPARE(qHash(shared), qHash(same));
    QVERIFY(!(shared == otherBundle));
    QVERIFY(!(shared == ImageResource::flagFr()));
    QVERIFY(!shared.image().isNull());
}

void TestUikitAssets::missingImageUsesFallback()
{
    int calls = 0;
    // Its pixels are never filled in; the test knows this image only by its size of 2 by 2.
    const QImage marker(2, 2, QImage::Format_ARGB32);
    const NSImage image = NSImage::imageNamed(u"noSuchImage"_s, [&calls, &marker] {
        ++calls;
        return NSImage(marker);
    });
    QCOMPARE(calls, 1);
    QCOMPARE(image.size(), QSizeF(2, 2));

    // The default fallback is an empty image; a second call asks again (no cached miss).
    QVERIFY(NSImage::imageNamed(u"noSuchImage"_s).isNull());
    NSImage::imageNamed(u"noSuchImage"_s, [&calls] {
        ++calls;
        return NSImage();
    });
    QCOMPARE(calls, 2);
    // Names are not paths.
    QVERIFY(NSImage::imageNamed(u"../images/Logo"_s).isNull());
}

void TestUikitAssets::everyColorNameResolves()
{
    const QStringList names = ColorResource::allNames();
    // The count and both ends of the list are pinned, so a colour added, removed or moved to
    // either end needs a change here.
    QCOMPARE(names.size(), 16);
    QCOMPARE(names.first(), u"bgColor"_s);
    QCOMPARE(names.last(), u"textColor"_s);
    for (const QString &name : names) {
        const ColorResource resource(name, ResourceBundle::main());
        QVERIFY2(resource.color(ColorResource::Appearance::Light).isValid(), qPrintable(name));
        // A failed lookup gives opaque black, which is still a valid QColor, so isValid() alone
        // would not notice it. It follows that a catalogue colour whose light value is opaque
        // black would fail here too.
        QVERIFY2(resource.color(ColorResource::Appearance::Light) != QColor(Qt::black), qPrintable(name));
    }
    QCOMPARE(ColorResource::textColor().name(), u"textColor"_s);
    QCOMPARE(ColorResource::textColor(), ColorResource(u"textColor"_s, ResourceBundle::main()));
    // Catalogue values are "#RRGGBBAA".
    QCOMPARE(ColorResource::selectionColor().color(ColorResource::Appearance::Light),
             QColor(0x34, 0x74, 0xC5, 0x66));
}

void TestUikitAssets::colorAppearances()
{
    // Stands in for a bundle: the lookup reads colors.json from the directory's root. The
    // directory is deleted when this object goes out of scope, so it has to outlive the lookups.
    QTemporaryDir dir;
    QFile file(dir.filePath(u"colors.json"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({ "both": { "light": "#FFFFFFFF", "dark": "#00000080" },
                    "lightOnly": { "light": "#11223344" },
                    "broken": { "light": "112233" } })");
    // Closing flushes the buffered text to disk; it must come before the first lookup reads the
    // file.
    file.close();
    const ResourceBundle bundle(dir.path());

    const ColorResource both(u"both"_s, bundle);
    QCOMPARE(both.color(ColorResource::Appearance::Light), QColor(255, 255, 255, 255));
    QCOMPARE(both.color(ColorResource::Appearance::Dark), QColor(0, 0, 0, 0x80));
    const ColorResource lightOnly(u"lightOnly"_s, bundle);
    // Without a "dark" entry the light value serves for both appearances, alpha included:
    // "#11223344" gives alpha 0x44.
    QCOMPARE(lightOnly.color(ColorResource::Appearance::Dark), QColor(0x11, 0x22, 0x33, 0x44));
    // Unreadable or missing entries give opaque black.
    QCOMPARE(ColorResource(u"broken"_s, bundle).color(ColorResource::Appearance::Light), QColor(Qt::black));
    QCOMPARE(ColorResource(u"absent"_s, bundle).color(ColorResource::Appearance::Dark), QColor(Qt::black));
}

void TestUikitAssets::roundedRectImage()
{
    const QColor blue(0x34, 0x74, 0xC5);
    const std::optional<NSImage> plain = NSImage::roundedRectImage(blue, QSizeF(10, 4), 0);
    QVERIFY(plain);
    QCOMPARE(plain->size(), QSizeF(10, 4));
    const QImage pixels = plain->toImage(QSize(10, 4));
    QCOMPARE(pixels.size(), QSize(10, 4));
    // With a radius of 0 all 40 pixels must have the exact colour, which rules out softened edges.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            QCOMPARE(pixels.pixelColor(x, y), blue);

    // A radius of 10 on a 20 by 20 square makes a circle. The centre of pixel (0, 0) is about 13.4
    // from the middle, outside the radius, so it stays transparent.
    const QImage rounded = NSImage::roundedRectImage(blue, QSizeF(20, 20), 10)->toImage(QSize(20, 20));
    QCOMPARE(qAlpha(rounded.pixel(0, 0)), 0);
    QCOMPARE(rounded.pixelColor(10, 10), blue);

    // Empty, negative, infinite and NaN sizes give no image. NaN needs its own case because every
    // ordered comparison with it is false, so a test such as width <= 0 lets it through.
    QVERIFY(!NSImage::roundedRectImage(blue, QSizeF(0, 4), 0));
    QVERIFY(!NSImage::roundedRectImage(blue, QSizeF(-3, 4), 0));
    QVERIFY(!NSImage::roundedRectImage(blue, QSizeF(qInf(), 4), 0));
    QVERIFY(!NSImage::roundedRectImage(blue, QSizeF(qQNaN(), 4), 0));
}

void TestUikitAssets::tinted()
{
    // A tint changes the colour of what is painted and must not fill what is transparent.
    QImage clear(8, 8, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    const QImage tintedClear = NSImage(clear).tinted(Qt::red).toImage(QSize(8, 8));
    QCOMPARE(tintedClear.size(), QSize(8, 8));
    QCOMPARE(opaquePixels(tintedClear), 0);

    QImage square(8, 8, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::blue);
    // One half-transparent corner in an otherwise solid square. Its alpha of 128 has to survive
    // the tint, give or take 1 for rounding.
    square.setPixelColor(0, 0, QColor(0, 0, 255, 128));
    const NSImage tintedSquare = NSImage(square).tinted(QColor(0x56, 0xB4, 0x0A));
    QCOMPARE(tintedSquare.size(), QSizeF(8, 8));
    const QImage result = tintedSquare.toImage(QSize(8, 8));
    QCOMPARE(result.pixelColor(4, 4), QColor(0x56, 0xB4, 0x0A));
    // Opacity is the source's own.
    QVERIFY(qAbs(result.pixelColor(0, 0).alpha() - 128) <= 1);

    // An SVG asset keeps its shape: a tinted flag is one colour wherever it is drawn.
    const QImage flag = ImageResource::flagFr().image().tinted(Qt::white).toImage(QSize(28, 20));
    // These two points lie in the outer thirds of the 28-pixel width, so differently coloured
    // parts of the flag must both come out white.
    QCOMPARE(flag.pixelColor(3, 10), QColor(Qt::white));
    QCOMPARE(flag.pixelColor(24, 10), QColor(Qt::white));
    QVERIFY(NSImage().tinted(Qt::red).isNull());
}

void TestUikitAssets::tintedVectorImageKeepsItsShape()
{
    // A vector image paints only its strokes: a tinted cross is a cross, not a filled square.
    const NSImage cross = ImageResource::crossImage().image();
    const QImage plain = cross.toImage(QSize(24, 24));
    const QImage tinted = cross.tinted(QColor(0x34, 0x74, 0xC5)).toImage(QSize(24, 24));
    // Equal counts show that the tint adds and loses no painted pixels, but not where they are.
    // The points below settle that: near the corner and straight above the middle nothing is
    // painted, at the middle the tint shows.
    QCOMPARE(opaquePixels(tinted), opaquePixels(plain));
    QCOMPARE(tinted.pixelColor(2, 2).alpha(), 0);
    QCOMPARE(tinted.pixelColor(12, 3).alpha(), 0);
    QCOMPARE(tinted.pixelColor(12, 12), QColor(0x34, 0x74, 0xC5));
    // Drawn into a larger box by a button, it stays a cross too.
    QImage canvas(48, 48, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so the alpha checks below mean something only after
    // this fill.
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        cross.tinted(Qt::white).draw(&painter, QRectF(0, 0, 48, 48));
    }
    QCOMPARE(canvas.pixelColor(4, 24).alpha(), 0);
    QCOMPARE(canvas.pixelColor(24, 24), QColor(Qt::white));
    // Skipped unless the variable names a directory. Nothing in this block is compared, so it
    // cannot change the outcome of the test.
    if (const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR"); !dir.isEmpty()) {
        // On a light and a dark backdrop, for a look at the edges.
        QImage sheet(112, 56, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(0xEF, 0xEF, 0xEF));
        QPainter painter(&sheet);
        painter.fillRect(56, 0, 56, 56, QColor(0x16, 0x1E, 0x2C));
        cross.tinted(QColor(0x34, 0x74, 0xC5)).draw(&painter, QRectF(4, 4, 48, 48));
        // The sheet is two squares of 56, each with a cross of 48 inside a margin of 4, so the
        // second cross starts at 56 + 4 = 60.
        cross.tinted(Qt::white).draw(&painter, QRectF(60, 4, 48, 48));
        painter.end();
        QDir().mkpath(dir);
        sheet.save(QDir(dir).filePath(u"tinted-cross.png"_qs));
    }
}

void TestUikitAssets::storyboardFileNames_data()
{
    QTest::addColumn<Storyboard>("storyboard");
    QTest::addColumn<QString>("fileName");
    // File names cannot be derived from the enumerators: general only gains a capital, but
    // settings becomes "SettingsN" and qaui becomes "QAUIMenu".
    QTest::newRow("onBoarding") << Storyboard::onBoarding << u"OnBoardingN"_s;
    QTest::newRow("general") << Storyboard::general << u"General"_s;
    QTest::newRow("networks") << Storyboard::networks << u"Networks"_s;
    QTest::newRow("settings") << Storyboard::settings << u"SettingsN"_s;
    QTest::newRow("support") << Storyboard::support << u"Support"_s;
    QTest::newRow("auth") << Storyboard::auth << u"Auth"_s;
    QTest::newRow("qaui") << Storyboard::qaui << u"QAUIMenu"_s;
    QTest::newRow("fullUITenantAwareness") << Storyboard::fullUITenantAwareness << u"FullUITenantAwareness"_s;
}

void TestUikitAssets::storyboardFileNames()
{
    QFETCH(Storyboard, storyboard);
    QFETCH(QString, fileName);
    QCOMPARE(storyboardFileName(storyboard), fileName);
}

void TestUikitAssets::storyboardRegistry()
{
    StoryboardRegistry registry;
    int made = 0;
    registry.registerFactory(Storyboard::general, u"MainSubController"_s, [&made] {
        ++made;
        return new SceneB;
    });
    // Storyboards can also be registered by plain file name, as with this one, which has no row in
    // the table above.
    registry.registerFactory(u"AutoUpdate"_s, u"AutoUpdateWindow"_s, [] { return new SceneA; });

    // Registered by enumerator and found by string: both forms lead to the same entry, keyed by
    // the storyboard's file name.
    QVERIFY(registry.contains(u"General"_s, u"MainSubController"_s));
    // The caller owns the returned object, hence the unique_ptr. The count of 1 afterwards also
    // shows that contains() did not run the factory.
    std::unique_ptr<SceneB> scene(
        registry.instantiateController<SceneB>(Storyboard::general, u"MainSubController"_s));
    QVERIFY(scene);
    QCOMPARE(made, 1);

    // Another type than asked: the fallback's object (the scene made is not leaked).
    bool fallbackUsed = false;
    std::unique_ptr<SceneB> wrong(
        registry.instantiateController<SceneB>(u"AutoUpdate"_s, u"AutoUpdateWindow"_s, [&] {
            fallbackUsed = true;
            return new SceneB;
        }));
    QVERIFY(wrong);
    QVERIFY(fallbackUsed);

    // Missing scene: the default fallback is a plain new instance.
    std::unique_ptr<SceneA> missing(
        registry.instantiateController<SceneA>(Storyboard::auth, u"loginWelcomeWindowController"_s));
    QVERIFY(missing);
    // The untyped call has no type to create, so a missing scene gives null. It also shows that
    // the default instance made above was not registered.
    QVERIFY(!registry.instantiate(u"Auth"_s, u"loginWelcomeWindowController"_s));

    registry.unregisterFactory(u"General"_s, u"MainSubController"_s);
    QVERIFY(!registry.contains(u"General"_s, u"MainSubController"_s));
}

// SceneB is a widget and needs the application object that this main() creates. The moc include
// has to stay because classes with Q_OBJECT are declared in this .cpp.
QTEST_MAIN(TestUikitAssets)
#include "test_uikit_assets.moc"
