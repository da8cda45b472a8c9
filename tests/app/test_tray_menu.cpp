/*
 * Drives TrayMenuService through its menu, its tray icon and its report methods, and checks what
 * it then asks of the application. Each case builds a Fixture whose callbacks answer from plain
 * flags and append their own name to one ordered list. A test sets the flags, opens the menu or
 * emits a tray signal, then compares that list. Reports made on another thread take effect only
 * once the GUI event loop runs, so that case waits while the others compare at once.
 */
#include "platform/localization/Localizer.h"
#include "ui/tray/TrayMenuService.h"

#include "support/TestEnvironment.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QtTest>

#include <thread>

namespace {

struct Fixture
{
    bool loggedIn = false;
    bool quickAccessShown = false;
    QStringList calls;
    // Declared last, so it is destroyed first, while the flags and the list its callbacks use
    // still exist.
    std::unique_ptr<TrayMenuService> tray;

    Fixture()
    {
        // The callbacks capture this, so a Fixture must stay where it was built: a moved one would
        // leave them pointing at the old object.
        TrayMenuService::Actions a;
        a.isLoggedIn = [this] { return loggedIn; };
        a.isQuickAccessShown = [this] { return quickAccessShown; };
        a.showQuickAccess = [this] { calls << QStringLiteral("showQuickAccess"); };
        a.hideQuickAccess = [this] { calls << QStringLiteral("hideQuickAccess"); };
        a.openSignIn = [this] { calls << QStringLiteral("openSignIn"); };
        a.openSettings = [this] { calls << QStringLiteral("openSettings"); };
        a.signOut = [this] { calls << QStringLiteral("signOut"); };
        a.quit = [this] { calls << QStringLiteral("quit"); };
        tray = std::make_unique<TrayMenuService>(std::move(a), linguaset::Localizer::shared());
    }

    // Opens the menu as the tray would and lists its items by name.
    QStringList openMenu()
    {
        // Emitting the signal by hand updates the menu without a popup on screen. The names are
        // read right after, so the update has to finish within the emit.
        Q_EMIT tray->menu()->aboutToShow();
        QStringList names;
        for (QAction *action : tray->menu()->actions()) {
            if (!action->isSeparator())
                names << action->objectName();
        }
        return names;
    }
};

} // namespace

// QtTest stores column values as QVariant, so both enums need a metatype, declared outside the
// anonymous namespace.
Q_DECLARE_METATYPE(TrayMenuService::Icon)
Q_DECLARE_METATYPE(XQVPNConnectionState)

class TestTrayMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { m_env = std::make_unique<TestEnvironment>(); }

    void icon_data()
    {
        QTest::addColumn<XQVPNConnectionState>("state");
        QTest::addColumn<bool>("attention");
        QTest::addColumn<TrayMenuService::Icon>("expected");
        using S = XQVPNConnectionState;
        using I = TrayMenuService::Icon;
        QTest::newRow("disconnected") << S::disconnected << false << I::disconnected;
        QTest::newRow("connecting") << S::connecting << false << I::connecting;
        QTest::newRow("reconnecting") << S::reconnecting << false << I::connecting;
        QTest::newRow("connected") << S::connected << false << I::connected;
        QTest::newRow("attention wins over connected") << S::connected << true << I::needsAttention;
        QTest::newRow("attention while disconnected") << S::disconnected << true << I::needsAttention;
    }

    void icon()
    {
        QFETCH(XQVPNConnectionState, state);
        QFETCH(bool, attention);
        QFETCH(TrayMenuService::Icon, expected);
        Fixture f;
        f.tray->onConnectionStatusUpdated(state);
        // Set after the state, so for connected with true the flag has to override an icon already
        // chosen, giving needsAttention.
        f.tray->setNeedsAttention(attention);
        QCOMPARE(f.tray->icon(), expected);
        // The enum alone would not show that a picture was really set on the tray icon.
        QVERIFY(!f.tray->trayIcon()->icon().isNull());
    }

    void menu_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("signed out") << false
                                    << QStringList{QStringLiteral("signInItem"), QStringLiteral("quitItem")}
                                    << QStringList{QStringLiteral("openSignIn"), QStringLiteral("quit")};
        QTest::newRow("signed in") << true
                                   << QStringList{QStringLiteral("showItem"), QStringLiteral("signOutItem"),
                                                  QStringLiteral("quitItem")}
                                   << QStringList{QStringLiteral("showQuickAccess"),
                                                  QStringLiteral("signOut"), QStringLiteral("quit")};
    }

    // The menu follows the sign-in state when it opens, and each item does its one thing.
    void menu()
    {
        QFETCH(bool, loggedIn);
        QFETCH(QStringList, items);
        QFETCH(QStringList, calls);
        Fixture f;
        // Opening once in the opposite state makes the second opening replace items. For "signed
        // in" the first one builds signInItem and quitItem, and a leftover signInItem would fail
        // the comparison.
        f.loggedIn = !loggedIn;
        f.openMenu();
        f.loggedIn = loggedIn;
        QCOMPARE(f.openMenu(), items);
        QCOMPARE(f.tray->isSignedInMenu(), loggedIn);
        for (QAction *action : f.tray->menu()->actions()) {
            if (!action->isSeparator())
                action->trigger();
        }
        QCOMPARE(f.calls, calls);
    }

    void click_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("quickAccessShown");
        QTest::addColumn<QString>("expected");
        QTest::newRow("signed out: sign-in window") << false << false << QStringLiteral("openSignIn");
        // The sign-in state is decided before the window state: a shown window does not turn this
        // click into hideQuickAccess.
        QTest::newRow("signed out, window left open") << false << true << QStringLiteral("openSignIn");
        QTest::newRow("signed in: quick access opens") << true << false << QStringLiteral("showQuickAccess");
        QTest::newRow("signed in: quick access closes") << true << true << QStringLiteral("hideQuickAccess");
    }

    void click()
    {
        QFETCH(bool, loggedIn);
        QFETCH(bool, quickAccessShown);
        QFETCH(QString, expected);
        Fixture f;
        f.loggedIn = loggedIn;
        f.quickAccessShown = quickAccessShown;
        Q_EMIT f.tray->trayIcon()->activated(QSystemTrayIcon::Trigger);
        QCOMPARE(f.calls, QStringList{expected});
    }

    // The daemon link reports on its own thread: the icon and the menu change on the GUI thread.
    void callsFromAnotherThreadMoveToTheGuiThread()
    {
        Fixture f;
        std::thread link([&f] {
            f.tray->onConnectionStatusUpdated(XQVPNConnectionState::connected);
            f.tray->onLoggedIn();
            f.tray->openStatusBarWindow();
        });
        // After the join all three reports have been made, but this thread has not run its event
        // loop, so the icon is still disconnected and no callback has run.
        link.join();
        QCOMPARE(f.tray->icon(), TrayMenuService::Icon::disconnected);
        QVERIFY(f.calls.isEmpty());
        QTRY_COMPARE(f.tray->icon(), TrayMenuService::Icon::connected);
        // The fixture's loggedIn stays false here, so the signed-in menu comes from onLoggedIn
        // itself.
        QTRY_VERIFY(f.tray->isSignedInMenu());
        QTRY_COMPARE(f.calls, QStringList{QStringLiteral("showQuickAccess")});
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
};

QTEST_MAIN(TestTrayMenu)
#include "test_tray_menu.moc"
