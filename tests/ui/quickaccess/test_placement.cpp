// Where the quick-access panel and its submenu go, and when a click outside closes them:
// pure functions over tray geometry, click position, sizes and several screens.

#include "ui/quickaccess/QAUIWindowPositioning.h"

#include <QtTest>

using Screens = QList<QAUIPanelPositioning::Screen>;
using Side = QAUISubmenuPositioning::Side;
using Edge = QAUIPanelPositioning::Edge;
using Corner = std::optional<QAUIPanelPositioning::TrayCorner>;
using DismissWindow = std::optional<QAUIWindowDismissLogic::Window>;

Q_DECLARE_METATYPE(Screens)
Q_DECLARE_METATYPE(Edge)
Q_DECLARE_METATYPE(Side)
Q_DECLARE_METATYPE(Corner)
Q_DECLARE_METATYPE(DismissWindow)

namespace {

QAUIPanelPositioning::Screen screen(const QRect &geometry, int topBar = 0)
{
    return {geometry, geometry.adjusted(0, topBar, 0, 0)};
}

const QRect main1440(0, 0, 1440, 900);

// A 1600x1000 monitor with a 28-point strip (trayer --edge left / right): reserved by the desktop,
// or not (the strip on one of several monitors, whose areas Qt reports whole).
const QRect monitor(0, 0, 1600, 1000);
const QAUIPanelPositioning::Screen leftStripReserved{monitor, QRect(28, 0, 1572, 1000)};
const QAUIPanelPositioning::Screen rightStripReserved{monitor, QRect(0, 0, 1572, 1000)};
const QList<QAUIPanelPositioning::Screen> threeMonitors{
    screen(QRect(0, 0, 1600, 1000)), screen(QRect(1600, 0, 1600, 1000)), screen(QRect(3200, 0, 1600, 1000))};
const QList<QAUIPanelPositioning::Screen> twoMonitors{screen(QRect(0, 0, 1600, 1000)),
                                                      screen(QRect(1600, 0, 1600, 1000))};
// The 1600x1000 monitor at scale 2.
const QList<QAUIPanelPositioning::Screen> halfScale{screen(QRect(0, 0, 800, 500))};

// trayer's icons (22x26 on a 28-point horizontal strip, 26x22 on a vertical one) and strips, on a
// monitor whose area is reported whole (a strip without a strut, or on one of several monitors).
const QRect topStrip(0, 0, 1600, 28), bottomStrip(0, 972, 1600, 28);
const QRect leftStrip(0, 0, 28, 1000), rightStrip(1572, 0, 28, 1000);
const QRect topStripCorner(1577, 1, 22, 26), bottomStripCorner(1577, 973, 22, 26);
const QRect leftStripTop(1, 1, 26, 22), leftStripBottom(1, 977, 26, 22), rightStripTop(1573, 1, 26, 22);

// trayer --widthtype request with one icon: a window as long as the icon, 28 points thick.
const QRect oneTopRight(1576, 0, 24, 28), oneTopRightIcon(1577, 1, 22, 26);
const QRect oneTopCentre(788, 0, 24, 28), oneTopCentreIcon(789, 1, 22, 26);
const QRect oneBottomRight(1576, 972, 24, 28), oneBottomRightIcon(1577, 973, 22, 26);
const QRect oneLeftMiddle(0, 488, 28, 24), oneLeftMiddleIcon(1, 489, 26, 22);

std::optional<QRect> stripOrNone(const QRect &strip)
{
    return strip.isNull() ? std::nullopt : std::optional(strip);
}

} // namespace

class TestQuickAccessPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void panelOrigin_data()
    {
        QTest::addColumn<QRect>("tray");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<QPoint>("origin");
        const Screens one{screen(main1440, 24)};
        const QSize panel(320, 400);
        // Icon centred 100 points from the left: −60 clamped up to the screen's left edge.
        QTest::newRow("near the left edge")
            << QRect(90, 0, 20, 24) << QPoint() << panel << one << QPoint(0, 39);
        QTest::newRow("centred") << QRect(700, 0, 40, 24) << QPoint() << panel << one << QPoint(560, 39);
        QTest::newRow("near the right edge")
            << QRect(1400, 0, 30, 24) << QPoint() << panel << one << QPoint(1440 - 320, 39);
        QTest::newRow("wider than the screen")
            << QRect(700, 0, 40, 24) << QPoint() << QSize(2000, 400) << one << QPoint(1440 - 2000, 39);
        // A tray at the bottom: 15 points above the icon, so above the taskbar.
        const Screens bottomBar{{main1440, QRect(0, 0, 1440, 860)}};
        QTest::newRow("tray at the bottom")
            << QRect(1300, 868, 24, 24) << QPoint() << panel << bottomBar << QPoint(1120, 453);
        // One 3200x1000 framebuffer as two monitors, each reported with its full area although a
        // 28-point strip holds the tray at the right one's bottom or top: the panel opens on the
        // icon's open side, clear of the strip.
        const Screens twoMonitors{screen(QRect(0, 0, 1600, 1000)), screen(QRect(1600, 0, 1600, 1000))};
        const QSize tall(322, 438);
        QTest::newRow("second monitor, strip at the bottom")
            << QRect(3150, 974, 24, 24) << QPoint() << tall << twoMonitors << QPoint(2878, 521);
        QTest::newRow("second monitor, strip at the top")
            << QRect(3150, 2, 24, 24) << QPoint() << tall << twoMonitors << QPoint(2878, 41);
        QTest::newRow("second monitor, strip at the bottom, as tall as the room above the icon")
            << QRect(3150, 974, 24, 24) << QPoint() << QSize(322, 974) << twoMonitors << QPoint(2878, 0);
        QTest::newRow("second monitor, strip at the bottom, at the click")
            << QRect() << QPoint(3160, 985) << tall << twoMonitors << QPoint(2878, 532);
        QTest::newRow("first monitor, strip at the bottom")
            << QRect(1500, 974, 24, 24) << QPoint() << tall << twoMonitors << QPoint(1278, 521);
        // The icon on a screen to the left of the main one: clamped to that screen, not the main one.
        const Screens leftAndMain{screen(main1440, 24), screen(QRect(-1920, 0, 1920, 1080), 24)};
        QTest::newRow("screen to the left, its right edge")
            << QRect(-40, 0, 24, 24) << QPoint() << panel << leftAndMain << QPoint(-320, 39);
        QTest::newRow("screen to the left, its left edge")
            << QRect(-1910, 0, 24, 24) << QPoint() << panel << leftAndMain << QPoint(-1920, 39);
        const Screens aboveAndMain{screen(main1440, 24), screen(QRect(200, -1080, 1920, 1080), 30)};
        QTest::newRow("screen above")
            << QRect(2080, -1080, 24, 30) << QPoint() << panel << aboveAndMain << QPoint(2120 - 320, -1035);
        // No tray geometry (or one on no screen): the click's position is the anchor.
        QTest::newRow("empty tray geometry: at the click")
            << QRect() << QPoint(700, 10) << panel << one << QPoint(540, 25);
        QTest::newRow("tray off every screen: at the click")
            << QRect(5000, 5000, 24, 24) << QPoint(1430, 10) << panel << one << QPoint(1120, 25);
        QTest::newRow("click off every screen: nearest screen")
            << QRect() << QPoint(3000, -500) << panel << leftAndMain << QPoint(1120, 24);
        QTest::newRow("no screens: unclamped")
            << QRect(90, 0, 20, 24) << QPoint() << panel << Screens{} << QPoint(-60, 39);
        // A vertical strip: beside it, 15 points away on the screen's side, centred on the icon's
        // height unless the screen's top or bottom stops it, at the panel's full height.
        const QSize side(332, 700);
        const QRect leftIcon(0, 488, 28, 24), rightIcon(1572, 488, 28, 24);
        QTest::newRow("left strip") << leftIcon << QPoint() << side << Screens{screen(monitor)}
                                    << QPoint(43, 150);
        QTest::newRow("left strip, reserved")
            << leftIcon << QPoint() << side << Screens{leftStripReserved} << QPoint(43, 150);
        QTest::newRow("right strip") << rightIcon << QPoint() << side << Screens{screen(monitor)}
                                     << QPoint(1225, 150);
        QTest::newRow("right strip, reserved")
            << rightIcon << QPoint() << side << Screens{rightStripReserved} << QPoint(1225, 150);
        QTest::newRow("left strip, icon near the bottom: bottom kept on screen")
            << QRect(0, 960, 28, 24) << QPoint() << side << Screens{screen(monitor)} << QPoint(43, 300);
        QTest::newRow("left strip, icon near the top: top kept on screen")
            << QRect(0, 40, 28, 24) << QPoint() << side << Screens{screen(monitor)} << QPoint(43, 0);
        QTest::newRow("left strip, taller than the screen: at its top")
            << leftIcon << QPoint() << QSize(332, 1200) << Screens{screen(monitor)} << QPoint(43, 0);
        QTest::newRow("left strip, at the click")
            << QRect() << QPoint(14, 500) << side << Screens{leftStripReserved} << QPoint(29, 150);
        QTest::newRow("middle of three monitors, left strip")
            << QRect(1600, 488, 28, 24) << QPoint() << side << threeMonitors << QPoint(1643, 150);
        QTest::newRow("middle of three monitors, right strip")
            << QRect(3172, 488, 28, 24) << QPoint() << side << threeMonitors << QPoint(2825, 150);
        // In a corner of a top bar the reserved space tells the strip, not the nearer side edge.
        QTest::newRow("top bar's right corner, at the click")
            << QRect() << QPoint(1436, 10) << panel << one << QPoint(1120, 25);
    }
    void panelOrigin()
    {
        QFETCH(QRect, tray);
        QFETCH(QPoint, click);
        QFETCH(QSize, panel);
        QFETCH(Screens, screens);
        QFETCH(QPoint, origin);
        QCOMPARE(QAUIPanelPositioning::origin(tray, click, panel, screens), origin);
    }

    // The edge of the strip that holds the icon or the click: from the strip's window where the
    // desktop shows it, else from reserved space, else a guess that keeps an icon in the corner of
    // a top or bottom strip on that strip.
    void stripEdge_data()
    {
        QTest::addColumn<QRect>("tray");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QRect>("strip");
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<Edge>("edge");
        const Screens one{screen(monitor)};
        const QRect none;
        // Nothing but the icon's place tells.
        QTest::newRow("top bar's right corner")
            << QRect(1576, 0, 24, 24) << QPoint() << none << one << Edge::top;
        QTest::newRow("top bar's left corner") << QRect(0, 2, 24, 24) << QPoint() << none << one << Edge::top;
        QTest::newRow("28-point bottom bar's right corner")
            << QRect(1576, 974, 24, 24) << QPoint() << none << one << Edge::bottom;
        QTest::newRow("trayer at the top, its right end")
            << topStripCorner << QPoint() << none << one << Edge::top;
        QTest::newRow("trayer at the bottom, its right end")
            << bottomStripCorner << QPoint() << none << one << Edge::bottom;
        QTest::newRow("left strip, icon mid-way")
            << QRect(0, 488, 28, 24) << QPoint() << none << one << Edge::left;
        QTest::newRow("right strip, icon mid-way")
            << QRect(1572, 488, 28, 24) << QPoint() << none << one << Edge::right;
        QTest::newRow("left strip, icon 40 points down")
            << QRect(0, 40, 28, 24) << QPoint() << none << one << Edge::left;
        QTest::newRow("left strip, icon 16 points above the bottom")
            << QRect(0, 960, 28, 24) << QPoint() << none << one << Edge::left;
        QTest::newRow("click in a top bar's right corner")
            << QRect() << QPoint(1590, 14) << none << one << Edge::top;
        QTest::newRow("click mid-way down a left strip")
            << QRect() << QPoint(14, 500) << none << one << Edge::left;
        // Reserved space still tells before the guess.
        QTest::newRow("left strip reserved, icon at its top")
            << leftStripTop << QPoint() << none << Screens{leftStripReserved} << Edge::left;
        // The strip's window tells: its long side the direction, its place the edge.
        QTest::newRow("left strip, icon at its top")
            << leftStripTop << QPoint() << leftStrip << one << Edge::left;
        QTest::newRow("left strip, icon at its bottom")
            << leftStripBottom << QPoint() << leftStrip << one << Edge::left;
        QTest::newRow("right strip, icon at its top")
            << rightStripTop << QPoint() << rightStrip << one << Edge::right;
        QTest::newRow("top strip, icon at its right end")
            << topStripCorner << QPoint() << topStrip << one << Edge::top;
        QTest::newRow("bottom strip, icon at its left end")
            << QRect(1, 973, 22, 26) << QPoint() << bottomStrip << one << Edge::bottom;
        QTest::newRow("dock window under a click at a left panel's top")
            << QRect() << QPoint(14, 10) << leftStrip << one << Edge::left;
        QTest::newRow("dock window under a click in a top panel's corner")
            << QRect() << QPoint(1590, 14) << topStrip << one << Edge::top;
        // A window that is no strip tells nothing: the guess.
        QTest::newRow("a strip that does not hold the icon")
            << leftStripTop << QPoint() << QRect(0, 500, 28, 500) << one << Edge::top;
        QTest::newRow("a square tray (as wide as its one icon)")
            << topStripCorner << QPoint() << QRect(1568, 0, 32, 32) << one << Edge::top;
        QTest::newRow("a window thicker than half the screen")
            << QRect(1, 488, 26, 24) << QPoint() << QRect(0, 0, 1600, 1000) << one << Edge::left;
        // A tray of one icon: the edge it lies along, whatever its shape.
        QTest::newRow("one icon, top right corner")
            << oneTopRightIcon << QPoint() << oneTopRight << one << Edge::top;
        QTest::newRow("one icon, top centre")
            << oneTopCentreIcon << QPoint() << oneTopCentre << one << Edge::top;
        QTest::newRow("one icon, bottom right corner")
            << oneBottomRightIcon << QPoint() << oneBottomRight << one << Edge::bottom;
        QTest::newRow("one icon, left middle")
            << oneLeftMiddleIcon << QPoint() << oneLeftMiddle << one << Edge::left;
        QTest::newRow("one icon, right middle")
            << QRect(1573, 489, 26, 22) << QPoint() << QRect(1572, 488, 28, 24) << one << Edge::right;
        QTest::newRow("one icon, bottom centre")
            << QRect(789, 973, 22, 26) << QPoint() << QRect(788, 972, 24, 28) << one << Edge::bottom;
        // In a corner: as thick as it reaches from the top, so a click low on the icon stays on it.
        QTest::newRow("one icon, top right corner, a click low on it")
            << QRect() << QPoint(1597, 26) << oneTopRight << one << Edge::top;
        QTest::newRow("one icon, bottom right corner, a click high on it")
            << QRect() << QPoint(1597, 973) << oneBottomRight << one << Edge::bottom;
        // A corner's window about as long as it is thick: the space the desktop reserves tells.
        QTest::newRow("one icon at the right edge's top, its strip reserved")
            << QRect(1573, 1, 26, 22) << QPoint() << QRect(1572, 0, 28, 24) << Screens{rightStripReserved}
            << Edge::right;
        // In a corner a clearly long window runs along its long side.
        QTest::newRow("two icons, right edge's top")
            << QRect(1573, 1, 26, 22) << QPoint() << QRect(1572, 0, 28, 48) << one << Edge::right;
        QTest::newRow("two icons, top right corner")
            << QRect(1553, 1, 22, 26) << QPoint() << QRect(1552, 0, 48, 28) << one << Edge::top;
        QTest::newRow("a short top strip in the right corner")
            << topStripCorner << QPoint() << QRect(1400, 0, 200, 28) << one << Edge::top;
        QTest::newRow("a short left strip in the bottom corner")
            << leftStripBottom << QPoint() << QRect(0, 800, 28, 200) << one << Edge::left;
        // A full-height strip touches the top and bottom too, but is no strip along them.
        QTest::newRow("full-height left strip, icon mid-way")
            << QRect(1, 489, 26, 22) << QPoint() << leftStrip << one << Edge::left;
        QTest::newRow("48-point dock at the bottom, a click at its left end")
            << QRect() << QPoint(20, 976) << QRect(0, 952, 1600, 48) << one << Edge::bottom;
        // Off every edge (a floating dock): its long side, else the guess.
        QTest::newRow("floating dock near the bottom")
            << QRect(790, 922, 24, 24) << QPoint() << QRect(500, 910, 600, 48) << one << Edge::bottom;
        QTest::newRow("floating vertical dock near the top right, icon at its top")
            << QRect(1401, 20, 26, 22) << QPoint() << QRect(1400, 10, 28, 400) << one << Edge::right;
        QTest::newRow("floating one-icon window near the right edge's middle")
            << QRect(1549, 489, 22, 26) << QPoint() << QRect(1548, 488, 24, 28) << one << Edge::right;
        QTest::newRow("floating one-icon window near the top right corner")
            << QRect(1549, 11, 22, 26) << QPoint() << QRect(1548, 10, 24, 28) << one << Edge::top;
        // Two and three monitors, the areas reported whole.
        QTest::newRow("second of two, one icon, top right corner")
            << QRect(3177, 1, 22, 26) << QPoint() << QRect(3176, 0, 24, 28) << twoMonitors << Edge::top;
        QTest::newRow("second of two, one icon, left middle")
            << QRect(1601, 489, 26, 22) << QPoint() << QRect(1600, 488, 28, 24) << twoMonitors << Edge::left;
        QTest::newRow("second of two, top bar's right corner")
            << QRect(3176, 0, 24, 24) << QPoint() << none << twoMonitors << Edge::top;
        QTest::newRow("second of two, right strip, icon at its top")
            << QRect(3173, 1, 26, 22) << QPoint() << QRect(3172, 0, 28, 1000) << twoMonitors << Edge::right;
        QTest::newRow("middle of three, top bar's right corner")
            << QRect(3176, 0, 24, 24) << QPoint() << none << threeMonitors << Edge::top;
        QTest::newRow("middle of three, bottom bar's left corner")
            << QRect(1600, 974, 24, 24) << QPoint() << none << threeMonitors << Edge::bottom;
        QTest::newRow("middle of three, left strip, icon mid-way")
            << QRect(1600, 488, 28, 24) << QPoint() << none << threeMonitors << Edge::left;
        QTest::newRow("middle of three, left strip, icon at its top")
            << QRect(1601, 1, 26, 22) << QPoint() << QRect(1600, 0, 28, 1000) << threeMonitors << Edge::left;
        // Scale 2: the same monitor, strips and icons in half as many points.
        QTest::newRow("scale 2, top bar's right corner")
            << QRect(788, 0, 12, 12) << QPoint() << none << halfScale << Edge::top;
        QTest::newRow("scale 2, bottom bar's right corner")
            << QRect(788, 487, 12, 12) << QPoint() << none << halfScale << Edge::bottom;
        QTest::newRow("scale 2, left strip, icon 8 points above the bottom")
            << QRect(0, 480, 14, 12) << QPoint() << none << halfScale << Edge::left;
        QTest::newRow("scale 2, left strip, icon at its top")
            << QRect(0, 0, 13, 11) << QPoint() << QRect(0, 0, 14, 500) << halfScale << Edge::left;
        // trayer's one icon at scale 2: 46x28 pixels at the top, 28x46 at the left.
        QTest::newRow("scale 2, one icon, top right corner")
            << QRect(778, 0, 21, 14) << QPoint() << QRect(777, 0, 23, 14) << halfScale << Edge::top;
        QTest::newRow("scale 2, one icon, left middle")
            << QRect(0, 239, 14, 21) << QPoint() << QRect(0, 238, 14, 23) << halfScale << Edge::left;
        QTest::newRow("scale 2, one icon at scale 1's size, top right corner")
            << QRect(789, 0, 11, 13) << QPoint() << QRect(788, 0, 12, 14) << halfScale << Edge::top;
    }
    void stripEdge()
    {
        QFETCH(QRect, tray);
        QFETCH(QPoint, click);
        QFETCH(QRect, strip);
        QFETCH(Screens, screens);
        QFETCH(Edge, edge);
        QCOMPARE(QAUIPanelPositioning::anchorEdge(tray, click, screens, stripOrNone(strip)), edge);
    }

    // Where the panel goes at an icon in a strip's corner: clear of the strip, below a top one,
    // above a bottom one, beside a vertical one.
    void panelAtAStripsCorner_data()
    {
        QTest::addColumn<QRect>("tray");
        QTest::addColumn<QRect>("strip");
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QRect>("area");
        const Screens one{screen(monitor)};
        const QRect none;
        QTest::newRow("top strip: below it")
            << topStripCorner << topStrip << one << QPoint(1240, 42) << QRect(0, 27, 1600, 973);
        QTest::newRow("top strip, guessed: below it")
            << topStripCorner << none << one << QPoint(1240, 42) << QRect(0, 27, 1600, 973);
        QTest::newRow("bottom strip: above it")
            << bottomStripCorner << bottomStrip << one << QPoint(1240, 520) << QRect(0, 0, 1600, 973);
        QTest::newRow("bottom strip, guessed: above it")
            << bottomStripCorner << none << one << QPoint(1240, 520) << QRect(0, 0, 1600, 973);
        QTest::newRow("left strip, icon at its top: beside it")
            << leftStripTop << leftStrip << one << QPoint(42, 0) << QRect(27, 0, 1573, 1000);
        QTest::newRow("right strip, icon at its top: beside it")
            << rightStripTop << rightStrip << one << QPoint(1198, 0) << QRect(0, 0, 1573, 1000);
        QTest::newRow("middle of three, top strip's right end")
            << QRect(3177, 1, 22, 26) << none << threeMonitors << QPoint(2840, 42)
            << QRect(1600, 27, 1600, 973);
        QTest::newRow("scale 2, top bar's right corner")
            << QRect(788, 0, 12, 12) << none << halfScale << QPoint(440, 27) << QRect(0, 12, 800, 488);
        // A tray of one icon: below, above or beside it as the edge it lies along says.
        QTest::newRow("one icon, top right corner: below it")
            << oneTopRightIcon << oneTopRight << one << QPoint(1240, 42) << QRect(0, 27, 1600, 973);
        QTest::newRow("one icon, top centre: below it")
            << oneTopCentreIcon << oneTopCentre << one << QPoint(620, 42) << QRect(0, 27, 1600, 973);
        QTest::newRow("one icon, bottom right corner: above it")
            << oneBottomRightIcon << oneBottomRight << one << QPoint(1240, 520) << QRect(0, 0, 1600, 973);
        QTest::newRow("one icon, left middle: beside it")
            << oneLeftMiddleIcon << oneLeftMiddle << one << QPoint(42, 281) << QRect(27, 0, 1573, 1000);
        QTest::newRow("scale 2, one icon, top right corner: below it")
            << QRect(778, 0, 21, 14) << QRect(777, 0, 23, 14) << halfScale << QPoint(440, 29)
            << QRect(0, 14, 800, 486);
    }
    void panelAtAStripsCorner()
    {
        QFETCH(QRect, tray);
        QFETCH(QRect, strip);
        QFETCH(Screens, screens);
        QFETCH(QPoint, origin);
        QFETCH(QRect, area);
        const QSize panel(360, 438);
        const std::optional<Edge> edge =
            QAUIPanelPositioning::anchorEdge(tray, tray.center(), screens, stripOrNone(strip));
        QCOMPARE(QAUIPanelPositioning::origin(tray, tray.center(), panel, screens, edge), origin);
        QCOMPARE(QAUIPanelPositioning::availableArea(tray, tray.center(), screens, edge), area);
        // Without a strip the guess is what origin() and availableArea() make by themselves.
        if (strip.isNull()) {
            QCOMPARE(QAUIPanelPositioning::origin(tray, tray.center(), panel, screens), origin);
            QCOMPARE(QAUIPanelPositioning::availableArea(tray, tray.center(), screens), area);
        }
    }

    // A click on a StatusNotifier host's dock (no icon geometry): the panel keeps its gap beyond
    // the dock's far side, as beyond the icon in a tray, never over the dock; its room is there too.
    void panelAtADockClick_data()
    {
        QTest::addColumn<QRect>("tray");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QRect>("strip");
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<QRect>("area");
        const Screens small{screen(QRect(0, 0, 1280, 800))};
        const Screens one{screen(monitor)};
        const QRect none;
        QTest::newRow("28-point left dock, a click at its top")
            << none << QPoint(5, 10) << QRect(0, 0, 28, 800) << small << QPoint(43, 0)
            << QRect(28, 0, 1252, 800);
        QTest::newRow("28-point left dock, a click mid-way")
            << none << QPoint(14, 400) << QRect(0, 0, 28, 800) << small << QPoint(43, 181)
            << QRect(28, 0, 1252, 800);
        QTest::newRow("48-point left dock, a click at its top")
            << none << QPoint(24, 10) << QRect(0, 0, 48, 800) << small << QPoint(63, 0)
            << QRect(48, 0, 1232, 800);
        QTest::newRow("28-point top dock, a click at its right end")
            << none << QPoint(1270, 5) << QRect(0, 0, 1280, 28) << small << QPoint(958, 43)
            << QRect(0, 28, 1280, 772);
        QTest::newRow("48-point top panel, struts off, a click on its icon")
            << none << QPoint(1589, 12) << QRect(0, 0, 1600, 48) << one << QPoint(1278, 63)
            << QRect(0, 48, 1600, 952);
        QTest::newRow("48-point top panel, struts on")
            << none << QPoint(1589, 12) << QRect(0, 0, 1600, 48) << Screens{screen(monitor, 48)}
            << QPoint(1278, 63) << QRect(0, 48, 1600, 952);
        QTest::newRow("48-point bottom dock, a click mid-way")
            << none << QPoint(800, 980) << QRect(0, 952, 1600, 48) << one << QPoint(639, 499)
            << QRect(0, 0, 1600, 952);
        QTest::newRow("28-point right dock, a click mid-way")
            << none << QPoint(1590, 500) << rightStrip << one << QPoint(1235, 281) << QRect(0, 0, 1572, 1000);
        QTest::newRow("one-icon dock in the top right corner")
            << none << QPoint(1597, 26) << oneTopRight << one << QPoint(1278, 43) << QRect(0, 28, 1600, 972);
        QTest::newRow("second of two, left dock")
            << none << QPoint(1605, 10) << QRect(1600, 0, 28, 1000) << twoMonitors << QPoint(1643, 0)
            << QRect(1628, 0, 1572, 1000);
        QTest::newRow("scale 2, 14-point top dock") << none << QPoint(795, 3) << QRect(0, 0, 800, 14)
                                                    << halfScale << QPoint(478, 29) << QRect(0, 14, 800, 486);
        // Nothing known but the click: 15 points from it.
        QTest::newRow("no dock") << none << QPoint(1589, 12) << none << one << QPoint(1278, 27)
                                 << QRect(0, 12, 1600, 988);
        QTest::newRow("a window thicker than half the screen under the click")
            << none << QPoint(1589, 12) << QRect(0, 0, 1600, 1000) << one << QPoint(1278, 27)
            << QRect(0, 12, 1600, 988);
        // The icon's geometry where the desktop gives it.
        QTest::newRow("an XEmbed tray's icon in the top strip")
            << topStripCorner << topStripCorner.center() << topStrip << one << QPoint(1278, 42)
            << QRect(0, 27, 1600, 973);
    }
    void panelAtADockClick()
    {
        QFETCH(QRect, tray);
        QFETCH(QPoint, click);
        QFETCH(QRect, strip);
        QFETCH(Screens, screens);
        QFETCH(QPoint, origin);
        QFETCH(QRect, area);
        const QSize panel(322, 438);
        const auto anchor = QAUIPanelPositioning::stripAnchor(tray, click, screens, stripOrNone(strip));
        QVERIFY(anchor);
        QCOMPARE(anchor->edge, QAUIPanelPositioning::anchorEdge(tray, click, screens, stripOrNone(strip)));
        QCOMPARE(QAUIPanelPositioning::origin(anchor->rect, click, panel, screens, anchor->edge), origin);
        QCOMPARE(QAUIPanelPositioning::availableArea(anchor->rect, click, screens, anchor->edge), area);
    }

    // Where the panel and its submenu may go: the open side of the icon on its screen.
    void availableArea_data()
    {
        QTest::addColumn<QRect>("tray");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<QRect>("area");
        const Screens twoMonitors{screen(QRect(0, 0, 1600, 1000)), screen(QRect(1600, 0, 1600, 1000))};
        QTest::newRow("second monitor, strip at the bottom: above the icon")
            << QRect(3150, 974, 24, 24) << QPoint() << twoMonitors << QRect(1600, 0, 1600, 974);
        QTest::newRow("second monitor, strip at the top: below the icon")
            << QRect(3150, 2, 24, 24) << QPoint() << twoMonitors << QRect(1600, 26, 1600, 974);
        // The desktop already leaves the strip out: the area stays.
        const Screens topBar{screen(main1440, 24)};
        QTest::newRow("top bar left out already")
            << QRect(700, 0, 40, 24) << QPoint() << topBar << QRect(0, 24, 1440, 876);
        const Screens bottomBar{{main1440, QRect(0, 0, 1440, 860)}};
        QTest::newRow("bottom bar left out already")
            << QRect(1300, 868, 24, 24) << QPoint() << bottomBar << QRect(0, 0, 1440, 860);
        QTest::newRow("at the click")
            << QRect() << QPoint(700, 890) << Screens{screen(main1440)} << QRect(0, 0, 1440, 890);
        QTest::newRow("no screens") << QRect(700, 0, 40, 24) << QPoint() << Screens{} << QRect();
        // Beside a vertical strip, the screen's full height.
        QTest::newRow("left strip: right of it")
            << QRect(0, 488, 28, 24) << QPoint() << Screens{screen(monitor)} << QRect(28, 0, 1572, 1000);
        QTest::newRow("right strip: left of it")
            << QRect(1572, 488, 28, 24) << QPoint() << Screens{screen(monitor)} << QRect(0, 0, 1572, 1000);
        QTest::newRow("middle of three monitors, left strip")
            << QRect(1600, 488, 28, 24) << QPoint() << threeMonitors << QRect(1628, 0, 1572, 1000);
        QTest::newRow("middle of three monitors, right strip")
            << QRect(3172, 488, 28, 24) << QPoint() << threeMonitors << QRect(1600, 0, 1572, 1000);
    }
    void availableArea()
    {
        QFETCH(QRect, tray);
        QFETCH(QPoint, click);
        QFETCH(Screens, screens);
        QFETCH(QRect, area);
        QCOMPARE(QAUIPanelPositioning::availableArea(tray, click, screens), area);
    }

    // Where the panel the application opens before any click goes when the tray icon has no
    // geometry (a StatusNotifierItem host): at the work area's corner on the side where the
    // desktop reserves space, the panel placed there as at an icon on that side.
    void trayCorner_data()
    {
        QTest::addColumn<Screens>("screens");
        QTest::addColumn<Corner>("corner");
        QTest::addColumn<QPoint>("origin");
        using C = QAUIPanelPositioning::TrayCorner;
        QTest::newRow("top panel") << Screens{{monitor, QRect(0, 28, 1600, 972)}}
                                   << Corner(C{QPoint(1599, 28), Edge::top}) << QPoint(1268, 43);
        QTest::newRow("bottom panel") << Screens{{monitor, QRect(0, 0, 1600, 960)}}
                                      << Corner(C{QPoint(1599, 959), Edge::bottom}) << QPoint(1268, 444);
        QTest::newRow("left strip") << Screens{leftStripReserved} << Corner(C{QPoint(28, 999), Edge::left})
                                    << QPoint(43, 500);
        QTest::newRow("right strip") << Screens{rightStripReserved}
                                     << Corner(C{QPoint(1571, 999), Edge::right}) << QPoint(1224, 500);
        QTest::newRow("top and bottom: the wider one")
            << Screens{{monitor, QRect(0, 28, 1600, 932)}} << Corner(C{QPoint(1599, 959), Edge::bottom})
            << QPoint(1268, 444);
        QTest::newRow("reserved on the second monitor only")
            << Screens{screen(monitor), {QRect(1600, 0, 1600, 1000), QRect(1600, 28, 1600, 972)}}
            << Corner(C{QPoint(3199, 28), Edge::top}) << QPoint(2868, 43);
        QTest::newRow("nothing reserved: the first screen's top-right corner")
            << threeMonitors << Corner(C{QPoint(1599, 0), Edge::top}) << QPoint(1268, 15);
        QTest::newRow("no screens") << Screens{} << Corner() << QPoint();
    }
    void trayCorner()
    {
        QFETCH(Screens, screens);
        QFETCH(Corner, corner);
        QFETCH(QPoint, origin);
        const Corner found = QAUIPanelPositioning::trayCorner(screens);
        QCOMPARE(found, corner);
        if (found) {
            QCOMPARE(
                QAUIPanelPositioning::origin(QRect(), found->point, QSize(332, 500), screens, found->edge),
                origin);
        }
    }

    void submenu_data()
    {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QRect>("parent");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("visible");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<Side>("side");
        const QRect visible(0, 24, 1440, 876);
        const QSize size(240, 200);
        QTest::newRow("fits on the right: 13 points beside")
            << QRect(508, 300, 304, 32) << QRect(500, 39, 320, 500) << size << visible << QPoint(833, 300)
            << Side::right;
        QTest::newRow("exactly fits on the right") << QRect(900, 300, 304, 32) << QRect(887, 39, 300, 500)
                                                   << size << visible << QPoint(1200, 300) << Side::right;
        QTest::newRow("one point too wide: left") << QRect(900, 300, 304, 32) << QRect(888, 39, 300, 500)
                                                  << size << visible << QPoint(635, 300) << Side::left;
        QTest::newRow("left, never past the left edge") << QRect(10, 300, 304, 32) << QRect(0, 39, 1300, 500)
                                                        << size << visible << QPoint(0, 300) << Side::left;
        QTest::newRow("low row: bottom kept on screen")
            << QRect(508, 850, 304, 32) << QRect(500, 39, 320, 860) << size << visible << QPoint(833, 700)
            << Side::right;
        QTest::newRow("row above the visible frame: top kept on screen")
            << QRect(508, 0, 304, 32) << QRect(500, 0, 320, 500) << size << visible << QPoint(833, 24)
            << Side::right;
        QTest::newRow("taller than the visible frame: at its top")
            << QRect(508, 300, 304, 32) << QRect(500, 39, 320, 500) << QSize(240, 1000) << visible
            << QPoint(833, 24) << Side::right;
        QTest::newRow("screen to the left") << QRect(-400, 300, 304, 32) << QRect(-410, 39, 320, 500) << size
                                            << QRect(-1920, 0, 1920, 1080) << QPoint(-663, 300) << Side::left;
        // Beside a vertical strip the visible frame is the panel's open area: away from the strip.
        QTest::newRow("left strip: right of the panel")
            << QRect(51, 400, 316, 32) << QRect(43, 150, 332, 700) << QSize(240, 306)
            << QRect(28, 0, 1572, 1000) << QPoint(388, 400) << Side::right;
        QTest::newRow("right strip: left of the panel")
            << QRect(1233, 400, 316, 32) << QRect(1225, 150, 332, 700) << QSize(240, 306)
            << QRect(0, 0, 1572, 1000) << QPoint(972, 400) << Side::left;
    }
    void submenu()
    {
        QFETCH(QRect, anchor);
        QFETCH(QRect, parent);
        QFETCH(QSize, size);
        QFETCH(QRect, visible);
        QFETCH(QPoint, origin);
        QFETCH(Side, side);
        const QAUISubmenuPositioning::Placement placement =
            QAUISubmenuPositioning::placement(anchor, parent, size, visible);
        QCOMPARE(placement.origin, origin);
        QCOMPARE(placement.side, side);
    }

    void sideNames()
    {
        QCOMPARE(QAUISubmenuPositioning::sideName(Side::right), QStringLiteral("right"));
        QCOMPARE(QAUISubmenuPositioning::sideName(Side::left), QStringLiteral("left"));
        QCOMPARE(QAUISubmenuPositioning::sideFromName(QStringLiteral("left")), Side::left);
        QCOMPARE(QAUISubmenuPositioning::sideFromName(QStringLiteral("Left")), std::nullopt);
    }

    void dismiss_data()
    {
        QTest::addColumn<DismissWindow>("panel");
        QTest::addColumn<DismissWindow>("submenu");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("dismiss");
        const QAUIWindowDismissLogic::Window panel{QRect(100, 100, 320, 400), true};
        const QAUIWindowDismissLogic::Window submenu{QRect(433, 200, 240, 200), true};
        const QAUIWindowDismissLogic::Window hiddenSubmenu{submenu.frame, false};
        const QAUIWindowDismissLogic::Window hiddenPanel{panel.frame, false};
        const QPoint outside(1000, 800), inPanel(200, 200), inSubmenu(500, 300);
        QTest::newRow("no panel") << DismissWindow() << DismissWindow(submenu) << outside << false;
        QTest::newRow("hidden panel") << DismissWindow(hiddenPanel) << DismissWindow() << outside << false;
        QTest::newRow("inside the panel")
            << DismissWindow(panel) << DismissWindow(submenu) << inPanel << false;
        QTest::newRow("inside the open submenu")
            << DismissWindow(panel) << DismissWindow(submenu) << inSubmenu << false;
        QTest::newRow("where a hidden submenu was")
            << DismissWindow(panel) << DismissWindow(hiddenSubmenu) << inSubmenu << true;
        QTest::newRow("outside both") << DismissWindow(panel) << DismissWindow(submenu) << outside << true;
        QTest::newRow("outside, no submenu") << DismissWindow(panel) << DismissWindow() << outside << true;
        QTest::newRow("the panel's right edge is outside")
            << DismissWindow(panel) << DismissWindow() << QPoint(420, 200) << true;
    }
    void dismiss()
    {
        QFETCH(DismissWindow, panel);
        QFETCH(DismissWindow, submenu);
        QFETCH(QPoint, point);
        QFETCH(bool, dismiss);
        QCOMPARE(QAUIWindowDismissLogic::shouldDismiss(panel, submenu, point), dismiss);
    }
};

QTEST_APPLESS_MAIN(TestQuickAccessPlacement)
#include "test_placement.moc"
