/*
 * Exercises Lottie animations from raw JSON up to the view that plays them: loading by name,
 * turning down bad data, drawing frames and playback. Playback does not depend on the clock:
 * initTestCase makes new players take a ManualFrameTicker, and a test moves frames on by firing
 * that ticker by hand. Tickers are found through one static list, so a test picks its player's
 * ticker while that player is the newest. Pictures are judged by counting drawn pixels or by
 * comparing whole images, not against stored references.
 */
#include "ManualFrameTicker.h"

#include "platform/animation/LottieAnimationCache.h"
#include "platform/animation/LottieAnimationView.h"
#include "support/TestEnvironment.h"
#include "ui/kit/loaders/ZQAnimationView.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A pixel counts as soon as its alpha is above 0, so a faint edge weighs as much as a solid one,
// and a result of 0 means the image is fully transparent.
int opaquePixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

// The view passed in is not looked at, so call this straight after building it: another player
// built in between would put its own ticker last. Null means that no ticker is alive, because a
// ticker takes itself off the list when destroyed.
ManualFrameTicker *tickerOf(LottieAnimationView *view)
{
    // The newest ticker belongs to the newest player.
    Q_UNUSED(view)
    return ManualFrameTicker::all().isEmpty() ? nullptr : ManualFrameTicker::all().last();
}

const QByteArray kValidHeader = R"({"v":"5.7.4","fr":30,"ip":0,"op":10,"w":20,"h":20,"layers":[]})";

} // namespace

class TestUikitAnimation : public QObject
{
    Q_OBJECT

private:
    // Built together with the test object, so it is in place before initTestCase runs and lasts
    // until the tests are over.
    TestEnvironment m_environment;

private Q_SLOTS:
    // Qt Test calls this before the first test. A player built earlier would not get a hand-fired
    // ticker, and tickerOf could not find it.
    void initTestCase() { ManualFrameTicker::install(); }
    void everyNamedAnimationLoads_data();
    void everyNamedAnimationLoads();
    void unusableDataIsRejected_data();
    void unusableDataIsRejected();
    void framesAreDrawnIntoOneImage();
    void missingAnimationShowsNothing();
    void playerTicksOnlyWhileVisibleAndPlaying();
    void playOnceStopsAtTheEnd();
    void animationViewLifecycle();
    void contentModeIsNotRemembered();
};

void TestUikitAnimation::everyNamedAnimationLoads_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"loader", "signInAnimation", "sra_data", "traffic_data", "wifi_data", "edge_data"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestUikitAnimation::everyNamedAnimationLoads()
{
    QFETCH(QString, name);
    const std::shared_ptr<LottieAnimation> animation = LottieAnimationCache::shared().animationNamed(name);
    QVERIFY(animation);
    QVERIFY(animation->frameCount() > 1);
    QVERIFY(animation->frameRate() > 0);
    QVERIFY(!animation->size().isEmpty());
    // The cache hands out the same animation again.
    QCOMPARE(LottieAnimationCache::shared().animationNamed(name).get(), animation.get());

    // The second picture comes from a third of the way in: with 90 frames that is frame 30. An
    // animation of one or two frames would give 2 / 3 = 0, the same frame twice, and fail the
    // comparison below.
    const QImage first = animation->renderFrame(0, QSize(64, 64));
    const QImage middle = animation->renderFrame(animation->frameCount() / 3, QSize(64, 64));
    QVERIFY(opaquePixels(first) > 0);
    QVERIFY(opaquePixels(middle) > 0);
    QVERIFY2(first != middle, "the animation moves");
}

void TestUikitAnimation::unusableDataIsRejected_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("loader");
    QTest::newRow("array") << QByteArray("[1,2]");
    QTest::newRow("empty object") << QByteArray("{}");
    // The text has 62 characters, so the half kept is 31 and breaks off inside the "op" key.
    QTest::newRow("truncated") << kValidHeader.left(kValidHeader.size() / 2);
    QTest::newRow("no layers") << QByteArray(R"({"v":"5.7.4","fr":30,"ip":0,"op":10,"w":20,"h":20})");
    QTest::newRow("zero frame rate") << QByteArray(
        R"({"v":"5","fr":0,"ip":0,"op":10,"w":20,"h":20,"layers":[]})");
    // Start and end are both 5, which leaves a range of 5 - 5 = 0 frames, although each number is
    // fine by itself.
    QTest::newRow("no frames") << QByteArray(R"({"v":"5","fr":30,"ip":5,"op":5,"w":20,"h":20,"layers":[]})");
    QTest::newRow("zero size") << QByteArray(R"({"v":"5","fr":30,"ip":0,"op":10,"w":0,"h":20,"layers":[]})");
    QTest::newRow("huge size") << QByteArray(
        R"({"v":"5","fr":30,"ip":0,"op":10,"w":1e9,"h":20,"layers":[]})");
    // The header is complete here and just the entries of the layer list are wrong, so this is the
    // one row that may either load or be turned down.
    QTest::newRow("layer garbage") << QByteArray(
        R"({"v":"5","fr":30,"ip":0,"op":10,"w":20,"h":20,"layers":[{"ty":"x"},7,null]})");
}

