/*
 * Checks the sign-in window's controller without a daemon or a browser, then the confirmation-code
 * formatter and the popover texts. The window tests build a local fixture that hands the
 * controller lambdas instead of real services. The controller reads the sign-in state and the
 * reconnect flag through them, and what it asks for lands in a journal or in an event list. A test
 * changes the fixture's fields, calls updateStatedUI or clicks a button, and compares the visible
 * parts and the journal with what it expects. The code tests feed the formatter directly and as a
 * line edit's validator.
 */
#include "support/AuthDoubles.h"
#include "support/TestEnvironment.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/popovers/ConfirmationCodeFormatter.h"
#include "ui/popovers/PopoverCodeViewState.h"
#include "ui/signin/AuthErrorView.h"
#include "ui/signin/AuthWelcomeController.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using Case = AuthentificationEntityState::Case;
Q_DECLARE_METATYPE(AuthentificationEntityState)

namespace {

// The lambdas given to the controller capture this, so a Window must stay where it was built: a
// copy or move would leave them pointing at the old object. The controller is declared last and so
// destroyed first, while the journal, state and events its callbacks use still exist.
struct Window
{
    Journal journal;
    // An empty optional stands for having no state at all, which is a case of its own in the
    // states table.
    std::optional<AuthentificationEntityState> state = AuthentificationEntityState::unauthorised();
    bool reconnect = false;
    QList<AnalyticsEvent> events;
    std::unique_ptr<AuthWelcomeController> controller;

    Window()
    {
        AuthWelcomeController::Environment env;
        // Read at call time, not copied into the controller here: a test may assign state or
        // reconnect after construction, and the next updateStatedUI call sees the new value.
        env.state = [this] { return state; };
        env.reconnectPending = [this] { return reconnect; };
        env.startBrowserSignIn = [this] { journal << u"login"_qs; };
        env.resetSSOReLogin = [this] { journal << u"resetSSOReLogin"_qs; };
        env.sendAnalytics = [this](const AnalyticsEvent &e) { events << e; };
        env.signUpAddress = [] { return u"https://example.com/signup"_qs; };
        env.openExternalLink = [this](const QUrl &url) { journal << u"open "_qs + url.toString(); };
        env.openSystemSettings = [this](const QUrl &) { journal << u"settings"_qs; };
        // The notifier writes into the same journal as the lambdas, so one comparison covers
        // posted notifications and requested actions together, in their order.
        env.notifier = std::make_shared<FakeNotifier>(journal);
        env.versionText = u"4.8.0.1520"_qs;
        controller = std::make_unique<AuthWelcomeController>(env, ViewContext{linguaset::Localizer::shared()},
                                                             nullptr);
        controller->resize(400, 600);
        controller->show();
        // Drops whatever building and showing the window recorded, so a test compares the results
        // of its own actions. The event list is not cleared.
        journal.clear();
    }

    // Visible elements: loader, animation, status, content, error.
    QString shown() const
    {
        const auto *c = controller.get();
        QString s;
        // isVisibleTo(c) asks whether the part would show if the controller did, so the string
        // stays meaningful after the controller is hidden, which states() relies on. Letters keep
        // fixed positions: "-A-CE" means animation, content and error are up, loader and status
        // are not.
        s += c->loaderAnimationView()->isVisibleTo(c) ? u'L' : u'-';
        s += c->signInAnimationView()->isVisibleTo(c) ? u'A' : u'-';
        s += c->loaderStatusInfoLabel()->isVisibleTo(c) ? u'S' : u'-';
        s += c->controllerContentView()->isVisibleTo(c) ? u'C' : u'-';
        s += c->errorView()->isVisibleTo(c) ? u'E' : u'-';
        return s;
    }
};

} // namespace

class TestSignInWindow : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;

