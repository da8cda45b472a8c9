// What an idle tray and a long location list cost, in the tray's real composition against the
// stand-in daemon: connected with nothing shown no connected-time ticker runs (an idle tray does
// not wake for it), opening the Dock menu or the main window runs it and closing stops it; the
// link asks the daemon for no per-second connection time; with the tray's local sockets
// listening, no timer of the GUI thread repeats while nothing is shown; a list of 100,000
// locations leaves the Dock menu's submenus bounded in items and opens them within a frame's
// budget of a few, reaches the Locations tab whole (every row, a search's rows, and the list laid
// out to its last row) and the quick-access window's "Shared" submenu (seven rows in view, the
// arrows stepping to the last); a new list reaches the shown tab under its search. With the home
// tab shown while connected, the GUI thread's timers fire no more often than the connection
// graphic paints.

#include "SimTray.h"

#include "app/SingleInstanceChannel.h"
#include "app/TrayComposition.h"
#include "healthmonitor/LinkThreadScheduler.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/utilities/NotificationCenter.h"
#include "states/DaemonModel.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/mainwindow/home/network/MainNetworkView.h"
#include "ui/mainwindow/locations/LocationSearchField.h"
#include "ui/mainwindow/locations/LocationsListView.h"
#include "ui/mainwindow/locations/LocationsPageView.h"
#include "ui/mainwindow/locations/LocationsSubController.h"
#include "ui/mainwindow/locations/NetworkSearchBarView.h"
#include "ui/models/LocationsModel.h"
#include "ui/quickaccess/QAUILoggedInViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUINetworkGroupsView.h"
#include "ui/quickaccess/QAUINetworksSubViewController.h"
#include "ui/quickaccess/QAUINetworksWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/quickaccess/QAUIRowListModel.h"
#include "ui/quickaccess/QAUIRowTableView.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/tray/DockMenuBarController.h"
#include "ui/tray/LocationMenu.h"
#include "ui/tray/MenuService.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPaintEvent>
#include <QRegion>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <utility>

namespace {

DockMenuBarController *dock(SimTray &tray)
{
    return dynamic_cast<DockMenuBarController *>(tray.composition().tray()->dockMenuController());
}

::MainSubController &home(SimTray &tray)
{
    return *dynamic_cast<::MainSubController *>(tray.navigator().mainSubController());
}

// The Locations tab's page shown at a window's size, as the main window shows it.
std::pair<LocationsSubController *, LocationsPageView *> showLocationsTab(SimTray &tray)
{
    auto *tab = dynamic_cast<LocationsSubController *>(tray.navigator().locationsSubController());
    if (!tab)
        return {};
    auto *page = static_cast<LocationsPageView *>(tab->view());
    page->resize(900, 600);
    page->show();
    tab->viewWillAppear();
    return {tab, page};
}

// A lean location (a frame holds at most 16 MiB): what the menus show.
QJsonObject location(int i)
{
    return {{u"id"_qs, QStringLiteral("l%1").arg(i)},
            {u"name"_qs, QStringLiteral("Location %1").arg(i)},
            {u"isPrivate"_qs, i % 2 == 0}};
}

// The daemon's list of `count` locations, first to last or last to first.
QJsonObject locationList(int count, bool reversed)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(location(reversed ? count - 1 - i : i));
    return {{u"networks"_qs, QJsonObject{{u"networks"_qs, list}, {u"favoriteNetworkIds"_qs, QJsonArray()}}}};
}

// The ids the rows show, "-" for a section's header.
QStringList shownIds(const LocationsModel &rows)
{
    QStringList shown;
    for (int row = 0; row < rows.rowCount(); ++row)
        shown.append(rows.isHeader(row) ? u"-"_qs : rows.item(row)->id);
    return shown;
}

