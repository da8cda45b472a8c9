#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include "ui/kit/assets/LocationFlag.h"
#include "ui/kit/style/NSColor.h"
#include "ui/mainwindow/home/network/FrameWake.h"
#include "ui/mainwindow/home/network/MainNetworkView.h"
#include "ui/mainwindow/home/network/NetworkGraphicAnimations.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <thread>

// The connection graphic as the home tab drives it: the state table applied to the layers, the
// animations replaced under their key, the hover effects, the click, the flags and the pause
// while the graphic cannot be seen.

namespace Anim = NetworkGraphicAnimations;

// The data tables carry these enums through QVariant, so both are declared as metatypes ahead of
// the addColumn and QFETCH calls that use them.
Q_DECLARE_METATYPE(FlagAnimationType)
Q_DECLARE_METATYPE(XQVPNConnectionState)

namespace {

// QVERIFY returns from this helper alone, so after a failed open the calling test keeps running,
// although it is already marked as failed. The file is closed, and its content flushed, when the
// local QFile goes out of scope, so a caller can read it straight after the call.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Holds each request until the test answers it.
class FakeFlagLoader : public LocationFlagLoader
{
public:
    // One pending lookup. The completion may be called from the test's own thread or from another
    // one, which is how the tests produce late and cross-thread answers.
    struct Request
    {
        ZQNetworkItem network;
        Completion completion;
    };
    // Returns without calling the completion, so after updateNetworkIcon the view has no flag
    // until a test answers the request by hand.
    void loadFlag(const ZQNetworkItem &network, Completion completion) override
    {
        requests.append({network, std::move(completion)});
    }
    // In the order the view asked: after updates for a and then b, requests[0] belongs to a and
    // requests[1] to b. Tests that remove answered requests with takeFirst find the next one at
    // the front again.
    QList<Request> requests;
};

// A delegate that is also a QObject. clickReachesTheDelegate destroys one while the view still
// points at it and expects delegate() to turn null.
class ClickRecorder : public QObject, public NSImageViewClickable
{
public:
    void onImageClick() override { ++clicks; }
    int clicks = 0;
};

// A new image on each call, so a test that later checks isSameObject must keep the returned
// NSImage instead of calling this again with the same colour.
NSImage solidImage(const QColor &color)
{
    QImage image(28, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return NSImage(image);
}

// The name is built from the id, which is what lateFlagIsDropped reads back as the accessible name
// "Location b". The icon may stay empty with FakeFlagLoader, which stores the item without looking
// at its source.
ZQNetworkItem location(const QString &id, const QString &icon = QString())
{
    ZQNetworkItem item;
    item.id = id;
    item.name = u"Location "_qs + id;
    item.iconSource = icon;
    return item;
}

// Names of the layers that carry an animation, sorted.
QStringList animatedLayers(const MainNetworkView &view)
{
    QStringList names;
    for (const GraphicLayer *layer : view.scene().layers()) {
        // An animation that has ended but still holds its last value keeps its key, so its layer
        // counts here too. That is why iconHexagon stays in the list after a hover.
        if (!layer->animationKeys().isEmpty())
            names.append(layer->name());
    }
    names.sort();
    return names;
}

// The 5 named layers and 13 lines on each side, 31 in all. Sorted the same way as animatedLayers,
// by plain string order, so l10View comes before l1View in both lists and they can be compared
// directly.
QStringList connectingLayers()
{
    QStringList names{u"dotView"_qs, u"topDot"_qs, u"middleDot"_qs, u"bottomDot"_qs, u"networkIconBgView"_qs};
    for (int i = 1; i <= 13; ++i)
        names << u"l%1View"_qs.arg(i) << u"r%1View"_qs.arg(i);
    names.sort();
    return names;
}

// Pointers for telling whether an animator was replaced. The layers own them, so an entry must not
// be followed once its layer's animation has been replaced or removed.
QList<const LayerAnimator *> animators(const MainNetworkView &view)
{
    QList<const LayerAnimator *> list;
    for (const GraphicLayer *layer : view.scene().layers()) {
        for (const QString &key : layer->animationKeys())
            list.append(layer->animator(key));
    }
    return list;
}

// Sends the events straight to the icon area, so hovering works without a window or a real
// pointer. sendEvent delivers at once, and the effects can be checked as soon as this returns. The
// point 48,48 is the centre of the 96 by 96 hexagon path.
void hover(MainNetworkView &view, bool inside)
{
    QWidget *area = view.networkIconBgView();
    if (inside) {
        QEnterEvent enter(QPointF(48, 48), QPointF(48, 48), area->mapToGlobal(QPointF(48, 48)));
        QApplication::sendEvent(area, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(area, &leave);
    }
}

} // namespace

// The fixture shared by the tests. The object lives for the whole run, so anything a test leaves
// in its members reaches the next one unless init() or makeView() replaces it.
class TestNetworkView : public QObject
{
    Q_OBJECT

    TestEnvironment m_env;
    // Created in initTestCase, not with the object. Declared after m_env, whose folder it writes
    // to, so it is destroyed first.
    std::unique_ptr<LogCapture> m_log;
    // The state the view is told when it asks for the daemon's. It is separate from the state
    // shown, which changeConnectionState sets, so a test can make the two disagree.
    XQVPNConnectionState m_daemonState = XQVPNConnectionState::disconnected;
    // The loader of the view made last by makeView. A test that builds another view this way loses
    // sight of the earlier one's requests.
    std::shared_ptr<FakeFlagLoader> m_loader;

    std::unique_ptr<MainNetworkView> makeView(bool setUp = true)
    {
        m_loader = std::make_shared<FakeFlagLoader>();
        MainNetworkView::Environment environment;
        // Captures the fixture and not the current value, so a change to m_daemonState made after
        // the view exists is seen the next time the view asks.
        environment.connectionState = [this] { return m_daemonState; };
        environment.flagLoader = m_loader;
        auto view = std::make_unique<MainNetworkView>(environment);
        if (setUp)
            view->setupAppearance();
        return view;
    }

private Q_SLOTS:
    void initTestCase() { m_log = std::make_unique<LogCapture>(m_env.path(u"logs"_qs), u"network"_qs); }
    // Runs before every test function and every data row, so a daemon state set by one row can't
    // make the next one glow on hover.
    void init() { m_daemonState = XQVPNConnectionState::disconnected; }

    // The animated names must be listed in sorted order, since they are compared with the sorted
    // result of animatedLayers.
    void stateAppearance_data()
    {
        QTest::addColumn<FlagAnimationType>("state");
        QTest::addColumn<QStringList>("animated");
        QTest::newRow("disconnected") << FlagAnimationType::disconnected << QStringList{};
        QTest::newRow("connecting") << FlagAnimationType::connecting << connectingLayers();
        QTest::newRow("connected") << FlagAnimationType::connected
                                   << QStringList{u"bottomDot"_qs, u"middleDot"_qs, u"topDot"_qs};
    }
    void stateAppearance()
    {
        QFETCH(FlagAnimationType, state);
        QFETCH(QStringList, animated);
        auto view = makeView();
        // The refresh draws the default state first, as merely changing to that state would draw
        // nothing (see firstRefreshDraws).
        view->refreshStateAppearance();
        // From a state with every animation running, so that leftovers would show.
        view->changeConnectionState(FlagAnimationType::connecting);
        // In the connecting row this repeats the state already shown and must leave the look and
        // the animations as they are.
        view->changeConnectionState(state);

        // The expected look comes from the state table itself. What is tested is that every value
        // of the row reaches its layer, not the colours as such.
        const NetworkGraphicStateLook &look = networkGraphicStateLook(state);
        const NetworkGraphicScene &scene = view->scene();
        QCOMPARE(view->currentState(), state);
        QCOMPARE(scene.iconHexagon()->fill(), look.iconHexagonFill);
        QCOMPARE(scene.dotView().background(), look.statusDotColor);
        // Compares identity, not pixels, which relies on imageNamed handing out the same object
        // for the same name. The null check after it rules out a match between two missing images.
        QVERIFY(scene.statusIcon().isSameObject(NSImage::imageNamed(look.statusIconName)));
        QVERIFY(!scene.statusIcon().isNull());
        QCOMPARE(scene.topDot().background(), look.connectorDotsColor);
        QCOMPARE(scene.middleDot().background(), look.connectorDotsColor);
        QCOMPARE(scene.bottomDot().background(), look.connectorDotsColor);
        QVERIFY(scene.networkIconBg().shadow() == look.shadow);
        // With no hover the remembered shadow and the one on the layer agree. hoverGlow covers the
        // case where they part.
        QVERIFY(view->unhoveredShadow() == look.shadow);
        QCOMPARE(animatedLayers(*view), animated);
        for (const GraphicLayer *layer : scene.layers())
            QVERIFY(layer->animationKeys().isEmpty() ||
                    layer->animationKeys() == QStringList{Anim::animationKey});
        // The background hexagon and its shadow never change after set-up.
        QCOMPARE(scene.backgroundHexagon()->fill(), NSColor::fromHex(u"#E6E7ED"_qs));
        // The parentheses round the braced shadow are needed: without them the preprocessor would
        // split the macro's argument at the commas.
        QVERIFY(scene.nwBg().shadow() == (GraphicShadow{NSColor::fromHex(u"#00000066"_qs), {0, 2}, 2}));
    }

    // Checks what set-up adds to a bare view, and that a second set-up adds nothing.
    void setupAppearance()
    {
        auto view = makeView(false);
        QVERIFY(!view->scene().iconHexagon());
        QVERIFY(!view->unhoveredShadow());
        view->setupAppearance();
        const GraphicShadow soft{NSColor::fromHex(u"#00000066"_qs), {0, 0}, 7};
        QVERIFY(view->scene().networkIconBg().shadow() == soft);
        // Set-up must also record its shadow as the unhovered one, or leaving the icon before the
        // first state change would have nothing to put back.
        QVERIFY(view->unhoveredShadow() == soft);
        QCOMPARE(view->scene().iconHexagon()->fill(), NSColor::fromHex(u"#FFFFFF4D"_qs));
        QCOMPARE(view->scene().iconHexagon()->model().path, QRectF(0, 0, 96, 96));
        QCOMPARE(view->scene().iconHexagon()->model().frame, QRectF(0, 0, 98, 98));
        // Set up twice: still one icon hexagon, which the states recolour.
        view->setupAppearance();
        view->changeConnectionState(FlagAnimationType::connected);
        QCOMPARE(view->scene().iconHexagon()->fill(), NSColor::fromHex(u"#2664CB"_qs));
        // 34 layers: 13 lines on each side, the two hexagons and six others. A second icon hexagon
        // left in the list by the repeated set-up would make it 35.
        QCOMPARE(view->scene().layers().size(), 6 + 26 + 2);
    }

    // A new view already counts as disconnected. Changing to that state therefore logs it but
    // draws nothing, and it takes refreshStateAppearance, which draws without logging, to show the
    // first look.
    void firstRefreshDraws()
    {
        auto view = makeView();
        m_log->mark();
        view->changeConnectionState(FlagAnimationType::disconnected);
        QVERIFY(m_log->contains(u"MainNetworkView: new state = Disconnected State"_qs));
        // The default state: nothing drawn yet.
        QVERIFY(view->scene().statusIcon().isNull());
        QVERIFY(!view->scene().dotView().background().isValid());
        QCOMPARE(view->scene().iconHexagon()->fill(), NSColor::fromHex(u"#FFFFFF4D"_qs));
        // Needed before the next check: the line logged by the change above contains "new state"
        // too, and without a fresh mark it would be found again.
        m_log->mark();
        view->refreshStateAppearance();
        QVERIFY(!m_log->containsText(u"new state"_qs));
        QVERIFY(view->scene().statusIcon().isSameObject(NSImage::imageNamed(u"networkViewShieldIcon"_qs)));
        QCOMPARE(view->scene().dotView().background(), NSColor::fromHex(u"#6F9CD9"_qs));
        QCOMPARE(view->scene().iconHexagon()->fill(), NSColor::fromHex(u"#6F9CD9"_qs));
    }

    void sameStateTwiceChangesNothing()
    {
        auto view = makeView();
        view->changeConnectionState(FlagAnimationType::connecting);
        const QList<const LayerAnimator *> before = animators(*view);
        // Makes sure there is something to compare: two empty lists would pass the last check as
        // well.
        QCOMPARE(before.size(), connectingLayers().size());
        m_log->mark();
        view->changeConnectionState(FlagAnimationType::connecting);
        QVERIFY(m_log->contains(u"MainNetworkView: new state = Connecting State"_qs));
        // The same animators, not merely equal animations: setting the state again must not
        // restart the wave or the dots from their beginning.
        QCOMPARE(animators(*view), before);
    }

    // Unlike a repeated changeConnectionState, a refresh always reapplies the look, so it must
    // swap each animation for a new one under the same key.
    void refreshReplacesAnimationsUnderTheirKey()
    {
        auto view = makeView();
        view->changeConnectionState(FlagAnimationType::connecting);
        const auto animations = [&] {
            QList<LayerAnimationPtr> list;
            for (const GraphicLayer *layer : view->scene().layers()) {
                for (const QString &key : layer->animationKeys())
                    list.append(layer->animation(key));
            }
            return list;
        };
        // Held, so that a new animation cannot take an old one's address.
        const QList<LayerAnimationPtr> first = animations();
        // Two refreshes in a row, so that animations piling up or lines listed again would show in
        // the counts below.
        view->refreshStateAppearance();
        view->refreshStateAppearance();
        const QList<LayerAnimationPtr> third = animations();
        // One animation per layer, new ones: replaced, not stacked.
        QCOMPARE(third.size(), first.size());
        for (const GraphicLayer *layer : view->scene().layers())
            QVERIFY(layer->animationKeys().size() <= 1);
        // LayerAnimationPtr compares by address, so this proves that each animation is a new
        // object and not an old one with the same values.
        for (const LayerAnimationPtr &animation : third)
            QVERIFY(!first.contains(animation));
        // The lines are listed once.
        QCOMPARE(view->leftViews().size(), 13);
        QCOMPARE(view->rightViews().size(), 13);
        QCOMPARE(view->leftViews().first()->name(), u"l1View"_qs);
        QCOMPARE(view->rightViews().last()->name(), u"r13View"_qs);
        QCOMPARE(view->leftViews().first()->cornerRadius(), 1.0);
        // Each line's wave starts 0.1 group seconds after the one before.
        const LayerAnimationPtr last = view->leftViews().last()->animation(Anim::animationKey);
        // The last of 13 lines is 12 steps after the first: 12 * 0.1 = 1.2.
        QCOMPARE(last->children.first()->beginTime, 1.2);
    }

    void iconBobRunsOnTheMediaClock()
    {
        // The bob's begin time (0.5 s) is a time of the media clock, not a delay: added at media
        // time 130.18 it is 129.68 s, 99 rounds and 0.98 s, into its 1.3 s rounds.
        m_loader = std::make_shared<FakeFlagLoader>();
        // Has its own environment because makeView leaves the media clock at its default, and the
        // phase of the bob depends on that clock.
        MainNetworkView::Environment environment;
        environment.flagLoader = m_loader;
        environment.mediaClock = [] { return 130.18; };
        MainNetworkView view(environment);
        view.setupAppearance();
        view.changeConnectionState(FlagAnimationType::connecting);
        LayerAnimator *bob = view.scene().networkIconBg().animator(Anim::animationKey);
        QVERIFY(bob);
        // At 0.98 s into its round the bob is at rest, so the layer stands in its own place at the
        // moment the animation is added.
        QCOMPARE(view.scene().networkIconBg().presentationOffset(), QPointF(0, 0));
        bob->setCurrentTime(620); // 0.3 s into a round: at the top, 3 points up
        QVERIFY(std::abs(view.scene().networkIconBg().presentationOffset().y() + 3) < 1e-6);
        // 0.98 + 0.47 = 1.45 s, which is 0.15 s into the next round and half of the 0.3 s rise,
        // hence 1.5 of the 3 points. Up is negative y, so the checks add the expected height and
        // look for zero.
        bob->setCurrentTime(470); // halfway up
        QVERIFY(std::abs(view.scene().networkIconBg().presentationOffset().y() + 1.5) < 1e-6);
        // The dots' and lines' groups have no begin time: they start when added.
        LayerAnimator *dot = view.scene().bottomDot().animator(Anim::animationKey);
        // Half opacity at 250 ms, counted from when the animation was added. Had the dots followed
        // the media clock like the bob, 130.18 would have shifted this value.
        dot->setCurrentTime(250);
        QVERIFY(std::abs(view.scene().bottomDot().presentation().opacity - 0.5) < 1e-6);
    }

    // The hover shape belongs to the pointer, not to the connection state, so neither stopping the
    // state's animations nor changing the state may remove it.
    void stopAllAnimationsKeepsTheHoverShape()
    {
        auto view = makeView();
        view->changeConnectionState(FlagAnimationType::connecting);
        hover(*view, true);
        QVERIFY(!animatedLayers(*view).isEmpty());
        view->stopAllAnimations();
        QCOMPARE(animatedLayers(*view), QStringList{u"iconHexagon"_qs});
        // Stopping removes the animations and nothing else: the view still counts as connecting.
        QCOMPARE(view->currentState(), FlagAnimationType::connecting);
        // A state change does not reach the hover shape either.
        view->changeConnectionState(FlagAnimationType::connected);
        // The three dots of the connected state plus the hover shape left from before. The extra
        // parentheses keep the commas of the list inside one macro argument.
        QCOMPARE(animatedLayers(*view),
                 (QStringList{u"bottomDot"_qs, u"iconHexagon"_qs, u"middleDot"_qs, u"topDot"_qs}));
    }

    // Of these rows just the one where the daemon itself says connected glows. In the last row the
    // view shows connected but the daemon disagrees, and the icon keeps its state shadow.
    void hoverGlow_data()
    {
        QTest::addColumn<FlagAnimationType>("state");
        QTest::addColumn<XQVPNConnectionState>("daemon");
        QTest::addColumn<bool>("glows");
        QTest::newRow("connected") << FlagAnimationType::connected << XQVPNConnectionState::connected << true;
        QTest::newRow("connecting") << FlagAnimationType::connecting << XQVPNConnectionState::connecting
                                    << false;
        QTest::newRow("disconnected")
            << FlagAnimationType::disconnected << XQVPNConnectionState::disconnected << false;
        QTest::newRow("reconnecting")
            << FlagAnimationType::connecting << XQVPNConnectionState::reconnecting << false;
        // The daemon's word counts, not the state shown.
        QTest::newRow("shown connected, daemon disconnected")
            << FlagAnimationType::connected << XQVPNConnectionState::disconnected << false;
    }
    void hoverGlow()
    {
        QFETCH(FlagAnimationType, state);
        QFETCH(XQVPNConnectionState, daemon);
        QFETCH(bool, glows);
        auto view = makeView();
        // Needed for the disconnected row: a change to the default state draws nothing, so without
        // the refresh the icon would keep its set-up shadow instead of the state's.
        view->refreshStateAppearance();
        view->changeConnectionState(state);
        // Set after the state change, because the daemon is asked when the pointer enters and not
        // when the state is applied.
        m_daemonState = daemon;
        const GraphicShadow stateShadow = networkGraphicStateLook(state).shadow;

        hover(*view, true);
        QVERIFY(view->networkIconBgView()->highlight());
        QVERIFY(view->scene().networkIconBg().shadow() == (glows ? networkGraphicHoverGlow() : stateShadow));
        // The glow goes on the layer alone. The remembered shadow must stay the state's, as it is
        // what leaving puts back.
        QVERIFY(view->unhoveredShadow() == stateShadow);
        hover(*view, false);
        QVERIFY(view->scene().networkIconBg().shadow() == stateShadow);
    }

    // The state changes while the pointer is on the icon. Leaving must bring back the shadow of
    // the new state, not the one that was there when the pointer came in.
    void leavingRestoresTheLatestStateShadow()
    {
        auto view = makeView();
        view->refreshStateAppearance();
        m_daemonState = XQVPNConnectionState::connected;
        view->changeConnectionState(FlagAnimationType::connected);
        hover(*view, true);
        QVERIFY(view->scene().networkIconBg().shadow() == networkGraphicHoverGlow());
        view->changeConnectionState(FlagAnimationType::disconnected);
        hover(*view, false);
        QVERIFY(view->scene().networkIconBg().shadow() ==
                networkGraphicStateLook(FlagAnimationType::disconnected).shadow);
    }

    // Follows the hexagon through a growth that is cut short by leaving. The view isn't shown, so
    // its animators are suspended and move just where setCurrentTime puts them.
    void hoverShape()
    {
        auto view = makeView();
        const QRectF grown = Anim::hexagonResizeTarget(QSizeF(96, 96), true);
        const QRectF shrunk = Anim::hexagonResizeTarget(QSizeF(96, 96), false);
        GraphicLayer *hexagon = view->scene().iconHexagon();
        hover(*view, true);
        LayerAnimator *growing = hexagon->animator(Anim::animationKey);
        QVERIFY(growing);
        // Stops the growth at 50 ms, where the width must lie strictly between the resting 96 and
        // the grown size. That leaves a distinct in-between shape for the shrinking to start from.
        growing->setCurrentTime(50);
        const QRectF halfway = hexagon->presentation().path;
        QVERIFY(halfway.width() > 96 && halfway.width() < grown.width());
        // Leaving before the growth ends: the shrinking starts where the growth was and ends shrunk.
        hover(*view, false);
        LayerAnimator *shrinking = hexagon->animator(Anim::animationKey);
        QVERIFY(shrinking != growing);
        // The shrinking takes the growth's place under the same key. Two at once would pull the
        // shape towards different sizes.
        QCOMPARE(hexagon->animationKeys().size(), 1);
        // No jump: the new animation starts from what was on screen, not from the model's 96 or
        // the full growth.
        QCOMPARE(hexagon->presentation().path, halfway);
        QCOMPARE(shrinking->duration(), 100);
        // Its last moment. The animation stays installed and keeps the shrunk shape on screen
        // while the model remains at 96 by 96, so removing it would make the hexagon snap back to
        // full size.
        shrinking->setCurrentTime(100);
        QCOMPARE(hexagon->presentation().path, shrunk);
        QCOMPARE(hexagon->presentation().frame, shrunk);
        // It stays shrunk: the model never changes.
        QCOMPARE(hexagon->model().path, QRectF(0, 0, 96, 96));
        QCOMPARE(hexagon->animationKeys(), QStringList{Anim::animationKey});
    }

    // Before set-up there is no hexagon to resize, and hovering must still work. The icon has no
    // shadow of its own yet either, so leaving has to restore none at all.
    void hoverWithoutHexagonChangesOnlyTheShadow()
    {
        auto view = makeView(false);
        m_daemonState = XQVPNConnectionState::connected;
        hover(*view, true);
        QVERIFY(!view->scene().iconHexagon());
        QVERIFY(view->scene().networkIconBg().shadow() == networkGraphicHoverGlow());
        hover(*view, false);
        QVERIFY(!view->scene().networkIconBg().shadow());
    }

    void clickReachesTheDelegate()
    {
        auto view = makeView();
        QWidget *image = view->networkImageView();
        // Clicked before a delegate is set. The count of 1 further down shows that this click was
        // dropped and not kept for later.
        QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center());
        // No delegate: nothing happens.
        ClickRecorder recorder;
        view->setDelegate(&recorder);
        QCOMPARE(view->delegate(), &recorder);
        QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center());
        QCOMPARE(recorder.clicks, 1);
        // From the keyboard as well.
        QTest::keyClick(image, Qt::Key_Return);
        QTest::keyClick(image, Qt::Key_Space);
        // One click plus Return and Space. Keys work when sent to the image directly, even though
        // its focus policy keeps it out of the Tab order.
        QCOMPARE(recorder.clicks, 3);
        // Not a Tab stop: the change-location button is the keyboard's road there.
        QCOMPARE(image->focusPolicy(), Qt::NoFocus);
        // A delegate that is gone is not called.
        {
            // Lives in an inner scope so that it is destroyed while still set as the delegate. The
            // click that follows must find no one to call.
            ClickRecorder gone;
            view->setDelegate(&gone);
        }
        QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center());
        QVERIFY(!view->delegate());
    }

    // Checks which widget lies under given points once the graphic is on screen. childAt skips
    // hidden widgets, so the flag has to arrive first.
    void clickOnTheFlagInAWindow()
    {
        auto view = makeView();
        ClickRecorder recorder;
        view->setDelegate(&recorder);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // Hidden until its flag arrives.
        QVERIFY(!view->networkImageView()->isVisible());
        view->updateNetworkIcon(location(u"a"_qs));
        // The flag is applied through the event loop and not inside this call, hence the QTRY on
        // the next line.
        m_loader->requests[0].completion(solidImage(Qt::red));
        QTRY_VERIFY(view->networkImageView()->isVisible());
        // The image's geometry is relative to the icon area, so the area's own position has to be
        // added to get a point in the view.
        const QPoint flagCentre =
            view->networkIconBgView()->geometry().topLeft() + view->networkImageView()->geometry().center();
        QCOMPARE(view->childAt(flagCentre), view->networkImageView());
        // Outside the flag's circle but inside its square, and outside the hexagon: not the flag.
        const QPoint corner = view->networkIconBgView()->geometry().topLeft() +
                              view->networkImageView()->geometry().topLeft() + QPoint(2, 2);
        QVERIFY(view->childAt(corner) != view->networkImageView());
        // The first point inside the area's corner lies outside the hexagon, and there the view
        // must report no child at all.
        QVERIFY(view->childAt(view->networkIconBgView()->geometry().topLeft() + QPoint(1, 1)) == nullptr);
    }

    // Two locations chosen in quick succession, answered in reverse. The view has to go by its
    // latest request, not by the latest answer.
    void lateFlagIsDropped()
    {
        auto view = makeView();
        const NSImage red = solidImage(Qt::red);
        const NSImage blue = solidImage(Qt::blue);
        QVERIFY(view->scene().isNetworkImageHidden());
        view->updateNetworkIcon(location(u"a"_qs));
        view->updateNetworkIcon(location(u"b"_qs));
        QCOMPARE(m_loader->requests.size(), 2);
        // b answers first, a late; a's image must not replace b's.
        m_loader->requests[1].completion(blue);
        QTRY_VERIFY(view->scene().networkImage().isSameObject(blue));
        QVERIFY(!view->scene().isNetworkImageHidden());
        QVERIFY(view->networkImageView()->isVisibleTo(view.get()));
        QCOMPARE(view->networkImageView()->accessibleName(), u"Location b"_qs);
        // The late answer comes from another thread. Joining at once makes sure the completion has
        // been called before the events below are handled.
        std::thread([&] { m_loader->requests[0].completion(red); }).join();
        // Gives the late image its chance to be delivered. Without running the event loop the
        // check after it would pass merely because nothing had arrived yet.
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QVERIFY(view->scene().networkImage().isSameObject(blue));
    }

    // There is nothing left to compare here: the test passes if neither the completion nor the
    // events it may have queued touch the destroyed view.
    void flagFromAnotherThreadAfterTheViewIsGone()
    {
        auto view = makeView();
        view->updateNetworkIcon(location(u"a"_qs));
        auto loader = m_loader;
        view.reset();
        std::thread([&] { loader->requests[0].completion(solidImage(Qt::red)); }).join();
        QCoreApplication::processEvents();
    }

    // A null image counts as an answer: the view shows the globe instead of staying hidden.
    void emptyFlagShowsTheFallback()
    {
        auto view = makeView();
        view->updateNetworkIcon(location(u"a"_qs));
        m_loader->requests[0].completion(NSImage());
        QTRY_VERIFY(!view->scene().isNetworkImageHidden());
        QVERIFY(view->scene().networkImage().isSameObject(ResourceFlagLoader::fallbackImage()));
    }

    // Sources mapped to the image they must give. Country codes match in either case, and uk and
    // us are mapped to differently named kit images. Whatever is unknown or unreadable ends at the
    // globe.
    void flagSources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("kitImage"); // empty: the globe; "system": the system's flag
        QTest::newRow("country code") << u":/flags/de.svg"_qs << u"Flag-de"_qs;
        QTest::newRow("upper case") << u":/flags/FR.svg"_qs << u"Flag-fr"_qs;
        QTest::newRow("us") << u":/flags/us.svg"_qs << u"flag_usa_debug"_qs;
        QTest::newRow("uk is gb") << u":/flags/uk.svg"_qs << u"Flag-gb"_qs;
        QTest::newRow("a resource of the kit") << u":/images/Flag-it.svg"_qs << u""_qs;
        QTest::newRow("a country of the system") << u":/flags/jp.svg"_qs << u"system"_qs;
        QTest::newRow("upper case, system") << u":/flags/JP.svg"_qs << u"system"_qs;
        QTest::newRow("no flag anywhere") << u":/flags/zz.svg"_qs << QString();
        QTest::newRow("unreadable system flag") << u":/flags/nl.svg"_qs << QString();
        QTest::newRow("globe") << u":/flags/globe.svg"_qs << QString();
        QTest::newRow("empty") << QString() << QString();
        // The name ends in jp.svg and the test's folder does hold a Japanese flag, yet a source
        // that is not a resource path must give the globe.
        QTest::newRow("web address") << u"https://example.com/jp.svg"_qs << QString();
        QTest::newRow("file on disk") << u"/etc/hostname"_qs << QString();
        // What counts is the last part of the path. The ".." before it does not lead out of the
        // system folder, and the Japanese flag is found as usual.
        QTest::newRow("folders before the code") << u":/flags/../jp.svg"_qs << u"system"_qs;
        QTest::newRow("not an image") << u":/images/colors.json"_qs << QString();
    }
    void flagSources()
    {
        QFETCH(QString, source);
        QFETCH(QString, kitImage);
        // A system folder of this test: Japan's flag, and a file for the Netherlands that is no image.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        writeFile(folder.filePath(u"jp.svg"_qs),
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" "
                  "height=\"60\"><rect width=\"60\" height=\"60\" fill=\"#fff\"/>"
                  "<circle cx=\"30\" cy=\"30\" r=\"18\" fill=\"#bc002d\"/></svg>");
        writeFile(folder.filePath(u"nl.svg"_qs), "not an image");
        const QString before = locationflag::systemFolder();
        locationflag::setSystemFolder(folder.path());
        // The system folder is one setting for the whole process. The guard puts it back even when
        // a QVERIFY below returns early, so a failing row can't disturb the following tests.
        const auto restore = qScopeGuard([&] { locationflag::setSystemFolder(before); });

        const NSImage image = ResourceFlagLoader::flagImage(source);
        // Whatever the source, the loader returns something that can be drawn. The branches below
        // then tell which image it was.
        QVERIFY(!image.isNull());
        QVERIFY(!image.size().isEmpty());
        // Recognised by its tag and checked more loosely than the others: it must simply not be
        // the globe.
        if (QTest::currentDataTag() == QByteArray("a resource of the kit")) {
            QVERIFY(!image.isSameObject(ResourceFlagLoader::fallbackImage()));
        } else if (kitImage == u"system") {
            QVERIFY(!image.isSameObject(ResourceFlagLoader::fallbackImage()));
            // Japan's red disc in the middle, drawn at the size asked for.
            const QImage drawn = image.toImage(QSize(24, 24));
            QCOMPARE(drawn.size(), QSize(24, 24));
            // The drawing is scaled from 60 to 24, so the disc's radius of 18 becomes 7.2 pixels
            // round the centre. Pixel 12,12 is therefore inside the disc and 1,1 is well outside
            // it, on the white ground.
            QCOMPARE(drawn.pixelColor(12, 12), QColor(0xbc, 0x00, 0x2d));
            QCOMPARE(drawn.pixelColor(1, 1), QColor(Qt::white));
        } else if (kitImage.isEmpty()) {
            QVERIFY(image.isSameObject(ResourceFlagLoader::fallbackImage()));
        } else {
            QVERIFY(image.isSameObject(NSImage::imageNamed(kitImage)));
        }
    }

    // Without the system's flags (package not installed) every other country shows the globe.
    void withoutSystemFlagsTheGlobe()
    {
        const QString before = locationflag::systemFolder();
        // A folder that does not exist, as on a machine without the flags. Japan falls back to the
        // globe, while Germany still comes from the kit and needs no folder.
        locationflag::setSystemFolder(u"/nonexistent/iso-flags"_qs);
        const auto restore = qScopeGuard([&] { locationflag::setSystemFolder(before); });
        QVERIFY(ResourceFlagLoader::flagImage(u":/flags/jp.svg"_qs)
                    .isSameObject(ResourceFlagLoader::fallbackImage()));
        QVERIFY(ResourceFlagLoader::flagImage(u":/flags/de.svg"_qs)
                    .isSameObject(NSImage::imageNamed(u"Flag-de"_qs)));
    }

    void resourceLoaderCompletesOnTheMainThread()
    {
        // Fetched first so that the view's image can be compared by identity with the kit's own.
        const NSImage germany = NSImage::imageNamed(u"Flag-de"_qs);
        // Built with the default environment, so the request goes through the view's own loader
        // instead of FakeFlagLoader.
        MainNetworkView view;
        view.updateNetworkIcon(location(u"de"_qs, u":/flags/de.svg"_qs));
        QTRY_VERIFY(!view.scene().isNetworkImageHidden());
        QVERIFY(view.scene().networkImage().isSameObject(germany));
    }

    // Takes the view through the ways it can go out of sight: never shown, window hidden, window
    // minimised, and the view itself hidden. Animations stay installed each time, and just their
    // ticking stops.
    void animationsPauseWhileHidden()
    {
        auto view = makeView();
        QVERIFY(view->areAnimationsSuspended());
        view->changeConnectionState(FlagAnimationType::connecting);
        // The 31 animations of this state are installed but none of them ticks, as the view has
        // not been shown yet.
        QCOMPARE(view->scene().tickingAnimationCount(), 0);

        QWidget window;
        window.resize(500, 300);
        view->setParent(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(!view->areAnimationsSuspended());
        const int all = connectingLayers().size();
        QCOMPARE(view->scene().tickingAnimationCount(), all);

        window.hide();
        QTRY_VERIFY(view->areAnimationsSuspended());
        QCOMPARE(view->scene().tickingAnimationCount(), 0);
        // A state change while hidden installs its animations without running them.
        view->changeConnectionState(FlagAnimationType::connected);
        QCOMPARE(animatedLayers(*view).size(), 3);
        QCOMPARE(view->scene().tickingAnimationCount(), 0);

        window.show();
        // The three dots of the connected state, set while the window was hidden, start ticking
        // once it is back.
        QTRY_COMPARE(view->scene().tickingAnimationCount(), 3);
        window.showMinimized();
        QTRY_COMPARE(view->scene().tickingAnimationCount(), 0);
        window.showNormal();
        QTRY_COMPARE(view->scene().tickingAnimationCount(), 3);
        // The view hidden in a shown window.
        view->hide();
        QTRY_COMPARE(view->scene().tickingAnimationCount(), 0);
        view->show();
        QTRY_COMPARE(view->scene().tickingAnimationCount(), 3);
        // The window would delete the view as its child, and the unique_ptr would then delete it
        // again. Detaching it leaves the unique_ptr as the one owner.
        view->setParent(nullptr);
    }

    void connectedStateRepaintsOnlyTheDots()
    {
        // Paint areas the view is asked to draw.
        struct PaintLog : QObject
        {
            // The union of the paint regions since the last reset, in the view's coordinates.
            QRegion painted;
            int paints = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint) {
                    painted += static_cast<QPaintEvent *>(event)->region();
                    ++paints;
                }
                // Watches without consuming: returning true would stop the view from painting.
                return false;
            }
        } log;
        auto view = makeView();
        view->refreshStateAppearance();
        view->changeConnectionState(FlagAnimationType::connected);
        view->installEventFilter(&log);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        // The first paint draws everything; the animation's frames follow.
        QTRY_VERIFY(log.paints >= 1);
        QCOMPARE(log.painted, QRegion(view->rect()));
        // Drops the full first paint from the record, so that what follows comes from the
        // animation's frames alone.
        log.painted = QRegion();
        log.paints = 0;
        // Three more paints, to judge several frames of the running animation and not a single
        // one.
        QTRY_VERIFY(log.paints >= 3);
        view->removeEventFilter(&log);
        QRegion dots;
        // toAlignedRect rounds outwards to whole pixels, as paint regions have integer edges while
        // a dot's bounds may not.
        for (const GraphicLayer *dot :
             {&view->scene().topDot(), &view->scene().middleDot(), &view->scene().bottomDot()})
            dots += dot->paintBounds().toAlignedRect();
        // Subtracting regions leaves whatever was painted outside the dots. The message gives the
        // bounds of all that was painted, to help find the layer responsible.
        QVERIFY2((log.painted - dots).isEmpty(),
                 qPrintable(u"%1 %2 %3 %4"_qs.arg(log.painted.boundingRect().x())
                                .arg(log.painted.boundingRect().y())
                                .arg(log.painted.boundingRect().width())
                                .arg(log.painted.boundingRect().height())));
    }

    // Over one plain colour the graphic paints that colour under itself and is opaque, so its
    // frames repaint no widget under it; over anything else it leaves its background to them.
    void backdrop_data()
    {
        QTest::addColumn<QString>("under");
        QTest::addColumn<QColor>("backdrop"); // invalid: none, the view is not opaque
        // Differs from the window's colour, so a result tells whether the backdrop was taken from
        // the page or from the window behind it.
        const QColor page(0x12, 0x34, 0x56);
        QTest::newRow("a page that fills its background") << u"filled"_qs << page;
        QTest::newRow("a plain container in a page") << u"container"_qs << page;
        QTest::newRow("the window's own background") << u"window"_qs << QColor(0x20, 0x40, 0x60);
        QTest::newRow("a gradient") << u"gradient"_qs << QColor();
        QTest::newRow("a translucent colour") << u"translucent"_qs << QColor();
        QTest::newRow("a style sheet on the way") << u"styled"_qs << QColor();
    }

    void backdrop()
    {
        QFETCH(QString, under);
        QFETCH(QColor, backdrop);
        QWidget window;
        window.resize(500, 300);
        QPalette windowPalette = window.palette();
        // Set in every row but the visible backdrop in just one, where the page does not fill
        // itself and the window shows through.
        windowPalette.setColor(QPalette::Window, QColor(0x20, 0x40, 0x60));
        window.setPalette(windowPalette);
        auto *page = new QWidget(&window);
        page->setGeometry(window.rect());
        QPalette palette = page->palette();
        if (under == u"gradient"_qs) {
            QLinearGradient gradient(0, 0, 0, 300);
            gradient.setColorAt(0, Qt::black);
            gradient.setColorAt(1, Qt::white);
            palette.setBrush(QPalette::Window, gradient);
        } else {
            palette.setColor(QPalette::Window, under == u"translucent"_qs ? QColor(0x12, 0x34, 0x56, 0x80)
                                                                          : QColor(0x12, 0x34, 0x56));
        }
        page->setPalette(palette);
        // A page that does not fill its background has to be looked through, whatever colour its
        // palette holds.
        page->setAutoFillBackground(under != u"window"_qs);
        // The view's parent. For the container and style sheet rows it becomes an extra widget
        // between page and view, to test the search past the direct parent.
        QWidget *host = page;
        if (under == u"container"_qs || under == u"styled"_qs) {
            host = new QWidget(page);
            host->setGeometry(page->rect());
            if (under == u"styled"_qs)
                host->setStyleSheet(u"QWidget { background: red; }"_qs);
        }
        auto view = makeView();
        view->setParent(host);
        // Away from the window's corner, so that the point at -1,-1 of the view still lies in the
        // window and can be compared.
        view->move(20, 20);
        view->changeConnectionState(FlagAnimationType::connected);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(view->backdrop(), backdrop);
        // An opaque view promises Qt that it fills its whole area, so the attribute may be set
        // just when there is a colour to fill it with.
        QCOMPARE(view->testAttribute(Qt::WA_OpaquePaintEvent), backdrop.isValid());
        if (backdrop.isValid()) {
            // A corner where the graphic draws nothing shows what lies beside it.
            const QImage shown = window.grab().toImage();
            QCOMPARE(shown.pixelColor(view->mapTo(&window, QPoint(1, 1))), backdrop);
            QCOMPARE(shown.pixelColor(view->mapTo(&window, QPoint(-1, -1))), backdrop);
        }
        // A new colour behind it follows.
        palette.setColor(QPalette::Window, Qt::darkGreen);
        page->setPalette(palette);
        if (backdrop.isValid() && under != u"window"_qs)
            QCOMPARE(view->backdrop(), QColor(Qt::darkGreen));
        // As in animationsPauseWhileHidden, the view is taken back before the window can delete
        // it.
        view->setParent(nullptr);
    }

    // Looked at on every frame (60 a second), a layer asks for a paint only when it moved by a
    // paint step (a quarter of a device pixel) or its opacity by a level, so a slow movement paints
    // a few frames while a fade paints each one.
    void ticksPaintOnlyVisibleChanges_data()
    {
        QTest::addColumn<int>("keyPath");
        QTest::addColumn<double>("to");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("paints");
        const int y = int(LayerKeyPath::positionY);
        const int opacity = int(LayerKeyPath::opacity);
        // The first look always paints, then each step crossed paints once: 1 + 1 / 0.25 = 5, and
        // with half the step 1 + 1 / 0.125 = 9. A layer that stands still keeps just the first
        // paint.
        QTest::newRow("one point in a second") << y << 1.0 << 1.0 << 0.25 << 5;
        QTest::newRow("one point in a second, twice the pixels") << y << 1.0 << 1.0 << 0.125 << 9;
        QTest::newRow("standing still") << y << 0.0 << 1.0 << 0.25 << 1;
        // Looks at 0, 16, ... 288 ms make 19 within 300 ms, and the opacity differs at every one
        // of them.
        QTest::newRow("a fade") << opacity << 0.0 << 0.3 << 0.25 << 19;
    }

    void ticksPaintOnlyVisibleChanges()
    {
        QFETCH(int, keyPath);
        QFETCH(double, to);
        QFETCH(double, seconds);
        QFETCH(double, step);
        QFETCH(int, paints);
        int asked = 0;
        // The first callback is the layer's request for a repaint, counted here instead of
        // painting. The second is a clock that stays at zero.
        GraphicLayer layer(
            u"dot"_qs, [&](const QRectF &) { ++asked; }, [] { return 0.0; });
        layer.setGeometry(QRectF(10, 10, 8, 8), 100);
        layer.setPaintStep(step);
        layer.setSuspended(true); // the test moves the time
        auto animation = std::make_shared<LayerAnimation>();
        animation->keyPath = LayerKeyPath(keyPath);
        // A move starts from the layer's own position and a fade from full opacity, so "to" is a
        // distance in points for the one and a final opacity for the other.
        animation->from =
            keyPath == int(LayerKeyPath::positionY) ? LayerValue(layer.model().positionY) : LayerValue(1.0);
        animation->to = keyPath == int(LayerKeyPath::positionY) ? LayerValue(layer.model().positionY + to)
                                                                : LayerValue(to);
        animation->duration = seconds;
        layer.addAnimation(u"animation"_qs, animation);
        LayerAnimator *animator = layer.animator(u"animation"_qs);
        QVERIFY(animator);
        // Set-up and adding the animation may already have asked for paints. Just those caused by
        // the ticks below are to be counted.
        asked = 0;
        // 16 ms a step, roughly the 60 looks a second of a running animation.
        for (int ms = 0; ms < int(seconds * 1000); ms += 16)
            animator->setCurrentTime(ms);
        QCOMPARE(asked, paints);
    }

    // A layer with a minimum frame interval wakes on the screen's frames that fall on its own
    // (whole screen frames) and paints on those only; a late wake paints while the screen's next
    // frame has not come.
    void layerOwnFrames_data()
    {
        QTest::addColumn<double>("screen");  // seconds per screen frame
        QTest::addColumn<double>("minimum"); // the layer's minimum frame interval
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("wake"); // its next wake after now
        QTest::addColumn<bool>("paintsNow");
        // With no minimum the layer follows the screen: 10.01 s lies between frames 600 and 601 at
        // 60 Hz, so the next wake is 601 / 60.
        QTest::newRow("every frame") << 1.0 / 60 << 0.0 << 10.01 << 601.0 / 60 << true;
        QTest::newRow("on its own frame") << 1.0 / 60 << 0.05 << 10.0 << 10.05 << true;
        QTest::newRow("a late wake in the same screen frame") << 1.0 / 60 << 0.05 << 10.01 << 10.05 << true;
        // 0.05 s is three frames at 60 Hz, so the layer's own frames are 600, 603 and so on. Frame
        // 601 is not one of them: nothing is painted, and the next wake is 603 / 60 = 10.05.
        QTest::newRow("the screen's next frame") << 1.0 / 60 << 0.05 << 10.0 + 1.0 / 60 << 10.05 << false;
        // 0.05 s is 7.2 frames at 144 Hz, rounded up to 8 so that the interval is never shorter
        // than asked. 10 s is frame 1440, a multiple of 8, and the next one is 1448.
        QTest::newRow("144 Hz: every eighth frame") << 1.0 / 144 << 0.05 << 10.0 << 1448.0 / 144 << true;
    }

    void layerOwnFrames()
    {
        QFETCH(double, screen);
        QFETCH(double, minimum);
        QFETCH(double, now);
        QFETCH(double, wake);
        QFETCH(bool, paintsNow);
        double clock = 0;
        int asked = 0;
        // The layer's clock and its tick clock both read the same variable, so assigning to it
        // moves all of the layer's time together.
        GraphicLayer layer(
            u"dot"_qs, [&](const QRectF &) { ++asked; }, [&] { return clock; });
        layer.setTickClock([&] { return clock; });
        layer.setGeometry(QRectF(10, 10, 8, 8), 100);
        layer.setMinimumFrameInterval(minimum);
        // A point a frame at 240 Hz: every frame shows a change.
        auto animation = std::make_shared<LayerAnimation>();
        animation->keyPath = LayerKeyPath::positionY;
        animation->from = LayerValue(layer.model().positionY);
        animation->to = LayerValue(layer.model().positionY + 2400);
        animation->duration = 10;
        animation->repeatCount = LayerAnimation::repeatForever;
        layer.addAnimation(u"animation"_qs, animation);
        const FrameWake frames(screen);
        // A first wake half a second earlier gives the layer something already shown. The wake at
        // "now" then has a real change to paint if the frame is one of its own.
        clock = now - 0.5;
        layer.wake(frames); // paints what it shows then
        clock = now;
        asked = 0;
        layer.wake(frames);
        QCOMPARE(asked, paintsNow ? 1 : 0);
        const std::optional<double> next = layer.nextWake(now, frames, 2.0);
        QVERIFY(next);
        // Frame times are fractions such as 601 / 60, so they are compared with a small tolerance.
        QVERIFY2(std::abs(*next - wake) < 1e-9, qPrintable(QString::number(*next, 'g', 12)));
    }

    // The frame a sleeping animation wakes on: the first frame after now that shows a change.
    void frameWake_data()
    {
        QTest::addColumn<double>("interval");
        QTest::addColumn<double>("now");
        QTest::addColumn<double>("until");
        QTest::addColumn<double>("changesFrom");
        QTest::addColumn<double>("wake"); // -1: none
        QTest::addColumn<int>("stride");
        // As a time to change from, infinity is never reached, which makes the row one where
        // nothing changes.
        const double never = std::numeric_limits<double>::infinity();
        QTest::newRow("the next frame") << 0.25 << 0.1 << 2.0 << 0.0 << 0.25 << 1;
        // The result must lie after now: a wake on the frame at 0.25 has dealt with that frame, so
        // the search starts at 0.5. The next two rows do the same just after and just before a
        // frame.
        QTest::newRow("a wake on a frame looks from the next one") << 0.25 << 0.25 << 2.0 << 0.0 << 0.5 << 1;
        QTest::newRow("a late timer's frame is not repeated")
            << 0.25 << 0.2500000001 << 2.0 << 0.0 << 0.5 << 1;
        QTest::newRow("just before a frame") << 0.25 << 0.2499 << 2.0 << 0.0 << 0.25 << 1;
        QTest::newRow("a change between frames shows on the frame after")
            << 0.25 << 0.1 << 2.0 << 0.6 << 0.75 << 1;
        QTest::newRow("a change on the last frame searched") << 0.25 << 0.1 << 1.0 << 1.0 << 1.0 << 1;
        QTest::newRow("a change after the search") << 0.25 << 0.1 << 1.0 << 1.1 << -1.0 << 1;
        QTest::newRow("no change") << 0.25 << 0.1 << 1.0 << never << -1.0 << 1;
        // 1000.04 s falls between frames 60002 and 60003, so the change first shows on frame
        // 60003, at 1000.05.
        QTest::newRow("60 Hz") << 1.0 / 60 << 1000.0 << 1002.0 << 1000.04 << 1000.05 << 1;
        // An interval of zero is raised to a millisecond. Otherwise the search would not move
        // forward.
        QTest::newRow("an interval under a millisecond") << 0.0 << 0.0105 << 1.0 << 0.0 << 0.011 << 1;
        QTest::newRow("every third frame") << 0.25 << 0.1 << 2.0 << 0.0 << 0.75 << 3;
        // With a stride of 3 the frames are at 0.75, 1.5 and so on. The change at 0.8 comes just
        // after the first of them and has to wait for the second.
        QTest::newRow("every third frame, a change between them") << 0.25 << 0.1 << 3.0 << 0.8 << 1.5 << 3;
        QTest::newRow("every third frame, on one") << 0.25 << 0.75 << 3.0 << 0.0 << 1.5 << 3;
    }

    void frameWake()
    {
        QFETCH(double, interval);
        QFETCH(double, now);
        QFETCH(double, until);
        QFETCH(double, changesFrom);
        QFETCH(double, wake);
        QFETCH(int, stride);
        const FrameWake frames(interval, stride);
        int looks = 0;
        // Answers whether the frame at t looks different, counting the questions. The small slack
        // lets a change lying exactly on a frame count in spite of rounding.
        const std::optional<double> found = frames.firstChange(now, until, [&](double t) {
            ++looks;
            return t >= changesFrom - 1e-9;
        });
        if (wake < 0) {
            QVERIFY(!found);
        } else {
            QVERIFY(found);
            QVERIFY2(std::abs(*found - wake) < 1e-9, qPrintable(QString::number(*found, 'g', 12)));
            QVERIFY(*found > now);
        }
        // Every frame up to until is looked at once at most.
        QVERIFY(looks <= int(std::ceil((until - now) / frames.interval())) + 1);
    }

    // The graphic sleeps from one visible change to the next: driven by its own wakes it paints
    // what a look at every frame paints, on as many frames, and no wake goes without a paint but the
    // one that ends an animation. A finished hover growth leaves nothing to wake for. Connecting,
    // something moves on every frame; connected, only the dots move, on 10 frames a second at
    // most, fewer while they only slide. Both clocks are the test's.
    void wakesOnlyOnFramesThatChange_data()
    {
        QTest::addColumn<FlagAnimationType>("state");
        QTest::addColumn<bool>("hovered");
        QTest::addColumn<double>("step");
        QTest::addColumn<bool>("runsOn");
        QTest::addColumn<int>("perSecond"); // the most wakes in a second, on average
        // The limits in the last column are averages over the run. With a finer paint step a
        // sliding dot crosses more steps, so the connected graphic may wake more often at twice
        // the pixels.
        QTest::newRow("connected") << FlagAnimationType::connected << false << 0.25 << true << 8;
        QTest::newRow("connected, twice the pixels")
            << FlagAnimationType::connected << false << 0.125 << true << 10;
        QTest::newRow("connecting") << FlagAnimationType::connecting << false << 0.25 << true << 60;
        QTest::newRow("hover growth while disconnected")
            << FlagAnimationType::disconnected << true << 0.25 << false << 60;
    }

    void wakesOnlyOnFramesThatChange()
    {
        QFETCH(FlagAnimationType, state);
        QFETCH(bool, hovered);
        QFETCH(double, step);
        QFETCH(bool, runsOn);
        QFETCH(int, perSecond);
        double now = 500.0;
        // Builds one of two identical graphics. They share the clock by reference, so the two
        // loops below must run one after the other, the second starting again from the same time.
        const auto graphic = [&] {
            MainNetworkView::Environment environment;
            environment.flagLoader = std::make_shared<FakeFlagLoader>();
            environment.tickClock = [&now] { return now; };
            // Begin times are read on the media clock: both graphics start in the same phase.
            environment.mediaClock = [&now] { return now; };
            auto view = std::make_unique<MainNetworkView>(environment);
            view->setupAppearance();
            view->changeConnectionState(state);
            // Starts the growth directly, without an enter event. No window or pointer is needed.
            if (hovered)
                view->onHighlightChanged(true);
            view->scene().setPaintStep(step);
            view->scene().setSuspended(false); // as when shown; the test moves the time
            return view;
        };
        const double start = now;
        // 4.5 s, long enough to see the state's animations go on and the hover growth come to its
        // end.
        const double end = start + 4.5;
        const auto sleeping = graphic();
        const auto looking = graphic();
        NetworkGraphicScene &scene = sleeping->scene();

        int wakes = 0;
        int idleWakes = 0;
        double last = -1;
        // Jumps the clock from wake to wake, as a timer would. The loop ends when nothing is left
        // to wake for or when the next wake lies past the end.
        for (std::optional<double> next = scene.nextWake(now); next && *next <= end;
             next = scene.nextWake(now)) {
            QVERIFY2(*next - last > 1.0 / 60 - 1e-9, "two wakes in one frame");
            // The clock has to stand at the wake's time before wake() is called, since the scene
            // reads the time from it.
            now = last = *next;
            const int before = scene.paintedTickCount();
            scene.wake();
            ++wakes;
            if (scene.paintedTickCount() == before)
                ++idleWakes;
        }
        // The end of the growth wakes once, whether or not its last frame moves a pixel.
        QVERIFY(idleWakes <= (hovered ? 1 : 0));
        // A running state still has a wake ahead after the loop. A finished hover growth has none,
        // so the graphic sleeps until something else happens.
        QCOMPARE(bool(scene.nextWake(now)), runsOn);

        const FrameWake frames(1.0 / 60);
        int changingFrames = 0;
        // Sets the clock back to the start and visits every frame at 60 Hz, to learn which of them
        // really change the picture.
        for (now = frames.frameAfter(start); now <= end; now = frames.frameAfter(now)) {
            const int before = looking->scene().paintedTickCount();
            looking->scene().wake();
            if (looking->scene().paintedTickCount() != before)
                ++changingFrames;
        }
        // Equal frames show that no change was slept through. The count of painted ticks below is
        // finer, as several layers can paint in one frame.
        QCOMPARE(wakes - idleWakes, changingFrames);
        QCOMPARE(scene.paintedTickCount(), looking->scene().paintedTickCount());
        QVERIFY(wakes <= int((end - start) * 60) + 1);
        // Over 4.5 s a limit of 8 a second allows 4.5 * 8 + 1 = 37 wakes, and 60 a second allows
        // 271.
        QVERIFY2(wakes <= int((end - start) * perSecond) + 1, qPrintable(QString::number(wakes)));
        qInfo("%d wakes in %.1f s", wakes, end - start);
    }

    // While the lines, the hexagons and the image stand still their picture is kept between
    // frames: a change of any of them shows on the next paint as in a graphic painted afresh.
    void stillPictureFollowsChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("the location's image") << u"image"_qs;
        QTest::newRow("the image's focus ring") << u"focus"_qs;
        QTest::newRow("a new state") << u"disconnected"_qs;
        QTest::newRow("the icon's glow") << u"glow"_qs;
    }

    // Renders the same final state twice, once after an earlier paint and once without one. A
    // stale kept picture would make the two images differ.
    void stillPictureFollowsChanges()
    {
        QFETCH(QString, change);
        double now = 300.0;
        m_daemonState = XQVPNConnectionState::connected;
        const auto graphic = [&](bool paintFirst) {
            MainNetworkView::Environment environment;
            auto loader = std::make_shared<FakeFlagLoader>();
            environment.connectionState = [] { return XQVPNConnectionState::connected; };
            environment.flagLoader = loader;
            environment.tickClock = [&now] { return now; };
            environment.mediaClock = [&now] { return now; };
            auto view = std::make_unique<MainNetworkView>(environment);
            view->setupAppearance();
            view->updateNetworkIcon(location(u"de"_qs));
            // Taken out of the list, so that the request made by the image change further down is
            // the first one again.
            loader->requests.takeFirst().completion(solidImage(Qt::red));
            QCoreApplication::processEvents();
            view->changeConnectionState(FlagAnimationType::connected);
            view->scene().setSuspended(false);
            QImage first(view->size(), QImage::Format_ARGB32_Premultiplied);
            first.fill(Qt::white);
            // Fills whatever the graphic keeps between frames. The image itself is thrown away.
            if (paintFirst)
                view->render(&first);
            if (change == u"image"_qs) {
                view->updateNetworkIcon(location(u"fr"_qs));
                loader->requests.takeFirst().completion(solidImage(Qt::blue));
                QCoreApplication::processEvents();
            } else if (change == u"focus"_qs) {
                view->scene().setNetworkImageFocus(true);
            } else if (change == u"disconnected"_qs) {
                view->changeConnectionState(FlagAnimationType::disconnected);
            } else if (change == u"glow"_qs) {
                // Put on the layer directly, without going through hovering, so that the shadow is
                // the one thing that changes.
                view->scene().networkIconBg().setShadow(networkGraphicHoverGlow());
            }
            QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            view->render(&image);
            return image;
        };
        const QImage kept = graphic(true);
        now = 300.0;
        const QImage fresh = graphic(false);
        // Compares pixel for pixel. Both graphics were built at the same clock time, so their dots
        // are in the same phase.
        QCOMPARE(kept, fresh);
    }

    // The connector dots are drawn from images made for each quarter of a device pixel of their
    // place: each still shows where its layer is and as strong as its opacity says, at the
    // screen's ratios and over the whole loop.
    void dotsShowWhereTheirLayersAre_data()
    {
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<double>("seconds");
        // Three ratios at seven moments, 21 rows. The odd times catch the dots between whole
        // pixels and partly faded.
        for (const qreal dpr : {1.0, 1.5, 2.0}) {
            for (const double seconds : {0.0, 0.13, 0.41, 0.77, 1.3, 1.79, 1.93}) {
                QTest::addRow("ratio %g, %gs", dpr, seconds) << dpr << seconds;
            }
        }
    }

    // Measures the dots from the pixels: the picture without them is subtracted from the picture
    // with them, and what remains must have the right strength and its centre in the right place.
    void dotsShowWhereTheirLayersAre()
    {
        QFETCH(qreal, dpr);
        QFETCH(double, seconds);
        auto view = makeView(false);
        view->changeConnectionState(FlagAnimationType::connected);
        view->seekAnimations(seconds);
        const auto render = [&] {
            QImage image((QSizeF(view->size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(dpr);
            image.fill(Qt::transparent);
            // Without the flag for the window background the image stays transparent where the
            // graphic draws nothing, so alpha measures what was painted.
            view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        const QImage withDots = render();
        const std::array<GraphicLayer *, 3> dots{&view->scene().topDot(), &view->scene().middleDot(),
                                                 &view->scene().bottomDot()};
        const QColor color = dots[0]->background();
        QVERIFY(color.isValid());
        std::array<LayerValues, 3> shown;
        for (size_t i = 0; i < dots.size(); ++i) {
            // Read before the colour is removed. An invalid colour makes the dot draw nothing,
            // which gives the second picture.
            shown[i] = dots[i]->presentation();
            dots[i]->setBackground(QColor());
        }
        const QImage without = render();
        for (size_t i = 0; i < dots.size(); ++i) {
            // Where the dot appears: its geometry moved by the offset the animation gives it at
            // this moment.
            const QRectF rect = dots[i]->geometry().translated(dots[i]->presentationOffset());
            // In device pixels, with 3 more on each side to take in soft edges and a dot drawn
            // slightly off its place.
            const QRect around =
                QRectF(rect.topLeft() * dpr, rect.size() * dpr).toAlignedRect().adjusted(-3, -3, 3, 3);
            double weight = 0;
            QPointF sum;
            for (int y = around.top(); y <= around.bottom(); ++y) {
                for (int x = around.left(); x <= around.right(); ++x) {
                    const double alpha = qAlpha(withDots.pixel(x, y)) - qAlpha(without.pixel(x, y));
                    weight += alpha;
                    // Weights the middle of each pixel by its alpha, so that sum / weight is the
                    // dot's centre of gravity to a fraction of a pixel.
                    sum += QPointF(x + 0.5, y + 0.5) * alpha;
                }
            }
            // The area of an ellipse in device pixels times its opacity and alpha. A dot 8 points
            // wide, at ratio 2, opacity 0.5 and alpha 255, would give about 201 * 0.5 * 255 =
            // 25636.
            const double expected =
                M_PI / 4 * rect.width() * rect.height() * dpr * dpr * shown[i].opacity * color.alpha();
            const QString where = u"dot %1: %2 of %3"_qs.arg(i).arg(weight).arg(expected);
            // Allows a tenth for soft edges, plus one full pixel so that a nearly invisible dot is
            // not judged on rounding.
            QVERIFY2(std::abs(weight - expected) <= 0.1 * expected + 255, qPrintable(where));
            // Less than two full pixels of alpha gives no reliable centre, and at zero the
            // division below would fail.
            if (weight < 2 * 255)
                continue; // too faint to place
            const QPointF centre = sum / weight;
            const QPointF want = rect.center() * dpr;
            // Images made for each quarter of a pixel put a dot at most an eighth, 0.125, off its
            // place. The limit of 0.2 leaves a little for rounding of the alpha values.
            QVERIFY2(std::abs(centre.x() - want.x()) <= 0.2 && std::abs(centre.y() - want.y()) <= 0.2,
                     qPrintable(where + u" at %1,%2, layer at %3,%4"_qs.arg(centre.x())
                                            .arg(centre.y())
                                            .arg(want.x())
                                            .arg(want.y())));
        }
    }

    void sizeAndNames()
    {
        auto view = makeView();
        QCOMPARE(view->size(), QSize(420, 240));
        QCOMPARE(view->sizeHint(), QSize(420, 240));
        // Equal minimum and maximum mean a fixed size, so a layout can't stretch the graphic.
        QCOMPARE(view->minimumSize(), view->maximumSize());
        QCOMPARE(view->objectName(), u"networkView"_qs);
        QCOMPARE(view->networkImageView()->objectName(), u"networkImageView"_qs);
        // The image must have a name for screen readers even before a location has been set.
        QVERIFY(!view->networkImageView()->accessibleName().isEmpty());
    }
};

// QTEST_MAIN creates the QApplication that the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestNetworkView)
#include "test_network_view.moc"
