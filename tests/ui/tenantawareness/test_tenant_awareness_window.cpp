// The tenant-awareness window: its states, tabs, banner and exit.

#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "states/DaemonModel.h"
#include "states/interfaces/UserNotificationPosting.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "ui/kit/animators/ViewAnimation.h"
#include "ui/kit/banners/MainErrorView.h"
#include "ui/kit/buttons/ImageSelectableTooltipButton.h"
#include "ui/kit/loaders/ZQAnimationView.h"
#include "ui/tenantawareness/FullUITenantAwarenessViewController.h"
#include "ui/tenantawareness/TenantAwarenessStatedUI.h"

#include <QAccessible>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QtTest>
#include <QVariantAnimation>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using State = AuthentificationEntityState;
using TopTab = TenantAwarenessMenuBarModel::TopTab;
using MenuBar = TenantAwarenessMenuBarModel::MenuBar;

// QTest::addColumn and QFETCH move table cells through Qt's meta-type system, so both types are
// declared to it. The macro has to stand at global scope, outside the anonymous namespace below.
// State is an alias of the first type and needs no declaration of its own.
Q_DECLARE_METATYPE(AuthentificationEntityState)
Q_DECLARE_METATYPE(NotificationPopupType)

namespace {

// Keeps each posted notification as one string, oldest first. Removals leave no trace, so the list
// only grows during a test and its size is the number of posts so far.
class RecordingNotifier : public UserNotificationPosting
{
public:
    QStringList shown;
    void showNotification(const QString &title, const QString &description,
                          QAUINotificationCategory category) override
    {
        // The category goes in as its integer value, so one string comparison checks title,
        // description and category together; statedUI() builds its expected string the same way.
        shown << title + u'|' + description + u'|' + QString::number(int(category));
    }
    void removeNotifications(QAUINotificationCategory) override {}
};

// A page that counts how often it was shown and left.
class Page : public appnav::TenantAwarenessHomeScreen
{
public:
    explicit Page(QString name) : m_name(std::move(name)), m_view(new QWidget)
    {
        // The page is named after its tab, so a widget dump or a failure message tells which of
        // the three it is.
        m_view->setObjectName(m_name);
    }
    // Once embedded, the view is a child of the controller's content view and may be deleted with
    // that widget tree. The QPointer is null by then and the delete does nothing; a view that was
    // never embedded is freed here.
    ~Page() override { delete m_view.data(); }
    QString description() const override { return m_name; }
    QWidget *view() const override { return m_view.data(); }
    void viewWillAppear() override { ++appeared; }
    void viewWillDisappear() override { ++left; }
    int appeared = 0;
    int left = 0;

private:
    QString m_name;
    QPointer<QWidget> m_view;
};

} // namespace

