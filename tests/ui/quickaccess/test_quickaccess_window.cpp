// The quick-access window controller over fakes: placement under the tray icon, the modal window
// rule, content switching, Esc, loss of activation and outside clicks, the networks submenu and
// the menu events that come through the tray's status item.

#include "platform/localization/Localizer.h"
#include "QuickAccessDoubles.h"
#include "shared/LocalizationKey.h"
#include "support/LogCapture.h"
#include "support/RouterDoubles.h"
#include "support/TestEnvironment.h"

#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/quickaccess/onboarding/QAUIOnBoardingPageViewController.h"
#include "ui/quickaccess/QAUILoggedInViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUINetworkGroupsView.h"
#include "ui/quickaccess/QAUINetworksSubViewController.h"
#include "ui/quickaccess/QAUINetworksWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/quickaccess/QAUIRowListModel.h"
#include "ui/quickaccess/QAUIRowTableView.h"
#include "ui/quickaccess/QAUIServiceView.h"
#include "ui/quickaccess/sections/QAUINetworkView.h"
#include "ui/quickaccess/signedout/QAUILoggedOutViewController.h"
#include "ui/tray/QuickAccessMenuController.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QtTest>

#include <algorithm>

using namespace std::chrono_literals;
using Group = QAUINetworkGroupsViewItem;

namespace {

const QRect screenGeometry(0, 0, 1440, 900);

// The modal window of quit and sign-out, visible or not.
class FakeModal : public appnav::QAUISignOutController
{
public:
    bool visible = false;
    bool isModalWindowVisible() const override { return visible; }
};

// Records the modal windows asked for.
class ModalNavigator : public RecordingNavigator
{
public:
    using RecordingNavigator::RecordingNavigator;
    QList<appnav::ModalViewControllerType> modals;
    void openModalWindow(appnav::ModalViewControllerType type) override { modals << type; }
};

struct Panel
{
    QuickAccessHarness h;
    FakeModal modal;
    CallLog navigation;
    ModalNavigator navigator{navigation};
    int fullUIHidden = 0;
    int fullApplication = 0;
    // The strip's window the desktop shows, and what the panel asked about.
    std::optional<QRect> strip;
    QList<std::pair<QRect, QPoint>> stripAsked;
    std::unique_ptr<QAUIMenuWindowController> window;

    explicit Panel(QList<QAUIPanelPositioning::Screen> screens = {{screenGeometry, screenGeometry}})
    {
        QAUIMenuWindowController::Environment env;
        env.openFullApplication = [this] { ++fullApplication; };
        env.analytics = &h.analytics;
        env.navigator = [this]() -> appnav::AppNavigatorUIProtocol * { return &navigator; };
        env.screens = [screens] { return screens; };
        env.trayStrip = [this](const QRect &icon, const QPoint &click) {
            stripAsked.append({icon, click});
            return strip;
        };
        window = std::make_unique<QAUIMenuWindowController>(h.context, std::move(env));
        window->modalOwner = &modal;
        window->hideFullUI = [this] { ++fullUIHidden; };
        window->setDelegate(&h.delegate);
        window->setDataSource(&h.source);
    }
    ~Panel() { window->close(); }

    QAUINetworkGroupsView *groups() const { return window->loggedInController()->qauiNetworksView(); }
    QWidget *submenu() const { return window->networksWindowController()->window(); }
    // Signed in, with locations, shown under an icon in the middle of the top bar.
    void openSignedIn(int shared, int privates)
    {
        // The harness's model only signals locations: the content that follows them exists first.
        window->loggedInController();
        h.reportNetworks(shared, privates);
        window->showLoggedInController();
        window->didClickStatusItem(QRect(700, 0, 40, 24), QPoint());
        QVERIFY(QTest::qWaitForWindowExposed(window->panelWindow()));
    }
    int groupRow(Group group) const { return int(groups()->groups().indexOf(group)); }
};

} // namespace

class TestQuickAccessWindow : public QObject
{
    Q_OBJECT

private:
    TestEnvironment m_env;
    std::unique_ptr<LogCapture> m_log;

private Q_SLOTS:
    void initTestCase() { m_log = std::make_unique<LogCapture>(m_env.path(u"logs"_qs), u"test"_qs); }
    void cleanup() { QCOMPARE(QAUIMenuWindowController::isQAUIWindowShown, false); }

