/*
 * Checks the quick-access onboarding pager as a user meets it: four pages, moved through by the
 * next button, the keys and the dots, and ended by one more press on the last page. Each test that
 * needs the pager builds its own Panel, which shows a real controller and gives it a counting
 * navigator, so moving shows up in the selected index and finishing in the skips count. Expected
 * strings come from the same shared localizer the pages use. Its language outlives a test, so it
 * is set back to English before each one.
 */
#include "OnBoardingTestSupport.h"

#include "shared/LocalizationKey.h"
#include "support/TestEnvironment.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/controls/NSPageControl.h"
#include "ui/kit/style/NSColor.h"
#include "ui/quickaccess/onboarding/QAUIOnBoardingPageViewController.h"

#include <QLabel>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Looks the key up at the moment of the call, so the expected string follows whatever language is
// set then. After a switch to German the same key yields the German text.
QString text(int key)
{
    return linguaset::Localizer::shared().text(key);
}

// The base class is built first and brings the context and the scheduler the tests advance by
// hand. The navigator is declared before the controller because the controller is given a pointer
// to it: members are destroyed in reverse, so the controller goes first.
struct Panel : SectionContextFixture
{
    CountingNavigator navigator;
    std::unique_ptr<QAUIOnBoardingPageViewController> controller;

    Panel()
    {
        controller = std::make_unique<QAUIOnBoardingPageViewController>(context);
        controller->setAppNavigator(&navigator);
        controller->resize(controller->sizeHint());
        controller->show();
        // Delivers the events that showing the widget has queued, so the tests start from a pager
        // that is already laid out and shown.
        QCoreApplication::processEvents();
    }
    QAUIOnBoardingItemViewController *page() const { return controller->selectedPage(); }
    void next() { controller->nextButton()->click(); }
    // Clicks forward one page at a time and cannot go back; an index at or below the current one
    // clicks nothing. The index must not exceed 3: a click on the last page leaves the index
    // there, so the loop would never end. From a new panel goTo(3) makes three clicks.
    void goTo(int index)
    {
        while (controller->selectedIndex() < index)
            next();
    }
};

} // namespace

