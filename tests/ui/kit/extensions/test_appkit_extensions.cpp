/*
 * Checks the widget helpers for font fitting, text measuring, window centring, screen fitting,
 * layout clearing, button styling and controller creation. The pure calculations run from data
 * tables, where a _data slot fills rows that the slot of the same base name fetches. The remaining
 * tests build real widgets and read back geometry, palette, properties and ownership. The class
 * has no fields, so no test depends on another having run. Screen fitting tests take their sizes
 * from the primary screen and wait for the window to be exposed before judging its frame.
 */
#include "ui/kit/extensions/ButtonExtensions.h"
#include "ui/kit/extensions/ControllerFactory.h"
#include "ui/kit/extensions/FontExtensions.h"
#include "ui/kit/extensions/LayoutExtensions.h"
#include "ui/kit/extensions/ScreenFit.h"
#include "ui/kit/extensions/TextMeasuring.h"
#include "ui/kit/extensions/WindowExtensions.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QtTest>
#include <QVBoxLayout>

#include <memory>

namespace {
// This type and SecondController are unrelated apart from QObject, so a factory entry that makes
// one cannot satisfy a request for the other.
class FirstController : public QObject
{
    Q_OBJECT
};

class SecondController : public QObject
{
    Q_OBJECT
};
} // namespace

// Qt Test runs the private slots as tests in declaration order and calls a matching _data slot
// first to supply the rows.
class TestAppKitExtensions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fittingFontSize_data();
    void fittingFontSize();
    void fittingFontOnControl();
    void textBoundingRect();
    void centring_data();
    void centring();
    void windowWithoutScreenStays();
    void screenFitSizes_data();
    void screenFitSizes();
    void screenFitOfAWindow();
    void scrollingHost_data();
    void scrollingHost();
    void scrollingHostTellsTheRoom();
    void scrollingHostKeepsAnotherFit();
    void layoutClearing();
    void buttonTitles();
    void contentMinWidth();
    void controllerFactory();
};

void TestAppKitExtensions::fittingFontSize_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("firstOverflow"); // 0: every size fits
    QTest::addColumn<int>("expected");

    QTest::newRow("fits at maximum") << 8 << 40 << 0 << 40;
    QTest::newRow("overflows at minimum") << 8 << 40 << 8 << 8;
    // 13 is the first size that overflows, and the result is 13 - 2 = 11 although 12 would still
    // have fitted.
    QTest::newRow("two below first overflow") << 8 << 40 << 13 << 11;
    // Stepping back two from 9 would give 7, so the result is held at the minimum of 8.
    QTest::newRow("never under minimum") << 8 << 40 << 9 << 8;
    QTest::newRow("minimum zero is one") << 0 << 40 << 1 << 1;
    QTest::newRow("minimum one") << 1 << 40 << 0 << 40;
    // A minimum below 1 counts as 1, so sizes from 1 up to 3 are open and the largest one wins.
    QTest::newRow("negative minimum") << -4 << 3 << 0 << 3;
    // With the bounds crossed the minimum wins: the result is 12, not 6.
    QTest::newRow("maximum below minimum") << 12 << 6 << 0 << 12;
    QTest::newRow("maximum below minimum, overflowing") << 12 << 6 << 12 << 12;
}

void TestAppKitExtensions::fittingFontSize()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, firstOverflow);
    QFETCH(int, expected);

    // Records the sizes offered to the predicate. It must not stay empty even when the maximum
    // lies below the minimum, so the predicate is asked at least once.
    QList<int> tried;
    // The leading :: is needed because this slot has the same name as the free function and would
    // hide it.
    const int size = ::fittingFontSize(minimum, maximum, [&](int candidate) {
        tried.append(candidate);
        return firstOverflow == 0 || candidate < firstOverflow;
    });
    QCOMPARE(size, expected);
    QVERIFY(!tried.isEmpty());
    QCOMPARE(tried.first(), minimum >= 2 ? minimum : 1); // tries upwards from the lower bound
}

