// The onboarding, sign-in, main and quick-access windows on the screen this run is given
// (VIV_TEST_SCREEN, physical pixels, at QT_SCALE_FACTOR), in the tray application's real
// composition against the stand-in daemon: each window lies inside the screen's available area
// and every control can be reached, the page and the panel scrolling where they must.

#include "SimTray.h"

#include "states/DaemonModel.h"
#include "states/interfaces/AppMode.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/buttons/TintedImageButton.h"
#include "ui/mainwindow/home/ConnectButtonNew.h"
#include "ui/mainwindow/home/MainHomeView.h"
#include "ui/mainwindow/MainMenuBarView.h"
#include "ui/onboarding/OnBoardingItemControllerN.h"
#include "ui/onboarding/OnBoardingWindowContent.h"
#include "ui/quickaccess/QAUILoggedInViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/quickaccess/QAUIRowTableView.h"
#include "ui/quickaccess/QAUIServiceView.h"
#include "ui/quickaccess/sections/QAUIStatusView.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/signin/SignInWindowContent.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayoutItem>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

namespace {

constexpr int kLimitMs = 20000;

// Where a widget lies in its window.
QRect rectInWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The widget can be brought into view: its scroll area shows it after ensureWidgetVisible().
bool reachable(QWidget *widget)
{
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
            scroll->ensureWidgetVisible(widget, 0, 0);
            break;
        }
    }
    const QRect visible = widget->visibleRegion().boundingRect();
    return visible.size() == widget->size() && widget->window()->rect().contains(rectInWindow(widget));
}

