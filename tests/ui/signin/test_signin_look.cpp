/*
 * Builds the sign-in window with stub callbacks, puts it into one of four looks, and checks the
 * pixels and widget geometry that come out. A Screen owns the window and the state the window
 * reads back through a callback, so draw() changes that state and then asks for a refresh. The
 * contrast test grabs the window, finds each visible text widget's area in the image and passes it
 * to measure(), which relies on the colour helpers above it. The palette and language are
 * application-wide, so they are set and reset around each test.
 */
#include "support/AuthDoubles.h"
#include "support/TestEnvironment.h"

#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"
#include "ui/kit/assets/ApplicationIcon.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/signin/AuthErrorView.h"
#include "ui/signin/AuthWelcomeController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QtTest>

#include <cmath>

// What the sign-in window paints, grabbed offscreen: its texts read on any desktop theme and
// nothing moves between states. With VIVIREDAVAR_GRAB_DIR set the grabs are saved there.

namespace {

enum class Theme { light, dark };
enum class Look { signIn, loader, idleSignOut, appManagement };

// The light and dark palettes differ in both backgrounds and text colours, so a widget that takes
// its colour from the desktop instead of the window's own style shows up as poor contrast under
// one of them.
QPalette desktopPalette(Theme theme)
{
    if (theme == Theme::light) {
        // A light desktop: dark text on light grey, as Qt's own default.
        QPalette palette(QColor(0xEF, 0xEF, 0xEF));
        palette.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::ButtonText, Qt::black);
        return palette;
    }
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x2A, 0x2A, 0x2A));
    palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    return palette;
}

// Turns an 8-bit sRGB value into linear light from 0 to 1. Values up to 10 (10/255 = 0.039) take
// the straight segment, higher ones the power curve: 119 gives about 0.184.
double channel(double value)
{
    value /= 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1.
double luminance(QRgb rgb)
{
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The order of the colours does not matter. The result runs from 1 for equal colours to 1.05 /
// 0.05 = 21 for black and white.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The background of an area is its most common colour; its text is the colour that stands out
// most from it (the core of the glyphs).
struct Measure
{
    QRgb background = 0;
    QRgb ink = 0;
    // A colour against itself has ratio 1, so an area of one flat colour keeps this value and
    // fails any readability limit above it.
    double ratio = 1;
};

// Works in two passes because the ratios can only be taken once the background is known. An area
// wholly outside the image counts no pixels and returns the defaults.
Measure measure(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    const QRect clipped = area.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        // The alpha byte is forced to opaque so that pixels differing only in alpha count as one
        // colour.
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    }
    Measure m;
    // Starts below any real count so the first colour is always taken. On a tie the winner depends
    // on the hash's iteration order.
    int best = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > best) {
            best = it.value();
            m.background = it.key();
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double ratio = contrast(it.key(), m.background);
        if (ratio > m.ratio) {
            m.ratio = ratio;
            m.ink = it.key();
        }
    }
    return m;
}

// Widgets that are neither labels nor buttons give an empty string, which callers treat as nothing
// to check.
QString textOf(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->text();
    return {};
}

// The controller is declared last and so destroyed first, while the journal and state it may still
// reach exist. Its state callback holds this object's address, so a Screen must stay where it was
// built.
struct Screen
{
    Journal journal;
    std::optional<AuthentificationEntityState> state = AuthentificationEntityState::unauthorised();
    std::unique_ptr<AuthWelcomeController> controller;

    Screen()
    {
        AuthWelcomeController::Environment env;
        // Read at call time, not copied at construction: assigning the member is enough for the
        // next refresh to see it.
        env.state = [this] { return state; };
        env.reconnectPending = [] { return false; };
        env.startBrowserSignIn = [] {};
        env.sendAnalytics = [](const AnalyticsEvent &) {};
        env.signUpAddress = [] { return QString(); };
        env.openSystemSettings = [](const QUrl &) {};
        env.notifier = std::make_shared<FakeNotifier>(journal);
        env.versionText = u"4.8.0.1520"_qs;
        controller = std::make_unique<AuthWelcomeController>(env, ViewContext{linguaset::Localizer::shared()},
                                                             nullptr);
        // The router's window size.
        controller->resize(800, 560);
        controller->show();
    }

