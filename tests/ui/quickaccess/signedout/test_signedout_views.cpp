// The signed-out quick-access views offscreen: the banner view and its fades, the clear-install
// view with its progress and recovery, the tenant-awareness view, and the controller over them.

#include "SignedOutDoubles.h"
#include "support/TestEnvironment.h"

#include "platform/localization/Localizer.h"
#include "services/servicelayer/SettingsUpdatedNotification.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/buttons/HoverableBgButton.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/loaders/SquaresLoader.h"
#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/kit/views/NSImageViewLayerBacked.h"
#include "ui/kit/views/ResetButtonView.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUIRowListModel.h"
#include "ui/quickaccess/QAUIRowTableView.h"
#include "ui/quickaccess/QAUIServiceView.h"
#include "ui/quickaccess/sections/QAUIStatusView.h"
#include "ui/quickaccess/signedout/QAUIBannerList.h"
#include "ui/quickaccess/signedout/QAUIErrorView.h"
#include "ui/quickaccess/signedout/QAUILoggedOutViewController.h"
#include "ui/quickaccess/signedout/QAUINotificationView.h"
#include "ui/quickaccess/signedout/QAUIStatusLoggedOutView.h"
#include "ui/quickaccess/signedout/QAUIStatusLogOutSWGView.h"
#include "ui/quickaccess/signedout/QAUISWGLogOutView.h"
#include "ui/tray/QuickAccessMenuController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QToolButton>
#include <QtTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using N = QAUINotificationParameters;
using S = QAUILoggedOutState;

