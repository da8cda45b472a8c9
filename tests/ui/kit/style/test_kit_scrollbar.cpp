// The kit's scroll bar: what installs it, how it is drawn on the dark windows at scale 1 and 2,
// its hover look, and that the drawn handle is the one the pointer drags.

#include "ui/kit/extensions/ScreenFit.h"
#include "ui/kit/style/KitScrollBar.h"
#include "ui/kit/style/NSColor.h"

#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QtTest>

namespace {

// The colour over the background as the bar draws it.
QColor over(const QColor &color, const QColor &background)
{
    const qreal a = color.alphaF();
    return QColor::fromRgbF(color.redF() * a + background.redF() * (1 - a),
                            color.greenF() * a + background.greenF() * (1 - a),
                            color.blueF() * a + background.blueF() * (1 - a));
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 2 && qAbs(a.green() - b.green()) <= 2 && qAbs(a.blue() - b.blue()) <= 2;
}

QString text(const QColor &color)
{
    return color.name(QColor::HexRgb);
}

// The bar drawn over the window's background at a device pixel ratio.
QImage drawn(KitScrollBar *bar, qreal ratio)
{
    QImage image(bar->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(NSColor::appBackground());
    QPainter painter(&image);
    bar->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

// A window with a scroll area whose content is larger each way.
struct Scrolling
{
    QWidget window;
    QScrollArea *area = nullptr;

    explicit Scrolling(bool host)
    {
        auto *content = new QWidget;
        content->setMinimumSize(900, 900);
        if (host) {
            area = screenfit::scrollingHost(content, NSColor::appBackground());
            area->setParent(&window);
        } else {
            area = new QScrollArea(&window);
            area->setWidget(content);
            KitScrollBar::install(area);
        }
        area->setGeometry(0, 0, 300, 200);
        window.resize(300, 200);
        window.setMinimumSize(300, 200);
        window.setMaximumSize(300, 200);
    }
};

} // namespace

class TestKitScrollBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installedOnBothSides_data();
    void installedOnBothSides();
    void hostShowsItsBackgroundUnderTheBars();
    void drawnSharpOnTheDarkWindows_data();
    void drawnSharpOnTheDarkWindows();
    void hover();
    void dragsTheDrawnHandle_data();
    void dragsTheDrawnHandle();
};

void TestKitScrollBar::installedOnBothSides_data()
{
    QTest::addColumn<bool>("host");
    QTest::newRow("scrolling host") << true;
    QTest::newRow("a window's scroll area") << false;
}

// Both bars are the kit's (not the style's light default), once, with a corner of the area's
// own colour between them.
void TestKitScrollBar::installedOnBothSides()
{
    QFETCH(bool, host);
    Scrolling scrolling(host);
    auto *vertical = qobject_cast<KitScrollBar *>(scrolling.area->verticalScrollBar());
    auto *horizontal = qobject_cast<KitScrollBar *>(scrolling.area->horizontalScrollBar());
    QVERIFY(vertical);
    QVERIFY(horizontal);
    QCOMPARE(vertical->orientation(), Qt::Vertical);
    QCOMPARE(horizontal->orientation(), Qt::Horizontal);
    QVERIFY(scrolling.area->cornerWidget());
    QVERIFY(!scrolling.area->cornerWidget()->autoFillBackground());
    // A second call keeps them.
    KitScrollBar::install(scrolling.area);
    QCOMPARE(scrolling.area->verticalScrollBar(), vertical);
    QCOMPARE(scrolling.area->horizontalScrollBar(), horizontal);

    scrolling.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scrolling.window));
    QTRY_VERIFY(vertical->isVisible() && horizontal->isVisible());
    QCOMPARE(vertical->width(), KitScrollBar::thickness);
    QCOMPARE(horizontal->height(), KitScrollBar::thickness);
}

// The host's window keeps the desktop's light colours; under the bars (and in the corner
// between them) the host's own dark background shows.
void TestKitScrollBar::hostShowsItsBackgroundUnderTheBars()
{
    Scrolling scrolling(true);
    QPalette light = scrolling.window.palette();
    light.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    scrolling.window.setPalette(light);
    scrolling.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scrolling.window));
    auto *vertical = qobject_cast<KitScrollBar *>(scrolling.area->verticalScrollBar());
    QVERIFY(vertical);
    QTRY_VERIFY(vertical->isVisible());
    const QImage image = scrolling.window.grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    auto pixel = [&](QWidget *in, QPoint at) {
        const QPoint point = in->mapTo(&scrolling.window, at);
        return image.pixelColor(int(point.x() * ratio), int(point.y() * ratio));
    };
    const QColor background = NSColor::appBackground();
    // The track below the handle, at the bar's edge.
    const QPoint track(0, vertical->height() - 3);
    QVERIFY2(near(pixel(vertical, track), background), qPrintable(text(pixel(vertical, track))));
    QWidget *corner = scrolling.area->cornerWidget();
    QVERIFY(corner && corner->isVisible());
    QVERIFY(near(pixel(corner, corner->rect().center()), background));
}

void TestKitScrollBar::drawnSharpOnTheDarkWindows_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("vertical at 1") << Qt::Vertical << 1.0;
    QTest::newRow("vertical at 2") << Qt::Vertical << 2.0;
    QTest::newRow("horizontal at 1") << Qt::Horizontal << 1.0;
    QTest::newRow("horizontal at 2") << Qt::Horizontal << 2.0;
}

