// Where the quick-access panel and its networks submenu open, in the tray's real composition
// against the stand-in daemon, at the scale this run is given (QT_SCALE_FACTOR): after what they
// show changed while they were hidden, the panel opens at the tray icon, fully on the icon's
// screen and clear of the icon's strip, already at its content's size; a submenu opens beside its
// row, fully on screen and clear of the strip; both keep their frames when the window manager moves
// them, and a shrinking panel stays at its icon. On a vertical strip (left or right edge) the
// panel opens beside the strip at its full height and the submenu away from the strip. Opened by
// the application itself before any click, it opens at the tray's likely corner, never at the
// pointer. With two monitors the tray is on the second one, with three on the middle one, whose
// area Qt reports whole, strip included.

#include "SimTray.h"

#include "platform/daemonlink/KestrovaXPC.h"
#include "states/DaemonModel.h"
#include "ui/quickaccess/QAUILoggedInViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUINetworkGroupsView.h"
#include "ui/quickaccess/QAUINetworksWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/quickaccess/QAUIRowTableView.h"
#include "ui/quickaccess/QAUISelectableRow.h"
#include "ui/quickaccess/QAUIWindowPositioning.h"
#include "ui/quickaccess/sections/QAUIStatusView.h"
#include "ui/router/AppNavigatorUI.h"

#include <QCursor>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

namespace {

// A window manager on two busy cores can take longer than QtTest's 5 s to map a window.
constexpr int kExposedMs = 20000;

enum class Edge { top, bottom, left, right };
enum class Change { connect, disconnect, daemonRestart };

// The tray's screen: the rightmost one, of three the middle one (monitors side by side, whose
// areas Qt reports whole although the tray's strip lies in one).
QScreen *trayScreen()
{
    QList<QScreen *> screens = QGuiApplication::screens();
    std::sort(screens.begin(), screens.end(),
              [](const QScreen *a, const QScreen *b) { return a->geometry().x() < b->geometry().x(); });
    return screens.size() == 3 ? screens.at(1) : screens.last();
}

bool isVertical(Edge edge)
{
    return edge == Edge::left || edge == Edge::right;
}

QRect area()
{
    return trayScreen()->availableGeometry();
}

// A tray icon near the right end of a panel at the top or the bottom of the screen, or half-way
// down a 28-point strip at its left or right edge.
QRect trayIcon(Edge edge)
{
    const QRect screen = area();
    if (isVertical(edge)) {
        const int x = edge == Edge::left ? screen.x() : screen.x() + screen.width() - 28;
        return QRect(x, screen.y() + screen.height() / 2 - 12, 28, 24);
    }
    const int y = edge == Edge::top ? screen.y() : screen.y() + screen.height() - 24;
    return QRect(screen.x() + screen.width() - 80, y, 24, 24);
}

// Where the panel and its submenu may go: the icon's screen on the icon's open side.
QRect openArea(const QRect &icon)
{
    QList<QAUIPanelPositioning::Screen> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append({screen->geometry(), screen->availableGeometry()});
    return QAUIPanelPositioning::availableArea(icon, icon.center(), screens);
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Anchored at the icon: centred on it unless the screen's edge stops it, 15 points below an icon
// at the top, 15 points above an icon at the bottom, 15 points beside a vertical strip at the
// icon's height, fully on the icon's screen and never over the icon's strip.
QString anchorFault(const QRect &frame, const QRect &icon, Edge edge)
{
    const QRect screen = area();
    const QRect &anchor = icon;
    const QString where = QStringLiteral("panel at ") + rectText(frame) + QStringLiteral(", icon at ") +
                          rectText(icon) + QStringLiteral(", area ") + rectText(screen);
    if (!screen.contains(frame))
        return QStringLiteral("off the screen: ") + where;
    if (isVertical(edge)) {
        if (frame.intersects(QRect(icon.x(), screen.y(), icon.width(), screen.height())))
            return QStringLiteral("over the icon's strip: ") + where;
        if (edge == Edge::left ? frame.x() != icon.x() + icon.width() + 15
                               : frame.x() + frame.width() + 15 != icon.x())
            return QStringLiteral("not 15 points beside the strip: ") + where;
        const bool level = qAbs(frame.center().y() - icon.center().y()) <= 1;
        if (!level && frame.y() != screen.y() && frame.y() + frame.height() != screen.y() + screen.height())
            return QStringLiteral("not at the icon vertically: ") + where;
        return {};
    }
    if (frame.intersects(QRect(screen.x(), icon.y(), screen.width(), icon.height())))
        return QStringLiteral("over the icon's strip: ") + where;
    const bool centred = qAbs(frame.center().x() - anchor.center().x()) <= 1;
    const bool atEdge = frame.x() == screen.x() || frame.x() + frame.width() == screen.x() + screen.width();
    if (!centred && !atEdge)
        return QStringLiteral("not at the icon horizontally: ") + where;
    if (edge == Edge::top && frame.height() + 15 + icon.height() <= screen.height() &&
        frame.y() != anchor.y() + anchor.height() + 15)
        return QStringLiteral("not 15 points below the icon: ") + where;
    if (edge == Edge::bottom && frame.height() + 15 + icon.height() <= screen.height() &&
        frame.y() + frame.height() + 15 != anchor.y())
        return QStringLiteral("not 15 points above the icon: ") + where;
    return {};
}

} // namespace

class TestQuickAccessPlacement : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;
    // Where the panel the application opened by itself at start was.
    std::optional<QRect> m_firstFrame;