namespace {

// Collects the banners' titles in the order the view returns them, so comparing the result with a
// list checks number, order and text at once.
QStringList titles(const QAUIErrorView &view)
{
    QStringList out;
    for (QAUINotificationView *banner : view.notificationViews())
        out << banner->titleLabel()->text();
    return out;
}

// Takes the place of the stack that holds a view and keeps its height reports. The sending view is
// not recorded, so a recorder can tell reports apart just as long as one view uses it.
struct HeightRecorder : QAUIStackDelegate
{
    // Requested height and whether the change should be animated, in order of arrival. The size
    // tells how often the view asked.
    QList<std::pair<int, bool>> reports;
    void heightWasChanged(QAUIStackMemberView *, int newHeight, bool animated) override
    {
        reports.append({newHeight, animated});
    }
};

// Counts sign-in taps, so a test can also show that a click did not reach the sign-in delegate.
struct SignInRecorder : appnav::SignInDelegate
{
    int taps = 0;
    void onSignInTap() override { ++taps; }
};

// Clicks the middle of a row as a user would. visualRect() answers in viewport coordinates, so the
// click has to go to the viewport and not to the table itself. A row without a valid rectangle
// ends the helper before it clicks.
void clickRow(QAUIRowTableView *table, int row)
{
    const QRect rect = table->visualRect(table->rowModel()->index(row));
    QVERIFY(rect.isValid());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

// Every test builds its own harness, and it does so before the view or controller under test.
// Locals are destroyed in reverse order, so the context outlives the widgets using it. Time is
// moved by hand through the harness's scheduler, which lets a 60-second timeout be tested without
// waiting, while the QTRY checks let the real event loop run for layout and posted notifications.
class TestSignedOutViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

private Q_SLOTS:
    // Runs once before the first test. The environment is the one object the tests share, and it
    // lives until the test object is destroyed.
    void initTestCase() { m_env = std::make_unique<TestEnvironment>(); }

    // The banners mirror the list after every show; an empty show only rebuilds them.
    void bannersMirrorTheList()
    {
        SignedOutHarness h;
        QAUIErrorView view(h.context);
        view.showNotifications({N{u"A"_qs, u"one"_qs}}, false);
        // The second call repeats the first banner and adds one with the same title but another
        // text. The result is two banners and not three, so a repeat is recognised by title and
        // description together.
        view.showNotifications({N{u"A"_qs, u"one"_qs}, N{u"A"_qs, u"two"_qs}}, false);
        QCOMPARE(titles(view), (QStringList{u"A"_qs, u"A"_qs}));
        // Kept to compare addresses: the empty show below must leave the same titles but put a new
        // object first.
        const QList<QAUINotificationView *> before = view.notificationViews();
        view.showNotifications({}, false);
        QCOMPARE(titles(view), (QStringList{u"A"_qs, u"A"_qs}));
        QVERIFY(view.notificationViews().first() != before.first());
        // Shows add to what is there. With the two older banners this makes eight entries, and the
        // limit of four drops both "A" banners, T1 and T2, leaving T3 to T6. These have no
        // description, which the check on the hidden label relies on.
        for (int i = 1; i <= 6; ++i)
            view.showNotifications({N{u"T%1"_qs.arg(i), std::nullopt}}, false);
        QCOMPARE(titles(view), (QStringList{u"T3"_qs, u"T4"_qs, u"T5"_qs, u"T6"_qs}));
        // Without a description only the title shows.
        QVERIFY(view.notificationViews().first()->descriptionLabel()->isHidden());
        // Without animation the views and the list behind them are both empty on return, with no
        // scheduler step in between.
        view.clearNotifications(false);
        QVERIFY(view.notificationViews().isEmpty());
        QVERIFY(view.notifications().isEmpty());
    }

    // The side insets move the banners and the sign-in button together.
    void insetsMoveTheSignInButton()
    {
        SignedOutHarness h;
        QAUIErrorView view(h.context);
        view.setNotificationInsets(QMargins(16, 0, 16, 0));
        view.resize(320, 200);
        view.show();
        QCOMPARE(view.notificationInsets(), QMargins(16, 0, 16, 0));
        // Geometry is settled by the layout while events are processed, so the left edge is waited
        // for. The width comes from the same layout and can then be read directly: 320 less 16 on
        // both sides is 288.
        QTRY_COMPARE(view.signinButton()->geometry().left(), 16);
        QCOMPARE(view.signinButton()->width(), 320 - 32);
        view.setNotificationInsets(QMargins());
        QTRY_COMPARE(view.signinButton()->geometry().left(), 0);
        QCOMPARE(view.signinButton()->width(), 320);
    }

    // Fades run on the scheduler; an animated clear removes only what it faded. Steps: show:title:
    // animated, clear:animated, +ms, alpha:value (the first banner's alpha then).
    void fades_data()
    {
        // Column "script" holds steps separated by spaces, column "after" the titles left once
        // everything has settled. A fade takes 300 ms, so the alpha is 0.5 after 150 ms.
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("animated show fades in")
            << u"show:A:1 alpha:0 +150 alpha:0.5"_qs << QStringList{u"A"_qs};
        // 150 + 149 = 299 ms, one short of the end: the alpha is almost 0, yet the banner must
        // still exist, because an alpha step fails on an empty view.
        QTest::newRow("animated clear: banners stay during the fade")
            << u"show:A:0 clear:1 +150 alpha:0.5 +149 alpha:0"_qs << QStringList{};
        QTest::newRow("plain clear: gone at once") << u"show:A:0 clear:0"_qs << QStringList{};
        // The clear starts at 0 ms and ends at 300 ms, and B arrives at 100 ms. At 400 ms A is
        // gone and B is the first banner at full alpha. Emptying the whole list at the end of the
        // fade would take B along.
        QTest::newRow("a show during the fade keeps its banner")
            << u"show:A:0 clear:1 +100 show:B:0 +300 alpha:1"_qs << QStringList{u"B"_qs};
        // The same with two old and two new banners. B and D start fading in at 100 ms and reach
        // full alpha at 400 ms, after the clear has already removed A and C at 300 ms.
        QTest::newRow("an animated show during the fade keeps its banners")
            << u"show:A:0 show:C:0 clear:1 +100 show:B:1 show:D:1 +300 alpha:1"_qs
            << QStringList{u"B"_qs, u"D"_qs};
    }

    // Plays the script against a new view, then lets open fades finish and checks the titles, full
    // alpha and an idle scheduler.
    void fades()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, after);
        SignedOutHarness h;
        QAUIErrorView view(h.context);
        for (const QString &step : script.split(u' ')) {
            const QStringList parts = step.split(u':');
            if (parts[0] == u"show"_qs) {
                view.showNotifications({N{parts[1], u"text"_qs}}, parts[2] == u"1"_qs);
            } else if (parts[0] == u"clear"_qs) {
                view.clearNotifications(parts[1] == u"1"_qs);
            } else if (parts[0] == u"alpha"_qs) {
                QVERIFY(!view.notificationViews().isEmpty());
                const double alpha = view.notificationViews().first()->alphaValue();
                // The tolerance of 0.1 allows for the steps in which a fade proceeds, so the value
                // need not match exactly.
                QVERIFY2(qAbs(alpha - parts[1].toDouble()) < 0.1,
                         qPrintable(step + u" got "_qs + QString::number(alpha)));
            } else {
                // What is not show, clear or alpha counts as a time step. mid(1) cuts off the plus
                // sign, so "+150" advances the scheduler by 150 ms.
                h.scheduler.advance(std::chrono::milliseconds(step.mid(1).toInt()));
            }
        }
        // One more full fade length, so a fade begun by the last show or clear of a script is over
        // before the final checks.
        h.scheduler.advance(300ms);
        QCOMPARE(titles(view), after);
        for (QAUINotificationView *banner : view.notificationViews())
            QCOMPARE(banner->alphaValue(), 1.0);
        // No task may be left behind, also where a show came in the middle of a clear.
        QCOMPARE(h.scheduler.pendingCount(), 0);
    }

    // Outside texts: shown as typed, wrapped inside the panel, four at most.
    void badInput()
    {
        SignedOutHarness h;
        QAUIErrorView view(h.context);
        view.setNotificationInsets(QMargins(16, 0, 16, 0));
        // A fixed width gives the long texts a limit to wrap at. Without one the view could grow
        // with its text and the checks on the right edge would mean nothing.
        view.setFixedWidth(320);
        // Entry 0 carries markup, entry 1 very long texts, entry 2 empty ones, and 200 ordinary
        // errors follow, which makes 203 in all. The first three are shown alone first, since the
        // limit of four would push them out of the full list.
        QList<N> flood;
        flood << N{u"<b>bold</b> & <a href='x'>link</a>"_qs, u"<img src='x'>"_qs};
        flood << N{QString(3000, u'W'), QString(5000, u'x')};
        flood << N{QString(), QString()};
        for (int i = 0; i < 200; ++i)
            flood << N{u"Error %1"_qs.arg(i), u"details"_qs};
        view.showNotifications({flood.mid(0, 3)}, false);
        view.show();
        QTRY_VERIFY(view.isVisible());
        const QList<QAUINotificationView *> banners = view.notificationViews();
        QCOMPARE(banners.size(), 3);
        // Plain text format makes the label show tags as characters, so outside text can neither
        // be formatted nor load an image.
        QCOMPARE(banners[0]->titleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(banners[0]->titleLabel()->text(), flood[0].title);
        // The title of 3000 characters is cut to fewer than 700 and ends up with an ellipsis
        // (U+2026), which tells the reader that something was left out.
        QVERIFY(banners[1]->titleLabel()->text().size() < 700);
        QVERIFY(banners[1]->titleLabel()->text().contains(QChar(0x2026)));
        for (QAUINotificationView *banner : banners)
            QVERIFY2(banner->geometry().right() <= 320 - 16, qPrintable(QString::number(banner->width())));
        QVERIFY(view.height() < 1000);
        // An animated show creates and drops banners right away and leaves just the alpha to the
        // scheduler, so the count is correct without advancing it. The last of the flood, number
        // 199, must be the last banner.
        view.showNotifications(flood, true);
        QCOMPARE(view.notificationViews().size(), 4);
        QCOMPARE(titles(view).last(), u"Error 199"_qs);
        QVERIFY(view.signinButton()->isVisible());
    }

    // A sign-in that hangs: loader, then after 60 s the reset offer (unless the daemon hides it);
    // the daemon's settings are followed during the offer; an auth error goes back to the button.
    void clearInstallProgress()
    {
        SignedOutHarness h;
        QAUIStatusLoggedOutView view(h.context);
        view.show();
        QVERIFY(view.logoImageView()->isVisible());
        QVERIFY(view.signInButton()->isVisible());
        QVERIFY(!view.loaderAnimationView()->isVisible());
        // Starts the loader and with it the 60-second wait for the reset offer.
        view.onExtendedAuthSucceed();
        QCOMPARE(view.logoutViewState(), QAUILogOutViewState::loader);
        QVERIFY(view.loaderAnimationView()->isVisible());
        QVERIFY(!view.signInButton()->isVisible());
        QVERIFY(!view.logoImageView()->isVisible());
        QVERIFY(!view.resetAgentButton()->isVisible());
        // Reaches the timeout in scheduler time. The loader stays visible beside the reset button,
        // since the sign-in may still go through.
        h.scheduler.advance(60s);
        QCOMPARE(view.logoutViewState(), QAUILogOutViewState::reset);
        QVERIFY(view.loaderAnimationView()->isVisible());
        QVERIFY(view.resetAgentButton()->isVisible());
        // Changing the double has no effect by itself. The view reads the setting again when the
        // notification arrives, which the QTRY below waits for.
        h.loggedOut.resetHidden = true;
        h.notifications.post(QString(settingsUpdatedNotification));
        QTRY_VERIFY(!view.resetAgentButton()->isVisible());
        view.onAuthErrorRecieved();
        QCOMPARE(view.logoutViewState(), QAUILogOutViewState::normal);
        QVERIFY(view.signInButton()->isVisible());
        QVERIFY(!view.loaderAnimationView()->isVisible());
        // Back at the button the loader is more than hidden: its animation view is gone, so
        // nothing goes on animating unseen.
        QVERIFY(!view.loaderAnimationView()->animationView());
        // Outside the offer the settings change nothing.
        h.loggedOut.resetHidden = false;
        h.notifications.post(QString(settingsUpdatedNotification));
        // That nothing happens cannot be waited for, so the event loop runs for 20 ms to give a
        // wrong reaction time to show.
        QTest::qWait(20);
        QVERIFY(!view.resetAgentButton()->isVisible());
    }

    // Recovery: entered once, the banner stands above the button, the button opens the help.
    void recoveryEnteredOnce()
    {
        SignedOutHarness h;
        QAUIStatusLoggedOutView view(h.context);
        HeightRecorder heights;
        SignInRecorder signIn;
        view.setSizeChangeDelegate(&heights);
        view.setDelegate(&signIn);
        view.show();
        // A click before the recovery reaches the sign-in delegate. This gives the count of 1 that
        // the click during recovery must leave unchanged.
        view.signInButton()->click();
        QCOMPARE(signIn.taps, 1);
        // Called twice because the daemon may report the same state again. A second entry would
        // show up as a second banner among the children and as a second height report.
        view.showAppManagementRecovery();
        view.showAppManagementRecovery();
        QCOMPARE(view.findChildren<QAUINotificationView *>().size(), 1);
        QVERIFY(view.isShowingAppManagementRecovery());
        QAUINotificationView *banner = view.recoveryBannerView();
        QVERIFY(banner);
        QCOMPARE(banner->titleLabel()->text(), u"Further steps are needed"_qs);
        QVERIFY(!banner->descriptionLabel()->text().contains(u"System Settings"_qs));
        // The button sits in a container of its own, so the stack knows the container and not the
        // button. The banner has to come directly before it.
        QCOMPARE(view.normalStateStackView()->indexOf(banner) + 1,
                 view.normalStateStackView()->indexOf(view.signInButton()->parentWidget()));
        QTRY_VERIFY(!view.logoImageView()->isVisible());
        QCOMPARE(view.signInButton()->text(), QStringLiteral("Show the Steps"));
        // One report for two calls, asking for the new content height with animation.
        QCOMPARE(heights.reports.size(), 1);
        QCOMPARE(heights.reports.first(), std::make_pair(view.contentHeight(), true));
        // The same button now opens the settings help: the log gets its first call and the tap
        // count stays at 1.
        view.signInButton()->click();
        QCOMPARE(signIn.taps, 1);
        QCOMPARE(h.log.calls, QStringList{u"openAppManagementSettings"_qs});
        // A sign-in that ends keeps the recovery look.
        view.showProgressIndicator();
        // Leaving the loader restores the normal state, which must not bring back the logo or drop
        // the banner while recovery lasts.
        view.hideProgressIndicator();
        QVERIFY(!view.logoImageView()->isVisible());
        QVERIFY(banner->isVisible());
    }

    // The daemon reports recovery before the view exists: it starts in recovery.
    void recoveryAtStart()
    {
        // The flag is set before the view is built and no notification is posted, so the
        // constructor itself has to read it.
        SignedOutHarness h;
        h.loggedOut.recovery = true;
        QAUIStatusLoggedOutView view(h.context);
        QVERIFY(view.isShowingAppManagementRecovery());
        QVERIFY(view.recoveryBannerView());
    }

    // The tenant-awareness view: one status row, or two while a trusted-network policy is active.
    void tenantAwarenessRows_data()
    {
        QTest::addColumn<bool>("policy");
        QTest::addColumn<int>("rows");
        QTest::newRow("web gateway only") << false << 1;
        QTest::newRow("web gateway and trusted network") << true << 2;
    }

    void tenantAwarenessRows()
    {
        QFETCH(bool, policy);
        QFETCH(int, rows);
        SignedOutHarness h;
        QAUISWGLogOutView view(h.context);
        // The policy changes after the view was built, so it takes a refresh() to pick it up. The
        // new rows are applied by a scheduler task, which runDue() runs without moving the time
        // on.
        h.sections.policy = policy;
        view.refresh();
        h.scheduler.runDue();
        QList<QAUIStatusViewItem> expected{QAUIStatusViewItem::secureWebGateway};
        if (policy)
            expected << QAUIStatusViewItem::trustedNetwork;
        QCOMPARE(view.statusView()->displayedItems(), expected);
        QCOMPARE(view.statusView()->rowsModel()->rowCount(), rows);
        // 24 points a row plus 43 fixed ones: 67 for one row and 91 for two.
        QCOMPARE(view.statusView()->heightConstraint(), rows * 24 + 43);
        // isHidden() is asked because the view is never shown here. isVisible() would be false for
        // any child and prove nothing.
        QVERIFY(view.statusView()->hideStatusViewButton()->isHidden());
    }

    // Banners replace the sign-in block; Support and Quit stay and reach the menu delegate.
    void tenantAwarenessErrorLayout()
    {
        SignedOutHarness h;
        QAUISWGLogOutView view(h.context);
        view.setMenuControllerDelegate(&h.delegate);
        view.setFixedWidth(320);
        view.show();
        QVERIFY(view.signInView()->isVisible());
        QVERIFY(!view.errorView()->isVisible());
        // Although animated, the switch from sign-in block to banners is complete on return. Just
        // the banners' alpha is left to the scheduler.
        view.showNotifications({N{u"Signed out"_qs, u"You were idle"_qs}}, true);
        QCOMPARE(view.state(), QAUISWGLogOutView::State::error);
        QVERIFY(!view.signInView()->isVisible());
        QVERIFY(view.errorView()->isVisible());
        QCOMPARE(view.errorView()->signinButton()->text(),
                 linguaset::Localizer::shared().text(LocalizationKey::signInPrivateAccess));
        QVERIFY(view.buttonsView()->isVisible());
        QCOMPARE(view.buttonsView()->displayedItems(),
                 (QList<QAUIServiceViewItem>{QAUIServiceViewItem::support, QAUIServiceViewItem::quit}));
        // Clearing here is never animated: the banners are gone at once.
        view.clearNotifications(true);
        // The scheduler has not been advanced since the clear, so a clear that faded would still
        // have its banner here.
        QVERIFY(view.errorView()->notificationViews().isEmpty());
        QVERIFY(view.signInView()->isVisible());
        // Rows follow displayedItems(), checked above: row 0 is Support and row 1 is Quit.
        clickRow(view.buttonsView()->serviceTableView(), 0);
        clickRow(view.buttonsView()->serviceTableView(), 1);
        // Settings and sign-out are not offered in this view. Selecting them directly must not
        // reach the delegate, so the log holds the two clicks alone.
        view.selectedItem(QAUIServiceViewItem::settings);
        view.selectedItem(QAUIServiceViewItem::signOut);
        QCOMPARE(h.log.calls,
                 (QStringList{u"supportTapped QAUISWGLogOutView"_qs, u"quitTapped QAUISWGLogOutView"_qs}));
        // Without a delegate a selection is dropped quietly, and the log stays at two entries.
        view.setMenuControllerDelegate(nullptr);
        view.selectedItem(QAUIServiceViewItem::quit);
        QCOMPARE(h.log.calls.size(), 2);
    }

    // The private-access block's heights follow the progress: 115 loading, 145 offering the reset,
    // less the reset control when the daemon hides it.
    void privateAccessHeights()
    {
        SignedOutHarness h;
        QAUISWGLogOutView view(h.context);
        QAUIStatusLogOutSWGView *block = view.signInView();
        // The height in the normal state, to which an authentication error has to return the block
        // at the end.
        QCOMPARE(block->heightConstraint(), 129);
        view.onExtendedAuthSucceed();
        QCOMPARE(block->heightConstraint(), 115);
        QVERIFY(!block->squaresLoaderView()->isHidden());
        QVERIFY(block->squaresLoaderView()->isAnimating());
        QCOMPARE(block->privateAccessDescription()->text(),
                 linguaset::Localizer::shared().text(LocalizationKey::privateAccessDescriptionLoading));
        // After the same 60 seconds as in the clear-install view the reset is offered, but here
        // the squares stop moving.
        h.scheduler.advance(60s);
        QCOMPARE(block->heightConstraint(), 145);
        QVERIFY(!block->resetAgentButton()->isHidden());
        QVERIFY(!block->squaresLoaderView()->isAnimating());
        h.loggedOut.resetHidden = true;
        // Applied directly instead of through a notification, so the new height can be read at
        // once. It drops by the button's actual height and not by a fixed number.
        block->applySettings();
        QCOMPARE(block->heightConstraint(), 145 - block->resetAgentButton()->height());
        QVERIFY(block->resetAgentButton()->isHidden());
        view.onAuthErrorRecieved();
        QCOMPARE(block->heightConstraint(), 129);
        QVERIFY(!block->signInButton()->isHidden());
    }

    // The controller: the views it shows per state, the banner owner, the sign-in and the heights.
    void controller()
    {
        SignedOutHarness h;
        QAUILoggedOutViewController controller(h.context);
        // Set before any click, so that calls meant for the menu have somewhere to go and appear
        // in the log.
        controller.setMenuControllerDelegate(&h.delegate);
        controller.show();
        QVERIFY(controller.loggedOutView()->isVisible());
        QVERIFY(!controller.tenantAwarenessView()->isVisible());
        QVERIFY(!controller.errorView()->isVisible());
        QCOMPARE(controller.loggedOutView()->heightConstraint(), controller.loggedOutView()->contentHeight());

        // Banners after a clear install replace the content, with 16-point side insets.
        controller.setState(S::error);
        // The state is set first, then the banners are given. The state before the error decides
        // where they appear: in place of the clear-install view here, inside the tenant-awareness
        // view further down.
        controller.showError({N{u"Sign-in failed"_qs, u"Try again"_qs}}, false);
        QVERIFY(!controller.loggedOutView()->isVisible());
        QVERIFY(controller.errorView()->isVisible());
        QCOMPARE(controller.errorView()->notificationInsets(), QMargins(16, 0, 16, 0));
        controller.errorView()->signinButton()->click();
        // The order counts: the earlier sign-in is reset before the new one starts.
        QCOMPARE(h.log.calls, (QStringList{u"resetSSOReLogin"_qs, u"login"_qs}));
        QCOMPARE(controller.state(), S::clearInstall);
        QVERIFY(controller.loggedOutView()->isVisible());
        // The state changes back during the click, while the banners may go a little later, hence
        // the wait.
        QTRY_VERIFY(controller.errorView()->notificationViews().isEmpty());

        // Tenant awareness: only its view, sized to its content; banners inside it.
        controller.setInitialState(S::tenantAwareness);
        QVERIFY(!controller.loggedOutView()->isVisible());
        QVERIFY(controller.tenantAwarenessView()->isVisible());
        QCOMPARE(controller.tenantAwarenessView()->heightConstraint(),
                 controller.tenantAwarenessView()->contentHeight());
        // The same two calls as after the clear install, but now the banner goes to the error view
        // inside the tenant-awareness view and the controller's own one stays hidden.
        controller.setState(S::error);
        controller.showError({N{u"Idle"_qs, {}}}, false);
        QVERIFY(!controller.errorView()->isVisible());
        QVERIFY(controller.tenantAwarenessView()->isVisible());
        QCOMPARE(controller.tenantAwarenessView()->errorView()->notificationViews().size(), 1);
        // The banner changes the content, so the height constant must have followed it.
        QCOMPARE(controller.tenantAwarenessView()->heightConstraint(),
                 controller.tenantAwarenessView()->contentHeight());
        controller.resetControllerToInitialState();
        controller.clearErrorView(true);
        QVERIFY(controller.tenantAwarenessView()->errorView()->notificationViews().isEmpty());

        // A height request equal to the constant changes nothing; another one is applied.
        QAUIStatusLoggedOutView *clear = controller.loggedOutView();
        // Read first because the content decides its value. Asking for the same number leaves it
        // alone, and asking for 10 more without animation is in force on return.
        const int constant = clear->heightConstraint();
        controller.heightWasChanged(clear, constant, true);
        QCOMPARE(clear->heightConstraint(), constant);
        controller.heightWasChanged(clear, constant + 10, false);
        QCOMPARE(clear->heightConstraint(), constant + 10);

        // The sign-in above has already logged its calls, so the log is emptied to see the next
        // one alone.
        h.log.calls.clear();
        controller.maximizeButtonTap();
        QCOMPARE(h.log.calls, QStringList{u"openFullApplication"_qs});
    }

    // Signed out, a tray click opens the quick-access window on its signed-out content; the
    // window's banners come 0.5 s after it is told, and a clear of all errors empties them.
    void trayClickOpensTheSignedOutWindow()
    {
        SignedOutHarness h;
        // Built before the menu controller, which keeps a plain pointer to it in its environment.
        // The window is therefore destroyed after the controller.
        QAUIMenuWindowController window(h.context, {});
        QuickAccessMenuController::Environment env;
        env.window = &window;
        // Icon and click are given as fixed values, so the test does not depend on a real tray or
        // pointer.
        env.statusItemGeometry = [] { return QRect(100, 0, 24, 24); };
        env.clickPosition = [] { return QPoint(600, 600); };
        QuickAccessMenuController menu(std::move(env));
        menu.setDelegate(&h.delegate);
        // The menu has to know that nobody is signed in before the click, since this decides which
        // content the window opens on.
        menu.onLoggedOut();
        menu.didClickStatusItem();
        QVERIFY(window.window()->isVisible());
        QCOMPARE(window.contentViewController(), window.loggedOutController());
        QAUIErrorView *banners = window.loggedOutController()->errorView();
        window.showError(u"Sign-in failed"_qs, u"Try again"_qs, true);
        // 499 ms show nothing and the next one brings the banner, which pins the delay to exactly
        // 500 ms.
        h.scheduler.advance(499ms);
        QVERIFY(banners->notificationViews().isEmpty());
        h.scheduler.advance(1ms);
        QCOMPARE(banners->notificationViews().size(), 1);
        QCOMPARE(window.loggedOutController()->state(), S::error);
        QVERIFY(banners->isVisible());
        // Errors told over and over keep the newest few banners; nothing piles up.
        for (int n = 1; n <= 50; ++n)
            window.showError(u"Error %1"_qs.arg(n), u"Try again"_qs, true);
        // All 50 errors were told at the same scheduler time, so one delay covers them. The limit
        // then keeps the newest, with "Error 50" last.
        h.scheduler.advance(500ms);
        QCOMPARE(banners->notificationViews().size(), QAUIBannerList::maxNotificationsCount);
        QCOMPARE(banners->notificationViews().constLast()->titleLabel()->text(), u"Error 50"_qs);
        window.clearAllErrors(true);
        // The clear is followed up on the scheduler as well. After 500 ms the state is back and
        // the banners are gone.
        h.scheduler.advance(500ms);
        QCOMPARE(window.loggedOutController()->state(), S::clearInstall);
        QVERIFY(banners->notificationViews().isEmpty());
        // The same click closes the window when it is open.
        menu.didClickStatusItem();
        QVERIFY(!window.window()->isVisible());
    }
};

// Widgets, mouse clicks and the waits on the event loop need a QApplication, which this macro
// creates before it runs the tests.
QTEST_MAIN(TestSignedOutViews)
#include "test_signedout_views.moc"
