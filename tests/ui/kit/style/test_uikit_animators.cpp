/*
 * Exercises the kit's view transitions, interval timer, squares loader, effects and scroll bars
 * without waiting for real time. Fades and slides run as a QVariantAnimation that is a child of
 * the object they animate; a test starts one, checks the first state, jumps to the end with
 * finish() and checks the last state. Timers run on a FakeScheduler, where a test advances the
 * time itself. For transitions the order is animatePresentation, finish, animateDismissal, finish,
 * and some tests break that order on purpose to see an unfinished fade overtaken.
 */
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "ui/kit/animators/IntervalAnimator.h"
#include "ui/kit/animators/SlideAnimator.h"
#include "ui/kit/animators/TestSlideAnimator.h"
#include "ui/kit/animators/TransitionAnimator.h"
#include "ui/kit/animators/ViewAnimation.h"
#include "ui/kit/loaders/ContentFilterEffect.h"
#include "ui/kit/loaders/NSViewEffects.h"
#include "ui/kit/loaders/SquaresLoader.h"
#include "ui/kit/loaders/TransculentScroller.h"
#include "ui/kit/views/NSViewLayerBacked.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Looks at direct children alone, so an animation running on a nested widget is not taken for the
// owner's. Null means that nothing is running, which the tests of immediate changes rely on.
QVariantAnimation *runningAnimation(QObject *owner)
{
    return owner->findChild<QVariantAnimation *>(QStringLiteral("viewAnimation"), Qt::FindDirectChildrenOnly);
}

// Ends the animation group running on owner, as if its time had passed.
void finish(QObject *owner)
{
    // QVERIFY returns from this helper and not from the test that called it: with no animation
    // running the failure is recorded, but the test carries on.
    QVariantAnimation *animation = runningAnimation(owner);
    QVERIFY(animation);
    // Reaching the full duration makes Qt stop the animation and report it finished, so callers
    // can check the end state on the next line.
    animation->setCurrentTime(animation->duration());
}

// Keeps the reported frame numbers in order, so a test can check both their values and how many
// ticks there were.
class FrameRecorder : public IntervalAnimatorDelegate
{
public:
    void frameDidChange(int frame) override { frames.append(frame); }
    QList<int> frames;
};

// Asks isHidden() and not isVisible(): the loader itself is never shown in these tests, so
// isVisible() would be false for all its squares.
int visibleSquares(const SquaresLoader &loader)
{
    int count = 0;
    for (NSViewLayerBacked *square : loader.views())
        count += square->isHidden() ? 0 : 1;
    return count;
}

} // namespace

class TestUikitAnimators : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;

private Q_SLOTS:
    void transitionFrames_data();
    void transitionFrames();
    void transitionFadesInAndOut();
    void transitionWithZeroDurationIsImmediate();
    void transitionThroughALayoutCrossFades();
    void transitionKeepsAnEffectOfTheView();
    void transitionClearsTheViewsBackground_data();
    void transitionClearsTheViewsBackground();
    void slideFrames_data();
    void slideFrames();
    void slideRemovesAndRestoresTheContent();
    void testSlideAnimator();
    void intervalAnimatorTicks();
    void intervalAnimatorRestartAndGuards();
    void squaresLoaderCycle();
    void squaresLoaderStopsMidPass();
    void shadowAndBlur();
    void scrollers();
};

void TestUikitAnimators::transitionFrames_data()
{
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<QRect>("expected"); // inside a 500 x 400 presenting view

    QTest::newRow("no offsets") << 0.0 << 0.0 << 0.0 << 0.0 << QRect(0, 0, 500, 400);
    QTest::newRow("main window menu bar") << 0.0 << 0.0 << 72.0 << 0.0 << QRect(72, 0, 428, 400);
    // A negative left offset pushes the view out past the left edge, and the right offset of the
    // same size keeps its width: 500 + 158 - 158 = 500. The height is 400 - 154 = 246.
    QTest::newRow("settings container") << 154.0 << 0.0 << -158.0 << 158.0 << QRect(-158, 154, 500, 246);
    // Opposite offsets are both taken off: 500 - 5 - 5 = 490 wide and 400 - 10 - 30 = 360 high.
    QTest::newRow("bottom inset") << 10.0 << 30.0 << 5.0 << 5.0 << QRect(5, 10, 490, 360);
}

