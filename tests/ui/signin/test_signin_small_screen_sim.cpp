// The sign-in window on a screen smaller than the window (1600x1000 at scale 2: 800x500 points,
// a strip along the top), in the tray's real composition against the stand-in daemon, under a
// window manager: on every road its whole frame lies in the screen's work area, made smaller to
// fit, and its sign-in button is on screen:
// - the very first start: the welcome pages, then their Get started;
// - a later start (the welcome pages seen);
// - then the tray menu's Sign In, after the window was closed.
// One start a run (VIVIREDAVAR_TEST_START: "first" or "later"; CTest runs each).

#include "SimTray.h"
#include "support/ReservingStrip.h"

#include "app/TrayComposition.h"
#include "models/settings/SettingsUserDefaults.h"
#include "shared/UserDefaults.h"
#include "states/DaemonModel.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/quickaccess/onboarding/QAUIOnBoardingPageViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/tray/MenuService.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The strip's height in device pixels (20 points at scale 2).
constexpr int kStrip = 40;

QString describe(const QRect &r)
{
    return u"%1,%2 %3x%4"_qs.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool underWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

class TestSignInSmallScreen : public QObject
{
    Q_OBJECT

    QProcess m_strip;
    std::unique_ptr<SimTray> m_tray;

    appnav::FullUIBaseWindowController *signIn() const { return m_tray->navigator().authWindowController(); }
    QAUIMenuWindowController *panel() const
    {
        return dynamic_cast<QAUIMenuWindowController *>(
            m_tray->navigator().generalQAUIWindowViewController());
    }
    QAUIOnBoardingPageViewController *pages() const
    {
        return qobject_cast<QAUIOnBoardingPageViewController *>(panel()->contentViewController());
    }

    // The sign-in window on screen, placed (framed by the window manager, its centring over), its
    // whole frame in the work area and its sign-in button on the screen.
    void placedInTheWorkArea(const char *road)
    {
        QWidget *window = signIn()->window();
        QVERIFY2(m_tray->waitFor([this] { return signIn()->isVisible(); }), road);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QScreen *screen = window->screen();
        QVERIFY(screen);
        const QRect area = screen->availableGeometry();
        auto *button = window->findChild<QAbstractButton *>(u"signInButton"_qs);
        QVERIFY(button);
        const auto placed = [&] {
            const bool framed = !underWindowManager() || window->frameGeometry() != window->geometry();
            const QRect buttonOnScreen(button->mapToGlobal(QPoint()), button->size());
            return framed && !signIn()->isPlacing() && area.contains(window->frameGeometry()) &&
                   button->isVisible() && screen->geometry().contains(buttonOnScreen);
        };
        const auto where = [&]() -> QString {
            return QString::fromLatin1(road) + u": frame "_qs + describe(window->frameGeometry()) +
                   u", minimum "_qs + QString::number(window->minimumSize().width()) + u"x"_qs +
                   QString::number(window->minimumSize().height()) + u", work area "_qs + describe(area) +
                   u", sign-in button "_qs + describe(QRect(button->mapToGlobal(QPoint()), button->size()));
        };
        QVERIFY2(m_tray->waitFor(placed), qPrintable(where()));
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));
        QVERIFY2(m_tray->waitFor(placed), qPrintable(where()));
        // The whole screen as the user sees it, where a folder for the pictures is named.
        const QString shots = qEnvironmentVariable("VIVIREDAVAR_TEST_SHOTS");
        if (!shots.isEmpty()) {
            QString name = QString::fromLatin1(road).toLower();
            name.replace(QRegularExpression(u"[^a-z]+"_qs), u"-"_qs);
            screen->grabWindow(0).save(shots + u"/signin-small-screen-"_qs + name + u".png"_qs);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A strip along the top edge that reserves its height, where a desktop can hold one.
        if (underWindowManager() && !QStandardPaths::findExecutable(u"trayer"_qs).isEmpty()) {
            QVERIFY(startReservingStrip(m_strip, u"top"_qs, kStrip));
            QVERIFY2(
                QTest::qWaitFor(
                    [] { return QGuiApplication::primaryScreen()->availableGeometry().top() > 0; }, 10000),
                qPrintable(u"work area "_qs +
                           describe(QGuiApplication::primaryScreen()->availableGeometry())));
        }
    }

    void cleanupTestCase()
    {
        m_tray.reset();
        if (m_strip.state() != QProcess::NotRunning) {
            m_strip.terminate();
            m_strip.waitForFinished(5000);
        }
    }

    void everyRoadPlacesItInTheWorkArea()
    {
        const QString start = qEnvironmentVariable("VIVIREDAVAR_TEST_START", u"first"_qs);
        const bool first = start == QLatin1String("first");
        m_tray = std::make_unique<SimTray>();
        SettingsUserDefaults::store().setBool(SettingsUserDefaults::showWelcomePage, first);
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(!m_tray->model().isLoggedIn());

        if (first) {
            // The welcome pages in the quick-access window; Get started on the last one.
            QVERIFY(m_tray->waitFor([this] { return pages() && panel()->panelWindow()->isVisible(); }));
            QVERIFY(!signIn()->isVisible());
            for (int tap = 0; tap < 8 && !signIn()->isVisible(); ++tap) {
                QVERIFY(m_tray->waitFor([this] { return pages() && pages()->nextButton()->isVisible(); }));
                QAUIOnBoardingItemViewController *before = pages()->selectedPage();
                pages()->nextButton()->click();
                QVERIFY(m_tray->waitFor(
                    [&] { return signIn()->isVisible() || !pages() || pages()->selectedPage() != before; }));
            }
            placedInTheWorkArea("welcome pages, Get started");
        } else {
            placedInTheWorkArea("later start");
        }
        if (QTest::currentTestFailed())
            return;

        // Closed, then opened from the tray menu's Sign In.
        signIn()->close();
        QVERIFY(m_tray->waitFor([this] { return !signIn()->isVisible(); }));
        m_tray->composition().tray()->signInTapped(nullptr);
        placedInTheWorkArea("tray menu's Sign In");
    }
};

QTEST_MAIN(TestSignInSmallScreen)
#include "test_signin_small_screen_sim.moc"