void TestUikitAnimation::unusableDataIsRejected()
{
    QFETCH(QByteArray, data);
    QString error;
    const std::shared_ptr<LottieAnimation> animation = LottieAnimation::fromData(data, u"test"_s, &error);
    if (animation) {
        // What the renderer accepts must still render without harm.
        QVERIFY(animation->frameCount() > 0);
        animation->renderFrame(0, QSize(8, 8));
    } else {
        // A caller that gets no animation must also get a reason.
        QVERIFY(!error.isEmpty());
    }
    // currentDataTag() returns a C string; comparing it with a QByteArray compares the text
    // instead of two addresses.
    if (QTest::currentDataTag() != QByteArray("layer garbage"))
        QVERIFY(!animation);
}

void TestUikitAnimation::framesAreDrawnIntoOneImage()
{
    const std::shared_ptr<LottieAnimation> animation =
        LottieAnimationCache::shared().animationNamed(u"loader"_s);
    QVERIFY(animation);
    const QSize size(64, 64);
    const int later = animation->frameCount() / 3;

    QImage target;
    // The target starts as a null image, so this first call has to allocate it. The overload that
    // returns a new image serves as the reference.
    animation->renderFrame(0, size, target);
    QCOMPARE(target, animation->renderFrame(0, size));
    // constBits() does not detach the image, so the address stays comparable after the next frame
    // is drawn.
    const uchar *const pixels = target.constBits();

    // A playing view draws each frame over the last one, without a new allocation.
    animation->renderFrame(later, size, target);
    QCOMPARE(target.constBits(), pixels);
    QCOMPARE(target, animation->renderFrame(later, size));

    // A copy taken before keeps its frame.
    const QImage kept = target;
    // QImage copies share their pixels until one of them is written to. Drawing straight into the
    // shared buffer would change the kept copy as well, so the target has to get its own pixels
    // first.
    animation->renderFrame(0, size, target);
    QCOMPARE(kept, animation->renderFrame(later, size));
    QCOMPARE(target, animation->renderFrame(0, size));

    // Another size cannot reuse the old buffer: the target must come back as 32 x 16 with nothing
    // left over from the 64 x 64 frame.
    animation->renderFrame(0, QSize(32, 16), target);
    QCOMPARE(target.size(), QSize(32, 16));
    QCOMPARE(target, animation->renderFrame(0, QSize(32, 16)));

    // An empty size clears the target to a null image instead of leaving the previous frame in it.
    animation->renderFrame(0, QSize(), target);
    QVERIFY(target.isNull());
}

void TestUikitAnimation::missingAnimationShowsNothing()
{
    QTemporaryDir dir;
    QFile broken(dir.filePath(u"broken.json"_s));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{\"v\":");
    // Closing flushes the text to disk; without it the cache could find an empty file rather than
    // a cut-off one.
    broken.close();

    LottieAnimationCache cache;
    QVERIFY(!cache.animationNamed(u"broken"_s, dir.path()));
    // Asked a second time, because a failed lookup must give the same answer when repeated.
    QVERIFY(!cache.animationNamed(u"broken"_s, dir.path()));
    QVERIFY(!cache.animationNamed(u"absent"_s, dir.path()));
    // A name with path steps in it finds nothing, although plain "loader" is a known animation.
    QVERIFY(!cache.animationNamed(u"../animations/loader"_s));

    ZQAnimationView view;
    view.resize(60, 60);
    view.show();
    view.setAnimation(u"noSuchAnimation"_s);
    view.play();
    // The view still builds a player for an unknown name. It holds no animation, ignores play()
    // and paints nothing, not even a background.
    QVERIFY(view.animationView());
    QVERIFY(!view.animationView()->animation());
    QVERIFY(!view.animationView()->isAnimationPlaying());
    QCOMPARE(opaquePixels(view.animationView()->grab().toImage()), 0);
}

