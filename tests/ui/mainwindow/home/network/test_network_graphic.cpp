/*
 * Checks the network graphic's calculations as plain values, with nothing painted and no real time
 * passing. The geometry tests build painter paths and examine their bounds and elements, and the
 * state tests compare the description, colours, icon, shadow and animation list looked up for a
 * connection state. The timing tests build an animation tree, sample it at chosen seconds through
 * at(), and compare the layer values with ones worked out by hand. A test with a matching _data
 * slot runs once per row of its table. The tests share no state, so their order is free.
 */
#include "ui/mainwindow/home/network/FlagAnimationType.h"
#include "ui/mainwindow/home/network/LayerAnimation.h"
#include "ui/mainwindow/home/network/NetworkGraphicAnimations.h"
#include "ui/mainwindow/home/network/NetworkGraphicStateTable.h"
#include "ui/mainwindow/home/network/RoundedPolygon.h"

#include <QtMath>
#include <QtTest>

#include <cmath>

// The graphic's decisions without a window: the hexagon's geometry, the state table and the
// timing of the animations.

namespace Anim = NetworkGraphicAnimations;

// Lets the enum travel through QVariant, which the test tables need to store it. The macro has to
// stand at global scope, so it cannot move into the namespace below.
Q_DECLARE_METATYPE(FlagAnimationType)

namespace {

// Samples an animation at one moment. The values come in as a copy that the animation then
// overwrites, so a caller can reuse one model for several samples without an earlier one leaking
// into the next.
LayerValues at(const LayerAnimationPtr &animation, double time, LayerValues values = {})
{
    applyLayerAnimation(*animation, time, values);
    return values;
}

// Counts elements of one type. Qt stores a cubic curve as one CurveToElement followed by two
// CurveToDataElement entries, so asking for CurveToElement gives the number of curves, not of
// points.
int countElements(const QPainterPath &path, QPainterPath::ElementType type)
{
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        count += path.elementAt(i).type == type ? 1 : 0;
    return count;
}

} // namespace

