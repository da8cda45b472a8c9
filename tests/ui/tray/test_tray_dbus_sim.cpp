// The tray icon as a StatusNotifierItem (a watcher with a host on a session bus of the test's own,
// as on KDE or GNOME with AppIndicator), in the tray's real composition against the stand-in
// daemon: Qt exports the icon's context menu over D-Bus. Signing in and out, also when the daemon
// signs the user out and then drops the link, keeps one exported menu, and what the host reads
// is what the menu shows; a click on the host's panel opens the quick-access window beyond the
// panel. Run under dbus-run-session and xvfb-run (see CMakeLists.txt).

#include "SimTray.h"

#include "app/TrayComposition.h"
#include "platform/daemonlink/DaemonLinkHub.h"
#include "platform/statusitem/TrayStrip.h"
#include "states/DaemonModel.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/tray/DockMenuBarController.h"
#include "ui/tray/MenuService.h"
#include "ui/tray/StatusItemController.h"

#include <QAction>
#include <QCursor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QtTest>

#include <algorithm>

namespace {

DockMenuBarController *dock(SimTray &tray)
{
    return dynamic_cast<DockMenuBarController *>(tray.composition().tray()->dockMenuController());
}

QSystemTrayIcon *icon(SimTray &tray)
{
    auto *item = dynamic_cast<StatusItemController *>(tray.composition().tray()->statusItemController());
    return item ? item->statusItem() : nullptr;
}

// The tray's menu shows the item of that name.
bool menuShows(SimTray &tray, const QString &name)
{
    const QList<QAction *> items = dock(tray)->dockMenu()->actions();
    return std::any_of(items.begin(), items.end(), [&name](const QAction *item) {
        return item->isVisible() && item->objectName() == name;
    });
}

// The labels of the visible items of a menu (separators left out).
QStringList labels(const QMenu *menu)
{
    QStringList out;
    for (const QAction *entry : menu->actions()) {
        if (entry->isVisible() && !entry->isSeparator())
            out << entry->text();
    }
    return out;
}

// One exported item: its label, how it shows its children, and how many it has.
struct ExportedItem
{
    QString label;
    QString childrenDisplay;
    int children = 0;
};

// The visible top-level items of an exported dbusmenu layout read with their children.
QList<ExportedItem> exportedItems(const QDBusArgument &layout)
{
    QList<ExportedItem> out;
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        const QDBusArgument item = child.variant().value<QDBusArgument>();
        int childId = 0;
        QVariantMap childProperties;
        item.beginStructure();
        item >> childId >> childProperties;
        int grandchildren = 0;
        item.beginArray();
        while (!item.atEnd()) {
            QDBusVariant grandchild;
            item >> grandchild;
            ++grandchildren;
        }
        item.endArray();
        item.endStructure();
        if (childProperties.value(QStringLiteral("visible"), true).toBool() &&
            childProperties.value(QStringLiteral("type")).toString() != QLatin1String("separator"))
            out << ExportedItem{childProperties.value(QStringLiteral("label")).toString(),
                                childProperties.value(QStringLiteral("children-display")).toString(),
                                grandchildren};
    }
    layout.endArray();
    layout.endStructure();
    return out;
}

// The labels of the visible top-level items of an exported dbusmenu layout.
QStringList exportedLabels(const QDBusArgument &layout)
{
    QStringList out;
    for (const ExportedItem &item : exportedItems(layout))
        out << item.label;
    return out;
}

} // namespace

class TestTrayDBus : public QObject
{
    Q_OBJECT

    QProcess m_watcher;
    QString m_item; // the icon's D-Bus service, once it registered with the watcher

    // Waits for the watcher's line on the icon's registration and keeps the icon's service.
    bool waitForRegisteredIcon()
    {
        if (!QTest::qWaitFor([&] { return m_watcher.canReadLine(); }, 10000))
            return false;
        const QByteArray registered = m_watcher.readLine().trimmed();
        if (!registered.startsWith("registered ")) {
            qWarning() << "the watcher said" << registered;
            return false;
        }
        m_item = QString::fromUtf8(registered.mid(int(qstrlen("registered "))));
        return true;
    }