    void draw(Look look)
    {
        using S = AuthentificationEntityState;
        switch (look) {
        case Look::signIn:
            state = S::unauthorised();
            break;
        case Look::loader:
            state = S::dpcCheckStart();
            break;
        case Look::idleSignOut:
            state = S::idleSignOut(
                u"You were signed out"_qs,
                u"You were signed out after a period of inactivity. Sign in again to continue."_qs);
            break;
        case Look::appManagement:
            // The state is the same as for signIn; the look differs only by the error raised
            // directly on the controller, before the shared refresh.
            state = S::unauthorised();
            controller->showAppManagementRecoveryError();
            break;
        }
        controller->updateStatedUI(false);
        // Lets pending layout and paint events run, so that geometry and grabs taken afterwards
        // belong to the new look.
        QCoreApplication::processEvents();
    }
};

} // namespace

// Needed for the enums to travel through QTest columns and QFETCH; the macro has to stand at
// global scope.
Q_DECLARE_METATYPE(Theme)
Q_DECLARE_METATYPE(Look)

class TestSignInLook : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;

private Q_SLOTS:
    void init() { linguaset::Localizer::shared().setLanguage(QStringLiteral("en")); }
    // Runs after failed rows too, so a dark palette cannot leak into the next test.
    void cleanup() { QApplication::setPalette(QPalette()); }

    // Two themes by four looks give eight rows. The row tag also becomes the name of the saved
    // grab.
    void textsReadOnEveryDesktopTheme_data()
    {
        QTest::addColumn<Theme>("theme");
        QTest::addColumn<Look>("look");
        for (const auto &[themeName, theme] :
             {std::pair{"light", Theme::light}, std::pair{"dark", Theme::dark}}) {
            for (const auto &[lookName, look] :
                 {std::pair{"sign-in", Look::signIn}, std::pair{"loader", Look::loader},
                  std::pair{"idle sign-out", Look::idleSignOut},
                  std::pair{"app management", Look::appManagement}}) {
                QTest::addRow("%s desktop, %s", themeName, lookName) << theme << look;
            }
        }
    }
    void textsReadOnEveryDesktopTheme()
    {
        QFETCH(Theme, theme);
        QFETCH(Look, look);
        // Set before the Screen exists, so the widgets are built under this palette as they would
        // be on such a desktop.
        QApplication::setPalette(desktopPalette(theme));
        Screen screen;
        screen.draw(look);
        const QImage image = screen.controller->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            // "dark desktop, idle sign-out" becomes "dark-desktop-idle-sign-out".
            QString name = QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-').remove(u',');
            image.save(QDir(dir).filePath(u"signin-"_qs + name + u".png"_qs));
        }

        QCOMPARE(screen.controller->windowTitle(), u"Orvel Quade Vyse"_qs);
        // The window's own background, not the desktop's.
        QCOMPARE(QColor(image.pixel(4, image.height() / 2)), NSColor::appBackground());

        int texts = 0;
        const QList<QWidget *> widgets = screen.controller->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            const QString text = textOf(widget);
            // Widgets belonging to other looks remain in the tree while hidden; measuring them
            // would read whatever is painted at their place.
            if (text.isEmpty() || !widget->isVisibleTo(screen.controller.get()) || widget->size().isEmpty())
                continue;
            // Widget coordinates serve as image coordinates here, which holds at a device pixel
            // ratio of 1.
            const QRect area(widget->mapTo(screen.controller.get(), QPoint(0, 0)), widget->size());
            const Measure m = measure(image, area);
            // 4.5:1 is the WCAG AA minimum for normal text. On white, #767676 passes at 4.54 and
            // #777777 fails at 4.48.
            QVERIFY2(m.ratio >= 4.5, qPrintable(u"%1 (%2): %3 on %4, contrast %5:1"_qs
                                                    .arg(widget->objectName(), text.left(30),
                                                         QColor(m.ink).name(), QColor(m.background).name())
                                                    .arg(m.ratio, 0, 'f', 2)));
            ++texts;
        }
        // Guards against a pass with nothing measured, since the loop succeeds if every widget is
        // skipped.
        QVERIFY(texts >= (look == Look::loader ? 2 : 4));
    }

    void layoutHoldsStillBetweenStates()
    {
        Screen screen;
        auto geometry = [&] {
            QList<QRect> rects;
            for (QWidget *view : {screen.controller->controllerContentView(),
                                  static_cast<QWidget *>(screen.controller->signInAnimationView()),
                                  static_cast<QWidget *>(screen.controller->loaderAnimationView()),
                                  static_cast<QWidget *>(screen.controller->loaderStatusInfoLabel()),
                                  static_cast<QWidget *>(screen.controller->appVersionField())})
                rects << view->geometry();
            return rects;
        };
        screen.draw(Look::signIn);
        const QList<QRect> signIn = geometry();
        // Ends with signIn again, so a shift that appears only on the way back is caught too.
        for (Look look : {Look::loader, Look::idleSignOut, Look::signIn}) {
            screen.draw(look);
            QCOMPARE(geometry(), signIn);
        }
        // The banner lies over the top of the window, above the content.
        screen.draw(Look::idleSignOut);
        const QRect banner = screen.controller->errorView()->geometry();
        // QRect::bottom() is the last row inside the rectangle, so a banner ending at 99 and
        // content starting at 100 touch without overlapping.
        QVERIFY(banner.bottom() < screen.controller->controllerContentView()->geometry().top());
        // One pixel is allowed for integer rounding: a 400-wide banner at x = 200 has its centre
        // at 399, against 400 for an 800-wide window.
        QVERIFY(qAbs(banner.center().x() - screen.controller->width() / 2) <= 1);
    }

    void signInButtonIsPaintedWithHoverAndPressedLooks()
    {
        Screen screen;
        screen.draw(Look::signIn);
        NSButtonWithHandCursor *button = screen.controller->signInButton();
        // Grabs anew on each call, so it reports the button's look at that moment.
        auto painted = [&] {
            const QImage image = button->grab().toImage();
            return QColor(image.pixel(12, image.height() / 2));
        };
        QCOMPARE(painted(), NSColor::accentBlue());
        // Rounded corners: the window shows through at the very corner.
        QVERIFY(QColor(button->grab().toImage().pixel(0, 0)) != NSColor::accentBlue());

        // The hover flag is set by hand because no real pointer is over the button; setDown()
        // likewise gives the pressed look without emitting a click.
        button->setAttribute(Qt::WA_UnderMouse, true);
        const QColor hovered = painted();
        button->setDown(true);
        const QColor pressed = painted();
        button->setDown(false);
        button->setAttribute(Qt::WA_UnderMouse, false);
        QVERIFY(hovered != NSColor::accentBlue());
        QVERIFY(pressed != hovered);
        // Both keep the white title readable.
        for (const QColor &look : {NSColor::accentBlue(), hovered, pressed})
            QVERIFY2(contrast(QColor(Qt::white).rgb(), look.rgb()) >= 4.5, qPrintable(look.name()));
        QCOMPARE(painted(), NSColor::accentBlue());
        QVERIFY(!button->image().isNull());
        QVERIFY(button->isImageTrailing());
    }

    void applicationIconIsOurs()
    {
        // Named after the application id, so the desktop entry and notifications find it.
        QCOMPARE(ApplicationIcon::themeName(), GlobalConstants::appBundleID());
        const NSImage image = ApplicationIcon::image();
        QVERIFY(!image.isNull());
        QVERIFY(!ApplicationIcon::icon().isNull());
        // The pixel positions checked below hold for this 64x64 rendering only.
        const QImage picture = image.toImage(QSize(64, 64));
        QCOMPARE(picture.pixelColor(1, 1).alpha(), 0);           // rounded tile
        QCOMPARE(picture.pixelColor(16, 24), QColor(Qt::white)); // the shield's outline
        if (const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR"); !dir.isEmpty()) {
            // Two 136-pixel squares, light and dark: the 128-pixel icon goes on the light one, and
            // the 64, 32 and 16-pixel ones side by side on the dark one.
            QImage sheet(272, 136, QImage::Format_ARGB32_Premultiplied);
            sheet.fill(QColor(0xEF, 0xEF, 0xEF));
            QPainter painter(&sheet);
            painter.fillRect(136, 0, 136, 136, QColor(0x2A, 0x2A, 0x2A));
            image.draw(&painter, QRectF(4, 4, 128, 128));
            image.draw(&painter, QRectF(140, 4, 64, 64));
            image.draw(&painter, QRectF(210, 4, 32, 32));
            image.draw(&painter, QRectF(250, 4, 16, 16));
            // Painting has to finish before the image it draws on is saved.
            painter.end();
            QDir().mkpath(dir);
            sheet.save(QDir(dir).filePath(u"application-icon.png"_qs));
        }
    }

    // QFontInfo tells which font was really matched, not the one requested, so a silent fallback
    // fails here. Hidden widgets are checked as well.
    void textsUseInter()
    {
        if (!FontConstants::isInterAvailable())
            QSKIP("the Inter family is not installed");
        Screen screen;
        for (QWidget *widget : screen.controller->findChildren<QWidget *>()) {
            if (!textOf(widget).isEmpty())
                QVERIFY2(QFontInfo(widget->font()).family().startsWith(u"Inter"_qs),
                         qPrintable(widget->objectName()));
        }
    }
};

QTEST_MAIN(TestSignInLook)
#include "test_signin_look.moc"