// The scroll area that holds the widget, if any.
QScrollArea *scrollAreaOf(QWidget *widget)
{
    for (QWidget *up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(up))
            return scroll;
    }
    return nullptr;
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

    appnav::AppNavigatorUI &nav() const { return m_tray->navigator(); }
    ::QAUIMenuWindowController *panel() const
    {
        return dynamic_cast<::QAUIMenuWindowController *>(nav().generalQAUIWindowViewController());
    }
    bool waitFor(const std::function<bool()> &condition) { return m_tray->waitFor(condition, kLimitMs); }
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    bool m_signedIn = false;
    // The first start's windows are seen signed out, the others signed in.
    bool signedIn()
    {
        if (!m_signedIn)
            m_signedIn = m_tray->signIn();
        return m_signedIn;
    }
    bool shown(QWidget *window)
    {
        return waitFor([window] {
            return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
        });
    }
    // The window lies in the available area and may not be made larger than it.
    void verifyFits(const QWidget *window)
    {
        QVERIFY2(
            available().contains(window->frameGeometry()),
            qPrintable(QStringLiteral("window %1 (minimum %2, layout's %3) on %4")
                           .arg(sizeText(window->frameGeometry().size()), sizeText(window->minimumSize()),
                                sizeText(window->minimumSizeHint()), sizeText(available().size()))));
        QVERIFY(window->minimumSize().width() <= available().width());
        QVERIFY(window->minimumSize().height() <= available().height());
        // The layout does not ask for more than the window has.
        QVERIFY(window->minimumSizeHint().height() <= window->height());
        QVERIFY(window->minimumSizeHint().width() <= window->width());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The screen this run was given, at its scale.
        const QStringList size = qEnvironmentVariable("VIV_TEST_SCREEN").split(QLatin1Char('x'));
        QCOMPARE(size.size(), 2);
        const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        QScreen *screen = QGuiApplication::primaryScreen();
        // Points round at a fractional scale.
        QVERIFY(qAbs(screen->geometry().width() * scale - size.at(0).toInt()) <= scale);
        QVERIFY(qAbs(screen->geometry().height() * scale - size.at(1).toInt()) <= scale);

        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(panel());
        // The launch's navigation has run to its end, the panel it opens a moment after the
        // welcome pages in the tray's mode included: nothing it put off hides the windows below.
        QVERIFY(panel()->panelWindow()->isVisible());
    }

    void cleanupTestCase()
    {
        if (m_tray && m_tray->started()) {
            nav().hideQAUI();
            nav().closeMainWindow();
        }
        m_tray.reset();
    }

    void signedOutWindowsFitTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("onboarding") << QStringLiteral("onboarding");
        QTest::newRow("sign-in") << QStringLiteral("sign-in");
    }

    // The windows of the first start: each fits, its primary button is in sight as it opens, it
    // does not scroll sideways, and its other controls scroll into reach.
    void signedOutWindowsFitTheScreen()
    {
        QFETCH(QString, window);
        QVERIFY(!m_signedIn);
        QWidget *shownWindow = nullptr;
        QList<QWidget *> controls;
        if (window == QLatin1String("onboarding")) {
            nav().onBoardingWindowController()->showWindow();
            shownWindow = nav().onBoardingWindowController()->window();
            QVERIFY(shown(shownWindow));
            auto *content = dynamic_cast<appnav::OnBoardingWindowContent *>(
                nav().onBoardingWindowController()->contentViewController());
            QVERIFY(content && content->screen());
            controls << content->screen()->selectedPage()->nextButton();
            if (content->screen()->loginButton()->isVisible())
                controls << content->screen()->loginButton();
        } else {
            nav().openAuthWindow(false);
            shownWindow = nav().authWindowController()->window();
            QVERIFY(shown(shownWindow));
            auto *content = dynamic_cast<appnav::SignInWindowContent *>(
                nav().authWindowController()->contentViewController());
            QVERIFY(content && content->screen());
            QVERIFY(waitFor([content] { return content->screen()->signInButton()->isVisible(); }));
            controls << content->screen()->signInButton() << content->screen()->appVersionField();
        }
        QVERIFY(waitFor([&] { return available().contains(shownWindow->frameGeometry()); }));
        verifyFits(shownWindow);
        if (QTest::currentTestFailed())
            return;

        // As the window opened: the primary button in sight without scrolling, and nothing to
        // scroll sideways.
        QWidget *primary = controls.first();
        QScrollArea *host = scrollAreaOf(primary);
        QVERIFY(host);
        QCOMPARE(host->verticalScrollBar()->value(), 0);
        QCOMPARE(host->horizontalScrollBar()->value(), 0);
        QVERIFY2(host->horizontalScrollBar()->maximum() == 0,
                 qPrintable(QStringLiteral("content %1 in a viewport of %2")
                                .arg(sizeText(host->widget()->size()), sizeText(host->viewport()->size()))));
        QVERIFY(!host->horizontalScrollBar()->isVisible());
        const QRect inViewport(primary->mapTo(host->viewport(), QPoint(0, 0)), primary->size());
        QVERIFY2(host->viewport()->rect().contains(inViewport),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4 in a viewport of %5")
                                .arg(primary->objectName())
                                .arg(inViewport.x())
                                .arg(inViewport.y())
                                .arg(sizeText(inViewport.size()), sizeText(host->viewport()->size()))));
        QVERIFY(primary->isVisible());

        for (QWidget *control : controls)
            QVERIFY2(reachable(control), qPrintable(control->objectName()));
        // Left open: the sign-in that follows closes them, as it does after a first start.
    }

    void mainWindowFitsTheScreen()
    {
        QVERIFY(signedIn());
        nav().openMainWindow();
        nav().changeAppMode(AppMode::fullApplication);
        QWidget *window = nullptr;
        QVERIFY(waitFor([&] {
            window = nav().generalWindowController()->window();
            return window && window->isVisible() && window->windowHandle() &&
                   window->windowHandle()->isExposed();
        }));
        auto *home = window->findChild<MainHomeView *>();
        QVERIFY(waitFor([&] { return home && home->isVisible(); }));

        verifyFits(window);
        if (QTest::currentTestFailed())
            return;

        // The side menu's actions (sign out, quit) stay on screen; the page's controls scroll
        // into view.
        auto *sideMenu = window->findChild<MainMenuBarView *>();
        QVERIFY(sideMenu);
        int shownButtons = 0;
        for (TintedImageButton *button : sideMenu->bottomButtons()) {
            if (button->isHidden())
                continue;
            ++shownButtons;
            QVERIFY2(window->rect().contains(rectInWindow(button)), qPrintable(button->objectName()));
        }
        QVERIFY(shownButtons >= 2);
        QVERIFY(reachable(home->connectButton()));
        QVERIFY(reachable(home->changeNetworkButton()));
        QVERIFY(reachable(home->networkView()));
        nav().closeMainWindow();
    }

    // The panel at its tallest (the status section open) fits too, its service rows (Sign Out,
    // Quit) in reach; on a screen tall enough for it, it is exactly its content's size.
    void quickAccessFitsTheScreen()
    {
        QVERIFY(signedIn());
        ::QAUIMenuWindowController *controller = panel();
        controller->showWindow();
        QAUIPanelWindow *window = controller->panelWindow();
        QVERIFY(waitFor([&] { return window->isVisible() && window->windowHandle()->isExposed(); }));
        // Where the panel is taller than the screen: placed below a top panel while it was shorter
        // (a section opens later), it moves up as it grows, to stay on the screen.
        const int room = available().height();
        // The room the panel has: the screen's, or below the icon that opened it.
        int panelRoom = room;
        if (QWidgetItem(window->contentView()).sizeHint().height() + 2 > room) {
            // Opened from an icon at the top: its top edge 15 points below the icon.
            controller->close();
            const QRect icon(available().center().x(), available().top(), 24, 25);
            controller->didClickStatusItem(icon, QPoint());
            window->setMaximumPanelHeight(room / 2);
            QVERIFY(waitFor([&] { return window->frameGeometry().height() <= room / 2; }));
            QVERIFY(waitFor([&] { return window->frameGeometry().top() == available().top() + 40; }));
            panelRoom = room - icon.height();
            window->setMaximumPanelHeight(panelRoom);
        }
        QAUIStatusView *status = controller->loggedInController()->statusView();
        if (status->facts().isCollapsed)
            status->hideStatusViewButton()->click();
        QVERIFY(!status->facts().isCollapsed);
        QWidget *content = window->contentView();
        QVERIFY(content);
        // The section's opening animation has ended.
        QVERIFY(waitFor([&] { return status->height() == status->heightConstraint(); }));
        const QRect frame = window->frameGeometry();
        QVERIFY2(waitFor([&] { return available().contains(window->frameGeometry()); }),
                 qPrintable(QStringLiteral("panel at %1,%2, %3")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(sizeText(frame.size()))));

        const int contentHeight = QWidgetItem(content).sizeHint().height();
        if (contentHeight + 2 <= panelRoom) {
            QCOMPARE(window->height(), contentHeight + 2);
            QVERIFY(!window->scrollArea()->verticalScrollBar()->isVisible());
        } else {
            QCOMPARE(window->height(), panelRoom);
        }
        QAUIRowTableView *services = controller->loggedInController()->serviceView()->serviceTableView();
        QVERIFY(reachable(services));
        QVERIFY(reachable(status));

        if (!status->facts().isCollapsed)
            status->hideStatusViewButton()->click();
        nav().hideQAUI();
    }
};

QTEST_MAIN(TestSmallScreen)
#include "test_small_screen_sim.moc"