// Tries a label with ample room, one with almost none and one in between, which should give the
// maximum, the minimum and a size inside the range.
void TestAppKitExtensions::fittingFontOnControl()
{
    QLabel wide;
    wide.resize(4000, 400);
    const QString text = QStringLiteral("Connected");
    QCOMPARE(fittingFont(&wide, text, 8, 40).pointSize(), 40);

    QLabel narrow;
    narrow.resize(2, 2);
    QCOMPARE(fittingFont(&narrow, text, 8, 40).pointSize(), 8);

    // In between: the chosen size fits, two sizes more did not.
    QLabel medium;
    // The width is that of the text at 20 points, cut to whole pixels. Font metrics differ between
    // platforms, so the checks below use a range and a measurement instead of an exact size.
    medium.resize(int(QFontMetricsF(fontOfSize(medium.font(), 20)).horizontalAdvance(text)), 400);
    const int chosen = fittingFont(&medium, text, 8, 40).pointSize();
    QVERIFY(chosen >= 8 && chosen < 40);
    QVERIFY(QFontMetricsF(fontOfSize(medium.font(), chosen)).horizontalAdvance(text) <= medium.width());
    QCOMPARE(fittingFont(&medium, text, 8, 40).family(), medium.font().family());
}

// The rectangle starts at the origin and has the width passed in, not the width of the text; only
// its height follows the wrapped text.
void TestAppKitExtensions::textBoundingRect()
{
    QFont font;
    font.setPointSize(12);
    const QString text = QStringLiteral("The connection was interrupted. Check your network and try again.");
    const QRect oneLine = boundingRect(QStringLiteral("Hi"), 300, font);
    QCOMPARE(oneLine.topLeft(), QPoint(0, 0));
    QCOMPARE(oneLine.width(), 300);
    QVERIFY(oneLine.height() >= int(QFontMetricsF(font).height()));
    const QRect wrapped = boundingRect(text, 60, font);
    QCOMPARE(wrapped.width(), 60);
    QVERIFY(wrapped.height() > 2 * oneLine.height());
    // Empty text still gives a rectangle of the requested width.
    QCOMPARE(boundingRect(QString(), 100, font).width(), 100);
}

void TestAppKitExtensions::centring_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QPoint>("expected");

    // x is (1920 - 400) / 2 = 760 and y is (1080 - 300) / 2 = 390.
    QTest::newRow("centred") << QRect(0, 0, 1920, 1080) << QSize(400, 300) << 0 << QPoint(760, 390);
    QTest::newRow("offset moves up") << QRect(0, 0, 1920, 1080) << QSize(400, 300) << 100 << QPoint(760, 290);
    // Both halves end in .5, 901 / 2 and 701 / 2, and are cut to 450 and 350.
    QTest::newRow("odd sizes truncate") << QRect(0, 0, 1001, 801) << QSize(100, 100) << 0 << QPoint(450, 350);
    // The screen's own origin is added: 1920 + (1280 - 280) / 2 = 2420.
    QTest::newRow("second screen") << QRect(1920, 0, 1280, 1024) << QSize(280, 24) << 0 << QPoint(2420, 500);
    // An oversized window stays centred and hangs over both sides equally: (800 - 1000) / 2 = -100
    // and (600 - 700) / 2 = -50.
    QTest::newRow("window larger than screen")
        << QRect(0, 0, 800, 600) << QSize(1000, 700) << 0 << QPoint(-100, -50);
}

void TestAppKitExtensions::centring()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, window);
    QFETCH(int, offset);
    QFETCH(QPoint, expected);
    QCOMPARE(centeredOrigin(screen, window, offset), expected);
}

// The return value tells whether the window was placed. A null screen or a null window gives
// false, and the null screen leaves the position alone.
void TestAppKitExtensions::windowWithoutScreenStays()
{
    QWidget window;
    window.setGeometry(10, 20, 200, 100);
    const QPoint before = window.pos();
    QVERIFY(!centerOnScreen(&window, nullptr, 0));
    QCOMPARE(window.pos(), before);
    QVERIFY(!centerOnScreen(nullptr, 0));
    // Without a screen argument the function finds one itself, even for a window that was never
    // shown. Centring moves the window but keeps its size.
    QVERIFY(centerOnScreen(&window, 0));
    QCOMPARE(window.size(), QSize(200, 100));
}