void TestUikitAnimators::transitionFrames()
{
    QFETCH(double, top);
    QFETCH(double, bottom);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(QRect, expected);

    QWidget presenting;
    presenting.resize(500, 400);
    QWidget presented;
    // The last two arguments are the durations. At 0 the view is in its final place when the call
    // returns, so no finish() is needed.
    TransitionAnimator animator(top, bottom, left, right, 0.0, 0.0);
    animator.animatePresentation(&presented, &presenting);
    QCOMPARE(presented.parentWidget(), &presenting);
    QCOMPARE(presented.geometry(), expected);
    // Set once: a later resize of the presenting view does not move it.
    presenting.resize(600, 500);
    QCOMPARE(presented.geometry(), expected);
    presented.setParent(nullptr);
}

void TestUikitAnimators::transitionFadesInAndOut()
{
    QWidget presenting;
    presenting.resize(300, 200);
    auto *sibling = new QLabel(QStringLiteral("content"), &presenting);
    sibling->setGeometry(10, 10, 100, 20);
    QWidget presented;

    // One duration serves both directions, and the left offset, which is not given, is 0.
    TransitionAnimator animator({}, {}, 0.2);
    QCOMPARE(animator.appearDurationAnimationDuration(), 0.2);
    QCOMPARE(animator.disappearDurationAnimationDuration(), 0.2);
    QCOMPARE(animator.leftOffset(), 0.0);

    animator.animatePresentation(&presented, &presenting);
    QCOMPARE(presented.geometry(), presenting.rect());
    // The view must be transparent as soon as the call returns; otherwise it would flash at full
    // strength before the first animation step.
    QCOMPARE(ViewAnimation::alpha(&presented), 0.0);
    QVariantAnimation *fadeIn = runningAnimation(&presented);
    QVERIFY(fadeIn);
    QCOMPARE(fadeIn->duration(), 200);
    // 0.2 s is 200 ms, so this is halfway. The alpha need only lie between the two ends, which
    // also holds for a curve that is not linear.
    fadeIn->setCurrentTime(100);
    QVERIFY(ViewAnimation::alpha(&presented) > 0.0 && ViewAnimation::alpha(&presented) < 1.0);
    finish(&presented);
    QCOMPARE(ViewAnimation::alpha(&presented), 1.0);
    // No graphics effect may stay behind after the fade; the alpha reads 1 without one.
    QVERIFY(!presented.graphicsEffect());

    animator.animateDismissal(&presented, &presenting);
    QVariantAnimation *fadeOut = runningAnimation(&presented);
    QVERIFY(fadeOut);
    QCOMPARE(fadeOut->duration(), 200);
    QCOMPARE(presented.parentWidget(), &presenting); // still there while it fades
    finish(&presented);
    // The view leaves its parent at the end of the fade and not at the call, so it can be seen
    // until then.
    QCOMPARE(presented.parentWidget(), nullptr);
    QVERIFY(presented.isHidden());
    // The presenting view and its other subviews are untouched.
    QCOMPARE(sibling->parentWidget(), &presenting);
    QCOMPARE(sibling->geometry(), QRect(10, 10, 100, 20));
    QCOMPARE(presenting.size(), QSize(300, 200));
}

