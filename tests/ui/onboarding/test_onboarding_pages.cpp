/*
 * Drives the onboarding pages in the main window through clicks, keys, dots and language changes,
 * and checks texts, layout, animation and the way the onboarding ends. Most tests build a Pages
 * fixture, move with goTo or next, and read the state back from the controller; finishing and
 * logging in both arrive at one callback that the fixture counts. The last test replaces the
 * fixture with a real router and a settings store, to follow a first start and the start after it.
 * The language is set back before each test because the localizer is shared.
 */
#include "OnBoardingTestSupport.h"

#include "models/settings/SettingsUserDefaults.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "shared/UserDefaults.h"
#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/controls/NSPageControl.h"
#include "ui/onboarding/OnBoardingPageControllerN.h"
#include "ui/onboarding/OnBoardingWindowContent.h"

#include <QLabel>
#include <QLayout>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Looks the key up at the time of the call, so after a language change it gives the text in the
// new language.
QString text(int key)
{
    return linguaset::Localizer::shared().text(key);
}

// A shown pages controller with its own fake scheduler and a counter for the end of the
// onboarding. The controller is declared last, so it is destroyed before the scheduler and the
// counter it uses.
struct Pages
{
    FakeScheduler scheduler;
    int skips = 0;
    std::unique_ptr<OnBoardingPageControllerN> controller;

    Pages()
    {
        OnBoardingPageControllerN::Environment env;
        // The callback keeps a pointer to this fixture, so a Pages object must not be moved or
        // copied after it is built.
        env.skipOnBoardingScreen = [this] { ++skips; };
        controller = std::make_unique<OnBoardingPageControllerN>(
            env, scheduler, ViewContext{linguaset::Localizer::shared()}, nullptr);
        // The same size as in the look tests. The room tests change it afterwards.
        controller->resize(800, 560);
        controller->show();
        QCoreApplication::processEvents();
    }

    // Fetched anew on each call, since the selected page is another object after a move.
    OnBoardingItemControllerN *page() const { return controller->selectedPage(); }
    void next() { page()->nextButton()->click(); }
    // Moves forward only, by real clicks: goTo(3) from the first page clicks three times, and
    // goTo(1) from the third does nothing. The index must not exceed 3, because on the last page
    // the button finishes instead of moving and the loop would not end.
    void goTo(int index)
    {
        while (controller->selectedIndex() < index)
            next();
    }
};

} // namespace

class TestOnBoardingPages : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;