    // A click shows the panel centred 15 points under the icon; the next click closes it.
    void trayClickTogglesUnderTheIcon()
    {
        Panel p;
        p.openSignedIn(3, 1);
        QWidget *panel = p.window->window();
        QVERIFY(panel->isVisible());
        QVERIFY(QAUIMenuWindowController::isQAUIWindowShown);
        QCOMPARE(p.fullUIHidden, 1);
        QCOMPARE(panel->pos(), QPoint(720 - panel->width() / 2, 39));
        p.window->didClickStatusItem(QRect(700, 0, 40, 24), QPoint());
        QVERIFY(!panel->isVisible());
        QVERIFY(!QAUIMenuWindowController::isQAUIWindowShown);
        // Without the icon's geometry the click's position is the anchor.
        p.window->didClickStatusItem(QRect(), QPoint(1430, 5));
        QCOMPARE(panel->pos(), QPoint(1440 - panel->width(), 20));
        p.window->close();
    }

    void showWindowWaitsForTheModalWindow()
    {
        Panel p;
        p.modal.visible = true;
        p.window->showWindow();
        QVERIFY(!p.window->window()->isVisible());
        QVERIFY(!QAUIMenuWindowController::isQAUIWindowShown);
        QCOMPARE(p.fullUIHidden, 0);
        p.modal.visible = false;
        p.window->showWindow();
        QVERIFY(p.window->window()->isVisible());
        // Shown without a click first: placed near the tray, on a screen.
        QVERIFY(screenGeometry.contains(p.window->window()->frameGeometry()));
        p.window->close();
    }

    // Opened by the application itself (no click), the pointer anywhere: before any click at the
    // work area's corner where the desktop reserves space (a 28-point strip at the left edge), then
    // where the last click placed it, and at the icon whenever the icon has a geometry.
    void opensItselfNearTheTray()
    {
        Panel p({{screenGeometry, screenGeometry.adjusted(28, 0, 0, 0)}});
        QCursor::setPos(screenGeometry.center());
        QWidget *panel = p.window->window();
        p.window->openNearStatusItem(QRect());
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QCOMPARE(panel->pos(), QPoint(28 + 15, 900 - panel->height()));
        p.window->close();

        const QRect icon(0, 488, 28, 24);
        p.window->didClickStatusItem(icon, icon.center());
        const QPoint atTheIcon(28 + 15, 500 - panel->height() / 2);
        QCOMPARE(panel->pos(), atTheIcon);
        p.window->close();
        p.window->openNearStatusItem(QRect());
        QCOMPARE(panel->pos(), atTheIcon);
        // Already shown: stays.
        p.window->openNearStatusItem(QRect(0, 100, 28, 24));
        QCOMPARE(panel->pos(), atTheIcon);
        p.window->close();

        p.window->openNearStatusItem(QRect(1412, 0, 28, 24));
        QCOMPARE(panel->pos(), QPoint(1440 - panel->width(), 24 + 15));
        p.window->close();
    }

    // An icon at the top of a left strip that reserves no space: below it while nothing tells
    // the strip, beside the strip once the desktop shows its window; the same at a click (a
    // StatusNotifier host's panel), beyond the strip's far side.
    void opensBesideTheStripTheDesktopShows()
    {
        Panel p;
        QWidget *panel = p.window->window();
        const QRect icon(1, 1, 26, 22);
        p.window->didClickStatusItem(icon, icon.center());
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QCOMPARE(panel->pos(), QPoint(0, 23 + 15));
        p.window->close();

        p.strip = QRect(0, 0, 28, 900);
        p.window->didClickStatusItem(icon, icon.center());
        QCOMPARE(panel->pos(), QPoint(27 + 15, 0));
        p.window->close();
        // At a click the panel keeps its gap beyond the strip, not from the click.
        p.window->didClickStatusItem(QRect(), QPoint(14, 10));
        QCOMPARE(panel->pos(), QPoint(28 + 15, 0));
        p.window->close();
        const QList<std::pair<QRect, QPoint>> asked{
            {icon, icon.center()}, {icon, icon.center()}, {QRect(), QPoint(14, 10)}};
        QCOMPARE(p.stripAsked, asked);
    }