void TestUikitAnimators::transitionWithZeroDurationIsImmediate()
{
    QWidget presenting;
    presenting.resize(300, 200);
    QWidget presented;
    TransitionAnimator animator(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    animator.animatePresentation(&presented, &presenting);
    // With a duration of 0 no animation object is made at all. Calling finish() here would fail.
    QVERIFY(!runningAnimation(&presented));
    QCOMPARE(ViewAnimation::alpha(&presented), 1.0);
    animator.animateDismissal(&presented, &presenting);
    QCOMPARE(presented.parentWidget(), nullptr);
}

// A presenting view with a layout places the view through it; on dismissal the view leaves
// the layout at once, fades where it stood and stays a hidden child; presenting it again
// before the fade ends keeps it.
void TestUikitAnimators::transitionThroughALayoutCrossFades()
{
    QWidget presenting;
    auto *layout = new QVBoxLayout(&presenting);
    layout->setContentsMargins(0, 0, 0, 0);
    presenting.resize(300, 200);
    // Shown because isVisible() further down also depends on the parent being visible.
    presenting.show();
    QWidget first;
    QWidget second;
    TransitionAnimator animator(0.0, 0.0, 0.1, 0.1);

    animator.animatePresentation(&first, &presenting);
    QCOMPARE(first.parentWidget(), &presenting);
    QCOMPARE(layout->indexOf(&first), 0);
    finish(&first);
    // Lays the children out now; otherwise the geometry would wait for a layout request from the
    // event loop.
    layout->activate();
    QCOMPARE(first.geometry(), presenting.rect());

    // Both transitions are under way from here on. The first view gives up its layout slot at the
    // call, so the second gets index 0 and the whole area instead of sharing it.
    animator.animateDismissal(&first, &presenting);
    animator.animatePresentation(&second, &presenting);
    QCOMPARE(layout->indexOf(&first), -1);
    QCOMPARE(layout->indexOf(&second), 0);
    QVERIFY(first.isVisible());
    QCOMPARE(first.geometry(), presenting.rect()); // fades where it stood
    finish(&first);
    QVERIFY(first.isHidden());
    QCOMPARE(first.parentWidget(), &presenting);
    QVERIFY(!first.graphicsEffect());

    animator.animateDismissal(&second, &presenting);
    // Presented again while its fade out is still running. The new presentation has to cancel that
    // ending, or the view would be hidden once the old fade was done.
    animator.animatePresentation(&second, &presenting);
    finish(&second);
    QVERIFY(second.isVisible());
    QCOMPARE(layout->indexOf(&second), 0);
    QCOMPARE(ViewAnimation::alpha(&second), 1.0);
    first.setParent(nullptr);
    second.setParent(nullptr);
}

// A view with an effect of its own keeps it: no fade in, none out.
void TestUikitAnimators::transitionKeepsAnEffectOfTheView()
{
    QWidget presenting;
    presenting.resize(300, 200);
    QWidget presented;
    // A widget has room for one graphics effect, and setting another deletes the one before. A
    // fade that brought its own effect would therefore destroy this blur.
    auto *blur = new QGraphicsBlurEffect(&presented);
    presented.setGraphicsEffect(blur);
    TransitionAnimator animator({}, {}, 0.2);
    animator.animatePresentation(&presented, &presenting);
    QCOMPARE(presented.graphicsEffect(), blur);
    // An animation runs even though nothing fades, and the dismissal below still uses its end to
    // take the view off its parent.
    finish(&presented);
    QCOMPARE(presented.graphicsEffect(), blur);
    animator.animateDismissal(&presented, &presenting);
    finish(&presented);
    QCOMPARE(presented.graphicsEffect(), blur);
    QCOMPARE(presented.parentWidget(), nullptr);
}

void TestUikitAnimators::transitionClearsTheViewsBackground_data()
{
    QTest::addColumn<bool>("throughALayout");
    QTest::newRow("placed by its offsets") << false;
    QTest::newRow("placed through a layout") << true;
}

// The presented view no longer paints its own background: the presenting view shows through.
void TestUikitAnimators::transitionClearsTheViewsBackground()
{
    QFETCH(bool, throughALayout);
    // Both settings are needed: a child widget does not paint its palette's window colour unless
    // it fills its background automatically.
    const auto filled = [](QWidget &view, const QColor &colour) {
        QPalette palette = view.palette();
        palette.setColor(QPalette::Window, colour);
        view.setPalette(palette);
        view.setAutoFillBackground(true);
    };
    QWidget presenting;
    presenting.resize(200, 100);
    filled(presenting, Qt::red);
    // Passing the widget to the layout's constructor installs the layout on it, so
    // presenting.layout() is null in one row and set in the other.
    if (throughALayout)
        new QVBoxLayout(&presenting);
    QWidget presented;
    filled(presented, Qt::blue);
    TransitionAnimator animator(0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    animator.animatePresentation(&presented, &presenting);
    if (QLayout *layout = presenting.layout())
        layout->activate();
    QVERIFY(!presented.autoFillBackground());
    // Makes sure that the presented view covers the pixel sampled next. If it lay elsewhere, red
    // would show there even with the blue still being painted.
    QCOMPARE(presented.geometry().center(), presenting.rect().center());
    QCOMPARE(presenting.grab().toImage().pixelColor(presenting.rect().center()), QColor(Qt::red));
    presented.setParent(nullptr);
}

void TestUikitAnimators::slideFrames_data()
{
    // The start column is the frame as soon as the presentation begins, the end column the frame
    // after finish().
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("keepOriginalSize");
    QTest::addColumn<QRect>("start");
    QTest::addColumn<QRect>("end");
    // Presenting 500 x 300; presented 200 x 100.
    const int left = int(NSViewControllerTransitionOption::slideLeft);
    const int right = int(NSViewControllerTransitionOption::slideRight);
    const int down = int(NSViewControllerTransitionOption::slideDown);
    const int up = int(NSViewControllerTransitionOption::slideUp);
    // Starts just beyond the right edge at x = 500 and stops flush with it at 500 - 200 = 300. The
    // view keeps its width, while its height stretches from 100 to the full 300.
    QTest::newRow("left, original size")
        << left << true << QRect(500, 0, 200, 300) << QRect(300, 0, 200, 300);
    // Without the original size the view takes the full 500 width, so it ends at x = 0.
    QTest::newRow("left, full size") << left << false << QRect(500, 0, 500, 300) << QRect(0, 0, 500, 300);
    QTest::newRow("right, original size")
        << right << true << QRect(-200, 0, 200, 300) << QRect(0, 0, 200, 300);
    // For vertical slides the height is kept and the width stretches to 500. The view starts its
    // own height above the top edge, at y = -100.
    QTest::newRow("down comes from above")
        << down << true << QRect(0, -100, 500, 100) << QRect(0, 0, 500, 100);
    // Enters at the bottom edge, y = 300, and stops when its 100 pixels fit: 300 - 100 = 200.
    QTest::newRow("up comes from below") << up << true << QRect(0, 300, 500, 100) << QRect(0, 200, 500, 100);
    // With two directions set the view does not move diagonally; the frames are those of the plain
    // left slide.
    QTest::newRow("left wins over down")
        << (left | down) << true << QRect(500, 0, 200, 300) << QRect(300, 0, 200, 300);
    // With no direction set the view fills the presenting view from the start, and
    // keepOriginalSize has no effect.
    QTest::newRow("crossfade only") << int(NSViewControllerTransitionOption::crossfade) << true
                                    << QRect(0, 0, 500, 300) << QRect(0, 0, 500, 300);
}

void TestUikitAnimators::slideFrames()
{
    QFETCH(int, options);
    QFETCH(bool, keepOriginalSize);
    QFETCH(QRect, start);
    QFETCH(QRect, end);

    QWidget presenting;
    presenting.resize(500, 300);
    QWidget presented;
    // Must be set before presenting, because this is the size that keepOriginalSize refers to.
    presented.resize(200, 100);
    SlideAnimator animator(0.3, NSViewControllerTransitionOptions(options));
    animator.keepOriginalSize = keepOriginalSize;
    animator.animatePresentation(&presented, &presenting);
    QCOMPARE(presented.geometry(), start);
    finish(&presented);
    QCOMPARE(presented.geometry(), end);

    animator.animateDismissal(&presented, &presenting);
    finish(&presented);
    QCOMPARE(presented.parentWidget(), nullptr);
}

void TestUikitAnimators::slideRemovesAndRestoresTheContent()
{
    QWidget presenting;
    presenting.resize(400, 300);
    auto *layout = new QVBoxLayout(&presenting);
    auto *content = new QLabel(QStringLiteral("home"));
    layout->addWidget(content);
    presenting.show();
    QWidget presented;
    presented.resize(400, 300);

    SlideAnimator animator; // crossfade + slide down, 0.3 s
    QCOMPARE(animator.animationDuration, 0.3);
    // Moves the presenting view's content into fromView for as long as the other view is
    // presented. The dismissal has to undo this.
    animator.removeFromView = true;
    animator.origin = QPoint(0, 10);
    animator.animatePresentation(&presented, &presenting);
    QVERIFY(animator.fromView);
    QCOMPARE(content->parentWidget(), animator.fromView.data());
    QCOMPARE(ViewAnimation::alpha(&presented), 0.0);
    finish(&presented);
    // The origin shifts the end position without shrinking the view, so its bottom edge lies at
    // 310, ten pixels below the presenting view's 300.
    QCOMPARE(presented.geometry(), QRect(0, 10, 400, 300));
    QCOMPARE(ViewAnimation::alpha(&presented), 1.0);
    QVERIFY(animator.fromView->isHidden());
    // The presented view follows the presenting view's size.
    presenting.resize(420, 320);
    QCOMPARE(presented.size(), QSize(420, 320));

    animator.animateDismissal(&presented, &presenting);
    // The old content is shown again when the dismissal starts, so it is there while the presented
    // view goes away.
    QVERIFY(!animator.fromView->isHidden());
    finish(&presented);
    QCOMPARE(presented.parentWidget(), nullptr);
    // fromView is a temporary holder: after the dismissal it is gone, and the label is back under
    // the presenting view with the same layout object as before.
    QVERIFY(!animator.fromView);
    QCOMPARE(content->parentWidget(), &presenting);
    QCOMPARE(presenting.layout(), layout);
    QCOMPARE(ViewAnimation::alpha(content), 1.0);
}

void TestUikitAnimators::testSlideAnimator()
{
    QWidget presenting;
    presenting.resize(500, 300);
    QWidget presented;
    presented.resize(200, 50);
    TestSlideAnimator animator;
    QCOMPARE(animator.animationDuration, 0.5);
    animator.animatePresentation(&presented, &presenting);
    // Starts at full size beyond the right edge. While sliding in, the width goes from 500 to the
    // view's own 200; its own height of 50 gives way to the full 300.
    QCOMPARE(presented.geometry(), QRect(500, 0, 500, 300));
    QCOMPARE(runningAnimation(&presented)->duration(), 500);
    finish(&presented);
    QCOMPARE(presented.geometry(), QRect(0, 0, 200, 300));
    animator.animateDismissal(&presented, &presenting);
    finish(&presented);
    // The dismissal runs back to the starting frame, and the view keeps that geometry after it has
    // left its parent.
    QCOMPARE(presented.geometry(), QRect(500, 0, 500, 300));
    QCOMPARE(presented.parentWidget(), nullptr);
}

void TestUikitAnimators::intervalAnimatorTicks()
{
    FakeScheduler scheduler;
    IntervalAnimator animator(scheduler);
    auto recorder = std::make_shared<FrameRecorder>();
    animator.delegate = recorder;
    QCOMPARE(animator.timerUpdateInterval, 0.17);
    QCOMPARE(animator.numberOfFrames, 3);

    animator.start();
    // The interval of 0.17 s is 170 ms: nothing may come at 169 ms, and the first tick falls on
    // the next one.
    scheduler.advance(169ms);
    QVERIFY(recorder->frames.isEmpty());
    scheduler.advance(1ms);
    // The first report is 1: starting sets frame 0 without telling the delegate.
    QCOMPARE(recorder->frames, QList<int>({1}));
    scheduler.advance(170ms * 4);
    // Four more ticks with three frames: 1 goes to 2, then 3 wraps to 0, then 1 and 2.
    QCOMPARE(recorder->frames, QList<int>({1, 2, 0, 1, 2}));
    QCOMPARE(animator.currentFrame, 2);

    animator.stop();
    QVERIFY(animator.animationTimer); // the reference stays
    QVERIFY(!animator.animationTimer->isValid());
    // One second has room for five more ticks of 170 ms, so a timer that was still alive would
    // show up in the list.
    scheduler.advance(1s);
    QCOMPARE(recorder->frames.size(), 5);
}

void TestUikitAnimators::intervalAnimatorRestartAndGuards()
{
    FakeScheduler scheduler;
    auto recorder = std::make_shared<FrameRecorder>();
    {
        // The animator has a block to itself and is still running when the block ends, so the
        // pending count afterwards shows whether destroying it cancels the timer.
        IntervalAnimator animator(scheduler);
        animator.delegate = recorder;
        animator.start();
        scheduler.advance(170ms);
        animator.stop();
        const Scheduler::Handle first = animator.animationTimer;
        animator.start(); // restarts at frame 0 with a new timer
        QCOMPARE(animator.currentFrame, 0);
        QVERIFY(animator.animationTimer != first);
        scheduler.advance(170ms);
        // The second 1 proves the restart at frame 0; going on from the earlier frame would have
        // reported 2.
        QCOMPARE(recorder->frames, QList<int>({1, 1}));

        // A second start does not leave the first timer ticking.
        animator.start();
        scheduler.advance(170ms);
        // One interval adds one entry. With the earlier timer still ticking there would be two.
        QCOMPARE(recorder->frames, QList<int>({1, 1, 1}));

        // No frames at all counts as one frame instead of dividing by zero.
        animator.numberOfFrames = 0;
        scheduler.advance(170ms);
        // The frame was 1, and (1 + 1) modulo 1 is 0.
        QCOMPARE(recorder->frames.last(), 0);
    }
    // Destroyed: its timer is gone.
    QCOMPARE(scheduler.pendingCount(), 0);
}

void TestUikitAnimators::squaresLoaderCycle()
{
    FakeScheduler scheduler;
    SquaresLoader loader(nullptr, scheduler);
    QCOMPARE(loader.views().size(), 5);
    QCOMPARE(loader.views().at(0)->objectName(), QStringLiteral("square0"));
    QCOMPARE(loader.animationDuration(), 0.3);
    // One square shows even before the animation starts, and stopping comes back to this same
    // state.
    QCOMPARE(visibleSquares(loader), 1);
    QVERIFY(!loader.views().at(0)->isHidden());

    loader.startAnimating();
    QVERIFY(loader.isAnimating());
    scheduler.runDue();
    QList<int> counts;
    // Counts first and then advances, so step 0 sees the starting state. A pass has five steps of
    // 300 ms, and eleven samples cover two passes and the start of a third.
    for (int step = 0; step < 11; ++step) {
        counts.append(visibleSquares(loader));
        scheduler.advance(300ms);
    }
    QCOMPARE(counts, QList<int>({1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1}));

    // Starting again replaces the loop instead of running two.
    loader.startAnimating();
    scheduler.runDue();
    // A single pending entry means a single loop; two loops running side by side would leave two.
    QCOMPARE(scheduler.pendingCount(), 1);

    // A negative duration is ignored and the old value stays.
    loader.setAnimationDuration(-1);
    QCOMPARE(loader.animationDuration(), 0.3);
    // Not a number needs its own check, because every ordering comparison with it is false and a
    // plain test for "below zero" would let it through.
    loader.setAnimationDuration(qQNaN());
    QCOMPARE(loader.animationDuration(), 0.3);
    loader.stopAnimating();
}

void TestUikitAnimators::squaresLoaderStopsMidPass()
{
    FakeScheduler scheduler;
    SquaresLoader loader(nullptr, scheduler);
    loader.setAnimationDuration(0.5);
    loader.startAnimating();
    scheduler.runDue();
    // One square at the start, a second at 500 ms and a third at 1000 ms, so the stop below comes
    // in the middle of a pass.
    scheduler.advance(1000ms); // three squares
    QCOMPARE(visibleSquares(loader), 3);

    loader.stopAnimating();
    QVERIFY(!loader.isAnimating());
    QVERIFY(loader.animationTask()); // the handle stays
    QCOMPARE(visibleSquares(loader), 1);
    QVERIFY(!loader.views().at(0)->isHidden());
    // Long enough for ten steps of half a second, none of which may happen after the stop.
    scheduler.advance(5s);
    QCOMPARE(visibleSquares(loader), 1);
    QCOMPARE(scheduler.pendingCount(), 0);
}

void TestUikitAnimators::shadowAndBlur()
{
    QWidget view;
    NSView::setShadow(&view, Qt::red, QPointF(1, 2), 5);
    // The second call replaces the first shadow: the colour, offset and radius checked below are
    // the defaults, with nothing kept from the red one.
    NSView::setShadow(&view);
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(view.graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->color(), QColor::fromRgbF(0, 0, 0, 0.5));
    QCOMPARE(shadow->offset(), QPointF(0, -3)); // 3 points up
    QCOMPARE(shadow->blurRadius(), 3.0);

    QWidget plain;
    NSView::removeBlur(&plain, 0.5); // harmless
    QVERIFY(!plain.graphicsEffect());

    NSView::addBlur(&plain);
    auto *blur = qobject_cast<ContentFilterEffect *>(plain.graphicsEffect());
    QVERIFY(blur);
    QCOMPARE(blur->amount(), 0.0);
    // This animation belongs to the effect and not to the widget, so both lookups are given the
    // effect. The amount climbs from 0 to 1 over one second when no duration is passed.
    QVariantAnimation *animation = runningAnimation(blur);
    QVERIFY(animation);
    QCOMPARE(animation->duration(), 1000);
    finish(blur);
    QCOMPARE(blur->amount(), 1.0);

    // A duration of 0 takes the effect off within the call, so there is no animation to finish.
    NSView::removeBlur(&plain, 0);
    QVERIFY(!plain.graphicsEffect());
}

void TestUikitAnimators::scrollers()
{
    TransculentScroller scroller;
    QCOMPARE(scroller.width(), 8);
    QCOMPARE(scroller.scrollBgColor(), QColor(0x1B, 0x27, 0x3A));
    QCOMPARE(scroller.scrollKnobColor(), QColor(0x34, 0x74, 0xC5));

    TransculentScrollerSW sw;
    // The fourth value is the alpha: 0xB3 is 179 of 255, so this background is about 70 percent
    // opaque.
    QCOMPARE(sw.scrollBgColor(), QColor(0x91, 0x91, 0x91, 0xB3));
    QCOMPARE(sw.scrollKnobColor(), QColor(0xFF, 0x86, 0x40));

    // The knob spans the scroller's width and moves with the value.
    scroller.resize(8, 200);
    scroller.setRange(0, 100);
    // By a scroll bar's usual proportion the knob takes page / (range + page) of the track: 100 /
    // 200 of 200 pixels, which is 100.
    scroller.setPageStep(100);
    scroller.setValue(0);
    const QRect top = scroller.knobRect();
    QCOMPARE(top.x(), 0);
    QCOMPARE(top.width(), 8);
    QCOMPARE(top.y(), 0);
    scroller.setValue(100);
    // QRect::bottom() is the last row inside the rectangle, so a knob touching the end of a 200
    // pixel track gives 199 and not 200.
    QCOMPARE(scroller.knobRect().bottom(), 199);

    scroller.show();
    const QImage image = scroller.grab().toImage();
    // The value is still 100, so the knob fills the lower half; row 150 is its middle and column 4
    // the middle of its width.
    QCOMPARE(image.pixelColor(4, 100 / 2 + 100), QColor(0x34, 0x74, 0xC5));
}

QTEST_MAIN(TestUikitAnimators)
#include "test_uikit_animators.moc"
