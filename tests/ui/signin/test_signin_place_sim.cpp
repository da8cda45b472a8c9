// Where the sign-in window opens, in the tray's real composition against the stand-in daemon:
// centred on the screen, also when the signed-out panel's menu opens it (the road that first
// switches to the full application, which shows the window it is about to open); a move of the
// user's right after it opened stays.

#include "SimTray.h"

#include "app/TrayComposition.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/tray/MenuService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QtTest>

class TestSignInPlace : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
    }

    void cleanupTestCase() { m_tray.reset(); }

    void openedFromThePanelMenuItIsCentred()
    {
        appnav::AppNavigatorUI &navigator = m_tray->navigator();
        QWidget *window = navigator.authWindowController()->window();
        // Somewhere else first, as a window the user moved and closed.
        window->move(5, 5);
        QVERIFY(!window->isVisible());

        m_tray->composition().tray()->signInTapped(nullptr);
        QVERIFY(m_tray->waitFor([window] { return window->isVisible(); }));
        QScreen *screen = window->screen();
        QVERIFY(screen);
        const auto offCentre = [&] {
            return (window->frameGeometry().center() - screen->availableGeometry().center())
                .manhattanLength();
        };
        // Centred with the window manager's frame: once the window is framed, at once when an
        // earlier window showed what the frame adds.
        QVERIFY(m_tray->waitFor([&] { return offCentre() <= 2; }));
        QTest::qWait(1200);
        const QRect frame = window->frameGeometry();
        QVERIFY2(offCentre() <= 2, qPrintable(u"frame %1,%2 %3x%4, %5 px off the centre"_qs.arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(frame.width())
                                                  .arg(frame.height())
                                                  .arg(offCentre())));
        // Moved away, hidden and opened again: centred again, and it stays there.
        window->hide();
        window->move(5, 5);
        m_tray->composition().tray()->signInTapped(nullptr);
        QVERIFY(m_tray->waitFor([window] { return window->isVisible(); }));
        QVERIFY(m_tray->waitFor([&] { return offCentre() <= 2; }));
        QTest::qWait(1200);
        QCOMPARE(offCentre() <= 2, true);
    }

    // The user moves the window right after it opened centred: it stays where the user put it.
    // Return on the sign-in window's focused sign-in button starts the browser sign-in, as Space
    // and a click do: the window's one button is its default button.
    void returnOnTheSignInButtonSignsIn()
    {
        appnav::AppNavigatorUI &navigator = m_tray->navigator();
        QWidget *window = navigator.authWindowController()->window();
        m_tray->composition().tray()->signInTapped(nullptr);
        QVERIFY(m_tray->waitFor([window] { return window->isVisible(); }));
        auto *button = window->findChild<QAbstractButton *>(u"signInButton"_qs);
        QVERIFY(button && button->isVisible());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        button->setFocus(Qt::TabFocusReason);
        const qsizetype before = m_tray->control().requests(u"login"_qs).size();
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY(
            m_tray->waitFor([&] { return m_tray->control().requests(u"login"_qs).size() == before + 1; }));
        window->hide();
    }

    void aMoveRightAfterOpeningStays()
    {
        appnav::AppNavigatorUI &navigator = m_tray->navigator();
        QWidget *window = navigator.authWindowController()->window();
        window->hide();
        m_tray->composition().tray()->signInTapped(nullptr);
        QVERIFY(m_tray->waitFor([window] { return window->isVisible(); }));
        QScreen *screen = window->screen();
        QVERIFY(screen);
        QVERIFY(m_tray->waitFor([&] {
            return (window->frameGeometry().center() - screen->availableGeometry().center())
                       .manhattanLength() <= 2;
        }));

        // As a drag would, well within the first second, to a place off the centre and on the
        // screen.
        const QRect area = screen->availableGeometry();
        const QSize frameSize = window->frameGeometry().size();
        const QPoint placed = area.topLeft() + QPoint(std::max(0, (area.width() - frameSize.width()) / 4),
                                                      std::max(0, (area.height() - frameSize.height()) / 4));
        window->move(placed);
        const auto offPlace = [&] { return (window->frameGeometry().topLeft() - placed).manhattanLength(); };
        QVERIFY(m_tray->waitFor([&] { return offPlace() <= 2; }));
        QTest::qWait(1200);
        const QRect frame = window->frameGeometry();
        QVERIFY2(offPlace() <= 2,
                 qPrintable(u"frame %1,%2 %3x%4, %5 px off the place it was moved to"_qs.arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(offPlace())));
    }
};

QTEST_MAIN(TestSignInPlace)
#include "test_signin_place_sim.moc"