    QAUIMenuWindowController *controller() const
    {
        return dynamic_cast<QAUIMenuWindowController *>(
            m_tray->navigator().generalQAUIWindowViewController());
    }
    QAUIPanelWindow *window() const { return controller()->panelWindow(); }

    bool connectNow()
    {
        if (!m_tray->waitFor([this] { return m_tray->model().locations() != nullptr; }))
            return false;
        const QList<ZQNetworkItem> locations = m_tray->model().locations()->publicNetworks();
        const auto target = std::find_if(locations.begin(), locations.end(), [](const ZQNetworkItem &item) {
            return item.vpnConfig.has_value();
        });
        if (target == locations.end())
            return false;
        KestrovaXPC::setCurrentNetwork(*target);
        KestrovaXPC::manualConnect(*target->vpnConfig);
        return m_tray->waitFor(
            [this] { return m_tray->model().connectionState() == XQVPNConnectionState::connected; });
    }
    bool disconnectNow()
    {
        KestrovaXPC::manualDisconnect();
        return m_tray->waitFor(
            [this] { return m_tray->model().connectionState() == XQVPNConnectionState::disconnected; });
    }
    bool change(Change what)
    {
        switch (what) {
        case Change::connect:
            return (m_tray->model().connectionState() != XQVPNConnectionState::connected ||
                    disconnectNow()) &&
                   connectNow();
        case Change::disconnect:
            return (m_tray->model().connectionState() == XQVPNConnectionState::connected || connectNow()) &&
                   disconnectNow();
        case Change::daemonRestart:
            m_tray->sim().stop();
            if (!m_tray->waitFor([this] { return !m_tray->model().isDaemonReachable(); }))
                return false;
            if (!m_tray->sim().start() ||
                !m_tray->waitFor([this] { return m_tray->model().isDaemonReachable(); }))
                return false;
            // What the application does once the daemon is back (the sign-out it reports, the
            // banners cleared 0.5 s later) has ended.
            QTest::qWait(700);
            return m_tray->waitFor([this] {
                const XQVPNConnectionState state = m_tray->model().connectionState();
                return m_tray->settled() && (state == XQVPNConnectionState::connected ||
                                             state == XQVPNConnectionState::disconnected);
            });
        }
        return false;
    }
    // Opened by a click on the icon; true once on screen.
    bool open(const QRect &icon)
    {
        controller()->close();
        controller()->didClickStatusItem(icon, icon.center());
        return QTest::qWaitForWindowExposed(window(), kExposedMs);
    }
    // The window manager puts a window where it likes (its top-left corner, here).
    static void windowManagerMoves(QWidget *window)
    {
        window->windowHandle()->setPosition(QPoint(0, 0));
        QCoreApplication::processEvents();
        QTest::qWait(50);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The pointer rests mid-screen, far from the tray.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        // A first start in the tray's mode opens the panel by itself, before any click.
        if (m_tray->waitFor([this] { return controller() && window()->isVisible(); }))
            m_firstFrame = window()->geometry();
        QVERIFY(m_tray->signIn());
        QVERIFY(controller());
        controller()->showLoggedInController();
    }