void TestUikitAnimation::playerTicksOnlyWhileVisibleAndPlaying()
{
    LottieAnimationView player;
    ManualFrameTicker *ticker = tickerOf(&player);
    QVERIFY(ticker);
    player.resize(50, 50);
    player.setAnimation(LottieAnimationCache::shared().animationNamed(u"loader"_s));
    player.setLoopMode(LottieLoopMode::loop);
    const int frames = player.animation()->frameCount();

    player.play();
    QVERIFY(player.isAnimationPlaying());
    QVERIFY(!ticker->isActive()); // not shown yet
    player.show();
    QVERIFY(ticker->isActive());
    // 30 frames a second as whole milliseconds: 1000 / 30 = 33.3, so 33.
    QCOMPARE(ticker->interval(), std::chrono::milliseconds(33));

    QSignalSpy frameSpy(&player, &LottieAnimationView::frameChanged);
    ticker->fire(3);
    QCOMPARE(player.currentFrame(), 3);
    QCOMPARE(frameSpy.count(), 3);

    // Hiding stops the ticks but not the wish to play, which is why show() goes on from frame 3
    // without another play().
    player.hide();
    QVERIFY(!ticker->isActive());
    QVERIFY(player.isAnimationPlaying());
    player.show();
    QVERIFY(ticker->isActive());
    QCOMPARE(player.currentFrame(), 3);

    // Looping wraps to the first frame.
    ticker->fire(frames - 3);
    // With 90 frames the last one is 89; 87 ticks on from frame 3 would be 90, which wraps to 0.
    QCOMPARE(player.currentFrame(), 0);

    player.pause();
    QVERIFY(!ticker->isActive());
    QVERIFY(!player.isAnimationPlaying());
    QVERIFY(opaquePixels(player.grab().toImage()) > 0);
}

void TestUikitAnimation::playOnceStopsAtTheEnd()
{
    LottieAnimationView player;
    ManualFrameTicker *ticker = tickerOf(&player);
    player.resize(40, 40);
    player.show();
    player.setAnimation(LottieAnimationCache::shared().animationNamed(u"wifi_data"_s));
    QSignalSpy finished(&player, &LottieAnimationView::playbackFinished);
    player.play();
    // Five ticks more than there are frames: the player stops its ticker at the end, fire() then
    // leaves its loop, and the finished signal comes once.
    ticker->fire(player.animation()->frameCount() + 5);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(player.currentFrame(), player.animation()->frameCount() - 1);
    QVERIFY(!player.isAnimationPlaying());
    QVERIFY(!ticker->isActive());
    // Playing again starts over.
    player.play();
    QCOMPARE(player.currentFrame(), 0);
}

void TestUikitAnimation::animationViewLifecycle()
{
    QWidget window;
    window.resize(200, 200);
    auto *view = new ZQAnimationView(&window);
    view->resize(100, 100);
    window.show();

    view->setAnimation(u"loader"_s);
    QCOMPARE(view->animationName(), u"loader"_s);
    // A guarded pointer, since hiding the view further down removes this player; a plain pointer
    // could be left dangling.
    QPointer<LottieAnimationView> player = view->animationView();
    QVERIFY(player);
    QCOMPARE(player->parentWidget(), view->animationBgView());
    QCOMPARE(player->loopMode(), LottieLoopMode::loop);
    QVERIFY(player->animation());
    QVERIFY(!player->isAnimationPlaying()); // built paused

    view->play();
    QVERIFY(player->isAnimationPlaying());
    ManualFrameTicker *ticker = ManualFrameTicker::all().last();
    ticker->fire(4);
    QCOMPARE(player->currentFrame(), 4);
    view->play(); // playing: not restarted
    QCOMPARE(player->currentFrame(), 4);
    QCOMPARE(view->animationView(), player.data());

    view->stop(false); // paused, same player
    QCOMPARE(view->animationView(), player.data());
    QVERIFY(!player->isAnimationPlaying());

    // Hiding removes the player; showing builds a new one that stands still.
    view->play();
    view->hide();
    QVERIFY(!view->animationView());
    // Checked without returning to the event loop, so the old player must have left its parent by
    // the time hide() returns.
    QVERIFY(view->animationBgView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty());
    view->show();
    QVERIFY(view->animationView());
    // The guarded pointer turns null if the old player is deleted, so this holds whether that has
    // happened yet or not.
    QVERIFY(view->animationView() != player.data());
    QVERIFY(!view->animationView()->isAnimationPlaying());
    QCOMPARE(view->animationView()->currentFrame(), 0);
    view->play();
    QVERIFY(view->animationView()->isAnimationPlaying());
    QCOMPARE(view->animationBgView()->findChildren<LottieAnimationView *>().size(), 1);

    // A new animation replaces the player.
    view->setAnimation(u"edge_data"_s);
    QCOMPARE(view->animationBgView()->findChildren<LottieAnimationView *>(Qt::FindDirectChildrenOnly).size(),
             1);
    // The view was playing before the change, but the new player starts paused until play() is
    // called.
    QVERIFY(!view->animationView()->isAnimationPlaying());
}

void TestUikitAnimation::contentModeIsNotRemembered()
{
    ZQAnimationView view;
    // No player exists yet, so this mode has nothing to act on and is lost: the player built by
    // play() starts with scaleAspectFit. Set the mode after the player is there, as below.
    view.setContentMode(LottieContentMode::scaleToFill);
    view.play(); // builds the player
    QVERIFY(view.animationView());
    QCOMPARE(view.animationView()->contentMode(), LottieContentMode::scaleAspectFit);
    view.setContentMode(LottieContentMode::center);
    QCOMPARE(view.animationView()->contentMode(), LottieContentMode::center);
}

QTEST_MAIN(TestUikitAnimation)
#include "test_uikit_animation.moc"