// Clearing hands the layout's direct widgets back to the caller and destroys what sits in nested
// layouts. An empty or null layout gives an empty list.
void TestAppKitExtensions::layoutClearing()
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *first = new QLabel(QStringLiteral("first"));
    auto *second = new QLabel(QStringLiteral("second"));
    layout->addWidget(first);
    layout->addSpacerItem(new QSpacerItem(10, 10));
    auto *nested = new QVBoxLayout;
    auto *inner = new QLabel(QStringLiteral("inner"));
    // The guard turns null when the label is destroyed, so the deletion can be checked without
    // touching a dangling pointer.
    QPointer<QLabel> innerGuard(inner);
    nested->addWidget(inner);
    layout->addLayout(nested);
    layout->addWidget(second);

    const QList<QWidget *> removed = removeAllArrangedSubviews(layout);
    // The widgets come back in layout order; the spacer and the nested label are not among them.
    QCOMPARE(removed, (QList<QWidget *>{first, second}));
    QCOMPARE(layout->count(), 0);
    for (QWidget *widget : removed) {
        // Adding the labels to the layout made host their parent. With that link cut, host no
        // longer deletes them and the caller has to, as qDeleteAll does below.
        QCOMPARE(widget->parent(), nullptr);
        QVERIFY(widget->isHidden());
    }
    qDeleteAll(removed);
    QCOMPARE(removeAllArrangedSubviews(layout), QList<QWidget *>{});
    QCOMPARE(removeAllArrangedSubviews(nullptr), QList<QWidget *>{});
    // Carries out deletions queued with deleteLater() now, since no event loop runs here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(innerGuard.isNull());
}

void TestAppKitExtensions::buttonTitles()
{
    QPushButton button(QStringLiteral("Sign in"));
    applyTitleStyle(&button);
    QCOMPARE(button.palette().color(QPalette::ButtonText), QColor(Qt::white));
    QCOMPARE(button.property(buttonstyle::titleAlignmentProperty).toInt(), int(Qt::AlignHCenter));
    QCOMPARE(button.text(), QStringLiteral("Sign in"));

    QFont bold = button.font();
    bold.setBold(true);
    applyTitleStyle(&button, QColor(0x12, 0x34, 0x56), Qt::AlignLeft | Qt::AlignVCenter, bold);
    QCOMPARE(button.palette().color(QPalette::ButtonText), QColor(0x12, 0x34, 0x56));
    // Only the horizontal part of the alignment is stored; AlignVCenter is dropped.
    QCOMPARE(button.property(buttonstyle::titleAlignmentProperty).toInt(), int(Qt::AlignLeft));
    QVERIFY(button.font().bold());

    const QFont before = button.font();
    setTitle(&button, QStringLiteral("Sign up"), QColor(Qt::red));
    QCOMPARE(button.text(), QStringLiteral("Sign up"));
    QCOMPARE(button.palette().color(QPalette::ButtonText), QColor(Qt::red));
    // Setting a title without an alignment goes back to centred, replacing the AlignLeft from
    // before, while the bold font is kept.
    QCOMPARE(button.property(buttonstyle::titleAlignmentProperty).toInt(), int(Qt::AlignHCenter));
    QCOMPARE(button.font(), before);
}

void TestAppKitExtensions::contentMinWidth()
{
    QPushButton button(QStringLiteral("Trust this network"));
    const int first = updateContentMinWidth(&button, 10);
    // The padding counts on both sides: 2 * 10 = 20 on top of the text's width.
    QVERIFY(first >= 20 + int(QFontMetricsF(button.font()).horizontalAdvance(button.text())));
    QCOMPARE(button.minimumWidth(), first);

    button.setText(QStringLiteral("OK"));
    const int second = updateContentMinWidth(&button, 4);
    // A later call replaces the earlier minimum, so a shorter title with less padding can make the
    // button narrower again.
    QVERIFY(second < first);
    QCOMPARE(button.minimumWidth(), second);
    QCOMPARE(button.property(buttonstyle::contentMinWidthIdentifier).toInt(), second);
}

