// What the onboarding paints in both hosts and the connection notice, grabbed offscreen. With
// VIVIREDAVAR_GRAB_DIR set the grabs are saved there ("<name>@<scale>x.png").
#include "OnBoardingTestSupport.h"

#include "shared/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/controls/NSPageControl.h"
#include "ui/kit/style/NSColor.h"
#include "ui/onboarding/ConnectionEstablishedController.h"
#include "ui/onboarding/OnBoardingPageControllerN.h"
#include "ui/quickaccess/onboarding/QAUIOnBoardingPageViewController.h"

#include <QDir>
#include <QLabel>
#include <QtTest>

#include <cmath>

using namespace std::chrono_literals;

namespace {

void save(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("VIVIREDAVAR_GRAB_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    const QString scale = QString::number(qRound(image.devicePixelRatio()));
    QVERIFY(image.save(QDir(dir).filePath(name + u'@' + scale + u"x.png"_qs)));
}

// Pixels of the area (in points) that differ from the background.
int inked(const QImage &image, const QRect &area, const QColor &background)
{
    const qreal ratio = image.devicePixelRatio();
    // Widgets measure in points, the image in device pixels. At ratio 2 an area at (10, 20) of 100
    // by 30 becomes pixels from (20, 40), 200 by 60.
    const QRect pixels(QPoint(qRound(area.left() * ratio), qRound(area.top() * ratio)), area.size() * ratio);
    int count = 0;
    // Keeps the reads inside the image. If nothing overlaps, the empty rectangle has its bottom
    // above its top and the loops do not run. QRect's right and bottom are the last pixels inside,
    // hence the "<=" below.
    const QRect clipped = pixels.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += QColor(image.pixel(x, y)) != background ? 1 : 0;
    }
    return count;
}

// The widget's rectangle in the coordinates of root, which must be an ancestor of the widget or
// the widget itself; only then do areas of different widgets compare.
QRect areaOf(QWidget *widget, QWidget *root)
{
    return QRect(widget->mapTo(root, QPoint(0, 0)), widget->size());
}

// Lets the player draw a few frames.
void playSomeFrames(ZQAnimationView *view)
{
    // A failed check returns from this helper only: the calling test is marked as failed but runs
    // on.
    QVERIFY(isPlaying(view));
    // Runs the event loop until frame 10 is reached or the wait times out, so the grab does not
    // catch a first frame that may still be blank.
    QTRY_VERIFY(view->animationView()->currentFrame() >= 10);
}

} // namespace

// Grabs the real widgets and checks them by pixel counts and geometry, not against stored
// pictures, so small differences in font rendering do not break the tests.
class TestOnBoardingLook : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;