    // What the host reads: the icon's exported menu, asked without blocking the GUI thread, which
    // answers it.
    QStringList hostReads()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(m_item, QStringLiteral("/MenuBar"),
                                                           QStringLiteral("com.canonical.dbusmenu"),
                                                           QStringLiteral("GetLayout"));
        call << 0 << 1
             << QStringList{QStringLiteral("label"), QStringLiteral("visible"), QStringLiteral("type")};
        QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10000) || pending.isError())
            return {QStringLiteral("<no answer: %1>").arg(pending.error().message())};
        const QList<QVariant> reply = pending.reply().arguments();
        if (reply.size() != 2)
            return {QStringLiteral("<bad answer>")};
        return exportedLabels(reply.at(1).value<QDBusArgument>());
    }

    // The exported menu two levels deep, as a host reads it to draw the submenus' arrows.
    QList<ExportedItem> hostReadsItems()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(m_item, QStringLiteral("/MenuBar"),
                                                           QStringLiteral("com.canonical.dbusmenu"),
                                                           QStringLiteral("GetLayout"));
        call << 0 << 2
             << QStringList{QStringLiteral("label"), QStringLiteral("visible"), QStringLiteral("type"),
                            QStringLiteral("children-display")};
        QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 10000) || pending.isError())
            return {};
        const QList<QVariant> reply = pending.reply().arguments();
        if (reply.size() != 2)
            return {};
        return exportedItems(reply.at(1).value<QDBusArgument>());
    }

    bool hostReadsShownMenu(SimTray &tray)
    {
        return QTest::qWaitFor([&] { return hostReads() == labels(dock(tray)->dockMenu()); }, 10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the xcb platform (run under xvfb-run)");
        m_watcher.setProgram(QStringLiteral(SNI_WATCHER_BINARY));
        m_watcher.start();
        QVERIFY(m_watcher.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return m_watcher.canReadLine(); }, 10000));
        QCOMPARE(m_watcher.readLine().trimmed(), QByteArray("ready"));
    }

    void cleanup() { daemonlink::DaemonLinkHub::shared().reset(); }

    void cleanupTestCase()
    {
        m_watcher.kill();
        m_watcher.waitForFinished();
    }

    // The daemon reports the user signed out, then drops the link: the reconnect takes the
    // windows and menus to the signed-out state, and the icon keeps the menu it exported.
    void signOutByDaemonThenLinkDropKeepsTheExportedMenu()
    {
        SimTray tray;
        QVERIFY2(tray.start(), qPrintable(tray.error()));
        QVERIFY(waitForRegisteredIcon());

        QMenu *menu = icon(tray)->contextMenu();
        QVERIFY(menu);
        QCOMPARE(menu, dock(tray)->dockMenu());
        QVERIFY(hostReadsShownMenu(tray));

        for (int round = 0; round < 2; ++round) {
            QVERIFY(tray.signIn());
            QVERIFY(tray.waitFor([&] { return menuShows(tray, u"signOutItem"_qs); }));
            QVERIFY(hostReadsShownMenu(tray));

            QVERIFY(tray.setState({{QStringLiteral("isLoggedIn"), false}}));
            QVERIFY(tray.call(QStringLiteral("control.close")));
            QVERIFY(tray.waitFor([&] {
                return tray.model().isDaemonReachable() && menuShows(tray, u"signInItem"_qs) &&
                       tray.settled();
            }));
            // What the switch queued on the event loop (Qt's adaptor bookkeeping) has run.
            QTest::qWait(200);
            QCOMPARE(icon(tray)->contextMenu(), menu);
            QVERIFY(hostReadsShownMenu(tray));
            QVERIFY(hostReads().contains(dock(tray)->item(QStringLiteral("signInItem"))->text()));
        }
    }

    // Signed in, the menu never opened: the host reads every location list's header as a submenu
    // with its locations in it, so the first opening draws the submenus' arrows.
    void locationListsAreSubmenusFromTheFirstOpening()
    {
        SimTray tray;
        QVERIFY2(tray.start(), qPrintable(tray.error()));
        QVERIFY(waitForRegisteredIcon());
        QVERIFY(tray.signIn());
        QVERIFY(tray.waitFor([&] { return menuShows(tray, u"signOutItem"_qs); }));
        QVERIFY(hostReadsShownMenu(tray));
        QStringList headers;
        for (const char *name : {"privateHeaderItem", "publicHeaderItem", "favoritesHeaderItem"}) {
            if (menuShows(tray, QString::fromLatin1(name)))
                headers << dock(tray)->item(QString::fromLatin1(name))->text();
        }
        QVERIFY2(headers.size() >= 2, qPrintable(headers.join(u", ")));
        const QList<ExportedItem> items = hostReadsItems();
        for (const QString &header : headers) {
            const auto found = std::find_if(items.begin(), items.end(),
                                            [&](const ExportedItem &item) { return item.label == header; });
            QVERIFY2(found != items.end(), qPrintable(header));
            QCOMPARE(found->childrenDisplay, u"submenu"_qs);
            QVERIFY2(found->children > 0, qPrintable(header));
        }
    }

    // A host's panel as a dock window that reserves no space (trayer here) along an edge, a click
    // on it: the quick-access window opens 15 points beyond the panel's far side, never over it.
    void clickOnAPanelOpensBeyondThePanel_data()
    {
        QTest::addColumn<QString>("edge");
        QTest::addColumn<int>("thickness");
        QTest::addColumn<QPoint>("click");
        QTest::newRow("28-point left panel, a click at its top") << u"left"_qs << 28 << QPoint(5, 10);
        QTest::newRow("28-point left panel, a click mid-way") << u"left"_qs << 28 << QPoint(14, 400);
        QTest::newRow("48-point left panel, a click at its top") << u"left"_qs << 48 << QPoint(24, 10);
        QTest::newRow("28-point top panel, a click at its right end") << u"top"_qs << 28 << QPoint(1270, 5);
        QTest::newRow("28-point top panel, a click mid-way") << u"top"_qs << 28 << QPoint(640, 14);
        QTest::newRow("28-point bottom panel, a click at its right end")
            << u"bottom"_qs << 28 << QPoint(1270, 795);
        QTest::newRow("28-point right panel, a click at its top") << u"right"_qs << 28 << QPoint(1275, 10);
    }

    void clickOnAPanelOpensBeyondThePanel()
    {
        QFETCH(QString, edge);
        QFETCH(int, thickness);
        QFETCH(QPoint, click);
        if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
            QSKIP("trayer is not installed");
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(screen, QRect(0, 0, 1280, 800));
        const QRect dock = edge == QLatin1String("left") ? QRect(0, 0, thickness, screen.height())
                           : edge == QLatin1String("right")
                               ? QRect(screen.width() - thickness, 0, thickness, screen.height())
                           : edge == QLatin1String("top")
                               ? QRect(0, 0, screen.width(), thickness)
                               : QRect(0, screen.height() - thickness, screen.width(), thickness);
        QProcess panel;
        panel.start(QStringLiteral("trayer"),
                    {QStringLiteral("--edge"), edge, QStringLiteral("--align"), QStringLiteral("left"),
                     QStringLiteral("--widthtype"), QStringLiteral("percent"), QStringLiteral("--width"),
                     QStringLiteral("100"), QStringLiteral("--height"), QString::number(thickness),
                     QStringLiteral("--SetPartialStrut"), QStringLiteral("false"),
                     QStringLiteral("--SetDockType"), QStringLiteral("true")});
        QVERIFY(panel.waitForStarted());
        const auto endPanel = qScopeGuard([&] {
            panel.terminate();
            panel.waitForFinished(5000);
        });
        SimTray tray;
        QVERIFY2(tray.start(), qPrintable(tray.error()));
        QVERIFY(waitForRegisteredIcon());
        auto *quickAccess =
            dynamic_cast<QAUIMenuWindowController *>(tray.navigator().generalQAUIWindowViewController());
        QVERIFY(quickAccess);
        QAUIPanelWindow *window = quickAccess->panelWindow();
        // The first start's welcome pages open by themselves; closed, the click opens them again.
        QVERIFY(tray.waitFor([&] { return window->isVisible(); }));
        quickAccess->close();
        // The panel is up where the click lands.
        QTRY_COMPARE_WITH_TIMEOUT(traystrip::stripFor(QRect(), click), std::optional(dock), 10000);

        QCursor::setPos(click);
        QVERIFY(QTest::qWaitFor([&] { return QCursor::pos() == click; }, 5000));
        QDBusMessage activate = QDBusMessage::createMethodCall(m_item, QStringLiteral("/StatusNotifierItem"),
                                                               QStringLiteral("org.kde.StatusNotifierItem"),
                                                               QStringLiteral("Activate"));
        activate << click.x() << click.y();
        QDBusConnection::sessionBus().asyncCall(activate);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect frame = window->geometry();
        const QString where = QStringLiteral("panel at %1,%2 %3x%4")
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height());
        QVERIFY2(screen.contains(frame), qPrintable(where));
        QVERIFY2(!frame.intersects(dock), qPrintable(where));
        if (edge == QLatin1String("left"))
            QVERIFY2(frame.x() == thickness + 15, qPrintable(where));
        else if (edge == QLatin1String("right"))
            QVERIFY2(frame.x() + frame.width() + 15 == dock.x(), qPrintable(where));
        else if (edge == QLatin1String("top"))
            QVERIFY2(frame.y() == thickness + 15, qPrintable(where));
        else
            QVERIFY2(frame.y() + frame.height() + 15 == dock.y(), qPrintable(where));
        quickAccess->close();
    }
};

QTEST_MAIN(TestTrayDBus)
#include "test_tray_dbus_sim.moc"