// Makers are registered under a pair of names. A missing entry, or one that makes another type,
// leads to the fallback, so the caller gets an instance of the requested type in each case here.
void TestAppKitExtensions::controllerFactory()
{
    ControllerFactory factory;
    factory.registerController(QStringLiteral("SettingsN"), QStringLiteral("first"),
                               [] { return new FirstController; });
    factory.registerController(QStringLiteral("SettingsN"), QStringLiteral("wrong"),
                               [] { return new SecondController; });
    QVERIFY(factory.contains(QStringLiteral("SettingsN"), QStringLiteral("first")));
    QVERIFY(!factory.contains(QStringLiteral("Other"), QStringLiteral("first")));

    // The caller owns what the factory returns, hence the unique_ptr.
    std::unique_ptr<FirstController> made(
        factory.instantiateController<FirstController>(QStringLiteral("SettingsN"), QStringLiteral("first")));
    QVERIFY(made);

    int fallbacks = 0;
    const std::function<FirstController *()> fallback = [&] {
        ++fallbacks;
        return new FirstController;
    };
    std::unique_ptr<FirstController> wrong(factory.instantiateController<FirstController>(
        QStringLiteral("SettingsN"), QStringLiteral("wrong"), fallback));
    QVERIFY(wrong);
    // The maker registered as "wrong" yields a SecondController, so the fallback has to step in,
    // and exactly once.
    QCOMPARE(fallbacks, 1);
    std::unique_ptr<FirstController> missing(factory.instantiateController<FirstController>(
        QStringLiteral("SettingsN"), QStringLiteral("missing")));
    QVERIFY(missing); // the default fallback makes a plain instance
}

void TestAppKitExtensions::screenFitSizes_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("fitted");

    // The area spans x from 0 to 683 and y from 30 to 384, both ends exclusive; the expected
    // positions below follow from these edges.
    const QRect area(0, 30, 683, 354);
    QTest::newRow("inside stays") << QRect(10, 40, 300, 200) << area << QRect(10, 40, 300, 200);
    QTest::newRow("too tall shrinks to the area") << QRect(0, 30, 760, 600) << area << QRect(0, 30, 683, 354);
    // The size is kept and x becomes 683 - 300 = 383.
    QTest::newRow("past the right moves left")
        << QRect(600, 40, 300, 200) << area << QRect(383, 40, 300, 200);
    // The lower edge is at 30 + 354 = 384, so y becomes 384 - 200 = 184.
    QTest::newRow("past the bottom moves up") << QRect(10, 300, 300, 200) << area << QRect(10, 184, 300, 200);
    QTest::newRow("above the top moves down") << QRect(10, 0, 300, 200) << area << QRect(10, 30, 300, 200);
    // An empty area means there is nothing to fit to, so the frame comes back unchanged.
    QTest::newRow("no area leaves it") << QRect(10, 0, 300, 200) << QRect() << QRect(10, 0, 300, 200);
}

void TestAppKitExtensions::screenFitSizes()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QRect, fitted);
    QCOMPARE(screenfit::fitted(frame, area), fitted);
    // bounded() takes the smaller value per dimension, here 683 x 354. Unlike fitted(), it gives 0
    // x 0 for an empty area.
    QCOMPARE(screenfit::bounded(QSize(760, 600), area.size()),
             area.isEmpty() ? QSize(0, 0) : QSize(std::min(760, area.width()), std::min(600, area.height())));
}

// A window that wants more than its screen gets a minimum and a size that fit, and its layout's
// content then has to shrink with it.
void TestAppKitExtensions::screenFitOfAWindow()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    // Taken relative to the real screen, so the wish is too large wherever the test runs.
    const QSize wanted = available.size() + QSize(100, 200);
    window.resize(wanted);
    ScreenFit *fit = ScreenFit::install(&window, wanted);
    QCOMPARE(ScreenFit::of(&window), fit);
    QVERIFY(window.minimumWidth() <= available.width());
    QVERIFY(window.minimumHeight() <= available.height());
    QVERIFY(window.width() <= available.width());
    QVERIFY(window.height() <= available.height());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // frameGeometry() includes the title bar and borders, which are known only once the window is
    // on screen.
    QVERIFY(available.contains(window.frameGeometry()));

    // A wish that fits is kept as it is.
    ScreenFit::install(&window, QSize(200, 100));
    QCOMPARE(window.minimumSize(), QSize(200, 100));
}

void TestAppKitExtensions::scrollingHost_data()
{
    // extra is added to the available screen size to get the content's minimum, so a positive part
    // overflows the screen in that dimension.
    QTest::addColumn<QSize>("extra");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("larger than the screen") << QSize(100, 200) << true;
    QTest::newRow("taller only") << QSize(-100, 200) << true;
    QTest::newRow("fits") << QSize(-300, -200) << false;
}