// The track shows the window's background; the handle is the kit's grey over it, its long edges
// on whole device pixels (no half-covered row or column), its ends round.
void TestKitScrollBar::drawnSharpOnTheDarkWindows()
{
    QFETCH(Qt::Orientation, orientation);
    QFETCH(qreal, ratio);
    KitScrollBar bar(orientation);
    bar.setRange(0, 400);
    bar.setPageStep(100);
    bar.setValue(200);
    bar.resize(orientation == Qt::Vertical ? QSize(KitScrollBar::thickness, 240)
                                           : QSize(240, KitScrollBar::thickness));
    const QRect handle = bar.handleRect();
    QVERIFY(!handle.isEmpty());
    QVERIFY(bar.rect().contains(handle));
    const QImage image = drawn(&bar, ratio);
    const QColor background = NSColor::appBackground();
    const QColor expected = over(KitScrollBar::handleColor(), background);
    auto pixel = [&](qreal x, qreal y) { return image.pixelColor(int(x * ratio), int(y * ratio)); };

    const QPointF middle = QRectF(handle).center();
    QVERIFY2(near(pixel(middle.x(), middle.y()), expected),
             qPrintable(text(pixel(middle.x(), middle.y())) + QStringLiteral(" for ") + text(expected)));
    // The long edges: the first device pixel inside is the handle's, the last outside the track's.
    const qreal inside = 0.5 / ratio;
    if (orientation == Qt::Vertical) {
        QVERIFY(near(pixel(handle.left() + inside, middle.y()), expected));
        QVERIFY(near(pixel(handle.right() + 1 - inside, middle.y()), expected));
        QVERIFY(near(pixel(handle.left() - inside, middle.y()), background));
        QVERIFY(near(pixel(handle.right() + 1 + inside, middle.y()), background));
        // The track above the handle, and the round end's corner.
        QVERIFY(near(pixel(middle.x(), handle.top() - 4), background));
        QVERIFY(!near(pixel(handle.left() + inside, handle.top() + inside), expected));
    } else {
        QVERIFY(near(pixel(middle.x(), handle.top() + inside), expected));
        QVERIFY(near(pixel(middle.x(), handle.bottom() + 1 - inside), expected));
        QVERIFY(near(pixel(middle.x(), handle.top() - inside), background));
        QVERIFY(near(pixel(middle.x(), handle.bottom() + 1 + inside), background));
        QVERIFY(near(pixel(handle.left() - 4, middle.y()), background));
        QVERIFY(!near(pixel(handle.left() + inside, handle.top() + inside), expected));
    }

    // Nothing to scroll: nothing drawn.
    bar.setRange(0, 0);
    QVERIFY(bar.handleRect().isEmpty());
    const QImage empty = drawn(&bar, ratio);
    QVERIFY(near(empty.pixelColor(int(middle.x() * ratio), int(middle.y() * ratio)), background));
}

// Under the pointer the handle is brighter, and back when the pointer leaves.
void TestKitScrollBar::hover()
{
    Scrolling scrolling(true);
    scrolling.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scrolling.window));
    auto *bar = qobject_cast<KitScrollBar *>(scrolling.area->verticalScrollBar());
    QVERIFY(bar);
    QTRY_VERIFY(bar->isVisible());
    const QPointF middle = QRectF(bar->handleRect()).center();
    const QColor background = NSColor::appBackground();
    QVERIFY(near(drawn(bar, 1).pixelColor(middle.toPoint()), over(KitScrollBar::handleColor(), background)));

    QEnterEvent enter(middle, bar->mapTo(&scrolling.window, middle), bar->mapToGlobal(middle));
    QApplication::sendEvent(bar, &enter);
    QVERIFY(bar->isHovered());
    QCOMPARE(bar->currentHandleColor(), KitScrollBar::hoverHandleColor());
    const QColor hovered = drawn(bar, 1).pixelColor(middle.toPoint());
    QVERIFY2(near(hovered, over(KitScrollBar::hoverHandleColor(), background)), qPrintable(text(hovered)));
    QVERIFY(hovered.lightness() > over(KitScrollBar::handleColor(), background).lightness());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    QVERIFY(!bar->isHovered());
    QCOMPARE(bar->currentHandleColor(), KitScrollBar::handleColor());
}

void TestKitScrollBar::dragsTheDrawnHandle_data()
{
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::newRow("vertical") << Qt::Vertical;
    QTest::newRow("horizontal") << Qt::Horizontal;
}

// A press in the drawn handle grabs it (no arrows shift the style's handle away from the drawn
// one), and moving the pointer scrolls the area.
void TestKitScrollBar::dragsTheDrawnHandle()
{
    QFETCH(Qt::Orientation, orientation);
    Scrolling scrolling(true);
    scrolling.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scrolling.window));
    QScrollBar *plain = orientation == Qt::Vertical ? scrolling.area->verticalScrollBar()
                                                    : scrolling.area->horizontalScrollBar();
    auto *bar = qobject_cast<KitScrollBar *>(plain);
    QVERIFY(bar);
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->value(), 0);
    // At the top (left) end: the handle starts at the bar's start.
    const QRect handle = bar->handleRect();
    QCOMPARE(orientation == Qt::Vertical ? handle.top() : handle.left(), KitScrollBar::handleInset);

    const QPoint start = handle.center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, start);
    QVERIFY(bar->isSliderDown());
    QCOMPARE(bar->currentHandleColor(), KitScrollBar::hoverHandleColor());
    const QPoint step = orientation == Qt::Vertical ? QPoint(0, 30) : QPoint(30, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + step), bar->mapToGlobal(QPointF(start + step)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, start + step);
    QVERIFY(!bar->isSliderDown());
    QVERIFY(bar->value() > 0);
    // The handle followed the pointer.
    const QRect moved = bar->handleRect();
    QVERIFY(qAbs((orientation == Qt::Vertical ? moved.top() - handle.top() : moved.left() - handle.left()) -
                 30) <= 2);
}

QTEST_MAIN(TestKitScrollBar)
#include "test_kit_scrollbar.moc"