private Q_SLOTS:
    void states_data()
    {
        QTest::addColumn<std::optional<AuthentificationEntityState>>("state");
        QTest::addColumn<bool>("reconnect");
        QTest::addColumn<QString>("shown");
        using S = AuthentificationEntityState;
        QTest::newRow("unauthorised") << std::optional(S::unauthorised()) << false << u"-A-C-"_qs;
        QTest::newRow("no state: signed-out look") << std::optional<S>() << false << u"-A-C-"_qs;
        QTest::newRow("webAuthPassed") << std::optional(S::webAuthPassed()) << false << u"L----"_qs;
        QTest::newRow("sdpAuthDone") << std::optional(S::sdpAuthDone()) << false << u"---C-"_qs;
        QTest::newRow("dpcCheckStart") << std::optional(S::dpcCheckStart()) << false << u"L-S--"_qs;
        // This row and the next share one state and differ in the reconnect flag alone: without it
        // nothing is shown, with it the loader and its status text are.
        QTest::newRow("dpcCheckPassed, normal start")
            << std::optional(S::dpcCheckPassed()) << false << u"-----"_qs;
        QTest::newRow("dpcCheckPassed, reconnecting")
            << std::optional(S::dpcCheckPassed()) << true << u"L-S--"_qs;
        QTest::newRow("reconnect") << std::optional(S::reconnectAfterTermination()) << false << u"L----"_qs;
        QTest::newRow("idle sign-out")
            << std::optional(S::idleSignOut(u"Idle"_qs, u"Signed out"_qs)) << false << u"-A-CE"_qs;
        QTest::newRow("posture failed")
            << std::optional(S::dpcCheckFailed(u"T"_qs, u"M"_qs)) << false << u"-A-CE"_qs;
        QTest::newRow("gateway failed")
            << std::optional(S::swgCheckFailed(u"T"_qs, u"M"_qs)) << false << u"-A-CE"_qs;
    }
    void states()
    {
        QFETCH(std::optional<AuthentificationEntityState>, state);
        QFETCH(bool, reconnect);
        QFETCH(QString, shown);
        Window w;
        w.state = state;
        w.reconnect = reconnect;
        // Assigning the fixture's fields does not redraw anything by itself; this call makes the
        // controller read them.
        w.controller->updateStatedUI(false);
        QCOMPARE(w.shown(), shown);
        // The first test guards the row without a state, where state-> would be undefined
        // behaviour.
        if (state && state->hasTexts()) {
            QCOMPARE(w.controller->errorView()->title(), state->title());
            QCOMPARE(w.controller->errorView()->description(), state->message());
            // On screen, the window's own banner tells it: the error notification would open the
            // quick-access window, which closes this one.
            QCOMPARE(w.journal, Journal{});
            // Off screen, the state is posted as an error notification.
            w.controller->hide();
            // The state has not changed since the first call, yet a notification is now expected:
            // what decides is whether the window is on screen at the time of the call. For
            // "posture failed" the journal then holds one entry, notify(T,n), with n the number of
            // the error category.
            w.controller->updateStatedUI(false);
            QCOMPARE(w.shown(), shown);
            QCOMPARE(w.journal, (Journal{QStringLiteral("notify(%1,%2)")
                                             .arg(state->title())
                                             .arg(int(QAUINotificationCategory::error))}));
        }
        // With true, all five parts disappear whatever the row's state was, and here even with the
        // controller hidden.
        w.controller->updateStatedUI(true);
        QCOMPARE(w.shown(), u"-----"_qs);
    }

    void appManagementBannerReplacesContent()
    {
        Window w;
        w.controller->showAppManagementRecoveryError();
        // The state is still unauthorised, which alone would give "-A-C-"; the recovery error
        // takes precedence over the signed-out content.
        w.controller->updateStatedUI(false);
        QCOMPARE(w.shown(), u"----E"_qs);
        QCOMPARE(w.controller->errorView()->title(), AuthWelcomeController::appManagementTitle);
        QCOMPARE(w.controller->errorView()->type(), AuthErrorView::Type::appManagementBlocked);
        auto *settings =
            w.controller->errorView()->findChild<QAbstractButton *>(u"errorOpenSystemSettingsButton"_qs);
        settings->click();
        QCOMPARE(w.journal, (Journal{u"settings"_qs}));
        // Closing the banner does not bring the content back by itself: nothing is visible until
        // the next update.
        w.controller->errorView()->findChild<QAbstractButton *>(u"errorCloseButton"_qs)->click();
        QCOMPARE(w.shown(), u"-----"_qs);
        w.state = AuthentificationEntityState::webAuthPassed();
        // An update after the close shows the banner again, now beside the loader of
        // webAuthPassed, so closing does not make the controller forget the error.
        w.controller->updateStatedUI(false);
        QCOMPARE(w.shown(), u"L---E"_qs);
        w.controller->updateStatedUI(true);
        QCOMPARE(w.shown(), u"-----"_qs);
    }

    void signInAndSignUp()
    {
        Window w;
        w.controller->signInButton()->click();
        // The order matters in this comparison: the SSO re-login reset has to come before the
        // browser sign-in starts.
        QCOMPARE(w.journal, (Journal{u"resetSSOReLogin"_qs, u"login"_qs}));
        QCOMPARE(w.events.size(), 1);
        QCOMPARE(w.events[0].type, 0);
        // Compared with the button's own text rather than a literal, so the check holds in any
        // language.
        QCOMPARE(w.events[0].triggeredBy->text, w.controller->signInButton()->text());
        w.journal.clear();
        w.controller->signUpButton()->click();
        QCOMPARE(w.journal, (Journal{u"open https://example.com/signup"_qs}));
        QCOMPARE(w.controller->appVersionField()->text(), u"4.8.0.1520"_qs);
    }

    // The sign-in button is the window's default button: Return presses it where it has the
    // focus and where nothing that takes Return has; not while it is out of sight (the loader).
    void returnPressesTheDefaultButton()
    {
        Window w;
        // A widget has keyboard focus only in an active window, so the focus changes below need
        // this first.
        QVERIFY(QTest::qWaitForWindowActive(w.controller.get()));
        w.controller->signInButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.controller->signInButton(), Qt::Key_Return);
        QCOMPARE(w.journal, (Journal{u"resetSSOReLogin"_qs, u"login"_qs}));
        w.journal.clear();
        // Focus goes to the window itself, so no button receives the key directly; the keypad's
        // Enter must work like Return.
        w.controller->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w.controller.get(), Qt::Key_Enter);
        QCOMPARE(w.journal, (Journal{u"resetSSOReLogin"_qs, u"login"_qs}));
        w.journal.clear();
        // A focused link takes its own Return.
        w.controller->signUpButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.controller->signUpButton(), Qt::Key_Return);
        QCOMPARE(w.journal, (Journal{u"open https://example.com/signup"_qs}));
        w.journal.clear();
        w.state = AuthentificationEntityState::webAuthPassed();
        w.controller->updateStatedUI(false);
        // webAuthPassed shows the loader without the content, so the key must leave the journal
        // empty.
        QTest::keyClick(w.controller.get(), Qt::Key_Return);
        QCOMPARE(w.journal, Journal{});
    }

    // A screen reader meets the error banner as an alert named by its title, its text as the
    // description (not as an unnamed frame).
    void bannerReadsAsANamedAlert()
    {
        Window w;
        w.state =
            AuthentificationEntityState::idleSignOut(u"Signed out for inactivity"_qs, u"Sign in again"_qs);
        w.controller->updateStatedUI(false);
        QAccessibleInterface *banner = QAccessible::queryAccessibleInterface(w.controller->errorView());
        QVERIFY(banner);
        QCOMPARE(banner->role(), QAccessible::AlertMessage);
        QCOMPARE(banner->text(QAccessible::Name), u"Signed out for inactivity"_qs);
        QCOMPARE(banner->text(QAccessible::Description), u"Sign in again"_qs);
        w.controller->showAppManagementRecoveryError();
        // The interface obtained before the second error is asked again: the name has to follow
        // the banner's current title, not the one it had when first queried.
        QCOMPARE(banner->text(QAccessible::Name), AuthWelcomeController::appManagementTitle);
    }

    void errorBannerHeight()
    {
        Window w;
        QLabel other;
        w.controller->sizeChanged(w.controller->errorView(), 77);
        QCOMPARE(w.controller->errorViewHeight(), 77);
        // A size report from a widget other than the error view is ignored, so the height stays 77
        // and does not become 12.
        w.controller->sizeChanged(&other, 12);
        QCOMPARE(w.controller->errorViewHeight(), 77);
    }

    void codeFormatter_data()
    {
        QTest::addColumn<int>("limit"); // 0: plain formatter
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << 6 << QString() << true;
        QTest::newRow("six digits") << 6 << u"123456"_qs << true;
        QTest::newRow("seven digits") << 6 << u"1234567"_qs << false;
        QTest::newRow("blank") << 6 << u"12 34"_qs << false;
        QTest::newRow("dash") << 6 << u"12-34"_qs << false;
        QTest::newRow("letter") << 6 << u"12a4"_qs << false;
        QTest::newRow("sign") << 6 << u"+12"_qs << false;
        // These are digits in Unicode, so a check such as QChar::isDigit would let them through;
        // the formatter must take ASCII 0 to 9 alone.
        QTest::newRow("full-width digits") << 6 << u"１２３"_qs << false;
        QTest::newRow("arabic-indic digits") << 6 << u"١٢٣"_qs << false;
        // Built without a limit, the formatter still stops at ten characters: ten pass, eleven do
        // not.
        QTest::newRow("plain: ten") << 0 << u"1234567890"_qs << true;
        QTest::newRow("plain: eleven") << 0 << u"12345678901"_qs << false;
        QTest::newRow("admin: 1024") << 1024 << QString(1024, u'7') << true;
    }
    void codeFormatter()
    {
        QFETCH(int, limit);
        QFETCH(QString, proposed);
        QFETCH(bool, valid);
        ConfirmationCodeFormatter plain;
        ConfirmationCodeFormatter limited(limit, nullptr);
        // Both operands are lvalues of one type, so the reference binds to the chosen formatter
        // without a copy. For limit 0 the second one is built but not used.
        const ConfirmationCodeFormatter &f = limit == 0 ? plain : limited;
        QCOMPARE(f.isPartialStringValid(proposed), valid);
        // The conversion returns the text unchanged even for refused input such as "12a4"; it does
        // not filter.
        QCOMPARE(ConfirmationCodeFormatter::stringForObjectValue(QVariant(proposed)), proposed);
    }

    void codeFieldTypingAndPaste()
    {
        QLineEdit field;
        field.setValidator(
            new ConfirmationCodeFormatter(ConfirmationCodeFormatter::confirmationCodeLimit, &field));
        field.show();
        // Typed keys are judged one at a time: 1 and 2 go in, a is dropped, 3 to 6 fill the field,
        // and 7, 8 and 9 are dropped.
        QTest::keyClicks(&field, u"12a3456789"_qs);
        QCOMPARE(field.text(), u"123456"_qs); // the letter and the seventh digit refused
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.text(), u"12345"_qs);

        field.clear();
        // A paste is judged as one string, unlike typing: seven digits leave the field empty, and
        // a blank inside is not stripped out.
        QGuiApplication::clipboard()->setText(u"1234567"_qs);
        field.paste();
        QCOMPARE(field.text(), QString()); // refused whole, never cut to six
        QGuiApplication::clipboard()->setText(u"12 34"_qs);
        field.paste();
        QCOMPARE(field.text(), QString());
        QGuiApplication::clipboard()->setText(u"654321"_qs);
        field.paste();
        QCOMPARE(field.text(), u"654321"_qs);
    }

    void popoverTexts()
    {
        auto &l = linguaset::Localizer::shared();
        // The expected texts are looked up by id in the same localizer, so the test does not
        // depend on the language. Both kinds of popover share title 244 for logout but differ in
        // the description, 252 against 247.
        QCOMPARE(localizedTitle(PopoverAdminCodeViewState::logout), l.text(244));
        QCOMPARE(localizedDescription(PopoverAdminCodeViewState::logout), l.text(252));
        QCOMPARE(localizedTitle(PopoverConfirmationCodeViewState::logout), l.text(244));
        QCOMPARE(localizedDescription(PopoverConfirmationCodeViewState::logout), l.text(247));
        QCOMPARE(localizedDescription(PopoverConfirmationCodeViewState::uninstall), l.text(248));
        QCOMPARE(localizedDescription(PopoverAdminCodeViewState::quit), l.text(251));
    }
};

QTEST_MAIN(TestSignInWindow)
#include "test_signin_window.moc"