// The timers registered on the GUI thread by the objects reachable from the roots, the
// application's objects, its widgets and windows: "class name: interval ms" each.
QStringList guiThreadTimers(const QList<QObject *> &extraRoots)
{
    QList<QObject *> pending = extraRoots;
    pending.append(QCoreApplication::instance());
    for (QWidget *widget : QApplication::allWidgets())
        pending.append(widget);
    for (QWindow *window : QGuiApplication::allWindows())
        pending.append(window);
    QSet<QObject *> seen;
    QStringList timers;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    while (!pending.isEmpty()) {
        QObject *object = pending.takeLast();
        if (!object || seen.contains(object) || object->thread() != QThread::currentThread())
            continue;
        seen.insert(object);
        for (const QAbstractEventDispatcher::TimerInfo &timer : dispatcher->registeredTimers(object)) {
            timers.append(
                QStringLiteral("%1 %2: %3 ms")
                    .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName())
                    .arg(timer.interval));
        }
        pending.append(object->children());
    }
    return timers;
}

// Timers that would wake an idle tray more than once a minute.
QStringList frequentTimers(const QStringList &timers)
{
    QStringList frequent;
    for (const QString &timer : timers) {
        const qsizetype colon = timer.lastIndexOf(u':');
        if (timer.mid(colon + 1).chopped(3).trimmed().toLongLong() < 60000)
            frequent.append(timer);
    }
    return frequent;
}

} // namespace

