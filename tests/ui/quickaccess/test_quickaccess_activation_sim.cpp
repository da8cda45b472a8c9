// The quick-access panel closes when another application takes the keyboard focus, and only then:
// opened again while the window manager is slow to focus it, the end of its earlier showing's
// activation, which Qt reports a moment later, does not close it; nor does the main window it
// hides. In the tray's real composition against the stand-in daemon, on an X server under a window
// manager that the test holds back (SIGSTOP) as a busy machine does.

#include "SimTray.h"

#include "app/TrayComposition.h"
#include "platform/x11/X11.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/tray/MenuService.h"

#include <QGuiApplication>
#include <QtTest>
#include <QWidget>
#include <QWindow>

#include <csignal>

namespace {

// A window manager on two busy cores can take long to map and focus a window.
constexpr int kWaitMs = 20000;
// Longer than Qt waits (0.1 s) before it reports that the activation left a hidden window.
constexpr int kHeldBackMs = 600;

enum class Before { panel, mainWindow };

// A window of another application: a connection of its own to the X server, with a window the
// window manager leaves alone (override-redirect), which can take the keyboard focus.
class OtherApplication
{
public:
    OtherApplication() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_window = xcb_generate_id(m_connection);
        const uint32_t values[] = {1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 10, 10, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT,
                          values);
        xcb_map_window(m_connection, m_window);
        m_ok = waitViewable();
    }
    ~OtherApplication() { xcb_disconnect(m_connection); }
    OtherApplication(const OtherApplication &) = delete;
    OtherApplication &operator=(const OtherApplication &) = delete;

    bool connected() const { return m_ok; }
    // The window that has the keyboard focus now.
    xcb_window_t focus() const
    {
        const auto reply =
            x11::reply(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        return reply ? reply->focus : xcb_window_t(XCB_NONE);
    }
    bool takeFocus() const
    {
        const xcb_void_cookie_t cookie = xcb_set_input_focus_checked(
            m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, m_window, XCB_CURRENT_TIME);
        const x11::Reply<xcb_generic_error_t> error = x11::reply(xcb_request_check(m_connection, cookie));
        return !error && focus() == m_window;
    }

private:
    bool waitViewable() const
    {
        return QTest::qWaitFor(
            [this] {
                const auto attributes = x11::reply(xcb_get_window_attributes_reply(
                    m_connection, xcb_get_window_attributes(m_connection, m_window), nullptr));
                return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            },
            kWaitMs);
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_window = XCB_NONE;
    bool m_ok = false;
};

} // namespace

class TestQuickAccessActivation : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;
    pid_t m_windowManager = 0;

    QAUIMenuWindowController *controller() const
    {
        return dynamic_cast<QAUIMenuWindowController *>(
            m_tray->navigator().generalQAUIWindowViewController());
    }
    QAUIPanelWindow *panel() const { return controller()->panelWindow(); }
    QRect icon() const
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        return {area.x() + area.width() - 80, area.y(), 24, 24};
    }
    static bool isActive(const QWidget *window)
    {
        return window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
    }
    // Opened by a click on the icon, on screen and focused.
    bool openFocused()
    {
        if (!panel()->isVisible())
            controller()->didClickStatusItem(icon(), icon().center());
        return QTest::qWaitForWindowExposed(panel(), kWaitMs) &&
               QTest::qWaitFor([this] { return isActive(panel()); }, kWaitMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_windowManager = pid_t(qEnvironmentVariableIntValue("WINDOW_MANAGER_PID"));
        if (QGuiApplication::platformName() != QLatin1String("xcb") || m_windowManager <= 0)
            QSKIP("needs an X server and a window manager it can hold back "
                  "(tests/support/with-window-manager)");
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(m_tray->signIn());
        QVERIFY(controller());
        controller()->showLoggedInController();
    }

    // A click on the icon just after the panel closed on losing the activation is taken for the
    // click that took it (0.4 s): each case starts later.
    void init() { QTest::qWait(500); }

    void cleanup()
    {
        if (m_windowManager > 0)
            ::kill(m_windowManager, SIGCONT);
    }

    void cleanupTestCase()
    {
        if (m_tray && m_tray->started() && controller())
            controller()->close();
    }

    // What held the activation went just before the panel opened; the window manager focuses the
    // panel only after Qt reported that activation's end.
    void staysOpenUntilTheWindowManagerFocusesIt_data()
    {
        QTest::addColumn<Before>("before");
        QTest::newRow("the panel, closed a moment before") << Before::panel;
        QTest::newRow("the main window, which the panel hides") << Before::mainWindow;
    }

    void staysOpenUntilTheWindowManagerFocusesIt()
    {
        QFETCH(Before, before);
        if (before == Before::panel) {
            QVERIFY(openFocused());
        } else {
            controller()->close();
            // The tray menu's Show.
            m_tray->composition().tray()->showApplicationTapped(nullptr);
            QVERIFY(m_tray->waitFor(
                [this] { return m_tray->navigator().generalWindowController()->isVisible(); }));
            QWidget *main = m_tray->navigator().generalWindowController()->window();
            QVERIFY(QTest::qWaitForWindowExposed(main, kWaitMs));
            main->activateWindow();
            QVERIFY(QTest::qWaitFor([main] { return isActive(main); }, kWaitMs));
        }
        QCOMPARE(::kill(m_windowManager, SIGSTOP), 0);
        if (before == Before::panel)
            controller()->close();
        controller()->didClickStatusItem(icon(), icon().center());
        QVERIFY(panel()->isVisible());
        QTest::qWait(kHeldBackMs);
        QVERIFY2(panel()->isVisible(), "closed by the end of an activation from before it opened");
        QCOMPARE(::kill(m_windowManager, SIGCONT), 0);
        QVERIFY(QTest::qWaitForWindowExposed(panel(), kWaitMs));
        QVERIFY(QTest::qWaitFor([this] { return isActive(panel()); }, kWaitMs));
        QTest::qWait(200);
        QVERIFY(panel()->isVisible());
    }

    // Opened again at once and focused, however soon the window manager does it: a window of
    // another application that takes the keyboard focus closes it.
    void closesWhenAnotherApplicationTakesTheFocus_data()
    {
        QTest::addColumn<bool>("heldBack");
        QTest::newRow("focused at once") << false;
        QTest::newRow("focused late") << true;
    }

    void closesWhenAnotherApplicationTakesTheFocus()
    {
        QFETCH(bool, heldBack);
        OtherApplication other;
        QVERIFY2(other.connected(), "no connection of its own to the X server");
        QVERIFY(openFocused());
        if (heldBack)
            QCOMPARE(::kill(m_windowManager, SIGSTOP), 0);
        controller()->close();
        controller()->didClickStatusItem(icon(), icon().center());
        if (heldBack) {
            QTest::qWait(kHeldBackMs);
            QCOMPARE(::kill(m_windowManager, SIGCONT), 0);
        }
        QVERIFY(QTest::qWaitForWindowExposed(panel(), kWaitMs));
        // The X server's own word: Qt may still hold the panel's earlier showing as active.
        const xcb_window_t window = xcb_window_t(panel()->winId());
        QVERIFY(QTest::qWaitFor([&] { return other.focus() == window; }, kWaitMs));
        QTest::qWait(200);
        QVERIFY(panel()->isVisible());

        QVERIFY(other.takeFocus());
        QTRY_VERIFY_WITH_TIMEOUT(!panel()->isVisible(), kWaitMs);
    }
};

QTEST_MAIN(TestQuickAccessActivation)
#include "test_quickaccess_activation_sim.moc"
