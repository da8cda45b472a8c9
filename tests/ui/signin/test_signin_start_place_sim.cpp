// Where the start puts the sign-in window, in the tray's real composition against the stand-in
// daemon: signed out after an earlier sign-in (the welcome pages seen), the window the start shows
// is centred on the screen's work area with its whole frame in it, as when the tray menu opens it;
// under a window manager with a strip along the left edge (trayer) too.

#include "SimTray.h"
#include "support/ReservingStrip.h"

#include "models/settings/SettingsUserDefaults.h"
#include "shared/UserDefaults.h"
#include "states/DaemonModel.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

namespace {

constexpr int kStrip = 28;

QString describe(const QRect &r)
{
    return u"%1,%2 %3x%4"_qs.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestSignInStartPlace : public QObject
{
    Q_OBJECT

    QProcess m_strip;
    std::unique_ptr<SimTray> m_tray;

private Q_SLOTS:
    void initTestCase()
    {
        // A strip along the left edge that reserves its width, where a desktop can hold one.
        if (QGuiApplication::platformName() == QLatin1String("xcb") &&
            !QStandardPaths::findExecutable(u"trayer"_qs).isEmpty()) {
            QVERIFY(startReservingStrip(m_strip, u"left"_qs, kStrip));
            QVERIFY2(
                QTest::qWaitFor(
                    [] { return QGuiApplication::primaryScreen()->availableGeometry().left() >= kStrip; },
                    10000),
                qPrintable(u"work area "_qs +
                           describe(QGuiApplication::primaryScreen()->availableGeometry())));
        }
        m_tray = std::make_unique<SimTray>();
        // As the user who signed in before (and so has seen the welcome pages) starts it.
        SettingsUserDefaults::store().setBool(SettingsUserDefaults::showWelcomePage, false);
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(!m_tray->model().isLoggedIn());
    }

    void cleanupTestCase()
    {
        m_tray.reset();
        if (m_strip.state() != QProcess::NotRunning) {
            m_strip.terminate();
            m_strip.waitForFinished(5000);
        }
    }

    void theStartsSignInWindowIsCentredOnTheWorkArea()
    {
        QWidget *window = m_tray->navigator().authWindowController()->window();
        QVERIFY(m_tray->waitFor([window] { return window->isVisible(); }));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));
        QScreen *screen = window->screen();
        QVERIFY(screen);
        const QRect area = screen->availableGeometry();
        const auto offCentre = [&] {
            return (window->frameGeometry().center() - area.center()).manhattanLength();
        };
        const auto where = [&]() -> QString {
            return u"frame "_qs + describe(window->frameGeometry()) + u", work area "_qs + describe(area);
        };
        QVERIFY2(m_tray->waitFor([&] { return offCentre() <= 2; }), qPrintable(where()));
        // It stays there once the window manager has framed it.
        QTest::qWait(1200);
        const QRect frame = window->frameGeometry();
        QVERIFY2(area.contains(frame), qPrintable(where()));
        QVERIFY2(offCentre() <= 2, qPrintable(where()));
    }
};

QTEST_MAIN(TestSignInStartPlace)
#include "test_signin_start_place_sim.moc"