class TestNetworkGraphic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stateDescriptions_data()
    {
        // Columns have to be added before the first row, and a row's values follow in the same
        // order and with the same types. QFETCH then finds them by these names.
        QTest::addColumn<FlagAnimationType>("state");
        QTest::addColumn<QString>("description");
        QTest::newRow("connected") << FlagAnimationType::connected << u"Connected State"_qs;
        QTest::newRow("connecting") << FlagAnimationType::connecting << u"Connecting State"_qs;
        QTest::newRow("disconnected") << FlagAnimationType::disconnected << u"Disconnected State"_qs;
    }
    void stateDescriptions()
    {
        QFETCH(FlagAnimationType, state);
        QFETCH(QString, description);
        QCOMPARE(flagAnimationTypeDescription(state), description);
    }

    void hexagonGeometry_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("icon hexagon") << QRectF(0, 0, 96, 96);
        QTest::newRow("moved") << QRectF(148, 30, 124, 124);
        // The expected square is (10, 20) with side 80, so the path should run from y = 21 to y =
        // 99.
        QTest::newRow("wide rect: the square at its left") << QRectF(10, 20, 200, 80);
        QTest::newRow("tall rect: the square at its top") << QRectF(-5, 0, 40, 90);
        // Growing 96 by 1.015 gives a side of 97.44 around the centre (48, 48), so this rect
        // starts at -0.72 on both axes and covers a negative, fractional origin.
        QTest::newRow("grown by the hover") << Anim::hexagonResizeTarget(QSizeF(96, 96), true);
    }
    void hexagonGeometry()
    {
        QFETCH(QRectF, rect);
        const QPainterPath path = networkHexagonPath(rect);
        const qreal side = std::min(rect.width(), rect.height());
        const QRectF square(rect.topLeft(), QSizeF(side, side));
        const QRectF bounds = path.boundingRect();

        // Inside the square, half the line width in from its top and bottom.
        QVERIFY2(
            square.contains(bounds),
            qPrintable(
                u"%1,%2 %3x%4"_qs.arg(bounds.x()).arg(bounds.y()).arg(bounds.width()).arg(bounds.height())));
        QCOMPARE(bounds.top(), square.top() + 1);
        // Checking both edges together pins the height to the side less 2: for the 96 icon, from 1
        // to 95.
        QCOMPARE(bounds.bottom(), square.bottom() - 1);
        // Centred on the square, taller than wide: a tip at the top and at the bottom.
        QVERIFY(std::abs(bounds.center().x() - square.center().x()) < 1e-9);
        QVERIFY(std::abs(bounds.center().y() - square.center().y()) < 1e-9);
        QVERIFY(bounds.height() > bounds.width());
        // Six straight sides and six rounded corners, closed.
        QCOMPARE(countElements(path, QPainterPath::CurveToElement), 6);
        // A lower bound only, because closing a painter path can add one more line back to its
        // start.
        QVERIFY(countElements(path, QPainterPath::LineToElement) >= 6);
        QCOMPARE(countElements(path, QPainterPath::MoveToElement), 1);
        // QPainterPath has no element for "closed"; it shows only in the last point lying on the
        // first.
        QCOMPARE(path.elementAt(0).x, path.elementAt(path.elementCount() - 1).x);
        QCOMPARE(path.elementAt(0).y, path.elementAt(path.elementCount() - 1).y);
        // The middle of the square is inside, its corners are not.
        QVERIFY(path.contains(square.center()));
        // Two units in from a corner is still within the square, so a path that merely filled the
        // square would fail here.
        QVERIFY(!path.contains(square.topLeft() + QPointF(2, 2)));
        QVERIFY(!path.contains(square.bottomRight() - QPointF(2, 2)));
    }

    void polygonRotation()
    {
        const QRectF rect(0, 0, 100, 100);
        // The third argument is the number of sides and the last one the turn in radians. A turn
        // of π/2 puts tips at the top and bottom; 0 puts them at the left and right.
        const QRectF upright = roundedPolygonPath(rect, 2, 6, 5, M_PI / 2).boundingRect();
        const QRectF lying = roundedPolygonPath(rect, 2, 6, 5, 0).boundingRect();
        // A quarter turn swaps width and height; a sixth of a turn maps the hexagon onto itself.
        QVERIFY(lying.width() > lying.height());
        QVERIFY(std::abs(lying.width() - upright.height()) < 1e-9);
        QVERIFY(std::abs(lying.height() - upright.width()) < 1e-9);
        // 60° is one sixth of 360°, so the six tips trade places and the bounds stay as they were.
        const QRectF turned = roundedPolygonPath(rect, 2, 6, 5, M_PI / 2 + M_PI / 3).boundingRect();
        QVERIFY(std::abs(turned.width() - upright.width()) < 1e-9);
        QVERIFY(std::abs(turned.height() - upright.height()) < 1e-9);
        // Sharp corners: a diamond's tips lie on the circle through the square's middle; turned by
        // 45° it stands as a square with half-diagonal 50.
        const QPainterPath diamond = roundedPolygonPath(rect, 0, 4, 0, 0);
        QVERIFY(std::abs(diamond.boundingRect().width() - 100) < 1e-9);
        const QPainterPath square = roundedPolygonPath(rect, 0, 4, 0, M_PI / 4);
        // The corners stay 50 from the centre but now lie on the diagonals, 50 × cos 45° ≈ 35.36
        // to each side, which makes the width about 70.71 instead of 100.
        QVERIFY(std::abs(square.boundingRect().width() - 100 / std::sqrt(2.0)) < 1e-9);
        // Nothing for fewer than three sides or an empty rect.
        QVERIFY(roundedPolygonPath(rect, 2, 2, 5, 0).isEmpty());
        // The shorter side counts, so a height of 10 does not help when the width is 0.
        QVERIFY(roundedPolygonPath(QRectF(0, 0, 0, 10), 2, 6, 5, 0).isEmpty());
    }

    void stateTable_data()
    {
        // Colours are kept as text in the form QColor::name() returns, so the hex digits must be
        // lower case. The shadow has eight digits, alpha first; the other colours have six.
        QTest::addColumn<FlagAnimationType>("state");
        QTest::addColumn<QString>("hexagon");
        QTest::addColumn<QString>("statusDot");
        QTest::addColumn<QString>("statusIcon");
        QTest::addColumn<QString>("connectorDots");
        QTest::addColumn<QString>("shadow");
        QTest::addColumn<qreal>("blur");
        QTest::addColumn<QList<NetworkGraphicAnimation>>("animations");
        using A = NetworkGraphicAnimation;
        QTest::newRow("disconnected")
            << FlagAnimationType::disconnected << u"#6f9cd9"_qs << u"#6f9cd9"_qs
            << u"networkViewShieldIcon"_qs << u"#6f9cd9"_qs << u"#66000000"_qs << 7.0 << QList<A>{};
        QTest::newRow("connecting") << FlagAnimationType::connecting << u"#2664cb"_qs << u"#6f9cd9"_qs
                                    << u"networkViewConnectingIcon"_qs << u"#6f9cd9"_qs << u"#660280fa"_qs
                                    << 7.0
                                    << QList<A>{A::dotPulse, A::connectorDots, A::leftLines, A::rightLines,
                                                A::iconBob};
        QTest::newRow("connected") << FlagAnimationType::connected << u"#2664cb"_qs << u"#56b40a"_qs
                                   << u"networkViewConnectedIcon"_qs << u"#3382f2"_qs << u"#ff3474c5"_qs
                                   << 12.0 << QList<A>{A::connectorDots};
    }
    void stateTable()
    {
        QFETCH(FlagAnimationType, state);
        const NetworkGraphicStateLook &look = networkGraphicStateLook(state);
        QFETCH(QString, hexagon);
        // HexRgb drops the alpha, which is why opacity is checked separately at the end.
        QCOMPARE(look.iconHexagonFill.name(QColor::HexRgb), hexagon);
        QFETCH(QString, statusDot);
        QFETCH(QString, statusIcon);
        QFETCH(QString, connectorDots);
        QFETCH(QString, shadow);
        QFETCH(qreal, blur);
        QFETCH(QList<NetworkGraphicAnimation>, animations);
        QCOMPARE(look.statusDotColor.name(QColor::HexRgb), statusDot);
        QCOMPARE(look.statusIconName, statusIcon);
        QCOMPARE(look.connectorDotsColor.name(QColor::HexRgb), connectorDots);
        QCOMPARE(look.shadow.color.name(QColor::HexArgb), shadow);
        QCOMPARE(look.shadow.offset, QPointF(0, 0));
        QCOMPARE(look.shadow.blurRadius, blur);
        // List comparison includes the order, so reordering a state's animations in the look table
        // fails this test even when the same ones are present.
        QCOMPARE(look.animations, animations);
        // Opaque colours but the shadows'.
        QCOMPARE(look.iconHexagonFill.alpha(), 255);
        QCOMPARE(look.statusDotColor.alpha(), 255);
    }

    void hoverGlow()
    {
        const GraphicShadow glow = networkGraphicHoverGlow();
        // The same colour as the connected state's shadow, with a blur of 14 instead of 12.
        QCOMPARE(glow.color.name(QColor::HexArgb), u"#ff3474c5"_qs);
        QCOMPARE(glow.blurRadius, 14.0);
        QCOMPARE(glow.offset, QPointF(0, 0));
    }

    // The shift is 2.5 per second within a 2 s round, so 2.5 s is 0.5 s into the second round and
    // gives 1.25. The middle dot's fade starts at 1.9 s and would take 0.6 s, but the round ends
    // at 2 s: at 1.99 s only 0.09 / 0.6 = 0.15 of the opacity is gone. The bottom dot at 1.96 s
    // has lost 0.06 / 0.6 = 0.1. At 200.25 s a hundred rounds have passed, so the values equal
    // those at 0.25 s.
    void connectorDotsTiming_data()
    {
        QTest::addColumn<int>("dot"); // 0 top, 1 middle, 2 bottom
        QTest::addColumn<double>("time");
        QTest::addColumn<double>("shift");
        QTest::addColumn<double>("opacity");
        QTest::newRow("top, start") << 0 << 0.0 << 0.0 << 1.0;
        QTest::newRow("top, halfway") << 0 << 1.0 << 2.5 << 1.0;
        QTest::newRow("top, fading") << 0 << 1.85 << 4.625 << 0.5;
        QTest::newRow("top, next round") << 0 << 2.5 << 1.25 << 1.0;
        QTest::newRow("middle, before its fade") << 1 << 1.8 << 4.5 << 1.0;
        QTest::newRow("middle, cut by the group") << 1 << 1.99 << 4.975 << 1 - 0.09 / 0.6;
        QTest::newRow("bottom, fading in") << 2 << 0.25 << 0.625 << 0.5;
        QTest::newRow("bottom, shown") << 2 << 1.0 << 2.5 << 1.0;
        QTest::newRow("bottom, fading out") << 2 << 1.96 << 4.9 << 0.9;
        QTest::newRow("bottom, many rounds later") << 2 << 200.25 << 0.625 << 0.5;
    }
    void connectorDotsTiming()
    {
        QFETCH(int, dot);
        QFETCH(double, time);
        QFETCH(double, shift);
        QFETCH(double, opacity);
        const Anim::ConnectorDots dots = Anim::connectorDots(100, 90, 80);
        const LayerAnimationPtr animation = dot == 0 ? dots.top : dot == 1 ? dots.middle : dots.bottom;
        // Has to stay in step with the arguments above: dots 0, 1 and 2 start at 100, 90 and 80.
        const double y = 100 - 10 * dot;
        LayerValues model;
        model.positionY = y;
        const LayerValues values = at(animation, time, model);
        QVERIFY2(std::abs(values.positionY - (y + shift)) < 1e-6,
                 qPrintable(QString::number(values.positionY)));
        QVERIFY2(std::abs(values.opacity - opacity) < 1e-6, qPrintable(QString::number(values.opacity)));
        QVERIFY(animation->repeatsForever());
        QCOMPARE(animation->duration, 2.0);
        // The middle and the bottom dot share one fade-out.
        QCOMPARE(dots.middle->children[1], dots.bottom->children[1]);
    }

    void dotPulseIsCutByItsGroup()
    {
        const LayerAnimationPtr pulse = Anim::dotPulse();
        QVERIFY(pulse->repeatsForever());
        QVERIFY(!pulse->removedOnCompletion);
        QCOMPARE(pulse->duration, 1.25);
        // At half speed the key frames at 0.2 and 0.4 fall at 0.5 s and 1.0 s of the group.
        // Eased, the first key frame (1.0 until 0.2 of the pulse) holds for the first half second.
        QCOMPARE(at(pulse, 0.3).scale, 1.0);
        // Searches the first round in steps of 1 ms. The summed steps may miss the exact peak at
        // 1.0 s slightly, hence the wider tolerance.
        double peak = 0;
        for (double t = 0; t < 1.25; t += 0.001)
            peak = std::max(peak, at(pulse, t).scale);
        QVERIFY2(std::abs(peak - 1.15) < 1e-3, qPrintable(QString::number(peak)));
        // The group ends at 1.25 s, halfway down; the next round starts again at 1.
        const double cut = at(pulse, 1.2499).scale;
        QVERIFY2(std::abs(cut - 1.075) < 1e-3, qPrintable(QString::number(cut)));
        QCOMPARE(at(pulse, 1.25).scale, 1.0);
    }

    void lineWave()
    {
        const LayerAnimationPtr first = Anim::linePulse(0);
        const LayerAnimationPtr last = Anim::linePulse(12);
        // Begin times are in group seconds, before the speed of 1.6 applies; as seen by the layer,
        // the two lines are 1.2 / 1.6 = 0.75 s apart.
        QCOMPARE(last->children.first()->beginTime - first->children.first()->beginTime, 1.2);
        QCOMPARE(first->speed, 1.6);
        QVERIFY(first->repeatsForever());
        // Group time runs 1.6 times as fast as the layer's: the first line peaks at 0.3 of its
        // double-speed pulse (0.3 group seconds), the last 1.2 group seconds later.
        const double peakFirst = 0.3 / 1.6;
        const double peakLast = 1.5 / 1.6;
        QVERIFY(std::abs(at(first, peakFirst).scale - 1.65) < 1e-6);
        // At this moment the group clock reads 0.3 s, 1.2 s short of the last line's peak, so that
        // line is still at rest.
        QCOMPARE(at(last, peakFirst).scale, 1.0);
        QVERIFY(std::abs(at(last, peakLast).scale - 1.65) < 1e-6);
        // The last pulse is cut at the end of the 2 s group: back to the start at 1.25 s.
        QCOMPARE(at(last, 2.0 / 1.6 + 0.01).scale, 1.0);
    }

    void iconBob()
    {
        const LayerAnimationPtr bob = Anim::iconBob(50);
        QCOMPARE(bob->beginTime, 0.5);
        QCOMPARE(bob->duration, 1.3);
        LayerValues model;
        model.positionY = 50;
        QCOMPARE(at(bob, 0.4, model).positionY, 50.0); // before its begin time
        // Offsets are added to the 0.5 s begin time. The icon moves 3 units in 0.3 s, returns in
        // the next 0.3 s, and rests until the 1.3 s round is over; 0.15 s and 0.45 s are the
        // halfway points, at 51.5.
        QVERIFY(std::abs(at(bob, 0.5 + 0.15, model).positionY - 51.5) < 1e-9);
        QVERIFY(std::abs(at(bob, 0.5 + 0.3, model).positionY - 53) < 1e-9);
        QVERIFY(std::abs(at(bob, 0.5 + 0.45, model).positionY - 51.5) < 1e-9);
        QCOMPARE(at(bob, 0.5 + 1.0, model).positionY, 50.0);
        // Seven rounds take 9.1 s, so 9.75 s matches the first halfway point again. The tolerance
        // is looser because the rounding error grows with the time.
        QVERIFY(std::abs(at(bob, 0.5 + 1.3 * 7 + 0.15, model).positionY - 51.5) < 1e-6);
    }

    void hexagonResize()
    {
        const QSizeF size(96, 96);
        const QRectF grown = Anim::hexagonResizeTarget(size, true);
        const QRectF shrunk = Anim::hexagonResizeTarget(size, false);
        // For 96 this means 97.44 grown and 94.56 shrunk, both around the unchanged centre.
        QCOMPARE(grown.size(), size * 1.015);
        QCOMPARE(shrunk.size(), size * 0.985);
        QCOMPARE(grown.center(), QPointF(48, 48));
        QCOMPARE(shrunk.center(), QPointF(48, 48));

        // Path and frame start at different sizes, 96 and 98, yet both must end on the same target
        // rect.
        LayerValues current;
        current.path = QRectF(0, 0, 96, 96);
        current.frame = QRectF(0, 0, 98, 98);
        // The start values are filled in from the current layer values before sampling, so the
        // resize begins at what is shown and does not jump.
        const LayerAnimationPtr grow = withFromValues(Anim::hexagonResize(size, true), current);
        QCOMPARE(grow->children.size(), 2);
        QCOMPARE(grow->children[0]->keyPath, LayerKeyPath::path);
        QCOMPARE(grow->children[1]->keyPath, LayerKeyPath::frame);
        // From what the layer showed, to the target in 0.1 s; kept after the end.
        QCOMPARE(at(grow, 0, current).path, current.path);
        // Halfway through the 0.1 s the width is (96 + 97.44) / 2 = 96.72.
        QCOMPARE(at(grow, 0.05, current).path.width(), (96 + grown.width()) / 2);
        QCOMPARE(at(grow, 0.1, current).path, grown);
        // Long after the end the target still holds, which goes with removedOnCompletion being
        // false; otherwise the layer would be free to fall back to its old size.
        QCOMPARE(at(grow, 5, current).path, grown);
        QCOMPARE(at(grow, 5, current).frame, grown);
        QVERIFY(!grow->removedOnCompletion);
    }

    void keyPathNames()
    {
        // The strings are not always the enumerator's name: positionY becomes position.y and scale
        // becomes transform.scale.
        QCOMPARE(layerKeyPathName(LayerKeyPath::opacity), u"opacity"_qs);
        QCOMPARE(layerKeyPathName(LayerKeyPath::positionY), u"position.y"_qs);
        QCOMPARE(layerKeyPathName(LayerKeyPath::scale), u"transform.scale"_qs);
        QCOMPARE(layerKeyPathName(LayerKeyPath::path), u"path"_qs);
        QCOMPARE(layerKeyPathName(LayerKeyPath::frame), u"frame"_qs);
        QCOMPARE(Anim::animationKey, u"animation"_qs);
        // "Forever" is a finite number, the largest float widened to double, so code testing for
        // infinity or for the largest double would not recognise it.
        QCOMPARE(LayerAnimation::repeatForever, double(std::numeric_limits<float>::max()));
    }
};

// Starts only a QCoreApplication, which is enough for paths and colours. A test added here that
// needs a widget or a pixmap would require QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestNetworkGraphic)
#include "test_network_graphic.moc"