    // The signed-in content is built on first use and catches up on the address fetched before.
    void signedInContentCatchesUpWhenBuilt_data()
    {
        QTest::addColumn<bool>("disconnectedAfter");
        QTest::newRow("address kept") << false;
        QTest::newRow("a disconnect after it reads refreshing") << true;
    }

    void signedInContentCatchesUpWhenBuilt()
    {
        QFETCH(bool, disconnectedAfter);
        Panel p;
        p.window->updateIPAddress(ZQPublicIPInfo(u"198.51.100.7"_qs));
        if (disconnectedAfter)
            Q_EMIT p.h.model.connectionStateChanged(XQVPNConnectionState::disconnected);
        QAUINetworkView *network = p.window->loggedInController()->networkView();
        QCOMPARE(network->ipAddressValue().ipAddress,
                 disconnectedAfter ? linguaset::Localizer::shared().text(
                                         LocalizationKey::connectionIpAddressRefreshingLabel)
                                   : u"198.51.100.7"_qs);
        QCOMPARE(p.window->loggedInController()->delegate(), &p.h.delegate);
    }

    // The signed-out content, built later, starts in the mode it was told before.
    void signedOutContentStartsInTheModeToldBeforeItWasBuilt()
    {
        Panel p;
        p.window->setLoggedOutControllerMode(true);
        p.window->onAuthErrorRecieved();
        p.window->trustedNetworkStatusChanged();
        QCOMPARE(p.window->loggedOutController()->initialState(), QAUILoggedOutState::tenantAwareness);
        p.window->setLoggedOutControllerMode(false);
        QCOMPARE(p.window->loggedOutController()->initialState(), QAUILoggedOutState::clearInstall);
    }

    // Told to show the signed-out content while hidden, the panel builds it only when it shows:
    // at start, and after a sign-out from the signed-in content.
    void signedOutContentWaitsForTheShow()
    {
        const auto built = [] {
            const QList<QWidget *> widgets = QApplication::allWidgets();
            return std::count_if(widgets.begin(), widgets.end(), [](const QWidget *widget) {
                return qobject_cast<const QAUILoggedOutViewController *>(widget) != nullptr;
            });
        };
        Panel p;
        p.window->showLoggedOutController();
        QCOMPARE(built(), 0);
        QVERIFY(!p.window->panelWindow()->contentView());
        p.window->didClickStatusItem(QRect(700, 0, 40, 24), QPoint());
        QVERIFY(QTest::qWaitForWindowExposed(p.window->panelWindow()));
        QCOMPARE(built(), 1);
        QCOMPARE(p.window->panelWindow()->contentView(), p.window->loggedOutController());
        QVERIFY(p.window->loggedOutController()->isVisible());
        p.window->close();

        Panel signedIn;
        signedIn.window->showLoggedInController();
        signedIn.window->showLoggedOutController();
        QCOMPARE(built(), 1);
        QVERIFY(!signedIn.window->panelWindow()->contentView());
        signedIn.window->showWindow();
        QCOMPARE(built(), 2);
        QCOMPARE(signedIn.window->panelWindow()->contentView(), signedIn.window->loggedOutController());
        signedIn.window->close();
    }

    void contentSwitching()
    {
        Panel p;
        QCOMPARE(p.window->contentViewController(), p.window->loggedOutController());
        p.window->showLoggedInController();
        QCOMPARE(p.window->contentViewController(), p.window->loggedInController());
        QCOMPARE(p.window->screen(), appnav::QuickAccessWindowScreen::Screen::loggedIn);
        m_log->mark();
        p.window->routeToOnBoardingController();
        QVERIFY(qobject_cast<QAUIOnBoardingPageViewController *>(p.window->contentViewController()));
        QVERIFY(m_log->contains(u"QAUI: Route to on boarding controller..."_qs));
        p.window->showLoggedOutController();
        QCOMPARE(p.window->contentViewController(), p.window->loggedOutController());
        p.window->setLoggedOutControllerMode(true);
        QCOMPARE(p.window->loggedOutController()->initialState(), QAUILoggedOutState::tenantAwareness);
        // The menu delegate reaches both contents.
        QCOMPARE(p.window->loggedInController()->delegate(), &p.h.delegate);
        QCOMPARE(p.window->loggedOutController()->menuControllerDelegate(), &p.h.delegate);
        // The maximise button asks for the full application.
        p.window->loggedInController()->maximizeButton()->click();
        QCOMPARE(p.fullApplication, 1);
    }

