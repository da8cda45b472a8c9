// The modal window and its host offscreen, over the termination road with a fake daemon: what
// each opening shows, what confirm and cancel do, and the trusted-network prompt's order of calls.

#include "FakeTerminationLink.h"
#include "support/FakeScheduler.h"
#include "support/SettingsControllerDoubles.h"
#include "support/TestEnvironment.h"

#include "platform/localization/Localizer.h"
#include "services/termination/ServiceTerminationController.h"
#include "shared/GlobalConstants.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/FocusRing.h"
#include "ui/kit/views/HoverableNSView.h"
#include "ui/kit/views/ModalPresentation.h"
#include "ui/popovers/ModalViewController.h"
#include "ui/popovers/PopoverAdminCodeView.h"
#include "ui/popovers/PopoverAppInfoView.h"
#include "ui/popovers/PopoverConfirmationCodeView.h"
#include "ui/popovers/PopoverSpinner.h"
#include "ui/popovers/PopoverTrustedNetworkPopupView.h"
#include "ui/popovers/PopoverWarningView.h"
#include "ui/popovers/SignOutWindowController.h"
#include "ui/router/AppNavigatorUI.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace std::chrono_literals;
using T = ModalViewControllerType;
using S = ModalViewControllerSubType;

namespace {

// One complete road per test. The order of the members matters: the flow refers to the link, and
// the window refers to the flow, the localizer and the scheduler, so each is built after what it
// uses and destroyed before it.
struct Window
{
    FakeTerminationLink link;
    FakeScheduler scheduler;
    linguaset::Localizer localizer;
    // Collects what the road would have done to the application. An empty list means that nothing
    // was ended.
    QStringList done;
    ServiceTerminationController flow{
        link, {[this] { done << QStringLiteral("quit"); }, [this] { done << QStringLiteral("signOut"); }}};
    SignOutWindowController window{flow, localizer, scheduler};

    ModalViewController *host() { return window.modalViewController(); }
    // Opens a kind that asks the daemon and answers at once, without moving the clock, so the
    // window shows directly on its final panel. Flow 0 gives the warning, 1 the confirmation code
    // and 2 the administrator's code. Kinds that ask nothing, such as the app info, must not come
    // through here: there would be no question to answer.
    void open(T kind, int flow, std::optional<QString> detail = std::nullopt)
    {
        window.openModalWindow(kind);
        link.answer(flow, std::move(detail));
    }
};

} // namespace

class TestModalWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnvironment>(); }

    // An answer within the grace: the window shows once, on the panel the answer asks for, and
    // the grace's end changes nothing.
    void promptAnswerShowsTheFinalPanelOnce()
    {
        Window w;
        w.window.openModalWindow(T::signOut);
        QVERIFY(!w.window.isModalWindowVisible());
        QVERIFY(w.host()->isAwaitingAnswer());
        // Still within the grace of 500 ms, so the window stays hidden while the question is open.
        w.scheduler.advance(400ms);
        QVERIFY(!w.window.isModalWindowVisible());
        w.link.answer(1, QStringLiteral("482913"));
        QVERIFY(w.window.isModalWindowVisible());
        QCOMPARE(w.host()->controllerType(), S::codeConfirmationSignOut);
        QCOMPARE(w.window.window()->size(), w.host()->currentPopoverView()->size());
        QCOMPARE(w.window.window()->windowTitle(),
                 w.host()->popoverConfirmationCodeView()->confirmationTitleField()->text());
        const QSize size = w.window.window()->size();
        // The clock now stands at 1400 ms, well past the grace. A timer left running would bring
        // up the busy warning panel here, or change the size noted above.
        w.scheduler.advance(1000ms);
        QCOMPARE(w.host()->controllerType(), S::codeConfirmationSignOut);
        QVERIFY(w.host()->popoverConfirmationCodeView()->isVisible());
        QVERIFY(!w.host()->popoverWarningView()->isVisible());
        QVERIFY(!w.host()->popoverWarningView()->isLoading());
        QCOMPARE(w.window.window()->size(), size);
    }

    // An answer later than the grace: the window shows then, busy on the kind's warning panel
    // with Cancel at hand, and the panel the daemon's answer asks for takes its place, at its own
    // size.
    void showsBusyUntilTheDaemonAnswers()
    {
        Window w;
        w.window.openModalWindow(T::signOut);
        // One millisecond short of the grace. The two steps together, 499 and 1, pin the limit at
        // exactly 500 ms.
        w.scheduler.advance(499ms);
        QVERIFY(!w.window.isModalWindowVisible());
        w.scheduler.advance(1ms);
        QVERIFY(w.window.isModalWindowVisible());
        QVERIFY(w.host()->isAwaitingAnswer());
        // Which panel the daemon wants is not known yet, so the warning panel serves for the wait,
        // with only its cancel button usable.
        PopoverWarningView *waiting = w.host()->popoverWarningView();
        QVERIFY(waiting->isVisible());
        QVERIFY(waiting->isLoading());
        QVERIFY(waiting->spinner()->isVisible() && waiting->spinner()->isAnimating());
        QVERIFY(!waiting->confirmButton()->isEnabled());
        QVERIFY(waiting->cancelButton()->isEnabled());
        w.link.answer(1, QStringLiteral("482913"));
        QVERIFY(!w.host()->isAwaitingAnswer());
        QCOMPARE(w.window.window()->size(), w.host()->currentPopoverView()->size());
        QVERIFY(w.window.isModalWindowVisible());
        QCOMPARE(w.host()->controllerType(), S::codeConfirmationSignOut);
        QCOMPARE(w.host()->popoverConfirmationCodeView()->generatedCodeField()->text(),
                 QStringLiteral("482913"));
        QVERIFY(w.host()->popoverConfirmationCodeView()->isVisible());
        QVERIFY(!w.host()->popoverWarningView()->isVisible());
        QVERIFY(w.window.window()->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w.window.window()->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(w.window.window()->windowModality(), Qt::ApplicationModal);
        // Focus arrives only once the window has become active, which takes some turns of the
        // event loop, so this polls.
        QTRY_COMPARE(QApplication::focusWidget(), w.host()->popoverConfirmationCodeView()->enterCodeField());
    }

    // Without the daemon's answer the window says the service is not answering and offers only
    // Close; nothing is sent for validation and nothing ends.
    void daemonWithoutAnswerSaysSo()
    {
        Window w;
        w.window.openModalWindow(T::quit);
        // The clock has not moved, so this also shows that a failed question opens the window at
        // once and does not wait for the grace to end.
        w.link.noAnswer();
        QVERIFY(w.window.isModalWindowVisible());
        PopoverWarningView *panel = w.host()->popoverWarningView();
        QVERIFY(panel->isVisible());
        QVERIFY(panel->isShowingServiceNotAnswering());
        QCOMPARE(panel->warningTitleField()->text(), QStringLiteral("Agent service unavailable"));
        QCOMPARE(panel->warningDescriptionField()->text(),
                 QStringLiteral("The agent service could not be reached. It may still be starting: wait a "
                                "moment and try again, or restart your computer."));
        QVERIFY(!panel->confirmButton()->isVisible());
        QCOMPARE(panel->cancelButton()->text(), QStringLiteral("Close"));
        panel->cancelButton()->click();
        QVERIFY(!w.window.isModalWindowVisible());
        QVERIFY(w.link.validations.isEmpty());
        QVERIFY(w.done.isEmpty());
        // The next opening asks again and shows the daemon's prompt as usual.
        w.open(T::quit, 0);
        // The panel is the same object as before, so the notice, the hidden confirm button and the
        // Close label all have to be undone by the next opening.
        QVERIFY(!panel->isShowingServiceNotAnswering());
        QVERIFY(panel->confirmButton()->isVisible());
        QCOMPARE(panel->cancelButton()->text(), QStringLiteral("Cancel"));
    }

    // Runs through the three flows with one window. The sizes have to follow the panel each time,
    // not just on the first opening.
    void windowTakesThePanelsSize()
    {
        Window w;
        QSet<int> heights;
        for (int flow = 0; flow < 3; ++flow) {
            w.open(T::quit, flow, QStringLiteral("123456"));
            QCOMPARE(w.window.window()->size(), w.host()->currentPopoverView()->size());
            heights << w.window.window()->height();
            // Needed before the next round, because an opening is dropped while the window is
            // visible.
            w.window.hideModalWindow();
        }
        // Three different heights prove that the size comparison in the loop means something; with
        // equal panels it would pass even if the window never resized.
        QCOMPARE(heights.size(), 3);
    }

    void secondOpenWhileVisibleIsDropped()
    {
        Window w;
        w.open(T::quit, 0);
        w.window.openModalWindow(T::signOut);
        w.window.openTrustedNetworkPopup([](ModalUserResponse) {});
        // The first question was taken out of the list when it was answered, so an empty list
        // means that the second opening never reached the daemon.
        QCOMPARE(w.link.asks.size(), 0);
        QCOMPARE(w.host()->controllerType(), S::warningQuit);
    }

    void hideWithoutShowDoesNothing()
    {
        Window w;
        w.window.hideModalWindow();
        QVERIFY(!w.window.isModalWindowVisible());
        // A kind this window has no panel for: it neither shows anything nor asks the daemon.
        w.window.openModalWindow(T::runTroubleshooting);
        QVERIFY(!w.window.isModalWindowVisible());
        QVERIFY(w.link.calls.isEmpty());
    }

    // App info: shown at once (the daemon is not asked), in the language of the moment; OK closes it.
    void appInfoShowsTheVersionAndOkCloses()
    {
        Window w;
        w.window.openModalWindow(T::appInfoView);
        QVERIFY(w.window.isModalWindowVisible());
        QVERIFY(w.link.calls.isEmpty());
        QCOMPARE(w.host()->controllerType(), S::appInfoView);
        PopoverAppInfoView *panel = w.host()->popoverAppInfoView();
        QVERIFY(panel->isVisible());
        QVERIFY(!w.host()->popoverWarningView()->isVisible());
        QCOMPARE(panel->upToDateField()->text(), w.localizer.text(265));
        const QString version = GlobalConstants::appVersion() + u"."_qs + GlobalConstants::appBuildNumber();
        // The version is joined as version, dot, build number and goes into the text as its
        // argument.
        QCOMPARE(panel->appVersionField()->text(), w.localizer.text(266, {version}));
        // The comparison above builds both sides from the same text and would hold even if that
        // text had no place for the version, so its presence is checked on its own.
        QVERIFY(panel->appVersionField()->text().contains(version));
        // The panel is open during the switch and must take the new texts at once, keeping the
        // version in them.
        w.localizer.setLanguage(QStringLiteral("de"));
        QCOMPARE(panel->okButton()->text(), w.localizer.text(8));
        QVERIFY(panel->appVersionField()->text().contains(version));
        // A state meant for the warning panel has to leave this panel's texts as they are.
        panel->configure(PopoverViewStateWrapper::warning(PopoverWarningViewState(0)));
        QCOMPARE(panel->upToDateField()->text(), w.localizer.text(265));
        w.localizer.setLanguage(QStringLiteral("en"));
        QTest::mouseClick(panel->okButton(), Qt::LeftButton);
        QVERIFY(!w.window.isModalWindowVisible());
        QVERIFY(w.link.calls.isEmpty());
        QVERIFY(w.done.isEmpty());
    }

    // A click on the panel's background closes the app-info panel only; a prompt that waits for
    // an answer stays.
    void backgroundClick_data()
    {
        QTest::addColumn<T>("kind");
        QTest::addColumn<bool>("closes");
        QTest::newRow("app info") << T::appInfoView << true;
        QTest::newRow("quit") << T::quit << false;
        QTest::newRow("sign-out") << T::signOut << false;
        QTest::newRow("trusted network") << T::trustedNetworkPopup << false;
    }
    void backgroundClick()
    {
        QFETCH(T, kind);
        QFETCH(bool, closes);
        Window w;
        w.window.openModalWindow(kind);
        // Only kinds with a termination action have put a question to the daemon. For the app info
        // and the trusted network the list is empty, and taking an answer from it would fail.
        if (terminationAction(kind))
            w.link.answer(0);
        QVERIFY(w.window.isModalWindowVisible());
        QWidget *panel = w.host()->currentPopoverView();
        // A point close to the panel's corner, clear of the buttons, so the click lands on the
        // background itself.
        QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(w.window.isModalWindowVisible(), !closes);
        QVERIFY(w.link.validations.isEmpty());
        QVERIFY(w.done.isEmpty());
    }

    void quitHidesTheQuickAccessWindowFirst()
    {
        Window w;
        QStringList order;
        w.window.hideQAUI = [&order] { order << QStringLiteral("hideQAUI"); };
        // This flag is shared by the whole process and not part of the Window, so the test sets it
        // back at the end; otherwise later tests would start with the panel marked as shown.
        appnav::QuickAccessWindowScreen::isQAUIWindowShown = true;
        // The trusted-network prompt leaves the quick-access window alone; only the quit prompt
        // below hides it.
        w.window.openTrustedNetworkPopup({});
        QVERIFY(order.isEmpty());
        // Without this the quit opening would be dropped, since a prompt would still be visible.
        w.window.hideModalWindow();
        w.window.openModalWindow(T::quit);
        QCOMPARE(order, QStringList{QStringLiteral("hideQAUI")});
        appnav::QuickAccessWindowScreen::isQAUIWindowShown = false;
    }

    // Cancel during a pending validation hides the window and the verdict is dropped.
    void cancelDuringValidation()
    {
        Window w;
        w.open(T::quit, 1, QStringLiteral("111111"));
        auto *panel = w.host()->popoverConfirmationCodeView();
        QTest::keyClicks(panel->enterCodeField(), QStringLiteral("111111"));
        // Return in the code field submits the code, like a click on the panel's button. The
        // validation is now pending.
        QTest::keyClick(panel->enterCodeField(), Qt::Key_Return);
        QCOMPARE(w.link.validations.size(), 1);
        panel->cancelButton()->click();
        QVERIFY(!w.window.isModalWindowVisible());
        QCOMPARE(panel->enteredCode(), QString()); // nothing typed stays behind
        QCOMPARE(panel->generatedCodeField()->text(), QString());
        // Verdict 0 is an acceptance, the one that makes acceptedQuitActsAndStaysBusy quit. After
        // the cancel it must neither quit nor send analytics.
        w.link.verdict(0);
        QVERIFY(w.done.isEmpty());
        QVERIFY(!w.link.calls.contains(QStringLiteral("analytics 6 ")));
    }

    // Covers three ways to cancel: Escape on the host, Escape while the code field has the
    // keyboard, and closing the window itself.
    void escapeAndWindowCloseAreCancel()
    {
        Window w;
        w.open(T::signOut, 0);
        QTest::keyClick(w.host(), Qt::Key_Escape);
        QVERIFY(!w.window.isModalWindowVisible());
        w.open(T::signOut, 1, QStringLiteral("123456"));
        QTest::keyClick(w.host()->popoverConfirmationCodeView()->enterCodeField(), Qt::Key_Escape);
        QVERIFY(!w.window.isModalWindowVisible());
        w.open(T::signOut, 0);
        // Starts a validation first, so that the window is closed with a verdict still pending.
        w.host()->popoverWarningView()->confirmTap();
        w.window.window()->close();
        QTRY_VERIFY(!w.window.isModalWindowVisible());
        // The acceptance comes too late: the close has already cancelled the prompt, so no
        // sign-out follows.
        w.link.verdict(0);
        QVERIFY(w.done.isEmpty());
    }

    void acceptedQuitActsAndStaysBusy()
    {
        Window w;
        w.open(T::quit, 0);
        w.host()->popoverWarningView()->confirmButton()->click();
        w.link.verdict(0);
        QCOMPARE(w.done, QStringList{QStringLiteral("quit")});
        // The list is searched for the whole line, so the blank at the end counts: event 6 was
        // sent with an empty label, not without one.
        QVERIFY(w.link.calls.contains(QStringLiteral("analytics 6 ")));
        // The panel does not become usable again after an accepted quit, so it cannot be confirmed
        // a second time.
        QVERIFY(w.host()->popoverWarningView()->isLoading());
    }

    void wrongCodeShowsTheNewCodeAndTheError()
    {
        Window w;
        w.open(T::signOut, 1, QStringLiteral("111111"));
        auto *panel = w.host()->popoverConfirmationCodeView();
        QTest::keyClicks(panel->enterCodeField(), QStringLiteral("222222"));
        // On the code panel this is the confirm button, for a sign-out as well as for a quit.
        panel->quitButton()->click();
        QCOMPARE(w.link.validations.first().code, std::optional<QString>(QStringLiteral("222222")));
        // Verdict 1 refuses the code, and the road then asks the daemon again. That new question
        // is what the next line answers with a fresh code.
        w.link.verdict(1);
        w.link.answer(1, QStringLiteral("333333"));
        QVERIFY(w.window.isModalWindowVisible());
        QCOMPARE(panel->generatedCodeField()->text(), QStringLiteral("333333"));
        QVERIFY(panel->isErrorShown());
        QVERIFY(!panel->isLoading());
        // The refused code is gone: the next one is typed afresh, never appended.
        QCOMPARE(panel->enteredCode(), QString());
        // If the refused code had stayed in the field, it would now read 222222333333.
        QTest::keyClicks(panel->enterCodeField(), QStringLiteral("333333"));
        QCOMPARE(panel->enteredCode(), QStringLiteral("333333"));
    }

    // Cancel while the window waits for the daemon's first answer: it closes, and the late
    // answer opens nothing.
    void cancelWhileAwaitingTheAnswer()
    {
        Window w;
        w.window.openModalWindow(T::quit);
        // Brings the window up in its waiting state; before that there would be no Cancel to
        // click.
        w.scheduler.advance(500ms);
        QVERIFY(w.window.isModalWindowVisible());
        w.host()->popoverWarningView()->cancelButton()->click();
        QVERIFY(!w.window.isModalWindowVisible());
        // The link still holds the callback of the cancelled question. Running it now must not
        // bring the window back.
        w.link.answer(0);
        QVERIFY(!w.window.isModalWindowVisible());
        QVERIFY(w.link.validations.isEmpty());
        QVERIFY(w.done.isEmpty());
    }

    // Return presses the focused button, as Space does; the window reads as a window named
    // after the prompt.
    void keyboardAndScreenReader()
    {
        Window w;
        w.open(T::signOut, 0);
        QWidget *window = w.window.window();
        PopoverWarningView *panel = w.host()->popoverWarningView();
        QAccessibleInterface *top = QAccessible::queryAccessibleInterface(window);
        QVERIFY(top);
        QCOMPARE(top->role(), QAccessible::Window);
        QCOMPARE(top->text(QAccessible::Name), panel->warningTitleField()->text());
        // Two empty names would also be equal, so the comparison above needs this check.
        QVERIFY(!top->text(QAccessible::Name).isEmpty());

        panel->cancelButton()->setFocus();
        QTest::keyClick(panel->cancelButton(), Qt::Key_Return);
        QVERIFY(!w.window.isModalWindowVisible());

        // The cancelled prompt left nothing behind: the kind can be opened again and asks a new
        // question.
        w.open(T::signOut, 0);
        panel->confirmButton()->setFocus();
        // Enter on the keypad is a different key code from Return and has to press the button too.
        QTest::keyClick(panel->confirmButton(), Qt::Key_Enter);
        // Exactly one, so the round that was cancelled above sent nothing.
        QCOMPARE(w.link.validations.size(), 1);
        QVERIFY(panel->isLoading());
    }

    // Each prompt opens with the keyboard on the code field where a code is asked for, else on
    // Cancel (the app information's OK), never on the confirm button, and the focus shows: a ring
    // around a button, the field's frame in the ring's colour. Return then cancels unseen nothing.
    void openingFocusShows_data()
    {
        // The kind is a string because the trusted-network prompt is opened by a call of its own.
        // A flow of -1 marks the rows where the daemon is not asked, and focused is the object
        // name of the widget expected to have the keyboard.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("flow");
        QTest::addColumn<QString>("focused");
        QTest::addRow("sign-out warning") << u"signOut"_qs << 0 << u"cancelButton"_qs;
        QTest::addRow("quit warning") << u"quit"_qs << 0 << u"cancelButton"_qs;
        QTest::addRow("uninstall warning") << u"uninstall"_qs << 0 << u"cancelButton"_qs;
        QTest::addRow("sign-out confirmation code") << u"signOut"_qs << 1 << u"enterCodeField"_qs;
        QTest::addRow("quit administrator's code") << u"quit"_qs << 2 << u"enterCodeField"_qs;
        QTest::addRow("trusted network") << u"trusted"_qs << -1 << u"cancelButton"_qs;
        QTest::addRow("app information") << u"appInfo"_qs << -1 << u"okButton"_qs;
    }
    void openingFocusShows()
    {
        QFETCH(QString, kind);
        QFETCH(int, flow);
        QFETCH(QString, focused);
        Window w;
        if (kind == u"trusted")
            w.window.openTrustedNetworkPopup({});
        else if (kind == u"appInfo")
            w.window.openModalWindow(T::appInfoView);
        else
            w.open(kind == u"quit"      ? T::quit
                   : kind == u"signOut" ? T::signOut
                                        : T::uninstall,
                   flow, QStringLiteral("482913"));
        QVERIFY(w.window.isModalWindowVisible());
        // Qt reports no focus widget while none of the application's windows is active, so the
        // focus can be read only after this.
        QVERIFY(QTest::qWaitForWindowActive(w.window.window()));
        QWidget *panel = w.host()->currentPopoverView();
        QTRY_VERIFY(QApplication::focusWidget() && panel->isAncestorOf(QApplication::focusWidget()));
        QWidget *focus = QApplication::focusWidget();
        QCOMPARE(focus->objectName(), focused);
        // A button shows its focus with a separate ring widget, the code field with the colour of
        // its frame, so the two are checked in different ways.
        if (auto *button = qobject_cast<NSButtonWithHandCursor *>(focus)) {
            const FocusRing *ring = FocusRing::of(button);
            QVERIFY(ring);
            QTRY_VERIFY(ring->isShown());
            // The ring has to enclose the whole button, not cover a part of it.
            QVERIFY(ring->ringWidget()->geometry().contains(button->geometry()));
        } else {
            QWidget *frame = panel->findChild<QWidget *>(u"enterCodeFieldBg"_qs);
            QVERIFY(frame);
            const QImage shot = frame->grab().toImage();
            // Samples the top edge of the frame: halfway across and one pixel down, for a width of
            // 300 the point (150, 1).
            QCOMPARE(shot.pixelColor(shot.width() / 2, 1).rgb(), FocusRing::color().rgb());
        }
        // True for the three warning rows. In the code rows the focus is in a text field, where
        // Return would submit and not cancel.
        if (flow == 0) {
            // Return on the prompt as it opened: Cancel, nothing sent to the daemon.
            QTest::keyClick(focus, Qt::Key_Return);
            QVERIFY(!w.window.isModalWindowVisible());
            QVERIFY(w.link.validations.isEmpty());
        }
    }

    // While the prompt is shown, hover views under it do not light up; once it closes they do.
    void hoverIsSuppressedUnderThePrompt()
    {
        Window w;
        // A window of its own and not a child of the prompt, so only the application-wide
        // presented state can keep it dark.
        HoverableNSView under;
        under.resize(40, 40);
        under.show();
        // Sends the view an enter event, notes whether it lit up, and sends a leave event, so that
        // each call starts from an unlit view.
        const auto enter = [&under] {
            QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(&under, &event);
            const bool lit = under.highlight();
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(&under, &leave);
            return lit;
        };
        // Shows that the view does light up with no prompt open; otherwise the negative checks
        // below would prove nothing.
        QVERIFY(enter());
        w.window.openModalWindow(T::quit);
        w.scheduler.advance(500ms); // the answer is late: shown waiting for the daemon
        QVERIFY(isModalViewControllerPresented());
        QVERIFY(!enter());
        w.link.answer(0);
        // The suppression has to last when the daemon's panel replaces the waiting one.
        QVERIFY(!enter());
        w.window.hideModalWindow();
        QVERIFY(!isModalViewControllerPresented());
        QVERIFY(enter());
    }

    void refusedAdminCodeCountsDown()
    {
        Window w;
        // For the administrator's code the detail is a waiting time in seconds, as text. With 0
        // the code can be tried at once.
        w.open(T::uninstall, 2, QStringLiteral("0"));
        auto *panel = w.host()->popoverAdminCodeView();
        QVERIFY(panel->quitTapAvailable());
        QTest::keyClicks(panel->enterCodeField(), QStringLiteral("1234"));
        panel->quitButton()->click();
        w.link.verdict(1);
        // The refusal makes the road ask again, and this answer carries a lock of 2 seconds, which
        // the button's text then counts.
        w.link.answer(2, QStringLiteral("2"));
        QVERIFY(panel->isErrorShown());
        QCOMPARE(panel->alertButton()->text(), QStringLiteral("Too many attempts. Try again in 2 s"));
        // Runs the countdown on the fake clock, so the test takes no real time. At 0 the code can
        // be tried again.
        w.scheduler.advance(2s);
        QVERIFY(panel->quitTapAvailable());
    }

    // The daemon first wants a confirmation code and after the refusal an administrator's code.
    // The prompt does not switch panels in that case but closes.
    void changedFlowHidesTheWindow()
    {
        Window w;
        w.open(T::quit, 1, QStringLiteral("111111"));
        w.host()->popoverConfirmationCodeView()->quitTap();
        w.link.verdict(1);
        w.link.answer(2, QStringLiteral("0"));
        QVERIFY(!w.window.isModalWindowVisible());
    }

    void failuresShowAnErrorLine_data()
    {
        QTest::addColumn<int>("flow");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("uninstallError");
        QTest::addColumn<QString>("line");
        const QString generic = QStringLiteral("Something went wrong. Please try again later.");
        // The first number is the flow and the second the verdict. 7 is no known verdict and 2
        // brings no decision, and both end in the generic line. In the last row the verdict
        // accepts, but the uninstall itself fails and its own message is shown.
        QTest::newRow("verdict outside the table") << 0 << 7 << QString() << generic;
        QTest::newRow("no answer to a code (link time limit)") << 1 << 2 << QString() << generic;
        QTest::newRow("failed uninstall")
            << 0 << 0 << QStringLiteral("Uninstallation refused") << QStringLiteral("Uninstallation refused");
    }
    void failuresShowAnErrorLine()
    {
        QFETCH(int, flow);
        QFETCH(int, result);
        QFETCH(QString, uninstallError);
        QFETCH(QString, line);
        Window w;
        w.open(T::uninstall, flow, QStringLiteral("123456"));
        PopoverView *panel = dynamic_cast<PopoverView *>(w.host()->currentPopoverView());
        QVERIFY(panel);
        // Calls the host directly and not through a button, so the same step works for the warning
        // panel and the code panel.
        w.host()->confirmed(nullptr);
        w.link.verdict(result);
        // Only an accepted uninstall reaches the agent, so only the last row has a completion
        // waiting here.
        if (!uninstallError.isEmpty())
            w.link.uninstalls.takeFirst()(uninstallError);
        QVERIFY(w.window.isModalWindowVisible());
        // Found by its object name, because the rows use different panel types.
        auto *error = w.host()->currentPopoverView()->findChild<QLabel *>(QStringLiteral("errorField"));
        QVERIFY(error && !error->isHidden());
        QCOMPARE(error->text(), line);
        // The road has to be free again after a failure, or it would not take the retry below.
        QVERIFY(!w.flow.isBusy());
        // A retry goes out.
        w.host()->confirmed(nullptr);
        // The first validation left the list with its verdict, so the one counted here is the
        // retry.
        QCOMPARE(w.link.validations.size(), 1);
    }

    void unknownFlowOffersOnlyCancel()
    {
        Window w;
        // A flow outside 0 to 2. The warning panel stands in with an error line and no confirm
        // button.
        w.open(T::quit, 5, QStringLiteral("x"));
        QVERIFY(w.window.isModalWindowVisible());
        auto *panel = w.host()->popoverWarningView();
        QVERIFY(panel->confirmButton()->isHidden());
        QVERIFY(!panel->errorField()->isHidden());
        // Even a confirm that reaches the host directly, past the hidden button, must send nothing
        // for a flow it does not know.
        w.host()->confirmed(panel->confirmButton());
        QVERIFY(w.link.validations.isEmpty());
    }

    // The presenter hears confirmed before the window hides, and cancelled after.
    void trustedNetworkOrderOfCalls()
    {
        Window w;
        QStringList order;
        // Notes each response together with whether the window is visible at that very moment, so
        // the list shows the order of the call and the hiding.
        auto handler = [&](ModalUserResponse response) {
            order << (response == ModalUserResponse::confirmed ? QStringLiteral("confirmed")
                                                               : QStringLiteral("cancelled"))
                  << (w.window.isModalWindowVisible() ? QStringLiteral("visible") : QStringLiteral("hidden"));
        };
        w.window.openTrustedNetworkPopup(handler);
        QVERIFY(w.window.isModalWindowVisible());
        QCOMPARE(w.host()->controllerType(), S::trustedNetworkPopup);
        w.host()->popoverTrustedNetworkPopupView()->connectButton()->click();
        w.window.openTrustedNetworkPopup(handler);
        w.host()->popoverTrustedNetworkPopupView()->cancelButton()->click();
        w.window.openTrustedNetworkPopup(handler);
        w.host()->popoverTrustedNetworkPopupView()->closeButton()->click();
        // One pair for each round: connect is heard while the window is still up, and cancel and
        // the close button, which counts as a cancel, once it is gone.
        QCOMPARE(order, QStringList({QStringLiteral("confirmed"), QStringLiteral("visible"),
                                     QStringLiteral("cancelled"), QStringLiteral("hidden"),
                                     QStringLiteral("cancelled"), QStringLiteral("hidden")}));
        QVERIFY(!w.window.isModalWindowVisible());
        // Without a handler the window still hides.
        w.window.openTrustedNetworkPopup({});
        w.host()->popoverTrustedNetworkPopupView()->connectButton()->click();
        QVERIFY(!w.window.isModalWindowVisible());
    }

    // The router's route: after 0.5 s, to the window it was given.
    void routerOpensTheWindowItWasGiven()
    {
        FakeTerminationLink link;
        FakeScheduler scheduler;
        linguaset::Localizer localizer;
        // No end actions are given, as this test stops before anything is accepted.
        ServiceTerminationController flow(link, {});
        appnav::AppNavigatorEnvironment env = settingsdoubles::routerEnvironment();
        env.scheduler = &scheduler;
        // The factory captures the locals above by reference. The navigator is declared after them
        // and so is destroyed before them, along with the window it owns.
        env.makeQAUISignOutController = [&]() -> std::unique_ptr<appnav::QAUISignOutController> {
            return std::make_unique<SignOutWindowController>(flow, localizer, scheduler);
        };
        appnav::AppNavigatorUI navigator(std::move(env));
        auto *window = dynamic_cast<SignOutWindowController *>(navigator.qaUISignOutController());
        QVERIFY(window);
        navigator.openModalWindow(appnav::ModalViewControllerType::uninstall);
        // The router has a delay of its own before it opens the window: at 499 ms the daemon has
        // not even been asked, at 500 ms it has. This comes before the window's grace and is not
        // the same wait.
        scheduler.advance(499ms);
        QVERIFY(link.calls.isEmpty());
        scheduler.advance(1ms);
        // The number is the action, and 2 is the uninstall, so the kind has come through the
        // router unchanged.
        QCOMPARE(link.calls, QStringList{QStringLiteral("ask 2")});
        link.answer(2, QStringLiteral("0"));
        QVERIFY(window->isModalWindowVisible());
        QCOMPARE(window->modalViewController()->controllerType(), S::adminCodeUninstall);
        navigator.hideModalWindow();
        QVERIFY(!window->isModalWindowVisible());
        // Starts out empty, so a handler that was never called cannot be taken for a cancel.
        std::optional<ModalUserResponse> answer;
        navigator.openTrustedNetworkPopup([&answer](ModalUserResponse r) { answer = r; });
        // The trusted-network prompt takes the same 500 ms through the router, but asks the daemon
        // nothing and is visible straight after.
        scheduler.advance(500ms);
        QVERIFY(window->isModalWindowVisible());
        window->modalViewController()->popoverTrustedNetworkPopupView()->connectButton()->click();
        QCOMPARE(answer, std::optional<ModalUserResponse>(ModalUserResponse::confirmed));
    }
};

QTEST_MAIN(TestModalWindow)
#include "test_modal_window.moc"
