// The popover panels offscreen: code entry, busy and error states, the administrator countdown on
// a fake clock, the warning's buttons and the trusted-network prompt.

#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/buttons/PopoverState.h"
#include "ui/kit/buttons/TooltipPopover.h"
#include "ui/popovers/LocationsPopupController.h"
#include "ui/popovers/PopoverAdminCodeView.h"
#include "ui/popovers/PopoverConfirmationCodeView.h"
#include "ui/popovers/PopoverSpinner.h"
#include "ui/popovers/PopoverTrustedNetworkPopupView.h"
#include "ui/popovers/PopoverWarningView.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Records each answer with what the panel showed at that moment.
class Host : public PopoverViewDelegate
{
public:
    QStringList calls;
    // Not owned, and may stay null: the code is then recorded as empty. A test sets it when the
    // entered code matters.
    PopoverView *panel = nullptr;
    // The title is read during the call, which shows whether the panel had already gone busy: a
    // busy button gives '' where an idle one gives its title. The three values go through a single
    // arg call, so a percent sign in one of them is not taken for a placeholder.
    void confirmed(QObject *sender) override
    {
        auto *button = qobject_cast<QAbstractButton *>(sender);
        calls << QStringLiteral("confirmed %1 '%2' code=%3")
                     .arg(sender ? sender->objectName() : QStringLiteral("nil"),
                          button ? button->text() : QString(), panel ? panel->enteredCode() : QString());
    }
    void cancelled(QObject *sender) override
    {
        calls << QStringLiteral("cancelled %1").arg(sender ? sender->objectName() : QStringLiteral("nil"));
    }
};