    void cleanupTestCase()
    {
        // A failed set-up leaves no composition to close.
        if (m_tray && m_tray->started() && controller())
            controller()->close();
    }

    // No click and no icon geometry (a StatusNotifierItem host): at the corner of the work area
    // where the desktop reserves space, here none, so the first screen's top-right corner, 15
    // points below its top.
    void opensNearTheTrayBeforeAnyClick()
    {
        QVERIFY(m_firstFrame);
        const QRect first = QGuiApplication::screens().first()->availableGeometry();
        const QString where = QStringLiteral("panel at ") + rectText(*m_firstFrame) +
                              QStringLiteral(", area ") + rectText(first);
        QVERIFY2(m_firstFrame->x() + m_firstFrame->width() == first.x() + first.width(), qPrintable(where));
        QVERIFY2(m_firstFrame->y() == first.y() + 15, qPrintable(where));
    }

    // On a strip at the left or right edge: beside the strip, at the icon's height, at its full
    // height without a scroll bar; the submenu opens away from the strip.
    void opensBesideAVerticalStrip_data()
    {
        QTest::addColumn<Edge>("edge");
        QTest::newRow("left strip") << Edge::left;
        QTest::newRow("right strip") << Edge::right;
    }

    void opensBesideAVerticalStrip()
    {
        QFETCH(Edge, edge);
        const QRect icon = trayIcon(edge);
        QVERIFY(open(icon));
        QTRY_COMPARE(window()->size(), window()->fittingSize());
        QCOMPARE(anchorFault(window()->geometry(), icon, edge), QString());
        QVERIFY2(window()->contentView()->height() <= window()->scrollArea()->viewport()->height(),
                 "the panel's content scrolls");
        QVERIFY(!window()->scrollArea()->verticalScrollBar()->isVisible());

        QAUINetworkGroupsView *groups = controller()->loggedInController()->qauiNetworksView();
        QTRY_VERIFY(!groups->groups().isEmpty());
        groups->activateRow(0);
        QAUIPanelWindow *submenu = controller()->networksWindowController()->window();
        QVERIFY(QTest::qWaitForWindowExposed(submenu, kExposedMs));
        QTest::qWait(200);
        const QRect panel = window()->geometry();
        const QRect frame = submenu->geometry();
        const QString where =
            QStringLiteral("submenu at ") + rectText(frame) + QStringLiteral(", panel at ") + rectText(panel);
        QVERIFY2(openArea(icon).contains(frame), qPrintable(where));
        if (edge == Edge::left)
            QVERIFY2(frame.x() == panel.x() + panel.width() + 13, qPrintable(where));
        else
            QVERIFY2(frame.x() + frame.width() + 13 == panel.x(), qPrintable(where));
        controller()->closeChildWindow(QStringLiteral("test"));
    }

    // Each group's submenu, its rows changed while it was hidden: beside its row of the panel, 13
    // points away, fully on screen, at its content's size; a window manager's move is undone.
    void submenuOpensBesideItsRow_data()
    {
        QTest::addColumn<QAUINetworkGroupsViewItem>("group");
        QTest::addColumn<Edge>("edge");
        QTest::newRow("shared, bottom icon") << QAUINetworkGroupsViewItem::sharedNetworks << Edge::bottom;
        QTest::newRow("private, bottom icon") << QAUINetworkGroupsViewItem::privateNetworks << Edge::bottom;
        QTest::newRow("shared, top icon") << QAUINetworkGroupsViewItem::sharedNetworks << Edge::top;
    }