// A window's whole content in the host: shown, the window fits its screen wanting the content's
// minimum, and the content scrolls where the screen is smaller, each control in reach.
void TestAppKitExtensions::scrollingHost()
{
    QFETCH(QSize, extra);
    QFETCH(bool, scrolls);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize contentMinimum = available.size() + extra;
    QWidget window;
    auto *content = new QWidget;
    content->setMinimumSize(contentMinimum);
    auto *bottom = new QPushButton(QStringLiteral("Bottom"), content);
    // Puts the button in the lower right corner, the part of the content that is hardest to reach
    // by scrolling.
    bottom->move(contentMinimum.width() - 80, contentMinimum.height() - 30);
    QScrollArea *host = screenfit::scrollingHost(content, Qt::black);
    QCOMPARE(host->widget(), content);
    QCOMPARE(host->focusPolicy(), Qt::NoFocus);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);
    window.resize(available.size() + QSize(200, 300));
    // The host makes its fit when the window is shown, not when it is added to the layout.
    QVERIFY(!ScreenFit::of(&window));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ScreenFit *fit = ScreenFit::of(&window);
    QVERIFY(fit);
    QCOMPARE(fit->wantedMinimum(), contentMinimum);
    QVERIFY(available.contains(window.frameGeometry()));
    // The window's minimum is the content's, cut to the area: for "taller only" the width is kept
    // and just the height is reduced.
    QCOMPARE(window.minimumSize(), screenfit::bounded(contentMinimum, fit->availableArea().size()));
    QCOMPARE(host->verticalScrollBar()->maximum() > 0, scrolls);
    host->ensureWidgetVisible(bottom, 0, 0);
    // The button's rectangle in viewport coordinates must lie wholly inside the viewport once the
    // host has scrolled to it.
    const QRect inHost(bottom->mapTo(host->viewport(), QPoint(0, 0)), bottom->size());
    QVERIFY(host->viewport()->rect().contains(inHost));
}

// The content hears of the room before the window fits: a content that takes a smaller layout
// for it gets a window that wants that layout's minimum, so nothing scrolls; shown again on a
// roomier screen it may take its larger layout back.
void TestAppKitExtensions::scrollingHostTellsTheRoom()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    auto *content = new QWidget;
    const QSize regular = available.size() + QSize(40, 120);
    // compact has to fit the available area, because the window's minimum is later expected to
    // equal it uncut.
    const QSize compact = available.size() - QSize(40, 60);
    content->setMinimumSize(regular);
    QList<QSize> rooms;
    // Stands in for content with two layouts: it notes the room and switches its minimum. regular
    // is 120 taller than the screen's available height, so compact is the expected choice.
    QScrollArea *host = screenfit::scrollingHost(content, Qt::black, [&](const QSize &room) {
        rooms.append(room);
        content->setMinimumSize(regular.height() > room.height() ? compact : regular);
    });
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(rooms.size(), 1);
    ScreenFit *fit = ScreenFit::of(&window);
    QVERIFY(fit);
    QCOMPARE(rooms.first(), fit->availableArea().size());
    QCOMPARE(fit->wantedMinimum(), compact);
    QCOMPARE(window.minimumSize(), compact);
    QVERIFY(available.contains(window.frameGeometry()));
    // Holds once the viewport is at least as large as compact in both dimensions. It is retried
    // because layout changes may arrive after the window is exposed.
    QTRY_COMPARE(host->viewport()->size().expandedTo(compact), host->viewport()->size());
    QCOMPARE(host->verticalScrollBar()->maximum(), 0);
    QCOMPARE(host->horizontalScrollBar()->maximum(), 0);

    // Each show tells the room again; the same fit is kept.
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(rooms.size(), 2);
    QCOMPARE(ScreenFit::of(&window), fit);
}

// A fit the window was given elsewhere is not the host's to change.
void TestAppKitExtensions::scrollingHostKeepsAnotherFit()
{
    QWidget window;
    auto *content = new QWidget;
    content->setMinimumSize(100, 100);
    bool told = false;
    QScrollArea *host = screenfit::scrollingHost(content, Qt::black, [&](const QSize &) { told = true; });
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(host);
    // Must come before show(), as that is when the host would otherwise install its own fit and
    // call the callback.
    ScreenFit *own = ScreenFit::install(&window, QSize(300, 200));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(ScreenFit::of(&window), own);
    // The wish stays at 300 x 200 instead of dropping to the content's minimum of 100 x 100.
    QCOMPARE(own->wantedMinimum(), QSize(300, 200));
    QVERIFY(!told);
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestAppKitExtensions)
#include "test_appkit_extensions.moc"