    void escCloses()
    {
        Panel p;
        p.openSignedIn(1, 1);
        QTest::keyClick(p.window->panelWindow(), Qt::Key_Escape);
        QVERIFY(!p.window->window()->isVisible());
    }

    // Another window taking the activation closes the panel; the tray click that caused it does not
    // open it again, a later one does.
    void lossOfActivationCloses()
    {
        Panel p;
        p.openSignedIn(1, 1);
        p.window->panelWindow()->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), p.window->panelWindow()->windowHandle());
        QWidget other;
        other.show();
        other.activateWindow();
        QTRY_VERIFY((p.h.scheduler.runDue(), !p.window->window()->isVisible()));
        QVERIFY(!QAUIMenuWindowController::isQAUIWindowShown);
        p.h.scheduler.clock().advance(100ms);
        p.window->didClickStatusItem(QRect(700, 0, 40, 24), QPoint());
        QVERIFY(!p.window->window()->isVisible());
        p.h.scheduler.clock().advance(1s);
        p.window->didClickStatusItem(QRect(700, 0, 40, 24), QPoint());
        QVERIFY(p.window->window()->isVisible());
        p.window->close();
    }

    void outsideClicksClose()
    {
        Panel p;
        p.openSignedIn(1, 3);
        p.groups()->activateRow(p.groupRow(Group::privateNetworks));
        QVERIFY(p.submenu()->isVisible());
        p.window->handleMouseUpDismiss(p.submenu()->frameGeometry().center());
        p.window->handleMouseUpDismiss(p.window->window()->frameGeometry().center());
        QVERIFY(p.window->window()->isVisible());
        m_log->mark();
        p.window->handleMouseUpDismiss(QPoint(5000, 5000));
        QVERIFY(!p.window->window()->isVisible());
        QVERIFY(!p.submenu()->isVisible());
        QVERIFY(m_log->contains(u"QAUI: mouse up outside panel at (5000, 5000), closing"_qs));
    }

    // A group click opens its submenu beside the panel with the group row selected; any second
    // group click closes it and every group row returns to the plain hover colour.
    void groupClicksToggleTheSubmenu()
    {
        Panel p;
        p.openSignedIn(2, 3);
        QAUIRowListModel *rows = p.groups()->networkItemsTableView()->rowModel();
        const int privateRow = p.groupRow(Group::privateNetworks);
        m_log->mark();
        p.groups()->activateRow(privateRow);
        QVERIFY(p.submenu()->isVisible());
        QCOMPARE(p.window->openedNetworkItemType(), Group::privateNetworks);
        QCOMPARE(rows->markedRow(), privateRow);
        QCOMPARE(rows->row(privateRow)->hoverColor.alphaF(), 0.2f);
        auto *content = p.window->networksWindowController()->contentViewController();
        QCOMPARE(content->networks().size(), 3);
        QCOMPARE(content->delegate(), &p.h.delegate);
        const QRect panel = p.window->window()->frameGeometry();
        const QRect submenu = p.submenu()->frameGeometry();
        QVERIFY(submenu.left() == panel.left() + panel.width() + 13 ||
                submenu.left() + submenu.width() + 13 == panel.left());
        QVERIFY(m_log->containsText(u"QAUI: submenu shown type=privateNetworks, side="_qs));
        // The other group's row closes it too, without opening the other group.
        p.groups()->activateRow(p.groupRow(Group::sharedNetworks));
        QVERIFY(!p.submenu()->isVisible());
        QCOMPARE(p.window->openedNetworkItemType(), std::nullopt);
        QCOMPARE(rows->markedRow(), -1);
        for (const QAUIRowListModel::Row &row : rows->rows())
            QCOMPARE(row.hoverColor, p.groups()->hoverColor());
        QVERIFY(m_log->contains(u"QAUI: closeChildWindow reason=user toggle, type=privateNetworks"_qs));
        // A location chosen in the submenu connects once and closes the submenu.
        p.groups()->activateRow(privateRow);
        content->activateRow(2);
        QCOMPARE(p.h.log.calls, QStringList{u"locationSelected p2"_qs});
        QVERIFY(!p.submenu()->isVisible());
        // Closing the panel closes an open submenu.
        p.groups()->activateRow(privateRow);
        QVERIFY(p.submenu()->isVisible());
        p.window->close();
        QVERIFY(!p.submenu()->isVisible());
        QCOMPARE(rows->markedRow(), -1);
    }

    // Return on a group row opens its submenu with the keyboard in it; Esc there closes only the
    // submenu and the panel stays.
    void keyboardReachesTheSubmenu()
    {
        Panel p;
        p.openSignedIn(1, 3);
        QAUIRowTableView *table = p.groups()->networkItemsTableView();
        p.window->panelWindow()->activateWindow();
        QTRY_VERIFY(p.window->panelWindow()->isActiveWindow());
        table->setFocus(Qt::TabFocusReason);
        QCOMPARE(table->keyboardRow(), 0);
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(p.submenu()->isVisible());
        QAUIRowTableView *locations =
            p.window->networksWindowController()->contentViewController()->networksTableView();
        QTRY_VERIFY(locations->hasFocus());
        QTest::keyClick(locations, Qt::Key_Down);
        QCOMPARE(locations->keyboardRow(), 1);
        QTest::keyClick(p.submenu(), Qt::Key_Escape);
        QVERIFY(!p.submenu()->isVisible());
        QTRY_VERIFY(p.window->panelWindow()->isActiveWindow());
        p.h.scheduler.runDue();
        QVERIFY(p.window->window()->isVisible());
        p.window->close();
    }

    // When the locations change, a submenu whose group has no locations left closes with its reason.
    void emptiedGroupClosesTheSubmenu_data()
    {
        QTest::addColumn<int>("shared");
        QTest::addColumn<int>("privates");
        QTest::addColumn<bool>("noModel");
        QTest::addColumn<bool>("closes");
        QTest::newRow("private group emptied") << 3 << 0 << false << true;
        QTest::newRow("private group still there") << 0 << 1 << false << false;
        QTest::newRow("no networks model: left open") << 0 << 0 << true << false;
    }
    void emptiedGroupClosesTheSubmenu()
    {
        QFETCH(int, shared);
        QFETCH(int, privates);
        QFETCH(bool, noModel);
        QFETCH(bool, closes);
        Panel p;
        p.openSignedIn(2, 3);
        p.groups()->activateRow(p.groupRow(Group::privateNetworks));
        QVERIFY(p.submenu()->isVisible());
        m_log->mark();
        if (noModel)
            p.h.reportNoNetworksModel();
        else
            p.h.reportNetworks(shared, privates);
        QCOMPARE(p.submenu()->isVisible(), !closes);
        QCOMPARE(
            m_log->contains(
                u"QAUI: closeChildWindow reason=network list empty after reload, type=privateNetworks"_qs),
            closes);
        p.window->close();
    }

    // A submenu request without a row that still exists changes nothing.
    void submenuWithoutARowIsRefused()
    {
        Panel p;
        p.openSignedIn(1, 0);
        m_log->mark();
        p.window->showSubmenuController(Group::sharedNetworks, QAUISelectableRow());
        QVERIFY(!p.submenu()->isVisible());
        QVERIFY(m_log->containsText(
            u"QAUI: showSubmenuController aborted — missing view or window, type=sharedNetworks"_qs));
        p.window->close();
    }

    // The tray's status item passes its menu calls and clicks on to the window.
    // The windows' titles are the localizer's, in the language of the moment.
    void titlesFollowTheLanguage()
    {
        Panel p;
        p.openSignedIn(2, 3);
        p.groups()->activateRow(p.groupRow(Group::sharedNetworks));
        linguaset::Localizer &text = p.h.context.localizer;
        QCOMPARE(p.window->window()->windowTitle(), text.text(LocalizationKey::quickAccessWindowTitle));
        QCOMPARE(p.submenu()->windowTitle(), text.text(LocalizationKey::networksWindowTitle));
        text.setLanguage(u"de"_qs);
        QCOMPARE(p.window->window()->windowTitle(), u"Schnellzugriff"_qs);
        QCOMPARE(p.submenu()->windowTitle(), u"Standorte"_qs);
        QCOMPARE(p.window->networksWindowController()
                     ->contentViewController()
                     ->networksTableView()
                     ->accessibleName(),
                 u"Standorte"_qs);
        text.setLanguage(u"en"_qs);
        QCOMPARE(p.window->window()->windowTitle(), u"Quick access"_qs);
    }

    // A screen reader sees each window as a window named by its title; Tab and the arrows reach
    // the service rows of the disconnected panel, Ctrl+Q opens the quit prompt, and a row that
    // loses the focus no longer says it has it.
    void keyboardAndScreenReader()
    {
        Panel p;
        p.openSignedIn(2, 3);
        p.groups()->activateRow(p.groupRow(Group::sharedNetworks));
        for (QWidget *window : {p.window->window(), p.submenu()}) {
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(window);
            QVERIFY(reader);
            QCOMPARE(reader->role(), QAccessible::Window);
            QCOMPARE(reader->text(QAccessible::Name), window->windowTitle());
        }
        p.window->closeChildWindow(u"test"_qs);

        QWidget *panel = p.window->window();
        panel->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), panel);
        QAUIRowTableView *services = p.window->loggedInController()->serviceView()->serviceTableView();
        // From the first stop, Tab goes round the panel through the services.
        QWidget *first = panel->nextInFocusChain();
        while (!(first->focusPolicy() & Qt::TabFocus) || !first->isVisible())
            first = first->nextInFocusChain();
        first->setFocus(Qt::TabFocusReason);
        QList<QWidget *> stops{QApplication::focusWidget()};
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == stops.first())
                break;
            stops << QApplication::focusWidget();
        }
        QVERIFY(stops.contains(services));
        // Ctrl+Q asks the router for the quit prompt, as the main window's menu does.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(p.navigator.modals,
                 QList<appnav::ModalViewControllerType>{appnav::ModalViewControllerType::quit});
        // The arrows go through all four rows.
        services->setFocus(Qt::TabFocusReason);
        const int rows = services->rowModel()->rowCount();
        QCOMPARE(rows, 4);
        for (int row = 1; row < rows; ++row)
            QTest::keyClick(services, Qt::Key_Down);
        QCOMPARE(services->keyboardRow(), rows - 1);
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(services);
        QVERIFY(table);
        const auto focusedRows = [&] {
            int focused = 0;
            for (int i = 0; i < table->childCount(); ++i) {
                if (QAccessibleInterface *child = table->child(i); child && child->state().focused)
                    ++focused;
            }
            return focused;
        };
        QCOMPARE(focusedRows(), 1);
        // Focus elsewhere in the panel: no row stays focused; back again: the row it left is.
        first->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusedRows(), 0);
        services->setFocus(Qt::TabFocusReason);
        QCOMPARE(focusedRows(), 1);
        QCOMPARE(services->keyboardRow(), rows - 1);
    }

    void trayEventsReachTheWindow()
    {
        Panel p;
        QuickAccessMenuController::Environment env;
        env.window = p.window.get();
        env.menu = [&p]() -> MenuControllerProtocol * { return p.window.get(); };
        env.statusItemGeometry = [] { return QRect(100, 0, 24, 24); };
        env.clickPosition = [] { return QPoint(600, 600); };
        QuickAccessMenuController menu(std::move(env));
        RecordingMenuDelegate other(p.h.log);
        menu.setDelegate(&other);
        QCOMPARE(p.window->loggedInController()->delegate(), &other);
        menu.onLoggedIn();
        QCOMPARE(p.window->contentViewController(), p.window->loggedInController());
        p.h.reportNetworks(1, 2);
        QCOMPARE(p.groups()->groups().size(), 2);
        menu.didClickStatusItem();
        QVERIFY(p.window->window()->isVisible());
        QCOMPARE(p.window->window()->pos().x(), 0);
        p.groups()->activateRow(0);
        QCOMPARE(p.groups()->networkItemsTableView()->rowModel()->markedRow(), 0);
        p.window->networksWindowController()->window()->hide();
        menu.deselectAllQAUINetworkGroupsView();
        QCOMPARE(p.groups()->networkItemsTableView()->rowModel()->markedRow(), -1);
        menu.didClickStatusItem();
        QVERIFY(!p.window->window()->isVisible());
    }
};

QTEST_MAIN(TestQuickAccessWindow)
#include "test_quickaccess_window.moc"