class TestQuickAccessOnBoarding : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row. Without it the German set
    // by languageChangeOnLastPage would carry over into the tests after it.
    void init() { linguaset::Localizer::shared().setLanguage(QStringLiteral("en")); }

    void firstPage()
    {
        Panel panel;
        // The other tests rely on this count: they use index 3 as the last page.
        QCOMPARE(panel.controller->dataArray().size(), 4);
        QCOMPARE(panel.page()->titleTextField()->text(), text(LocalizationKey::onBoardingTitle1));
        QCOMPARE(panel.page()->animationView()->animationName(), u"sra_data"_qs);
        QCOMPARE(panel.controller->nextButton()->text(), text(LocalizationKey::onBoardingNextButton));
        QCOMPARE(panel.controller->nextButton()->titleColor(), QColor(Qt::white));
        // The dots: window background inside a one-point accent-blue ring; the current one filled.
        NSPageControl *dots = panel.controller->pageControl();
        QCOMPARE(dots->numberOfPages(), 4);
        QCOMPARE(dots->pageIndicatorTintColor(), NSColor::appBackground());
        QCOMPARE(dots->pageIndicatorBorderColor(), NSColor::accentBlue());
        QCOMPARE(dots->pageIndicatorBorderWidth(), 1.0);
        QCOMPARE(dots->currentPageIndicatorTintColor(), NSColor::accentBlue());
        QCOMPARE(dots->dotLength(), 12.0);
        QCOMPARE(dots->dotMargin(), 8.0);
    }

    // Each row names the page it starts on but holds the texts of the page it lands on. Row "page
    // 3" starts at index 2 and so expects title 4 and the finish button.
    void nextMovesOnePageForward_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("titleKey");
        QTest::addColumn<int>("buttonKey");
        QTest::newRow("page 1") << 0 << int(LocalizationKey::onBoardingTitle2)
                                << int(LocalizationKey::onBoardingNextButton);
        QTest::newRow("page 2") << 1 << int(LocalizationKey::onBoardingTitle3)
                                << int(LocalizationKey::onBoardingNextButton);
        QTest::newRow("page 3") << 2 << int(LocalizationKey::onBoardingTitle4)
                                << int(LocalizationKey::onBoardingFinishButton);
    }
    void nextMovesOnePageForward()
    {
        QFETCH(int, from);
        QFETCH(int, titleKey);
        QFETCH(int, buttonKey);
        Panel panel;
        // For row "page 3" this makes two clicks, and the call below makes the third, which lands
        // on index 3.
        panel.goTo(from);
        panel.next();
        QCOMPARE(panel.controller->selectedIndex(), from + 1);
        // The position is readable in three places, the two indexes of the controller and the
        // dots, and they must agree after each move.
        QCOMPARE(panel.controller->selectionIndex(), from + 1);
        QCOMPARE(panel.controller->pageControl()->currentPage(), from + 1);
        QCOMPARE(panel.page()->titleTextField()->text(), text(titleKey));
        QCOMPARE(panel.controller->nextButton()->text(), text(buttonKey));
        // Arriving on the last page only changes the button's text; the onboarding ends with the
        // click after that.
        QCOMPARE(panel.navigator.skips, 0);
    }

    void finishOnLastPageEndsOnboarding()
    {
        Panel panel;
        panel.goTo(3);
        QCOMPARE(panel.controller->nextButton()->text(), text(LocalizationKey::onBoardingFinishButton));
        // On the last page a click goes to the navigator instead of moving on, which is why the
        // index is still 3 at the end of the test.
        panel.next();
        QCOMPARE(panel.navigator.skips, 1);
        // Without a router the button does nothing.
        panel.controller->setAppNavigator(nullptr);
        panel.next();
        QCOMPARE(panel.navigator.skips, 1);
        QCOMPARE(panel.controller->selectedIndex(), 3);
    }

    // The page and its title must survive the switch: the index stays 3 and the title is already
    // German, without a page change in between.
    void languageChangeOnLastPage()
    {
        Panel panel;
        panel.goTo(3);
        linguaset::Localizer::shared().setLanguage(QStringLiteral("de"));
        QCOMPARE(panel.controller->selectedIndex(), 3);
        QCOMPARE(panel.page()->titleTextField()->text(), text(LocalizationKey::onBoardingTitle4));
        // The button reads next in the new language until the next page change ...
        QCOMPARE(panel.controller->nextButton()->text(), text(LocalizationKey::onBoardingNextButton));
        // Both sides of the comparison above come from the localizer, so it would also pass if the
        // language had not changed. Comparing with the English word rules that out.
        QVERIFY(panel.controller->nextButton()->text() != u"Next"_qs);
        // ... and still ends the onboarding on the last page.
        panel.next();
        QCOMPARE(panel.navigator.skips, 1);
    }

    // The index goes 0 to 1 with Right, 1 to 2 with Return, back to 1 with Left, and then straight
    // to 3 with a click on the last dot.
    void keyboardAndDotsNavigate()
    {
        Panel panel;
        QTest::keyClick(panel.controller.get(), Qt::Key_Right);
        QCOMPARE(panel.controller->selectedIndex(), 1);
        QTest::keyClick(panel.controller.get(), Qt::Key_Return);
        QCOMPARE(panel.controller->selectedIndex(), 2);
        QTest::keyClick(panel.controller.get(), Qt::Key_Left);
        QCOMPARE(panel.controller->selectedIndex(), 1);
        QCOMPARE(panel.controller->nextButton()->text(), text(LocalizationKey::onBoardingNextButton));
        NSPageControl *dots = panel.controller->pageControl();
        // The dot rectangles may not be there at once, so the test waits for all four before it
        // reads the one at index 3.
        QTRY_COMPARE(dots->dotRects().size(), 4);
        QTest::mouseClick(dots, Qt::LeftButton, {}, dots->dotRects().at(3).center().toPoint());
        QCOMPARE(panel.controller->selectedIndex(), 3);
        QCOMPARE(panel.controller->nextButton()->text(), text(LocalizationKey::onBoardingFinishButton));
        // Jumping to the last page, like stepping onto it, does not end the onboarding.
        QCOMPARE(panel.navigator.skips, 0);
    }

    void unknownIdentifierGivesAnEmptyPage()
    {
        Panel panel;
        // The test takes over the returned widget and deletes it. An identifier without a page
        // still gives a widget, never null, but not an item page.
        std::unique_ptr<QWidget> page(panel.controller->viewControllerForIdentifier(u"x1"_qs));
        QVERIFY(page);
        QVERIFY(!qobject_cast<QAUIOnBoardingItemViewController *>(page.get()));
        std::unique_ptr<QWidget> known(panel.controller->viewControllerForIdentifier(u"3"_qs));
        auto *item = qobject_cast<QAUIOnBoardingItemViewController *>(known.get());
        QVERIFY(item);
        QCOMPARE(item->animationView()->animationName(), u"edge_data"_qs);
    }

    void onlyTheShownPagePlays()
    {
        Panel panel;
        // Kept because page() returns another page after the move, while the test still has to ask
        // the first one whether it has stopped.
        QAUIOnBoardingItemViewController *first = panel.page();
        // This is the fixture's own clock: it moves only when advanced, so the first page gets its
        // 500 ms without real waiting.
        panel.scheduler.advance(500ms);
        QVERIFY(isPlaying(first->animationView()));
        panel.next();
        QVERIFY(!isPlaying(first->animationView()));
        QVERIFY(isPlaying(panel.page()->animationView()));
        panel.controller->hide();
        QVERIFY(!isPlaying(panel.page()->animationView()));
    }

    void pageWithoutModelAndStopResume()
    {
        // A page on its own, with a context that holds only a localizer. Without a data object it
        // must show with empty texts and no animation loaded.
        QAUIOnBoardingItemViewController empty(ViewContext{linguaset::Localizer::shared()});
        empty.show();
        QCoreApplication::processEvents();
        QVERIFY(empty.titleTextField()->text().isEmpty());
        QVERIFY(empty.animationView()->animationName().isEmpty());
        QVERIFY(!hasAnimation(empty.animationView()));

        QAUIOnBoardingItemViewController page(ViewContext{linguaset::Localizer::shared()});
        page.setDataObject(OnBoardingItemModel(u"T"_qs, u"D"_qs, u"wifi_data"_qs));
        page.show();
        QCoreApplication::processEvents();
        page.playAnimation();
        QVERIFY(isPlaying(page.animationView()));
        LottieAnimationView *player = page.animationView()->animationView();
        // Waits in real time until the animation has left frame 0. If it were stopped there, a
        // restart from the beginning would look the same as a resume.
        QTRY_VERIFY(player->currentFrame() > 0);
        page.stopAnimation();
        const int stoppedAt = player->currentFrame();
        QVERIFY(!isPlaying(page.animationView()));
        QCOMPARE(page.animationView()->animationView(), player); // kept, not rebuilt
        page.playAnimation();
        QVERIFY(isPlaying(page.animationView()));
        // A resume goes on from where the player stopped: stopped at frame 12, say, it may read 12
        // or more, but not 0.
        QVERIFY(player->currentFrame() >= stoppedAt);
    }
};

QTEST_MAIN(TestQuickAccessOnBoarding)
#include "test_onboarding_quickaccess.moc"