// Runs the real controller in a plain host window against recorded surroundings. Tests steer it by
// assigning m_state or m_pause and then calling the controller, and read the outcome from its
// widgets, the page counters, m_calls and the notifier.
class TestTenantAwarenessWindow : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_environment;
    linguaset::Localizer m_localizer;
    std::unique_ptr<DaemonModel> m_model;
    // Not rebuilt by init(), so its clock runs on from test to test; exitThenQuitModal() therefore
    // relies on relative steps alone.
    FakeScheduler m_scheduler;
    std::shared_ptr<RecordingNotifier> m_notifier;
    State m_state;
    bool m_pause = false;
    QStringList m_calls;
    // Owned here and only lent to the controller as raw pointers, so the pages have to live until
    // the controller is gone.
    std::unique_ptr<Page> m_home, m_statistics, m_support;
    std::unique_ptr<FullUITenantAwarenessViewController> m_controller;
    std::unique_ptr<QWidget> m_window;

    // Builds the controller and its host window from the fields that init() has just filled. It
    // needs m_model, the notifier and the pages to exist already.
    void make()
    {
        FullUITenantAwarenessViewController::Environment env;
        // This lambda and the next read the fields at the moment of the call, so a test can change
        // the state after the controller is built without handing it over again.
        env.state = [this] { return m_state; };
        env.isPauseAnnounced = [this] { return m_pause; };
        env.recentUserName = [] { return std::optional<QString>(u"ada"_qs); };
        env.appVersionText = [] { return u"4.8.0.1520"_qs; };
        // The three actions append to one list, which lets a test check their order as well as
        // their number.
        env.login = [this] { m_calls << u"login"_qs; };
        env.resetSSOReLogin = [this] { m_calls << u"resetSSOReLogin"_qs; };
        env.openQuitModal = [this] { m_calls << u"quitModal"_qs; };
        // The switch has no default, so a compiler that checks enum switches can report a tab
        // added later. The null return after it covers values outside the enumerators.
        env.tabController = [this](TopTab tab) -> appnav::ContentController * {
            switch (tab) {
            case TopTab::home:
                return m_home.get();
            case TopTab::statistics:
                return m_statistics.get();
            case TopTab::support:
                return m_support.get();
            }
            return nullptr;
        };
        // Shared ownership lets the test go on reading what was posted after the environment has
        // been moved into the controller.
        env.notifier = m_notifier;
        m_controller = std::make_unique<FullUITenantAwarenessViewController>(std::move(env), *m_model,
                                                                             m_scheduler, m_localizer);
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the view to the layout makes m_window its Qt parent. Showing, hiding, resizing or
        // deleting m_window therefore acts on the controller's view too.
        layout->addWidget(m_controller->view());
    }

    // Waits until the window system has exposed the window, since visibility checks and mouse
    // clicks depend on it. A failed QVERIFY marks the test as failed but returns from this helper
    // only, not from its caller.
    void show()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Reads the display text of every row from the list's model, so the result has the order of
    // the tabs and does not depend on painting.
    QStringList menuTitles() const
    {
        QStringList titles;
        auto *model = m_controller->menuBarView()->model();
        for (int i = 0; i < model->rowCount(); ++i)
            titles << model->index(i, 0).data().toString();
        return titles;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the pages, calls or banner of the one before. make() comes last because it dereferences
    // m_model.
    void init()
    {
        m_model = std::make_unique<DaemonModel>(daemonlink::DaemonLinkHub::shared());
        m_notifier = std::make_shared<RecordingNotifier>();
        m_state = State::unauthorised();
        m_pause = false;
        m_calls.clear();
        m_home = std::make_unique<Page>(u"home"_qs);
        m_statistics = std::make_unique<Page>(u"statistics"_qs);
        m_support = std::make_unique<Page>(u"support"_qs);
        make();
    }

    // Takes things down from the outside in: the window with the widgets it parents, then the
    // controller, then the pages and the model that the controller was given by pointer or
    // reference. Resetting the model earlier would leave the controller with a dangling reference.
    void cleanup()
    {
        m_window.reset();
        m_controller.reset();
        m_home.reset();
        m_statistics.reset();
        m_support.reset();
        m_model.reset();
    }

    // The first three columns are the inputs, the other five the expected fields of the result.
    // The status label has no column because statedUI() requires it to equal the loader.
    void statedUI_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("pause");
        QTest::addColumn<bool>("loader");
        QTest::addColumn<bool>("content");
        QTest::addColumn<bool>("hideBanner");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("trusted");
        // Used by two rows that differ only in the stop flag. Without it the content and the error
        // show; with it both are gone, while hideBanner stays true.
        const State failed = State::dpcCheckFailed(u"Posture"_qs, u"Failed"_qs);
        QTest::newRow("dpc failed") << failed << false << false << false << true << true << true << false;
        QTest::newRow("idle sign-out") << State::idleSignOut(u"T"_qs, u"M"_qs) << false << false << false
                                       << true << true << true << false;
        QTest::newRow("swg failed") << State::swgCheckFailed(u"T"_qs, u"M"_qs) << false << false << false
                                    << true << true << true << false;
        // This row and the next are the ones that expect the loader; in both the content is hidden
        // while the check runs.
        QTest::newRow("dpc start") << State::dpcCheckStart() << false << false << true << false << true
                                   << false << false;
        QTest::newRow("dpc passed") << State::dpcCheckPassed() << false << false << true << false << true
                                    << false << false;
        QTest::newRow("web auth") << State::webAuthPassed() << false << false << false << true << true
                                  << false << false;
        QTest::newRow("sdp done") << State::sdpAuthDone() << false << false << false << true << true << false
                                  << false;
        QTest::newRow("reconnect") << State::reconnectAfterTermination() << false << false << false << true
                                   << true << false << false;
        // The unauthorised rows are the ones with hideBanner false. The pause flag alone then
        // decides about the trusted-network banner, as the next row shows.
        QTest::newRow("unauthorised")
            << State::unauthorised() << false << false << false << true << false << false << false;
        QTest::newRow("unauthorised, paused")
            << State::unauthorised() << false << true << false << true << false << false << true;
        QTest::newRow("stop, dpc failed")
            << failed << true << false << false << false << true << false << false;
        // The pause flag is set here on purpose: stop wins over it, so the trusted-network banner
        // is not asked for although the same state with a pause would ask for it.
        QTest::newRow("stop, unauthorised")
            << State::unauthorised() << true << true << false << false << false << false << false;
    }

    // Checks each row twice: first the plain result of forState(), then that the widgets of a real
    // window follow that result.
    void statedUI()
    {
        QFETCH(State, state);
        QFETCH(bool, stop);
        QFETCH(bool, pause);
        const TenantAwarenessStatedUI ui = TenantAwarenessStatedUI::forState(state, stop, pause);
        QTEST(ui.loaderVisible, "loader");
        QCOMPARE(ui.statusLabelVisible, ui.loaderVisible);
        QTEST(ui.contentVisible, "content");
        QTEST(ui.hideBanner, "hideBanner");
        QTEST(ui.error.has_value(), "error");
        QTEST(ui.showTrustedNetworkBanner, "trusted");

        // The window shows it.
        m_state = state;
        // Both fields are set before show(), because the window consults them as it appears and
        // may put up the trusted-network banner at that point. updateStatedUI() then works on what
        // is already there.
        m_pause = pause;
        show();
        m_controller->updateStatedUI(stop);
        // isVisibleTo() asks whether the widget would show if the window did, so it tests the
        // controller's own choice and not the state of the window.
        QCOMPARE(m_controller->loaderAnimationView()->isVisibleTo(m_window.get()), ui.loaderVisible);
        QCOMPARE(m_controller->loaderStatusInfoLabel()->isVisibleTo(m_window.get()), ui.statusLabelVisible);
        QCOMPARE(m_controller->controllerContentView()->isVisibleTo(m_window.get()), ui.contentVisible);
        // The last term of the expectation matters for the row "stop, unauthorised": there is no
        // error and no request for the trusted banner, but hideBanner is false and pause is true,
        // so the banner from appearing is still expected.
        const bool bannerShown = m_controller->errorView()->isVisibleTo(m_window.get());
        // Outside unauthorised the banner goes; in unauthorised it keeps what it showed on appearing.
        QCOMPARE(bannerShown,
                 ui.error.has_value() || ui.showTrustedNetworkBanner || (!ui.hideBanner && pause));
        if (ui.error) {
            QCOMPARE(m_controller->errorView()->notificationType(), NotificationPopupType::error());
            // On screen its own banner tells it: nothing goes to the panel, whose opening would
            // close the window. Hidden, the error goes to the panel.
            QVERIFY(m_notifier->shown.isEmpty());
            m_window->hide();
            m_controller->updateStatedUI(stop);
            // The count covers the whole row: nothing while on screen, nothing extra from hiding,
            // and one post from the second update.
            QCOMPARE(m_notifier->shown.size(), 1);
            QCOMPARE(m_notifier->shown.last(), state.title() + u'|' + state.message() + u'|' +
                                                   QString::number(int(QAUINotificationCategory::error)));
        }
    }

    void appearingEmbedsHomeAndShowsVersion()
    {
        show();
        QCOMPARE(m_controller->embeddedTab(), TopTab::home);
        QCOMPARE(m_home->appeared, 1);
        // QCOMPARE needs both sides to have the same type, and the cast also converts the
        // controller's pointer to that of its delegate base.
        QCOMPARE(m_home->signInDelegate(), static_cast<appnav::SignInDelegate *>(m_controller.get()));
        // The line joins the user name and the version text supplied in make() with " - ".
        QCOMPARE(m_controller->appVersionField()->text(), u"ada - 4.8.0.1520"_qs);
        QCOMPARE(m_controller->loaderStatusInfoLabel()->text(), m_localizer.text(345));
        // The tab already embedded is not shown again.
        m_controller->selectTab(MenuBar::topTab(TopTab::home));
        QCOMPARE(m_home->appeared, 1);
        m_controller->selectSupportTab();
        QCOMPARE(m_controller->embeddedTab(), TopTab::support);
        // Moving to another tab tells the old page that it is leaving exactly once.
        QCOMPARE(m_home->left, 1);
        QCOMPARE(m_controller->selectedTab(), TopTab::support);
        // Hiding takes the page out.
        m_window->hide();
        QCOMPARE(m_support->left, 1);
        QVERIFY(!m_controller->embeddedTab());
    }

    // A page put in place fades in over 0.1 s and is left without an effect; the page it
    // replaces fades out over 0.1 s and is then hidden.
    void pageFadesIn()
    {
        show();
        QWidget *home = m_home->view();
        // Home has a fade-in of its own after show(). Waiting until its effect is removed makes
        // sure that the animation found on it later is the fade-out.
        QTRY_VERIFY(!home->graphicsEffect());
        m_controller->selectSupportTab();
        QWidget *page = m_support->view();
        QVERIFY(page->isVisible());
        // Checked straight after the switch, before the event loop can run the animation to its
        // end.
        QVERIFY(ViewAnimation::alpha(page) < 1.0);
        // The fade's length is read from its animation: Qt may give a new animation the time since
        // its previous tick, so on a busy machine a 0.1 s fade can end sooner by the clock.
        for (QWidget *faded : {page, home}) {
            // Looks at direct children only, so an animation belonging to a widget nested inside
            // the page is not taken for the page's own.
            auto *fade = faded->findChild<QVariantAnimation *>(QStringLiteral("viewAnimation"),
                                                               Qt::FindDirectChildrenOnly);
            QVERIFY(fade);
            QCOMPARE(fade->duration(), 100);
        }
        QTRY_VERIFY(!page->graphicsEffect());
        QCOMPARE(ViewAnimation::alpha(page), 1.0);
        QTRY_VERIFY(home->isHidden());
        // The page that left is hidden but stays a child of the content view; it is neither
        // deleted nor detached, so it can be shown again.
        QCOMPARE(home->parentWidget(), m_controller->controllerContentView());
    }

    // The statistics tab comes and goes with the daemon's flag; leaving it while shown goes home.
    void statisticsTabFollowsTheFlag()
    {
        show();
        // Expected titles come from the same localizer the controller uses, so the test holds in
        // any language.
        const QStringList twoTabs{m_localizer.text(313), m_localizer.text(135)};
        QCOMPARE(menuTitles(), twoTabs);
        // Emitting the model's signal directly plays the daemon's change without a running daemon.
        // The new title has to land between the two existing ones, not at the end.
        Q_EMIT m_model->statisticsPageEnabledChanged(true);
        QCOMPARE(menuTitles(),
                 (QStringList{m_localizer.text(313), m_localizer.text(462), m_localizer.text(135)}));
        m_controller->selectTab(MenuBar::topTab(TopTab::statistics));
        QCOMPARE(m_controller->embeddedTab(), TopTab::statistics);
        // Statistics is the embedded tab at this moment, so removing it also has to move the
        // window to home.
        Q_EMIT m_model->statisticsPageEnabledChanged(false);
        QCOMPARE(menuTitles(), twoTabs);
        QCOMPARE(m_controller->embeddedTab(), TopTab::home);
        // An update that carries no daemon state must leave the menu as it is.
        m_controller->onDaemonStateUpdated(std::nullopt);
        QCOMPARE(menuTitles(), twoTabs);
    }

    // Follows one notification through refusal, display, its action and both ways of removal.
    void notificationsOnlyWhileUnauthorised()
    {
        show();
        NotificationData data;
        data.id = u"sia"_qs;
        data.title = u"Install the certificate"_qs;
        data.message = u"Needed for secure access"_qs;
        data.buttonTitle = u"Install"_qs;
        int ran = 0;
        data.action = [&ran] { ++ran; };

        // Changing the field is enough, as the controller asks for the state when a notification
        // is presented. Outside unauthorised it is dropped, not kept for later: notificationData()
        // stays empty.
        m_state = State::sdpAuthDone();
        m_controller->presentNotification(data);
        QVERIFY(!m_controller->errorView()->isVisible());
        QVERIFY(!m_controller->notificationData());

        m_state = State::unauthorised();
        m_controller->presentNotification(data);
        QVERIFY(m_controller->errorView()->isVisible());
        QCOMPARE(m_controller->errorView()->tryAgainButton()->text(), u"Install"_qs);
        QTest::mouseClick(m_controller->errorView()->tryAgainButton(), Qt::LeftButton);
        // The button runs the action once and leaves the banner up; taking it down is left to a
        // removal or to the close button.
        QCOMPARE(ran, 1);
        QVERIFY(m_controller->errorView()->isVisible());

        // Removal goes by id, so a foreign id changes nothing and only "sia" takes this banner
        // down.
        m_controller->removeNotification(u"other"_qs);
        QVERIFY(m_controller->errorView()->isVisible());
        m_controller->removeNotification(u"sia"_qs);
        QVERIFY(!m_controller->errorView()->isVisible());
        m_controller->presentNotification(data);
        m_controller->removeAllNotifications();
        QVERIFY(!m_controller->errorView()->isVisible());
        QVERIFY(!m_controller->notificationData());
    }

    // The standalone banner shares one view with errors. Hiding it "if needed" therefore depends
    // on the kind being shown, so that a late call cannot wipe out an error.
    void trustedNetworkBanner()
    {
        show();
        m_controller->showStandaloneTrustedNetworkBanner();
        QCOMPARE(m_controller->errorView()->titleField()->text(), m_localizer.text(337));
        m_controller->hideStandaloneTrustedNetworkBannerIfNeeded();
        QVERIFY(!m_controller->errorView()->isVisible());
        m_controller->showErrorView(u"E"_qs, u"D"_qs);
        m_controller->hideStandaloneTrustedNetworkBannerIfNeeded(); // an error stays
        QVERIFY(m_controller->errorView()->isVisible());
    }

    // The one banner of the full-window screens, as this window configures it: kind, marker,
    // title (the default one when none is given), buttons, the height it needs, and whether it
    // reads as an alert named by its title.
    void bannerKinds_data()
    {
        QTest::addColumn<int>("call"); // 0 error, 1 notification, 2 trusted network
        QTest::addColumn<QString>("title");
        QTest::addColumn<NotificationPopupType>("kind");
        QTest::addColumn<QString>("expectedTitle");
        QTest::addColumn<bool>("actionShown");
        QTest::addColumn<bool>("alert");
        // The fallback is looked up here so that the row without a title can expect it from the
        // banner.
        const QString fallback = m_localizer.text(LocalizationKey::mainErrorTitleDefault);
        QTest::newRow("error") << 0 << u"Posture check failed"_qs << NotificationPopupType::error()
                               << u"Posture check failed"_qs << false << true;
        QTest::newRow("error without title")
            << 0 << QString() << NotificationPopupType::error() << fallback << false << true;
        // A notification uses the error kind as well; what sets it apart from the error rows is
        // the visible action button.
        QTest::newRow("notification with a button")
            << 1 << u"Install the certificate"_qs << NotificationPopupType::error()
            << u"Install the certificate"_qs << true << true;
        // The title cell is left empty because this call takes no title: the window supplies its
        // own. It is also the one row that must not read as an alert.
        QTest::newRow("trusted network") << 2 << QString() << NotificationPopupType::trustedNetwork()
                                         << m_localizer.text(337) << false << false;
    }
    // Puts up the banner in the way the row asks for, then checks its look, its accessible texts,
    // its height at two widths and its close button.
    void bannerKinds()
    {
        QFETCH(int, call);
        QFETCH(QString, title);
        QFETCH(NotificationPopupType, kind);
        QFETCH(QString, expectedTitle);
        QFETCH(bool, actionShown);
        QFETCH(bool, alert);
        show();
        // Met by assistive technology before it reports anything.
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(m_controller->errorView());
        QVERIFY(reader);
        const QString description = u"A description long enough to wrap over more than one line of the "
                                    u"banner when the window is at its usual width, so that its height "
                                    u"depends on the width it is given by the window."_qs;
        switch (call) {
        case 0:
            m_controller->showErrorView(title, description);
            break;
        case 1: {
            NotificationData data;
            data.id = u"n"_qs;
            data.title = title;
            data.message = description;
            data.buttonTitle = u"Install"_qs;
            // Accepted because init() leaves the state at unauthorised; in sdpAuthDone, for one,
            // the same call would show nothing.
            m_controller->presentNotification(data);
            break;
        }
        default:
            m_controller->showStandaloneTrustedNetworkBanner();
        }
        MainErrorView *banner = m_controller->errorView();
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->notificationType(), kind);
        QCOMPARE(banner->indicatorColor(), MainErrorViewLook::forType(kind).indicatorColor);
        QCOMPARE(banner->titleField()->toolTip(), expectedTitle);
        QCOMPARE(banner->tryAgainButton()->isVisible(), actionShown);
        QVERIFY(banner->closeButton()->isVisible());
        // Comparing the two booleans also checks the negative case: for the trusted-network row
        // the role must differ from AlertMessage.
        QCOMPARE(reader->role() == QAccessible::AlertMessage, alert);
        QCOMPARE(reader->text(QAccessible::Name), expectedTitle);
        QCOMPARE(reader->text(QAccessible::Description), call == 2 ? m_localizer.text(339) : description);
        // The banner takes the height its description needs, at any width of the window.
        m_window->resize(1600, m_window->height());
        // The new height arrives through the layout and the event loop, so the comparison is
        // retried until it holds or times out.
        QTRY_COMPARE(banner->height(), banner->requiredHeight());
        // Kept from the 1600 pixel width, to be compared with the height at 760 pixels.
        const int wide = banner->height();
        m_window->resize(760, m_window->height());
        QTRY_COMPARE(banner->height(), banner->requiredHeight());
        if (call != 2) // the long description wraps over more lines
            QVERIFY(banner->height() > wide);
        QTest::mouseClick(banner->closeButton(), Qt::LeftButton);
        QVERIFY(!banner->isVisible());
    }

    // Goes through the delegate set on the home page, the same path a page's own sign-in would
    // take. The order counts: the re-login reset has to come before the login.
    void signInHidesTheBannerThenLogsIn()
    {
        show();
        m_controller->showErrorView(u"E"_qs, u"D"_qs);
        m_home->signInDelegate()->onSignInTap();
        QVERIFY(!m_controller->errorView()->isVisible());
        QCOMPARE(m_calls, (QStringList{u"resetSSOReLogin"_qs, u"login"_qs}));
    }

    // Exit closes the window at once and asks for the quit prompt half a second later.
    void exitThenQuitModal()
    {
        show();
        QTest::mouseClick(m_controller->exitButton(), Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
        // 499 ms is the last moment at which nothing may have happened; the next millisecond
        // completes the 500 and must bring exactly one prompt. The fake clock makes this exact
        // without real waiting.
        m_scheduler.advance(499ms);
        QVERIFY(m_calls.isEmpty());
        m_scheduler.advance(1ms);
        QCOMPARE(m_calls, QStringList{u"quitModal"_qs});
    }
};

// Supplies main() with the application object that widgets need, and runs the test slots in order
// of declaration. The moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestTenantAwarenessWindow)
#include "test_tenant_awareness_window.moc"
