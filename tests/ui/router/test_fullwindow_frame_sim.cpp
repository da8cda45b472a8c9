// Every full window on a small screen with a strip that reserves its thickness, in the tray's real
// composition against the stand-in daemon, under a window manager: on its first opening and on a
// second one its whole frame, as the window manager drew it (read from X: the client window's
// place and _NET_FRAME_EXTENTS), lies in the work area the window manager keeps
// (_NET_WORKAREA), also when the sign-in window came first. The screen, the scale and the strip's
// edge come from the run (CTest runs each screen); the windows are the rows. On a screen larger
// than the main window: its first opening centred and mapped there at once, a later one where the
// user left it.

#include "sim/SimSteps.h"
#include "sim/SimTray.h"
#include "support/ReservingStrip.h"

#include "app/TrayComposition.h"
#include "models/settings/SettingsUserDefaults.h"
#include "states/DaemonModel.h"
#include "ui/mainwindow/home/MainSubController.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/tray/MenuService.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>
#include <QWindow>

#include <cmath>
#include <optional>

namespace {

// The strip's thickness in device pixels, as a desktop's panel.
constexpr int kStrip = 28;

QString describe(const QRect &r)
{
    return u"%1,%2 %3x%4"_qs.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool underWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The cardinals an X property holds (xprop's "NAME(CARDINAL) = a, b, c"), none where it is unset.
QList<int> cardinals(const QStringList &where, const QString &property)
{
    const QString out = run(u"xprop"_qs, where + QStringList{property});
    const qsizetype equals = out.indexOf(u'=');
    QList<int> values;
    if (equals < 0)
        return values;
    for (const QString &part : out.mid(equals + 1).split(u',')) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (!ok)
            return {};
        values.append(value);
    }
    return values;
}

// The work area the window manager keeps on the first desktop, in device pixels.
QRect workArea()
{
    const QList<int> area = cardinals({u"-root"_qs}, u"_NET_WORKAREA"_qs);
    return area.size() >= 4 ? QRect(area[0], area[1], area[2], area[3]) : QRect();
}

// The frame the window manager drew around the client window `id`, in device pixels: the client's
// place on the root window grown by the window manager's announced decorations; none before it
// announced them.
std::optional<QRect> drawnFrame(WId id)
{
    const QString hex = u"0x"_qs + QString::number(id, 16);
    const QList<int> extents = cardinals({u"-id"_qs, hex}, u"_NET_FRAME_EXTENTS"_qs);
    if (extents.size() != 4)
        return std::nullopt;
    const QString info = run(u"xwininfo"_qs, {u"-id"_qs, hex});
    const auto field = [&](const QString &name) -> std::optional<int> {
        const QRegularExpressionMatch match = QRegularExpression(name + u":\\s+(-?\\d+)"_qs).match(info);
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1).toInt();
    };
    const auto x = field(u"Absolute upper-left X"_qs);
    const auto y = field(u"Absolute upper-left Y"_qs);
    const auto width = field(u"Width"_qs);
    const auto height = field(u"Height"_qs);
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRect(*x, *y, *width, *height)
        .marginsAdded(QMargins(extents[0], extents[2], extents[1], extents[3]));
}

} // namespace

class TestFullWindowFrame : public QObject
{
    Q_OBJECT

    QProcess m_strip;
    std::unique_ptr<SimTray> m_tray;

    appnav::AppNavigatorUI &navigator() const { return m_tray->navigator(); }

    // The update window, where one is open.
    static QWidget *updateWindow()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("AutoUpdateViewController") && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    // Opens the row's window (the `opening`-th time) the way a user does and returns it.
    QWidget *open(const QString &window, int opening)
    {
        if (window == QLatin1String("main")) {
            // The tray menu's Show, as the quick-access window's menu does.
            m_tray->composition().tray()->showApplicationTapped(nullptr);
            return m_tray->waitFor([this] { return navigator().generalWindowController()->isVisible(); })
                       ? navigator().generalWindowController()->window()
                       : nullptr;
        }
        if (window == QLatin1String("tenant-awareness")) {
            // Shown at the start; later from the tray menu's Sign In.
            if (opening > 1)
                m_tray->composition().tray()->signInTapped(nullptr);
            appnav::FullUIBaseWindowController *tenant = navigator().fullUITenantAwarenessWindowController();
            return m_tray->waitFor([tenant] { return tenant->isVisible(); }) ? tenant->window() : nullptr;
        }
        // The update window over the main window, as the home tab's update banner opens it.
        if (opening == 1) {
            m_tray->composition().tray()->showApplicationTapped(nullptr);
            if (!m_tray->waitFor([this] { return navigator().generalWindowController()->isVisible(); }))
                return nullptr;
        }
        auto *home = dynamic_cast<::MainSubController *>(navigator().mainSubController());
        if (!home)
            return nullptr;
        home->routeToUpdate();
        return m_tray->waitFor([] { return updateWindow() != nullptr; }) ? updateWindow() : nullptr;
    }