class TestTrayCost : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(m_tray->signIn());
    }

    // Connected with no window and no menu open nothing observes the time, so no ticker runs;
    // the open Dock menu runs it and gets the time at once; closed, the ticker stops again.
    void tickerRunsOnlyWhileTheTimeIsShown()
    {
        SimTray &tray = *m_tray;
        for (const ZQNetworkItem &entry : tray.model().locations()->publicNetworks()) {
            if (!entry.vpnConfig)
                continue;
            KestrovaXPC::setCurrentNetwork(entry);
            KestrovaXPC::manualConnect(*entry.vpnConfig);
            break;
        }
        QVERIFY(
            tray.waitFor([&] { return tray.model().connectionState() == XQVPNConnectionState::connected; }));
        HomeConnectedTicker &ticker = home(tray).ticker();
        // The windows the sign-in opened are closed, as a user leaves them.
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        QVERIFY(tray.waitFor([] {
            return NotificationCenter::defaultCenter().observerCount(HomeConnectedTicker::tickTimeUpdated) ==
                   0;
        }));
        QCOMPARE(NotificationCenter::defaultCenter().observerCount(HomeConnectedTicker::tickTimeUpdated), 0);
        QVERIFY(!ticker.helper());

        QMenu *menu = dock(tray)->dockMenuForLoggedInState();
        QAction *time = dock(tray)->item(u"timeConnectedItem"_qs);
        QVERIFY(menu && time);
        const QString before = time->text();
        // What the menu does when it opens and closes (an offscreen popup closes at once).
        Q_EMIT menu->aboutToShow();
        QVERIFY(ticker.helper() && ticker.helper()->isRunning());
        QVERIFY(tray.waitFor([&] { return time->text() != before && time->text().contains(u':'); }));
        Q_EMIT menu->aboutToHide();
        QVERIFY(!ticker.helper());

        // The home tab's connection panel: the ticker runs while its window is shown.
        // (In the test's background mode the router builds the window and leaves it hidden.)
        tray.navigator().openMainWindow();
        QWidget *window = home(tray).view()->window();
        window->show();
        QVERIFY(tray.waitFor([&] { return ticker.helper() && ticker.helper()->isRunning(); }));
        window->hide();
        QVERIFY(tray.waitFor([&] { return !ticker.helper(); }));
        QCOMPARE(NotificationCenter::defaultCenter().observerCount(HomeConnectedTicker::tickTimeUpdated), 0);
    }

    // The windows count the connected time from its start: the tray's link tells the daemon in
    // its hello that it wants no per-second count, so a connected tray's link thread sleeps.
    void linkAsksForNoConnectionTime()
    {
        SimTray &tray = *m_tray;
        QVERIFY(
            tray.waitFor([&] { return tray.model().connectionState() == XQVPNConnectionState::connected; }));
        const QJsonObject reply = tray.control().call(u"control.clients"_qs);
        const QJsonArray clients = reply.value(u"result"_qs).toObject().value(u"clients"_qs).toArray();
        int ours = 0;
        for (const QJsonValue &value : clients) {
            const QJsonObject client = value.toObject();
            if (client.value(u"pid"_qs).toInteger() != QCoreApplication::applicationPid())
                continue;
            if (client.value(u"agentType"_qs).toInt() != 0)
                continue;
            ++ours;
            QCOMPARE(client.value(u"connectionTimeUpdates"_qs), QJsonValue(false));
        }
        QCOMPARE(ours, 1);
    }

    // The health monitor's pings are timed on the daemon link's thread, not the GUI thread's.
    void healthMonitorTimesOnTheLinkThread()
    {
        std::atomic<QThread *> ran{nullptr};
        const Scheduler::Handle handle = LinkThreadScheduler::shared().scheduleAfter(
            std::chrono::milliseconds(0), [&ran] { ran = QThread::currentThread(); });
        QVERIFY(m_tray->waitFor([&] { return ran.load() != nullptr; }));
        QVERIFY(ran.load() != QThread::currentThread());
        QCOMPARE(ran.load()->objectName(), u"DaemonLink-gui"_qs);
    }

    // The home tab shown while connected: the connection graphic's animations wake the GUI thread
    // only on frames that show a change, so no timer of the GUI thread fires more often than the
    // graphic paints (Qt's animation timer ticking every frame would fire about twice as often).
    // Those frames repaint the window only in the connector dots' areas: no widget of the window
    // (the graphic, the tab under it, the window) is asked to paint anything else over the graphic,
    // and the graphic paints the page's colour under the dots itself, so no widget under it paints.
    void homeTabWakesOnlyToPaint()
    {
        SimTray &tray = *m_tray;
        QVERIFY(
            tray.waitFor([&] { return tray.model().connectionState() == XQVPNConnectionState::connected; }));
        tray.navigator().openMainWindow();
        QWidget *window = home(tray).view()->window();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *graphic = window->findChild<MainNetworkView *>();
        QVERIFY(graphic);
        QVERIFY(tray.waitFor([&] {
            return graphic->isVisible() && graphic->currentState() == FlagAnimationType::connected &&
                   !graphic->areAnimationsSuspended();
        }));

        struct Wakes : QObject
        {
            QWidget *graphic = nullptr;
            QRegion dots;
            // Painted over the graphic outside the dots (graphic's coordinates), after the first frames.
            QRegion beyondDots;
            // Widgets other than the graphic that painted over it, after the first frames.
            QStringList under;
            QHash<QString, int> timers;
            int paints = 0;
            static QString name(const QObject *object)
            {
                return object ? QString::fromLatin1(object->metaObject()->className()) + u' ' +
                                    object->objectName()
                              : u"none"_qs;
            }
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Timer && watched->thread() == QThread::currentThread())
                    ++timers[name(watched) + u" in "_qs + name(watched->parent())];
                else if (event->type() == QEvent::Paint)
                    painted(watched, static_cast<QPaintEvent *>(event)->region());
                return false;
            }
            void painted(QObject *watched, const QRegion &region)
            {
                auto *widget = qobject_cast<QWidget *>(watched);
                if (!widget || widget->window() != graphic->window())
                    return;
                if (widget == graphic)
                    ++paints;
                // The first frames may still draw what showing the window left to paint.
                if (paints <= 5)
                    return;
                const QRegion over = region.translated(widget->mapTo(graphic->window(), QPoint()) -
                                                       graphic->mapTo(graphic->window(), QPoint())) &
                                     graphic->rect();
                beyondDots += over - dots;
                if (widget != graphic && !graphic->isAncestorOf(widget) && !over.isEmpty())
                    under.append(name(widget));
            }
        } wakes;
        wakes.graphic = graphic;
        for (const GraphicLayer *dot :
             {&graphic->scene().topDot(), &graphic->scene().middleDot(), &graphic->scene().bottomDot()})
            wakes.dots += dot->paintBounds().toAlignedRect();
        qApp->installEventFilter(&wakes);
        // About two seconds of the dots' frames, before the page changes its layout (a banner).
        const bool painted = tray.waitFor([&] { return wakes.paints >= 14; });
        qApp->removeEventFilter(&wakes);
        window->hide();
        QVERIFY2(painted, qPrintable(QString::number(wakes.paints)));
        QStringList counts;
        for (auto it = wakes.timers.cbegin(); it != wakes.timers.cend(); ++it)
            counts.append(u"%1: %2"_qs.arg(it.key()).arg(it.value()));
        qInfo("%d paints of the graphic; GUI-thread timer events: %s", wakes.paints,
              qPrintable(counts.join(u", "_qs)));
        for (auto it = wakes.timers.cbegin(); it != wakes.timers.cend(); ++it)
            QVERIFY2(it.value() <= wakes.paints + 2, qPrintable(counts.join(u", "_qs)));
        QVERIFY2(wakes.under.isEmpty(), qPrintable(wakes.under.join(u", "_qs)));
        const QRect beyond = wakes.beyondDots.boundingRect();
        QVERIFY2(wakes.beyondDots.isEmpty(),
                 qPrintable(u"painted beyond the dots: %1,%2 %3x%4"_qs.arg(beyond.x())
                                .arg(beyond.y())
                                .arg(beyond.width())
                                .arg(beyond.height())));
    }

    // Connected with nothing shown, and with the single-instance socket listening as in the tray
    // program (its watch is the GUI-services socket's too): no timer of the GUI thread fires more than once a
    // minute (the sockets' watch waits for the server to close instead of looking every second).
    void idleGuiThreadHasNoFrequentTimer()
    {
        SimTray &tray = *m_tray;
        QVERIFY(
            tray.waitFor([&] { return tray.model().connectionState() == XQVPNConnectionState::connected; }));
        QTemporaryDir dir;
        SingleInstanceChannel channel(dir.filePath(u"instance/socket"_qs));
        QVERIFY(channel.listen());
        for (QWidget *window : QApplication::topLevelWidgets())
            window->hide();
        const QList<QObject *> roots{&tray.composition(), &channel};
        QStringList frequent;
        const bool settled = QTest::qWaitFor([&] {
            frequent = frequentTimers(guiThreadTimers(roots));
            return frequent.isEmpty();
        });
        QVERIFY2(settled, qPrintable(frequent.join(u", "_qs)));
        qInfo("GUI-thread timers while idle: %s", qPrintable(guiThreadTimers(roots).join(u", "_qs)));
    }

    // 100,000 locations: each submenu of the Dock menu holds at most its cap and one "more" item,
    // and building one on opening stays within a few frames.
    void longListLeavesTheMenuBounded()
    {
        SimTray &tray = *m_tray;
        constexpr int count = 100000;
        // The GUI thread's longest stall while the list arrives: the longest gap between the turns
        // of a timer that asks to run at once.
        QElapsedTimer gap;
        qint64 longest = 0;
        int turned = 0;
        QTimer turns;
        turns.setInterval(0);
        connect(&turns, &QTimer::timeout, this, [&] {
            longest = std::max(longest, gap.restart());
            ++turned;
        });
        QVERIFY(tray.setState(locationList(count, false)));
        gap.start();
        turns.start();
        const auto arrived = [&] {
            const auto locations = tray.model().locations();
            return locations && locations->networks() && locations->networks()->size() >= count;
        };
        QVERIFY(tray.waitFor(arrived, 60000));
        // The stall counts until the Dock menu holds the list and the timer turned once after.
        DockMenuBarController *menus = dock(tray);
        QVERIFY(tray.waitFor([&] { return menus->publicListItem()->locations().size() == count / 2; }));
        const int turnedBefore = turned;
        QVERIFY(tray.waitFor([&] { return turned > turnedBefore; }));
        turns.stop();
        qInfo("longest GUI-thread stall while 100,000 locations arrived: %lld ms", longest);
        for (LocationListMenu *submenu : {menus->publicListItem(), menus->privateListItem()}) {
            QElapsedTimer clock;
            clock.start();
            submenu->buildIfNeeded();
            const qint64 ms = clock.elapsed();
            QCOMPARE(submenu->actions().size(), LocationListMenu::maxItems + 1);
            QAction *more = submenu->actions().constLast();
            QCOMPARE(more->objectName(), u"moreLocations"_qs);
            QVERIFY(!more->isEnabled());
            QVERIFY2(ms < 100, qPrintable(QStringLiteral("%1 ms").arg(ms)));
            QVERIFY(submenu->style()->styleHint(QStyle::SH_Menu_Scrollable, nullptr, submenu));
        }
    }

    // The same list in the Locations tab: every location under its section's header, a search's
    // matches in the list's order, and the list laid out down to its last row (batch by batch).
    void longListReachesTheLocationsTab()
    {
        SimTray &tray = *m_tray;
        constexpr int count = 100000;
        QVERIFY(tray.waitFor([&] {
            const auto locations = tray.model().locations();
            return locations && locations->networks() && locations->networks()->size() == count;
        }));
        const auto [tab, page] = showLocationsTab(tray);
        QVERIFY(tab);
        LocationsModel &rows = tab->networksModel();
        LocationsListView *list = page->networksTableView();
        // No favourites: the private and the shared header, then every location.
        QTRY_COMPARE(rows.rowCount(), count + 2);
        QCOMPARE(rows.item(1)->id, u"l0"_qs);
        QCOMPARE(rows.item(count / 2 + 2)->id, u"l1"_qs);
        const QModelIndex last = rows.index(rows.rowCount() - 1, 0);
        QVERIFY(tray.waitFor([&] { return list->visualRect(last).isValid(); }, 60000));
        QCOMPARE(last.data(LocationsModel::IdRole).toString(), u"l99999"_qs);

        // "location 9999" (any case): 9999 and 99990-99999, the even ones private.
        LocationSearchField *field = page->searchBarView()->searchField();
        const QStringList typed = {u"location 9"_qs, u"location 99"_qs, u"location 999"_qs,
                                   u"Location 9999"_qs};
        for (const QString &text : typed)
            field->setText(text);
        // A text that reads every location is matched on a worker: the rows follow a turn later.
        QTRY_COMPARE(shownIds(rows),
                     (QStringList{u"-"_qs, u"l99990"_qs, u"l99992"_qs, u"l99994"_qs, u"l99996"_qs,
                                  u"l99998"_qs, u"-"_qs, u"l9999"_qs, u"l99991"_qs, u"l99993"_qs,
                                  u"l99995"_qs, u"l99997"_qs, u"l99999"_qs}));
        // Laid out in batches on later event-loop turns.
        QTRY_VERIFY(list->visualRect(rows.index(1, 0)).isValid());
        // Back a letter: the wider search's matches again.
        field->setText(u"location 999"_qs);
        QTRY_COMPARE(rows.rowCount(), 2 + 1 + 10 + 100); // 999, 9990-9999, 99900-99999
        field->clear();
        QCOMPARE(rows.rowCount(), count + 2);
        page->hide();
    }

    // The quick-access window's "Shared" submenu over the same list: every shared location is a
    // row, seven in view under and over the arrows, the arrows step through it and the last
    // location is reached; the window keeps its seven-row height.
    void longListInTheSharedSubmenu()
    {
        SimTray &tray = *m_tray;
        constexpr int count = 100000;
        QVERIFY(tray.waitFor([&] {
            const auto locations = tray.model().locations();
            return locations && locations->networks() && locations->networks()->size() == count;
        }));
        auto *window =
            dynamic_cast<QAUIMenuWindowController *>(tray.navigator().generalQAUIWindowViewController());
        QVERIFY(window);
        window->showLoggedInController();
        window->didClickStatusItem(QRect(), QPoint(400, 10));
        QVERIFY(QTest::qWaitForWindowExposed(window->panelWindow()));
        QAUINetworkGroupsView *groups = window->loggedInController()->qauiNetworksView();
        QTRY_COMPARE(groups->groups(),
                     (QList<QAUINetworkGroupsViewItem>{QAUINetworkGroupsViewItem::privateNetworks,
                                                       QAUINetworkGroupsViewItem::sharedNetworks}));
        groups->activateRow(1);
        QWidget *submenuWindow = window->networksWindowController()->window();
        QTRY_VERIFY(submenuWindow->isVisible());
        QAUINetworksSubViewController *submenu = window->networksWindowController()->contentViewController();
        QCOMPARE(submenu->networkItemType(), QAUINetworkGroupsViewItem::sharedNetworks);
        QAUIRowTableView *table = submenu->networksTableView();
        QAUIRowListModel *rows = table->rowModel();
        QCOMPARE(rows->rowCount(), count / 2);
        QCOMPARE(rows->index(0).data().toString(), u"Location 1"_qs);
        QCOMPARE(rows->index(0).data(QAUIRowListModel::KeyRole).toString(), u"l1"_qs);
        QCOMPARE(table->height(),
                 QAUINetworksSubViewController::maxVisibleRows * QAUINetworksSubViewController::rowHeight);
        QCOMPARE(submenu->height(), 306);
        QVERIFY(submenu->headerArrow()->isVisible());
        QVERIFY(submenu->footerArrow()->isVisible());
        QCOMPARE(submenu->visibleRowCount(), QAUINetworksSubViewController::maxVisibleRows);

        submenu->footerArrow()->click();
        QCOMPARE(submenu->firstVisibleRow(), 1);
        submenu->headerArrow()->click();
        QCOMPARE(submenu->firstVisibleRow(), 0);
        const QModelIndex last = rows->index(rows->rowCount() - 1);
        table->scrollTo(last);
        QVERIFY(table->visualRect(last).isValid());
        QVERIFY(table->viewport()->rect().contains(table->visualRect(last)));
        QCOMPARE(last.data().toString(), u"Location 99999"_qs);
        QCOMPARE(rows->row(rows->rowCount() - 1)->key, u"l99999"_qs);
        // Drawn: the rows in view come from the list, the title beside its flag.
        QImage frame(submenu->size(), QImage::Format_ARGB32_Premultiplied);
        submenu->render(&frame);
        submenu->footerArrow()->click();
        QCOMPARE(submenu->firstVisibleRow(), count / 2 - QAUINetworksSubViewController::maxVisibleRows);

        groups->activateRow(1);
        QTRY_VERIFY(!submenuWindow->isVisible());
        window->close();
    }

    // A new list while the Locations tab is shown, with a search in it: the tab shows the new
    // list's matches in its order, then, the search cleared, the whole new list laid out to its
    // last row.
    void newListWhileTheTabIsShown()
    {
        SimTray &tray = *m_tray;
        constexpr int count = 100000;
        const auto [tab, page] = showLocationsTab(tray);
        QVERIFY(tab);
        LocationsModel &rows = tab->networksModel();
        LocationsListView *list = page->networksTableView();
        LocationSearchField *field = page->searchBarView()->searchField();
        field->setText(u"location 9999"_qs);
        QCOMPARE(rows.rowCount(), 13);

        QElapsedTimer gap;
        qint64 longest = 0;
        QTimer turns;
        turns.setInterval(0);
        connect(&turns, &QTimer::timeout, this, [&] { longest = std::max(longest, gap.restart()); });
        QVERIFY(tray.setState(locationList(count, true)));
        gap.start();
        turns.start();
        const auto reversed = [&] {
            const auto locations = tray.model().locations();
            return locations && locations->networks() && locations->networks()->size() == count &&
                   locations->networks()->constFirst().id == u"l99999"_qs;
        };
        QVERIFY(tray.waitFor(reversed, 60000));
        QTRY_COMPARE(shownIds(rows),
                     (QStringList{u"-"_qs, u"l99998"_qs, u"l99996"_qs, u"l99994"_qs, u"l99992"_qs,
                                  u"l99990"_qs, u"-"_qs, u"l99999"_qs, u"l99997"_qs, u"l99995"_qs,
                                  u"l99993"_qs, u"l99991"_qs, u"l9999"_qs}));
        QCOMPARE(field->text(), u"location 9999"_qs);
        QVERIFY(list->isVisible());
        turns.stop();
        qInfo("longest GUI-thread stall while a new list reached the shown tab: %lld ms", longest);

        field->clear();
        QCOMPARE(rows.rowCount(), count + 2);
        QCOMPARE(rows.item(1)->id, u"l99998"_qs);
        QCOMPARE(rows.item(count / 2 + 2)->id, u"l99999"_qs);
        const QModelIndex last = rows.index(rows.rowCount() - 1, 0);
        QCOMPARE(last.data(LocationsModel::IdRole).toString(), u"l1"_qs);
        QVERIFY(tray.waitFor([&] { return list->visualRect(last).isValid(); }, 60000));
        page->hide();
    }
};

QTEST_MAIN(TestTrayCost)
#include "test_tray_cost_sim.moc"