private Q_SLOTS:
    // Runs before each test function. The localizer is shared, and text lengths, and with them the
    // layout, depend on the language.
    void init() { linguaset::Localizer::shared().setLanguage(QStringLiteral("en")); }

    void windowPages()
    {
        FakeScheduler scheduler;
        OnBoardingPageControllerN pages({}, scheduler, ViewContext{linguaset::Localizer::shared()});
        // The router's window size.
        pages.resize(800, 560);
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        // The fake scheduler moves only when told to. After this step the first page's animation
        // has to be running, which playSomeFrames checks.
        scheduler.advance(500ms);
        QRect button, dots;
        for (int index = 0; index < 4; ++index) {
            OnBoardingItemControllerN *page = pages.selectedPage();
            QVERIFY(page);
            playSomeFrames(page->animationView());
            const QImage image = pages.grab().toImage();
            save(image, u"onboarding-window-page%1"_qs.arg(index + 1));
            // A point in the corner, clear of the contents, shows the plain background that the
            // counts below compare with.
            QCOMPARE(QColor(image.pixel(2, 2)), NSColor::appBackground());
            // The animation draws something, the title and the button are painted.
            QVERIFY(inked(image, areaOf(page->animationView(), &pages), NSColor::appBackground()) > 500);
            // The limits are lower bounds in device pixels. At ratio 2 the same drawing covers
            // about four times as many, so a limit that holds at ratio 1 holds there too.
            QVERIFY(inked(image, areaOf(page->titleTextField(), &pages), NSColor::appBackground()) > 100);
            QVERIFY(inked(image, areaOf(page->nextButton(), &pages), NSColor::appBackground()) > 2000);
            // Nothing moves from page to page, and all is inside the window.
            if (index == 0) {
                // The first page sets the reference places; the later pages must match them
                // exactly.
                button = areaOf(page->nextButton(), &pages);
                dots = areaOf(pages.pageControl(), &pages);
            }
            QCOMPARE(areaOf(page->nextButton(), &pages), button);
            QCOMPARE(areaOf(pages.pageControl(), &pages), dots);
            // Checked on the last page too, where the login line is hidden but keeps its place in
            // the layout.
            QVERIFY(pages.rect().contains(areaOf(pages.loginStackView(), &pages)));
            // The dots are drawn whole.
            QCOMPARE(pages.pageControl()->size(), pages.pageControl()->sizeHint());
            // From top to bottom: description, button, dots, login line, with no overlap.
            QVERIFY(areaOf(page->descriptionTextField(), &pages).bottom() < button.top());
            QVERIFY(button.bottom() < dots.top());
            QVERIFY(dots.bottom() < areaOf(pages.loginStackView(), &pages).top());
            if (index < 3)
                page->nextButton()->click();
        }
    }

    void quickAccessPages()
    {
        // Declared before the pages, so it is destroyed after them and the context outlives its
        // user.
        SectionContextFixture fixture;
        QAUIOnBoardingPageViewController pages(fixture.context);
        // Uses the size the pages ask for themselves, so a hint that is too small shows up in the
        // text checks below.
        pages.resize(pages.sizeHint());
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        fixture.scheduler.advance(500ms);
        QRect button;
        for (int index = 0; index < 4; ++index) {
            QAUIOnBoardingItemViewController *page = pages.selectedPage();
            QVERIFY(page);
            playSomeFrames(page->animationView());
            const QImage image = pages.grab().toImage();
            save(image, u"onboarding-quickaccess-page%1"_qs.arg(index + 1));
            QCOMPARE(QColor(image.pixel(2, 2)), NSColor::appBackground());
            QVERIFY(inked(image, areaOf(page->animationView(), &pages), NSColor::appBackground()) > 300);
            QVERIFY(inked(image, areaOf(page->descriptionTextField(), &pages), NSColor::appBackground()) >
                    100);
            if (index == 0)
                button = areaOf(pages.nextButton(), &pages);
            // Here the button belongs to the container and not to the single page, but it must not
            // move either.
            QCOMPARE(areaOf(pages.nextButton(), &pages), button);
            QCOMPARE(pages.pageControl()->size(), pages.pageControl()->sizeHint());
            // The longest description still ends above the dots.
            const QRect text = page->descriptionTextField()->geometry();
            // A wrapped label needs more height the narrower it is. If the text needs 60 points at
            // this width and the label is 50 high, its end would be cut off.
            QVERIFY(page->descriptionTextField()->heightForWidth(text.width()) <= text.height());
            QVERIFY(areaOf(page->descriptionTextField(), &pages).bottom() <
                    areaOf(pages.pageControl(), &pages).top());
            if (index < 3)
                pages.nextButton()->click();
        }
    }

    void connectionNotice()
    {
        UserDefaults store(m_env.path(u"settings.ini"_qs));
        ConnectionEstablishedController notice(store, ViewContext{linguaset::Localizer::shared()});
        notice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&notice));
        const QImage image = notice.grab().toImage();
        save(image, u"connection-established"_qs);
        // The notice has the panel's background, not that of the onboarding pages, so the ink is
        // counted against that colour.
        QCOMPARE(QColor(image.pixel(2, 2)), NSColor::panelBackground());
        QVERIFY(inked(image, areaOf(notice.messageField(), &notice), NSColor::panelBackground()) > 100);
        const QRect button = areaOf(notice.gotItButton(), &notice);
        const qreal ratio = image.devicePixelRatio();
        // Samples the button's fill 12 points in from its left edge, at mid-height. With the edge
        // at 100 and ratio 2 that is pixel column 224.
        QCOMPARE(
            QColor(image.pixel(qRound((button.left() + 12) * ratio), qRound(button.center().y() * ratio))),
            NSColor::accentBlue());
    }
};

QTEST_MAIN(TestOnBoardingLook)
#include "test_onboarding_look.moc"