private Q_SLOTS:
    // One test leaves the localizer in French; without this the tests after it would start in that
    // language.
    void init() { linguaset::Localizer::shared().setLanguage(QStringLiteral("en")); }

    void modelsEqualByTextsAndImage_data()
    {
        // Each list holds title, description and animation name, in the order the model's
        // constructor takes them.
        QTest::addColumn<QStringList>("a");
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<bool>("equal");
        const QString t = QStringLiteral("Title"), d = QStringLiteral("Text");
        // No onboarding animation has an image of its name: only the texts count.
        QTest::newRow("same texts, other files")
            << QStringList{t, d, u"sra_data"_qs} << QStringList{t, d, u"edge_data"_qs} << true;
        QTest::newRow("other title") << QStringList{t, d, u"sra_data"_qs}
                                     << QStringList{u"Other"_qs, d, u"sra_data"_qs} << false;
        QTest::newRow("other description")
            << QStringList{t, d, u"sra_data"_qs} << QStringList{t, u"Other"_qs, u"sra_data"_qs} << false;
        // An image on one side only.
        QTest::newRow("one with an image")
            << QStringList{t, d, u"Logo"_qs} << QStringList{t, d, u"sra_data"_qs} << false;
        QTest::newRow("same image") << QStringList{t, d, u"Logo"_qs} << QStringList{t, d, u"Logo"_qs} << true;
    }
    void modelsEqualByTextsAndImage()
    {
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(bool, equal);
        const OnBoardingItemModel first(a[0], a[1], a[2]);
        const OnBoardingItemModel second(b[0], b[1], b[2]);
        QCOMPARE(first == second, equal);
        // Equality must not depend on the side, which matters for the row with an image on one
        // side only.
        QCOMPARE(second == first, equal);
    }

    void identifiersNameExistingPagesOnly_data()
    {
        QTest::addColumn<QString>("identifier");
        // Stands for an empty optional, as no page has a negative position.
        QTest::addColumn<int>("position"); // -1: none
        QTest::newRow("first") << u"0"_qs << 0;
        QTest::newRow("last") << u"3"_qs << 3;
        QTest::newRow("past the end") << u"4"_qs << -1;
        QTest::newRow("negative") << u"-1"_qs << -1;
        QTest::newRow("not a number") << u"page"_qs << -1;
        // Guards against a parser that stops at the first letter and would take this for page 1.
        QTest::newRow("number and text") << u"1a"_qs << -1;
        QTest::newRow("empty") << QString() << -1;
        // Too large for an integer type; it must be refused and not wrap round to some valid page.
        QTest::newRow("huge") << u"99999999999999999999"_qs << -1;
    }
    void identifiersNameExistingPagesOnly()
    {
        QFETCH(QString, identifier);
        QFETCH(int, position);
        const QList<OnBoardingItemModel> pages = OnBoardingItemModel::pages(linguaset::Localizer::shared());
        QCOMPARE(OnBoardingItemModel::position(pages, identifier).value_or(-1), position);
        // The way back from a model to its identifier: the zero-based position as text, so the
        // third page gives "2".
        QCOMPARE(OnBoardingItemModel::identifier(pages, &pages.at(2)), u"2"_qs);
        const OnBoardingItemModel stranger(u"x"_qs, u"y"_qs, u"z"_qs);
        // A model that is not in the list, or no model at all, falls back to the first page. That
        // differs from position, which reports that nothing was found.
        QCOMPARE(OnBoardingItemModel::identifier(pages, &stranger), u"0"_qs);
        QCOMPARE(OnBoardingItemModel::identifier(pages, nullptr), u"0"_qs);
    }

    void firstPageShowsItsTexts()
    {
        Pages pages;
        QCOMPARE(pages.controller->dataArray().size(), 4);
        QCOMPARE(pages.controller->selectedIndex(), 0);
        QCOMPARE(pages.page()->titleTextField()->text(), text(LocalizationKey::onBoardingTitle1));
        // Only the first 20 characters are looked for, so the label may hold more than the plain
        // text.
        QVERIFY(pages.page()->descriptionTextField()->text().contains(
            text(LocalizationKey::onBoardingDescription1).left(20)));
        QCOMPARE(pages.page()->nextButton()->text(), text(LocalizationKey::onBoardingNextButton));
        QCOMPARE(pages.controller->loginButton()->text(), text(LocalizationKey::logInButtonTitle));
        QCOMPARE(pages.controller->alreadyHaveAccountField()->text(),
                 text(LocalizationKey::alreadyHaveAccountTitle));
        QVERIFY(pages.controller->loginStackView()->isVisible());
        QCOMPARE(pages.controller->pageControl()->numberOfPages(), 4);
        QCOMPARE(pages.controller->pageControl()->currentPage(), 0);
        QCOMPARE(pages.controller->pageControl()->currentPageIndicatorTintColor(), QColor(u"#266FE2"_qs));
        QCOMPARE(pages.controller->pageControl()->pageIndicatorTintColor(), QColor(u"#6F9CD9"_qs));
        QCOMPARE(pages.controller->loginButton()->titleColor(), QColor(u"#6F9CD9"_qs));
        QCOMPARE(pages.controller->window()->windowTitle(), u"Orvel Quade Vyse"_qs);
    }

    void roomChoosesTheLayout_data()
    {
        QTest::addColumn<QSize>("room");
        QTest::addColumn<bool>("compact");
        // Sizes are in points, after scaling and less the space a panel takes: 1080 less 40 leaves
        // 1040.
        QTest::newRow("1920x1080 at 1") << QSize(1920, 1040) << false;
        QTest::newRow("1366x768 at 1") << QSize(1366, 730) << false;
        // At scale 2 the screen is 960 by 540 points, and 54 of them go to the panel, which leaves
        // 486. The row below works alike: 384 less 54 is 330.
        QTest::newRow("1920x1080 at 2 below a panel") << QSize(960, 486) << true;
        QTest::newRow("1366x768 at 2 below a panel") << QSize(683, 330) << true;
        // A default QSize is invalid, with both sides -1. Taken as a real size it would look too
        // small for anything; it must keep the regular layout instead.
        QTest::newRow("no screen") << QSize() << false;
    }
    // The regular layout where it fits, else the small one: the next button in sight in the
    // room, every page alike (those made later too), the fonts kept; a roomier screen brings the
    // regular layout back.
    void roomChoosesTheLayout()
    {
        QFETCH(QSize, room);
        QFETCH(bool, compact);
        Pages pages;
        // Taken before fitRoom, so that the compact layout can be compared with the regular one.
        const QFont titleFont = pages.page()->titleTextField()->font();
        const QFont buttonFont = pages.page()->nextButton()->font();
        const QSize regular = pages.controller->minimumSizeHint();
        pages.controller->fitRoom(room);
        QCOMPARE(pages.controller->isCompact(), compact);
        if (!compact) {
            // A room that is large enough must leave the layout as it was.
            QCOMPARE(pages.controller->minimumSizeHint(), regular);
            return;
        }
        QVERIFY(pages.controller->minimumSizeHint().height() < regular.height());
        // The fixture's pages are a window: its layout sets the window's minimum when it runs.
        pages.controller->layout()->activate();
        pages.controller->resize(room);
        QCoreApplication::processEvents();
        for (int index = 0; index < 4; ++index) {
            // The index only grows in this loop, which suits goTo. Pages reached here for the
            // first time must be compact as well.
            pages.goTo(index);
            QVERIFY(pages.page()->isCompact());
            QWidget *button = pages.page()->nextButton();
            // The button's place within the whole pages widget. Its last pixel row must lie inside
            // the room, or the user could not go on.
            const QRect inPages(button->mapTo(pages.controller.get(), QPoint(0, 0)), button->size());
            QVERIFY2(QRect(QPoint(0, 0), room).contains(inPages),
                     qPrintable(QStringLiteral("page %1: button at %2 of %3")
                                    .arg(index + 1)
                                    .arg(inPages.bottom())
                                    .arg(room.height())));
            QCOMPARE(pages.page()->titleTextField()->font(), titleFont);
            QCOMPARE(pages.page()->nextButton()->font(), buttonFont);
            // The fonts stay the same, so the animation is one of the parts that give up height.
            QVERIFY(pages.page()->animationView()->height() < 220);
        }
        // Back to the size of the first data row. Both the controller and the page already shown
        // must return to the regular layout.
        pages.controller->fitRoom(QSize(1920, 1040));
        QVERIFY(!pages.controller->isCompact());
        QVERIFY(!pages.page()->isCompact());
        QCOMPARE(pages.controller->minimumSizeHint(), regular);
    }

    void nextMovesOnePageForward_data()
    {
        QTest::addColumn<int>("from");
        // The expected values belong to the page arrived at, not to the one the click starts from.
        QTest::addColumn<int>("titleKey");
        QTest::addColumn<int>("buttonKey");
        QTest::addColumn<bool>("loginShown");
        QTest::newRow("page 1") << 0 << int(LocalizationKey::onBoardingTitle2)
                                << int(LocalizationKey::onBoardingNextButton) << true;
        QTest::newRow("page 2") << 1 << int(LocalizationKey::onBoardingTitle3)
                                << int(LocalizationKey::onBoardingNextButton) << true;
        // The step to the last page is the one that changes the button to finish and hides the
        // login line.
        QTest::newRow("page 3") << 2 << int(LocalizationKey::onBoardingTitle4)
                                << int(LocalizationKey::onBoardingFinishButton) << false;
    }
    void nextMovesOnePageForward()
    {
        QFETCH(int, from);
        QFETCH(int, titleKey);
        QFETCH(int, buttonKey);
        QFETCH(bool, loginShown);
        Pages pages;
        pages.goTo(from);
        pages.next();
        QCOMPARE(pages.controller->selectedIndex(), from + 1);
        // The controller's two indexes and the dots each report the position, and they must agree
        // after a move.
        QCOMPARE(pages.controller->selectionIndex(), from + 1);
        QCOMPARE(pages.controller->pageControl()->currentPage(), from + 1);
        QCOMPARE(pages.page()->titleTextField()->text(), text(titleKey));
        QCOMPARE(pages.page()->nextButton()->text(), text(buttonKey));
        QCOMPARE(pages.controller->loginStackView()->isVisible(), loginShown);
        // Moving between pages, even to the last one, must not end the onboarding.
        QCOMPARE(pages.skips, 0);
    }

    void finishOnLastPageAndLoginEndOnboarding()
    {
        Pages pages;
        // Logging in ends the onboarding from any page where the line shows and leaves the
        // selected page alone.
        pages.controller->loginButton()->click();
        QCOMPARE(pages.skips, 1);
        QCOMPARE(pages.controller->selectedIndex(), 0);
        // The fixture's callback only counts, so the pages are still there after the first end and
        // can be used further.
        pages.goTo(3);
        QVERIFY(!pages.controller->canSelectNext());
        // With no page left, the same button ends the onboarding: the count goes from 1 to 2 and
        // the index stays at 3.
        pages.next();
        QCOMPARE(pages.skips, 2);
        QCOMPARE(pages.controller->selectedIndex(), 3);
    }

    void goingBackShowsLoginAndNextAgain()
    {
        Pages pages;
        pages.goTo(3);
        QVERIFY(!pages.controller->loginStackView()->isVisible());
        // Sent to the controller, not to a button, so the arrow keys have to work for the pages as
        // a whole.
        QTest::keyClick(pages.controller.get(), Qt::Key_Left);
        QCOMPARE(pages.controller->selectedIndex(), 2);
        QVERIFY(pages.controller->loginStackView()->isVisible());
        QCOMPARE(pages.page()->nextButton()->text(), text(LocalizationKey::onBoardingNextButton));
        // The dots and the login line hold their places whatever the page.
        const QRect dots = pages.controller->pageControl()->geometry();
        // The dots were measured with the login line shown; here it is hidden again, and the dots
        // must not shift into its space.
        pages.goTo(3);
        QCOMPARE(pages.controller->pageControl()->geometry(), dots);
    }

    void keyboardAndDotsNavigate()
    {
        Pages pages;
        QTest::keyClick(pages.controller.get(), Qt::Key_Right);
        QCOMPARE(pages.controller->selectedIndex(), 1);
        // Return acts on the focused button: next on the page, log in on the login line.
        QVERIFY(pages.page()->nextButton()->hasFocus() || !QApplication::focusWidget());
        QTest::keyClick(pages.controller.get(), Qt::Key_Return);
        QCOMPARE(pages.controller->selectedIndex(), 2);
        QTest::keyClick(pages.controller.get(), Qt::Key_Left);
        QTest::keyClick(pages.controller.get(), Qt::Key_Left);
        QTest::keyClick(pages.controller.get(), Qt::Key_Left); // nothing before the first page
        QCOMPARE(pages.controller->selectedIndex(), 0);

        NSPageControl *dots = pages.controller->pageControl();
        // Waits until the control has its four rectangles; at(3) below would be out of range
        // before that.
        QTRY_COMPARE(dots->dotRects().size(), 4);
        // A dot jumps straight to its page, here from the first to the last, and the button and
        // login line must follow as they do after single steps.
        QTest::mouseClick(dots, Qt::LeftButton, {}, dots->dotRects().at(3).center().toPoint());
        QCOMPARE(pages.controller->selectedIndex(), 3);
        QCOMPARE(dots->currentPage(), 3);
        QVERIFY(!pages.controller->loginStackView()->isVisible());
        QCOMPARE(pages.page()->nextButton()->text(), text(LocalizationKey::onBoardingFinishButton));
        QCOMPARE(pages.skips, 0);
    }

    void languageChangeOnLastPageKeepsFinish()
    {
        Pages pages;
        pages.goTo(3);
        // The texts must be replaced in place: the page stays selected and its button must not
        // fall back to the text for "next".
        linguaset::Localizer::shared().setLanguage(QStringLiteral("fr"));
        QCOMPARE(pages.controller->selectedIndex(), 3);
        QCOMPARE(pages.page()->titleTextField()->text(), text(LocalizationKey::onBoardingTitle4));
        QCOMPARE(pages.page()->nextButton()->text(), text(LocalizationKey::onBoardingFinishButton));
        // The comparison above would also pass if the localizer still gave English on both sides;
        // this shows that the text really changed.
        QVERIFY(pages.page()->nextButton()->text() != u"Get started"_qs);
        // The button must also still act as finish, not only read so.
        pages.next();
        QCOMPARE(pages.skips, 1);
    }

    void unknownIdentifierGivesAnEmptyPage()
    {
        Pages pages;
        // The caller owns the widget that is returned, hence the unique_ptr.
        std::unique_ptr<QWidget> page(pages.controller->viewControllerForIdentifier(u"page"_qs));
        QVERIFY(page);
        QVERIFY(!qobject_cast<OnBoardingItemControllerN *>(page.get()));
        // An unknown identifier gives a bare widget and not null, so a caller can place it without
        // a check.
        QVERIFY(page->children().isEmpty());
        std::unique_ptr<QWidget> known(pages.controller->viewControllerForIdentifier(u"2"_qs));
        auto *item = qobject_cast<OnBoardingItemControllerN *>(known.get());
        QVERIFY(item);
        // Identifiers count from 0 and the title keys from 1, so "2" goes with the third title.
        QCOMPARE(item->titleTextField()->text(), text(LocalizationKey::onBoardingTitle3));
        // The cast gives both sides the same pointer type. It also picks the delegate base within
        // the controller, whose address may differ from that of the controller itself.
        QCOMPARE(item->delegate(), static_cast<OnBoardingItemControllerDelegate *>(pages.controller.get()));
    }

    void onlyTheShownPagePlays()
    {
        Pages pages;
        OnBoardingItemControllerN *first = pages.page();
        QVERIFY(hasAnimation(first->animationView()));
        QCOMPARE(first->animationView()->animationName(), u"sra_data"_qs);
        // The first page's animation is checked only after this fake delay, the same as after the
        // window is shown again below.
        pages.scheduler.advance(500ms);
        QVERIFY(isPlaying(first->animationView()));

        pages.next();
        OnBoardingItemControllerN *second = pages.page();
        QCOMPARE(second->animationView()->animationName(), u"traffic_data"_qs);
        QVERIFY(!isPlaying(first->animationView()));
        QVERIFY(hasAnimation(first->animationView())); // stopped, not unloaded
        // No fake time has passed since the click, so the page moved to must start without waiting
        // for the scheduler.
        QVERIFY(isPlaying(second->animationView()));

        // Hiding the window must stop the animation, and showing it must start the same page again
        // without a new selection.
        pages.controller->hide();
        QVERIFY(!isPlaying(second->animationView()));
        pages.controller->show();
        pages.scheduler.advance(500ms);
        QVERIFY(isPlaying(second->animationView()));
    }

    void brokenAnimationShowsThePageAndLogsOnce()
    {
        // Created before any page, so that it catches a message logged while a page is being built
        // or filled.
        LogCapture log(m_env.path(u"logs"_qs), u"ui"_qs);
        Pages pages;
        // Two separate page objects with the same missing animation: the single log line expected
        // below must hold across objects, not just within one.
        for (int i = 0; i < 2; ++i) {
            OnBoardingItemControllerN page(ViewContext{linguaset::Localizer::shared()});
            page.setDataObject(OnBoardingItemModel(u"Title"_qs, u"Text"_qs, u"no_such_page_animation"_qs));
            page.show();
            QCoreApplication::processEvents();
            // Playing without a loaded animation must do no harm; the title still shows.
            page.playAnimation();
            QCOMPARE(page.titleTextField()->text(), u"Title"_qs);
            QVERIFY(!hasAnimation(page.animationView()));
            QVERIFY(!isPlaying(page.animationView()));
        }
        int lines = 0;
        for (const QString &line : log.lines())
            lines += line.contains(u"Animation \"no_such_page_animation\" cannot be shown"_qs) ? 1 : 0;
        QCOMPARE(lines, 1);
    }

    // The router shows the pages on a first start and never again once they are finished.
    void firstStartShowsOnboardingUntilFinished()
    {
        UserDefaults store(m_env.path(u"settings.ini"_qs));
        SettingsUserDefaults::registerDefaults(store);
        FakeScheduler scheduler;
        // The router in use now. The pages' callback needs it, but the callback is set up before
        // the router exists, so it reads this variable only when it is called.
        appnav::AppNavigatorUI *current = nullptr;
        // Stands for one start of the application: a new router over the same store, which is all
        // that carries over from one start to the next.
        const auto makeRouter = [&] {
            appnav::AppNavigatorEnvironment env = settingsdoubles::routerEnvironment();
            env.scheduler = &scheduler;
            env.isLoggedIn = [] { return false; };
            env.isAppInUserAgentMode = [] { return false; };
            // Asks the store on each call, so the second router sees what the first one saved.
            env.shouldShowOnBoardingWindow = [&store] {
                return SettingsUserDefaults::shouldShowOnBoardingWindow(store, false);
            };
            env.storeWelcomePageSeen = [&store] {
                store.setBool(SettingsUserDefaults::showWelcomePage, false);
            };
            // Called by the router, not here. The captured locals are declared before the router,
            // so they outlive it.
            env.makeOnBoardingPageController = [&]() -> std::unique_ptr<appnav::ContentController> {
                OnBoardingPageControllerN::Environment pages;
                pages.skipOnBoardingScreen = [&current] { current->skipOnBoardingScreen(); };
                return std::make_unique<appnav::OnBoardingWindowContent>(
                    std::move(pages), scheduler, ViewContext{linguaset::Localizer::shared()});
            };
            auto router = std::make_unique<appnav::AppNavigatorUI>(std::move(env));
            // Must be set before the onboarding can end, as the callback calls through this
            // pointer without a check.
            current = router.get();
            return router;
        };

        auto router = makeRouter();
        router->navigateToInitialUIOnLaunch();
        // Runs whatever the launch has put off on the fake scheduler before the windows are looked
        // at.
        scheduler.advance(1s);
        auto *content = dynamic_cast<appnav::OnBoardingWindowContent *>(
            router->onBoardingWindowController()->contentViewController());
        QVERIFY(content);
        QVERIFY(router->onBoardingWindowController()->isVisible());
        QVERIFY(!router->authWindowController()->isVisible());
        OnBoardingPageControllerN *pages = content->screen();
        QVERIFY(pages->isVisible());
        // Stops on the last page; the click after the loop is the one that finishes.
        while (pages->canSelectNext())
            pages->selectedPage()->nextButton()->click();
        pages->selectedPage()->nextButton()->click();
        // Finishing has three effects: the flag is stored as false, the onboarding window goes and
        // the sign-in window takes its place.
        QVERIFY(!store.boolValue(SettingsUserDefaults::showWelcomePage));
        QVERIFY(!router->onBoardingWindowController()->isVisible());
        QVERIFY(router->authWindowController()->isVisible());
        // Destroys the first router before the second is made, since assigning alone would let
        // both exist for a moment on one scheduler.
        router.reset();

        // The next start goes to the sign-in window.
        router = makeRouter();
        router->navigateToInitialUIOnLaunch();
        scheduler.advance(1s);
        QVERIFY(!router->onBoardingWindowController()->isVisible());
        QVERIFY(router->authWindowController()->isVisible());
        // Pages never shown are never built.
        content = dynamic_cast<appnav::OnBoardingWindowContent *>(
            router->onBoardingWindowController()->contentViewController());
        // The window's content exists even when it is not used, but its screen stays null until
        // the pages are shown.
        QVERIFY(content && !content->screen());
    }
};

// Supplies a main function with a QApplication that runs the test slots. The include after it is
// needed because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestOnBoardingPages)
#include "test_onboarding_pages.moc"