    void submenuOpensBesideItsRow()
    {
        QFETCH(QAUINetworkGroupsViewItem, group);
        QFETCH(Edge, edge);
        const QRect icon = trayIcon(edge);
        QVERIFY(open(icon));
        controller()->close();
        QVERIFY(change(Change::connect));
        QVERIFY(open(icon));
        QAUINetworkGroupsView *groups = controller()->loggedInController()->qauiNetworksView();
        QTRY_VERIFY(groups->groups().contains(group));
        const int index = int(groups->groups().indexOf(group));
        groups->activateRow(index);
        QAUIPanelWindow *submenu = controller()->networksWindowController()->window();
        QVERIFY(QTest::qWaitForWindowExposed(submenu, kExposedMs));
        QTest::qWait(300);

        const QRect panel = window()->geometry();
        const QRect row = QAUISelectableRow(groups->networkItemsTableView(), index).globalRect();
        // Clear of the icon's strip as the panel is.
        const QRect open = openArea(icon);
        const auto check = [&] {
            const QRect frame = submenu->geometry();
            const QString where = QStringLiteral("submenu at ") + rectText(frame) +
                                  QStringLiteral(", panel at ") + rectText(panel) +
                                  QStringLiteral(", row at ") + rectText(row) + QStringLiteral(", area ") +
                                  rectText(open);
            QVERIFY2(open.contains(frame), qPrintable(where));
            QVERIFY2(frame.x() == panel.x() + panel.width() + 13 ||
                         frame.x() + frame.width() + 13 == panel.x() || frame.x() == open.x(),
                     qPrintable(where));
            QVERIFY2(frame.y() == row.y() || frame.y() + frame.height() == open.y() + open.height(),
                     qPrintable(where));
            QCOMPARE(frame.size(), submenu->fittingSize());
        };
        check();
        if (QTest::currentTestFailed())
            return;
        windowManagerMoves(submenu);
        check();
        controller()->closeChildWindow(QStringLiteral("test"));
    }

    // The status section collapsing shortens the panel: it stays at its icon (15 points above a
    // bottom icon, 15 points below a top one).
    void collapsingStatusKeepsTheAnchor_data()
    {
        QTest::addColumn<Edge>("edge");
        QTest::newRow("bottom icon") << Edge::bottom;
        QTest::newRow("top icon") << Edge::top;
    }

    void collapsingStatusKeepsTheAnchor()
    {
        QFETCH(Edge, edge);
        const QRect icon = trayIcon(edge);
        QVERIFY(open(icon));
        QAUIStatusView *status = controller()->loggedInController()->statusView();
        const auto toggleAndSettle = [&] {
            const int before = status->heightConstraint();
            status->hideStatusViewButton()->click();
            QTRY_VERIFY(status->heightConstraint() != before);
            QTRY_VERIFY(status->height() == status->heightConstraint());
            QTest::qWait(100);
        };
        if (status->facts().isCollapsed)
            toggleAndSettle();
        QVERIFY(!status->facts().isCollapsed);
        QCOMPARE(anchorFault(window()->geometry(), icon, edge), QString());
        toggleAndSettle();
        QVERIFY(status->facts().isCollapsed);
        QCOMPARE(anchorFault(window()->geometry(), icon, edge), QString());
    }

    // Last: a row restarts the daemon.
    void opensAtTheIconAfterAHiddenChange_data()
    {
        QTest::addColumn<Edge>("edge");
        QTest::addColumn<Change>("what");
        QTest::newRow("top icon, connected while hidden") << Edge::top << Change::connect;
        QTest::newRow("bottom icon, connected while hidden") << Edge::bottom << Change::connect;
        QTest::newRow("bottom icon, disconnected while hidden") << Edge::bottom << Change::disconnect;
        QTest::newRow("bottom icon, daemon restarted while hidden") << Edge::bottom << Change::daemonRestart;
    }

    void opensAtTheIconAfterAHiddenChange()
    {
        QFETCH(Edge, edge);
        QFETCH(Change, what);
        const QRect icon = trayIcon(edge);
        QVERIFY(open(icon));
        controller()->close();
        // The pointer moves away from the icon.
        QCursor::setPos(area().center());
        QVERIFY(change(what));
        QVERIFY(m_tray->settled());

        // At its content's size and at the icon from the moment it shows.
        // The application may open it itself (a sign-out the daemon reports after its restart):
        // without a tray icon's geometry here, where the last click placed it, not at the pointer.
        if (!window()->isVisible())
            controller()->didClickStatusItem(icon, icon.center());
        QCOMPARE(window()->size(), window()->fittingSize());
        QCOMPARE(anchorFault(window()->geometry(), icon, edge), QString());
        const QRect shown = window()->geometry();
        QVERIFY(QTest::qWaitForWindowExposed(window(), kExposedMs));
        QTest::qWait(600);
        // It does not resize itself as it shows: what changed was laid out before.
        QCOMPARE(window()->geometry(), shown);

        windowManagerMoves(window());
        QCOMPARE(anchorFault(window()->geometry(), icon, edge), QString());
    }
};

QTEST_MAIN(TestQuickAccessPlacement)
#include "test_quickaccess_placement_sim.moc"