// Goes through the field's own key handling, so it covers the path from Return to the
// confirmation, which a direct quitTap would bypass.
void pressReturn(QLineEdit *field)
{
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// Each test builds its panel on the stack and drives it directly, without the window or the
// termination flow; only the environment and the localizer are shared. Time moves through the fake
// scheduler, so no test has to wait for real seconds.
class TestPopoverPanels : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    linguaset::Localizer m_localizer;

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnvironment>(); }

    // The rows pin two different rules. Typing is filtered key by key, so "12a3" leaves "123". A
    // paste is taken whole or refused whole, so "12345a" leaves the field as it was instead of
    // yielding "12345".
    void codeEntry_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        QTest::newRow("letter typed") << 6 << QStringLiteral("12a3") << QString() << QStringLiteral("123");
        QTest::newRow("seventh digit typed")
            << 6 << QStringLiteral("1234567") << QString() << QStringLiteral("123456");
        QTest::newRow("paste with a letter") << 6 << QString() << QStringLiteral("12345a") << QString();
        QTest::newRow("paste of seven digits") << 6 << QString() << QStringLiteral("1234567") << QString();
        QTest::newRow("paste of six digits")
            << 6 << QString() << QStringLiteral("654321") << QStringLiteral("654321");
        // With the 2 characters already there this paste makes 5, within the limit of 6, so it is
        // the space that gets it refused. It is not trimmed to "34".
        QTest::newRow("paste of spaces")
            << 6 << QStringLiteral("12") << QStringLiteral(" 34") << QStringLiteral("12");
        // Qt's QChar::isDigit accepts these characters, so a filter built on it would let them in;
        // only 0 to 9 may pass.
        QTest::newRow("paste of other digits") << 6 << QString() << QStringLiteral("١٢٣") << QString();
        // The limit applies to the result, not to the pasted part: 4 digits plus 3 make 7, over 6,
        // so the field keeps "1234".
        QTest::newRow("paste on top of text")
            << 6 << QStringLiteral("1234") << QStringLiteral("567") << QStringLiteral("1234");
        // This row and the next stand on both sides of the administrator limit: 1024 digits are
        // taken in full, 1025 are refused and not cut down to fit.
        QTest::newRow("admin 1,024 digits")
            << 1024 << QString() << QString(1024, u'7') << QString(1024, u'7');
        QTest::newRow("admin 1,025 digits") << 1024 << QString() << QString(1025, u'7') << QString();
        QTest::newRow("admin letter") << 1024 << QStringLiteral("9x") << QString() << QStringLiteral("9");
        QTest::newRow("admin huge paste")
            << 1024 << QStringLiteral("1") << QString(100000, u'3') << QStringLiteral("1");
    }
    void codeEntry()
    {
        QFETCH(int, limit);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        FakeScheduler scheduler;
        // The limit column also picks the panel: 6 means the confirmation panel, and every other
        // value the administrator one. The scheduler is declared first so that it outlives the
        // panel using it.
        std::unique_ptr<PopoverCodeView> panel;
        if (limit == 6)
            panel = std::make_unique<PopoverConfirmationCodeView>(m_localizer);
        else
            panel = std::make_unique<PopoverAdminCodeView>(m_localizer, scheduler);
        panel->show();
        QLineEdit *field = panel->enterCodeField();
        if (!typed.isEmpty())
            QTest::keyClicks(field, typed);
        // Typing comes first, so the paste lands at the cursor behind the typed text. An empty
        // value skips the step, which leaves typing and pasting testable on their own.
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            field->paste();
        }
        QCOMPARE(field->text(), result);
        QCOMPARE(panel->enteredCode(), result);
    }

    // Three ways to confirm follow each other with no reply in between, and the host must hear
    // only the first. A second confirmation would send the same code twice. The recorded title is
    // empty because the panel goes busy before it calls the host.
    void returnConfirmsOnceAndIgnoresWhileBusy()
    {
        PopoverConfirmationCodeView panel(m_localizer);
        Host host;
        host.panel = &panel;
        panel.setDelegate(&host);
        panel.configureFor(PopoverConfirmationCodeViewState::quit);
        panel.show();
        QTest::keyClicks(panel.enterCodeField(), QStringLiteral("123"));
        pressReturn(panel.enterCodeField());
        pressReturn(panel.enterCodeField());
        // The button is disabled while busy, and click() does nothing on a disabled button.
        panel.quitButton()->click();
        QCOMPARE(host.calls, QStringList{QStringLiteral("confirmed quitButton '' code=123")});
        QVERIFY(panel.isLoading());
        QVERIFY(!panel.quitButton()->isEnabled());
        QVERIFY(panel.spinner()->isVisible());
        // The second Return did not save the busy button's empty title over the real one.
        panel.showError();
        QCOMPARE(panel.quitButton()->text(), QStringLiteral("Quit"));
    }

    // The operation is the number of the panel state and is cast to the enum in the test, so these
    // rows rely on the order quit, logout, uninstall.
    void busyStateKeepsTheTitle_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("title");
        QTest::newRow("quit") << 0 << QStringLiteral("Quit");
        QTest::newRow("sign-out") << 1 << QStringLiteral("Sign Out");
        QTest::newRow("uninstall") << 2 << QStringLiteral("Uninstall");
    }
    void busyStateKeepsTheTitle()
    {
        QFETCH(int, operation);
        QFETCH(QString, title);
        PopoverConfirmationCodeView panel(m_localizer);
        Host host;
        panel.setDelegate(&host);
        panel.configureFor(PopoverConfirmationCodeViewState(operation));
        panel.show();
        QCOMPARE(panel.quitButton()->text(), title);
        // Nothing was typed, yet the panel goes busy: an empty code is not held back here.
        panel.quitTap();
        QCOMPARE(panel.quitButton()->text(), QString());
        panel.showError(); // leaves the busy state
        QCOMPARE(panel.quitButton()->text(), title);
        QVERIFY(!panel.errorField()->isHidden());
        QCOMPARE(panel.errorField()->text(), QStringLiteral("Incorrect code. Please try again."));
        // Goes busy a second time, so the title has to survive repeated rounds and both ways out,
        // the error and the cancel.
        panel.quitTap();
        panel.cancelTap(); // restores the title before the host hears of it
        QCOMPARE(panel.quitButton()->text(), title);
        QCOMPARE(host.calls.last(), QStringLiteral("cancelled cancelButton"));
    }

    // No delegate is set, so this also covers a panel that has no host to call. After a wrong code
    // the text stays for correction, and the error line goes at the first edit, here the Backspace
    // that turns "1234" into "123".
    void errorLineHidesOnEditAndKeepsTheText()
    {
        PopoverConfirmationCodeView panel(m_localizer);
        panel.configureFor(PopoverConfirmationCodeViewState::logout);
        panel.show();
        QTest::keyClicks(panel.enterCodeField(), QStringLiteral("1234"));
        panel.quitTap();
        panel.showError();
        QCOMPARE(panel.enteredCode(), QStringLiteral("1234"));
        QVERIFY(panel.isErrorShown());
        QTest::keyClick(panel.enterCodeField(), Qt::Key_Backspace);
        QVERIFY(!panel.isErrorShown());
    }

    // The panel is never shown here: setting a code must reach the label at once and not wait for
    // a show event. clearCodes has to empty both the shown and the typed code, so neither remains
    // in the panel.
    void newCodeShowsAtOnceAndIsForgotten()
    {
        PopoverConfirmationCodeView panel(m_localizer);
        panel.configureFor(PopoverConfirmationCodeViewState::quit);
        panel.setConfirmationCode(QStringLiteral("482913"));
        QCOMPARE(panel.generatedCodeField()->text(), QStringLiteral("482913"));
        panel.setConfirmationCode(QStringLiteral("100200"));
        QCOMPARE(panel.generatedCodeField()->text(), QStringLiteral("100200"));
        QTest::keyClicks(panel.enterCodeField(), QStringLiteral("100200"));
        panel.clearCodes();
        QCOMPARE(panel.generatedCodeField()->text(), QString());
        QCOMPARE(panel.enteredCode(), QString());
    }

    // configure takes a wrapper that can hold the state of any of the panels, and a panel acts
    // only on its own kind. The two foreign states must leave the title alone; the last call
    // proves that a matching one still gets through.
    void panelsIgnoreOtherStates()
    {
        PopoverConfirmationCodeView code(m_localizer);
        code.configureFor(PopoverConfirmationCodeViewState::quit);
        const QString title = code.confirmationTitleField()->text();
        code.configure(PopoverViewStateWrapper::warning(PopoverWarningViewState::uninstall));
        code.configure(PopoverViewStateWrapper::adminCode(PopoverAdminCodeViewState::logout));
        QCOMPARE(code.confirmationTitleField()->text(), title);
        code.configure(
            PopoverViewStateWrapper::confirmationCode(PopoverConfirmationCodeViewState::uninstall));
        // Compared by text number, so a change of wording does not break the check.
        QCOMPARE(code.confirmationTitleField()->text(), m_localizer.text(245));
    }

    // The waiting time on the injected clock.
    void countdown()
    {
        FakeScheduler scheduler;
        PopoverAdminCodeView panel(m_localizer, scheduler);
        Host host;
        panel.setDelegate(&host);
        panel.configureFor(PopoverAdminCodeViewState::quit);
        panel.show();
        // The wait comes as text, the same form in which the link's answer carries it.
        panel.setRemainingTimeBeforeNextAttmept(QStringLiteral("3"));
        QStringList seen;
        // Each round checks one second of the wait and then ends it: the rounds see 3, 2 and 1,
        // and the third advance reaches 0, where the quit button comes back. The typing, Return
        // and tap in each round try to confirm during the wait.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!panel.quitTapAvailable());
            QVERIFY(panel.quitButton()->isHidden());
            seen << panel.alertButton()->text();
            QTest::keyClicks(panel.enterCodeField(), QStringLiteral("1"));
            pressReturn(panel.enterCodeField());
            panel.quitTap();
            scheduler.advance(1s);
        }
        QCOMPARE(seen, QStringList({QStringLiteral("Too many attempts. Try again in 3 s"),
                                    QStringLiteral("Too many attempts. Try again in 2 s"),
                                    QStringLiteral("Too many attempts. Try again in 1 s")}));
        QVERIFY(host.calls.isEmpty()); // taps and Return did nothing while counting
        QVERIFY(panel.quitTapAvailable());
        QVERIFY(!panel.quitButton()->isHidden());
        QVERIFY(panel.alertButton()->isHidden());
        // The last tick must not schedule another one, or a finished count would keep the clock
        // busy.
        QCOMPARE(scheduler.pendingCount(), 0);
        // Return is tried again after the count, which shows that the block was lifted and not
        // just hidden.
        pressReturn(panel.enterCodeField());
        QCOMPARE(host.calls.size(), 1);
    }

    // Values that must not start a wait: zero, a negative number, text that is no number, and no
    // value at all. The twenty nines exceed the largest signed 64-bit number, 9223372036854775807,
    // so the conversion fails; that must count as no wait and not as a very long one.
    void noWaitingTime_data()
    {
        QTest::addColumn<std::optional<QString>>("value");
        QTest::newRow("0") << std::optional<QString>(QStringLiteral("0"));
        QTest::newRow("-5") << std::optional<QString>(QStringLiteral("-5"));
        QTest::newRow("empty") << std::optional<QString>(QString());
        QTest::newRow("letters") << std::optional<QString>(QStringLiteral("abc"));
        QTest::newRow("sign only") << std::optional<QString>(QStringLiteral("+"));
        QTest::newRow("beyond 64 bits") << std::optional<QString>(QStringLiteral("99999999999999999999"));
        QTest::newRow("absent") << std::optional<QString>();
    }
    // A bad value has to leave the user able to confirm, so the quit button is available, the
    // waiting message is hidden and no tick is pending.
    void noWaitingTime()
    {
        QFETCH(std::optional<QString>, value);
        FakeScheduler scheduler;
        PopoverAdminCodeView panel(m_localizer, scheduler);
        panel.configureFor(PopoverAdminCodeViewState::logout);
        panel.show();
        panel.setRemainingTimeBeforeNextAttmept(value);
        QVERIFY(panel.quitTapAvailable());
        QVERIFY(!panel.quitButton()->isHidden());
        QVERIFY(panel.alertButton()->isHidden());
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    // After one second of the first wait 29 would be left; the new value replaces it, so the text
    // says 10.
    void newWaitingTimeRestartsTheCount()
    {
        FakeScheduler scheduler;
        PopoverAdminCodeView panel(m_localizer, scheduler);
        panel.configureFor(PopoverAdminCodeViewState::uninstall);
        panel.show();
        panel.setRemainingTimeBeforeNextAttmept(QStringLiteral("30"));
        scheduler.advance(1s);
        panel.setRemainingTimeBeforeNextAttmept(QStringLiteral("10"));
        // One pending tick shows that the old count was dropped. With two running, the number
        // would fall twice in each second.
        QCOMPARE(scheduler.pendingCount(), 1);
        QCOMPARE(panel.alertButton()->text(), QStringLiteral("Too many attempts. Try again in 10 s"));
        // The waiting message stands in the quit button's place: in the button row, beside Cancel.
        panel.layout()->activate();
        // The layout was activated by hand because Qt otherwise applies it later from the event
        // loop, and these positions would be stale. Equal vertical centres mean the same row even
        // if the two buttons differ in height.
        QCOMPARE(panel.alertButton()->geometry().center().y(), panel.cancelButton()->geometry().center().y());
        QVERIFY(panel.alertButton()->geometry().left() > panel.cancelButton()->geometry().right());
        QVERIFY(panel.quitButton()->isHidden());
        // Nine seconds take 10 down to 1, the last value shown; the next second ends the wait.
        scheduler.advance(9s);
        QCOMPARE(panel.alertButton()->text(), QStringLiteral("Too many attempts. Try again in 1 s"));
        scheduler.advance(1s);
        QVERIFY(panel.quitTapAvailable());
        // Reconfiguring stops a running count.
        panel.setRemainingTimeBeforeNextAttmept(QStringLiteral("5"));
        panel.configureFor(PopoverAdminCodeViewState::quit);
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    // Cancelling here differs from the confirmation code panel: the host is told, but the panel
    // stays busy and does not restore its button. Only showError ends the busy state.
    void adminErrorKeepsCountingAndCancelKeepsBusy()
    {
        FakeScheduler scheduler;
        PopoverAdminCodeView panel(m_localizer, scheduler);
        Host host;
        panel.setDelegate(&host);
        panel.configureFor(PopoverAdminCodeViewState::quit);
        panel.show();
        panel.quitTap();
        panel.cancelTap();
        QVERIFY(panel.isLoading());
        QCOMPARE(host.calls.last(), QStringLiteral("cancelled cancelButton"));
        panel.showError();
        // The wait starts after the error is shown and must not clear it, so the user sees both
        // the reason and the remaining time.
        panel.setRemainingTimeBeforeNextAttmept(QStringLiteral("2"));
        QVERIFY(panel.isErrorShown());
        QCOMPARE(panel.errorField()->text(),
                 QStringLiteral("The code could not be validated. Please try again."));
        QVERIFY(!panel.alertButton()->isHidden());
    }

    // The widths are exact, not minimums: 76 for the short title and 106 for the two longer ones.
    // The state numbers are cast to the enum in the test, as in the confirmation code rows.
    void warningButtons_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("title");
        QTest::newRow("quit") << 0 << 76 << QStringLiteral("Quit");
        QTest::newRow("sign-out") << 1 << 106 << QStringLiteral("Sign Out");
        QTest::newRow("uninstall") << 2 << 106 << QStringLiteral("Uninstall");
    }
    void warningButtons()
    {
        QFETCH(int, state);
        QFETCH(int, width);
        QFETCH(QString, title);
        PopoverWarningView panel(m_localizer);
        Host host;
        panel.setDelegate(&host);
        panel.configureFor(PopoverWarningViewState(state));
        panel.show();
        QCOMPARE(panel.confirmButton()->width(), width);
        QCOMPARE(panel.confirmButton()->text(), title);
        QVERIFY(panel.warningDescriptionField()->text().contains(QStringLiteral("Orvel Quade Vyse")));
        // The first click makes the panel busy, so the second is lost and the host hears one
        // confirmation. Its code is empty because host.panel is not set in this test.
        panel.confirmButton()->click();
        panel.confirmButton()->click();
        QCOMPARE(host.calls, QStringList{QStringLiteral("confirmed confirmButton '' code=")});
        // Here cancelling does leave the busy state: the title returns and the spinner goes.
        panel.cancelTap();
        QCOMPARE(panel.confirmButton()->text(), title);
        QVERIFY(!panel.spinner()->isVisible());
        // A failure without a verdict: the error line, and the button works again.
        panel.confirmTap();
        panel.showFailure(QStringLiteral("Uninstall refused by the daemon"));
        QVERIFY(!panel.isLoading());
        QCOMPARE(panel.errorField()->text(), QStringLiteral("Uninstall refused by the daemon"));
        QVERIFY(!panel.errorField()->isHidden());
        // Configuring again, even for the same state, must clear the old error, or a reopened
        // warning would start with the failure of the last attempt.
        panel.configureFor(PopoverWarningViewState(state));
        QVERIFY(panel.errorField()->isHidden());
    }

    // The prompt has no busy state: the title is still 'Connect' when the host is called, and the
    // later clicks are reported too. Close counts as cancelling and differs only in the sender's
    // name.
    void trustedNetworkAnswers()
    {
        PopoverTrustedNetworkPopupView panel(m_localizer);
        Host host;
        panel.setDelegate(&host);
        panel.show();
        panel.connectButton()->click();
        panel.cancelButton()->click();
        panel.closeButton()->click();
        QCOMPARE(host.calls, QStringList({QStringLiteral("confirmed connectButton 'Connect' code="),
                                          QStringLiteral("cancelled cancelButton"),
                                          QStringLiteral("cancelled closeButton")}));
        // Both buttons fit their titles plus 12 points on each side.
        QVERIFY(panel.connectButton()->minimumWidth() >=
                panel.connectButton()->fontMetrics().horizontalAdvance(QStringLiteral("Connect")) + 24);
    }

    // The text popover (the kit's, which the tooltip buttons show): a predefined text, wrapped at
    // the given width less its margins; a later width replaces the first; the alignment holds.
    void textPopoverWidth()
    {
        // Serves only as the widget to show the popover under; it is declared before the popovers,
        // so it outlives them.
        QWidget anchor;
        anchor.resize(20, 20);
        TooltipPopover popover;
        popover.setText(PopoverStates::text(PopoverState::swg), Qt::AlignLeft);
        QCOMPARE(popover.text(), m_localizer.text(336));
        popover.setContentWidth(188);
        popover.showBelow(&anchor);
        QCOMPARE(popover.shownText(), m_localizer.text(336));
        QCOMPARE(popover.width(), 188);
        // The label is reached by its object name, so renaming it in the popover breaks this
        // lookup. The check that follows stops the test before a null pointer is used.
        auto *field = popover.findChild<QLabel *>(QStringLiteral("descriptionField"));
        QVERIFY(field);
        // The side margins take 24 together: 188 leaves 164 for the text, and 150 leaves 126
        // further down.
        QCOMPARE(field->width(), 164);
        QVERIFY(field->wordWrap());
        // Changed while the popover is on screen: both the popover and its label must have the new
        // width as soon as the call returns.
        popover.setContentWidth(150);
        QCOMPARE(popover.width(), 150);
        QCOMPARE(field->width(), 126);

        // No width is set on this one, so showing it must work without setContentWidth.
        TooltipPopover free;
        free.setText(QStringLiteral("Short"), Qt::AlignRight);
        free.showBelow(&anchor);
        QVERIFY(field != free.findChild<QLabel *>(QStringLiteral("descriptionField")));
        // Tested with a bit mask because the alignment may also hold a vertical flag, which an
        // equality check would trip over.
        QVERIFY(free.findChild<QLabel *>(QStringLiteral("descriptionField"))->alignment() & Qt::AlignRight);
    }

    // setPopupState only stores the state, so the old title stays until updateTexts applies it:
    // text 165 becomes 169 and 166 becomes 170. A caller that changes the state of a visible popup
    // has to call both, in that order.
    void locationsPopupTexts()
    {
        LocationsPopupController popup(m_localizer);
        popup.show();
        QCOMPARE(popup.popupTitleField()->text(), m_localizer.text(165));
        QCOMPARE(popup.popupDescriptionField()->text(), m_localizer.text(166));
        popup.setPopupState(LocationPopupState::alwaysOn);
        QCOMPARE(popup.popupTitleField()->text(), m_localizer.text(165)); // at the next update only
        popup.updateTexts();
        QCOMPARE(popup.popupTitleField()->text(), m_localizer.text(169));
        QCOMPARE(popup.popupDescriptionField()->text(), m_localizer.text(170));
    }
};

// Supplies the main function and the QApplication that widgets need. The moc include has to follow
// the class, since Q_OBJECT is used in a source file and not in a header.
QTEST_MAIN(TestPopoverPanels)
#include "test_popover_panels.moc"