    void close(const QString &window, QWidget *widget)
    {
        if (window == QLatin1String("main"))
            navigator().generalWindowController()->close();
        else if (window == QLatin1String("tenant-awareness"))
            navigator().fullUITenantAwarenessWindowController()->close();
        else
            widget->close();
        // The update window is deleted once closed (the next opening makes a new one).
        const bool deleted = window == QLatin1String("update");
        QPointer<QWidget> gone = widget;
        QVERIFY(m_tray->waitFor([gone, deleted] { return !gone || (!deleted && !gone->isVisible()); }));
    }

    // The window on screen, framed, its placing over: its whole frame in the work area (a device
    // pixel over where the scale is fractional).
    void frameInTheWorkArea(QWidget *window, const QString &what)
    {
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect area = workArea();
        QVERIFY2(area.isValid(), "no work area announced");
        const qreal scale = window->devicePixelRatioF();
        const int slack = std::abs(scale - std::round(scale)) > 0.01 ? 1 : 0;
        const QRect allowed = area.marginsAdded(QMargins(slack, slack, slack, slack));
        const auto placing = [&] {
            for (auto *controller :
                 {navigator().generalWindowController(), navigator().fullUITenantAwarenessWindowController(),
                  navigator().authWindowController()}) {
                if (controller->window() == window && controller->isPlacing())
                    return true;
            }
            return false;
        };
        std::optional<QRect> frame;
        const auto inside = [&] {
            frame = drawnFrame(window->winId());
            return frame && !placing() && allowed.contains(*frame);
        };
        const auto where = [&]() -> QString {
            return what + u": frame "_qs + (frame ? describe(*frame) : u"none"_qs) + u", work area "_qs +
                   describe(area) + u", client (points) "_qs + describe(window->geometry()) +
                   u", minimum "_qs + QString::number(window->minimumWidth()) + u"x"_qs +
                   QString::number(window->minimumHeight()) + (placing() ? u", placing"_qs : QString());
        };
        QVERIFY2(m_tray->waitFor(inside), qPrintable(where()));
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));
        // It stays there.
        QVERIFY2(m_tray->waitFor(inside), qPrintable(where()));

        const QString shots = qEnvironmentVariable("VIVIREDAVAR_TEST_SHOTS");
        if (!shots.isEmpty()) {
            QString name = what.toLower();
            name.replace(QRegularExpression(u"[^a-z0-9]+"_qs), u"-"_qs);
            const QString screen = qEnvironmentVariable("VIVIREDAVAR_TEST_SCREEN", u"screen"_qs);
            window->screen()->grabWindow(0).save(shots + u"/fullwindow-"_qs + screen + u"-"_qs + name +
                                                 u".png"_qs);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!underWindowManager() || QStandardPaths::findExecutable(u"trayer"_qs).isEmpty() ||
            QStandardPaths::findExecutable(u"xwininfo"_qs).isEmpty())
            QSKIP("needs X with a window manager, trayer and xwininfo");
        const QString edge = qEnvironmentVariable("VIVIREDAVAR_TEST_STRIP", u"top"_qs);
        QVERIFY(startReservingStrip(m_strip, edge, kStrip));
        const auto reserved = [&] {
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            return edge == QLatin1String("top") ? area.top() > screen.top() : area.bottom() < screen.bottom();
        };
        QVERIFY2(
            QTest::qWaitFor(reserved, 30000),
            qPrintable(u"work area "_qs + describe(QGuiApplication::primaryScreen()->availableGeometry())));
    }

    void cleanup() { m_tray.reset(); }

    void cleanupTestCase()
    {
        if (m_strip.state() != QProcess::NotRunning) {
            m_strip.terminate();
            m_strip.waitForFinished(5000);
        }
    }

    void theWholeFrameIsInTheWorkArea_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main") << u"main"_qs;
        QTest::newRow("tenant-awareness") << u"tenant-awareness"_qs;
        QTest::newRow("update") << u"update"_qs;
        // A user's first run: signed out, the sign-in window first, the main window after it.
        QTest::newRow("main-after-sign-in") << u"main-after-sign-in"_qs;
    }

    void theWholeFrameIsInTheWorkArea()
    {
        QFETCH(QString, window);
        const bool tenant = window == QLatin1String("tenant-awareness");
        const bool afterSignIn = window == QLatin1String("main-after-sign-in");
        if (afterSignIn)
            window = u"main"_qs;
        // Signed in for the main and the update window (the main window is then the first full
        // window of the run); signed out with tenant awareness on for its window.
        const simsteps::ScenarioEdit scenario = tenant        ? simsteps::ScenarioEdit([](QJsonObject &s) {
            QJsonObject state = s.value(QLatin1String("state")).toObject();
            state.insert(u"shouldStartTenantAwarenessOnLaunch"_qs, true);
            s.insert(u"state"_qs, state);
        })
                                                : afterSignIn ? simsteps::ScenarioEdit()
                                                              : simsteps::signedIn();
        m_tray = std::make_unique<SimTray>(scenario);
        SettingsUserDefaults::store().setBool(SettingsUserDefaults::showWelcomePage, false);
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QCOMPARE(m_tray->model().isLoggedIn(), !tenant && !afterSignIn);
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));
        if (afterSignIn) {
            appnav::FullUIBaseWindowController *signIn = navigator().authWindowController();
            QVERIFY2(m_tray->waitFor([signIn] { return signIn->isVisible(); }),
                     "no sign-in window at the start");
            frameInTheWorkArea(signIn->window(), u"sign-in window"_qs);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(m_tray->signIn());
            signIn->close();
            QVERIFY(m_tray->waitFor([signIn] { return !signIn->isVisible(); }));
        }

        for (int opening = 1; opening <= 2; ++opening) {
            const QString what = window + (opening == 1 ? u", first opening"_qs : u", second opening"_qs);
            QWidget *widget = open(window, opening);
            QVERIFY2(widget, qPrintable(what + u": not on screen"_qs));
            frameInTheWorkArea(widget, what);
            if (QTest::currentTestFailed())
                return;
            close(window, widget);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void theMainWindowOpensWhereAUserExpects_data()
    {
        QTest::addColumn<bool>("movedBefore");
        // On a screen larger than the window: centred for its real size, mapped there at once.
        QTest::newRow("centred") << false;
        // Moved by the user, closed and opened again: where it was left.
        QTest::newRow("moved-closed-opened") << true;
    }

    void theMainWindowOpensWhereAUserExpects()
    {
        QFETCH(bool, movedBefore);
        m_tray = std::make_unique<SimTray>(simsteps::signedIn());
        SettingsUserDefaults::store().setBool(SettingsUserDefaults::showWelcomePage, false);
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));
        const QRect area = workArea();
        QVERIFY2(area.isValid(), "no work area announced");

        QWidget *widget = open(u"main"_qs, 1);
        QVERIFY2(widget, "main window: not on screen");
        // Every place the window takes once it is on screen.
        QList<QRect> places;
        QObject watch;
        QWindow *handle = widget->windowHandle();
        QVERIFY(handle);
        const auto note = [&] {
            if (handle->isExposed() && (places.isEmpty() || places.constLast() != handle->geometry()))
                places.append(handle->geometry());
        };
        for (auto signal :
             {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
            connect(handle, signal, &watch, note);
        const auto framed = [&] { return navigator().generalWindowController()->isFramed(); };
        QVERIFY2(m_tray->waitFor(framed), "main window: never framed");
        note();
        frameInTheWorkArea(widget, u"main, first opening"_qs);
        if (QTest::currentTestFailed())
            return;
        std::optional<QRect> frame = drawnFrame(widget->winId());
        QVERIFY(frame);
        if (!movedBefore) {
            const QPoint off = frame->center() - area.center();
            QVERIFY2(std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2,
                     qPrintable(u"frame "_qs + describe(*frame) + u" not centred on the work area "_qs +
                                describe(area)));
            QStringList seen;
            for (const QRect &place : places)
                seen << describe(place);
            QVERIFY2(places.size() == 1,
                     qPrintable(u"placed again once on screen: "_qs + seen.join(u"; "_qs)));
            return;
        }
        disconnect(handle, nullptr, &watch, nullptr);
        // The user moves it up and left.
        const QPoint moved = widget->pos() - QPoint(100, 60) / widget->devicePixelRatioF();
        widget->move(moved);
        const auto at = [&](const QPoint &to) {
            return [&, to] {
                frame = drawnFrame(widget->winId());
                return frame && (frame->topLeft() - to).manhattanLength() <= 2;
            };
        };
        const QPoint movedFrame = frame->topLeft() - QPoint(100, 60);
        QVERIFY2(m_tray->waitFor(at(movedFrame)),
                 qPrintable(u"never moved to "_qs + describe(QRect(movedFrame, frame->size()))));
        close(u"main"_qs, widget);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(open(u"main"_qs, 2), widget);
        QVERIFY2(m_tray->waitFor(framed), "main window: never framed again");
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));
        QVERIFY2(m_tray->waitFor(at(movedFrame)),
                 qPrintable(u"opened again at "_qs + (frame ? describe(*frame) : u"none"_qs) +
                            u", left at "_qs + describe(QRect(movedFrame, frame ? frame->size() : QSize()))));
    }
};

QTEST_MAIN(TestFullWindowFrame)
#include "test_fullwindow_frame_sim.moc"
