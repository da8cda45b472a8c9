// The first start in the tray's real composition against the stand-in daemon: the welcome pages
// open in the quick-access window, the arrow keys page through them while the button has the
// focus, and finishing them brings the sign-in window, centred, in place of the panel.

#include "SimTray.h"

#include "app/TrayComposition.h"
#include "states/DaemonModel.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/quickaccess/onboarding/QAUIOnBoardingPageViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

class TestOnBoardingFirstStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimTray> m_tray;

    QAUIMenuWindowController *panel() const
    {
        return dynamic_cast<QAUIMenuWindowController *>(
            m_tray->navigator().generalQAUIWindowViewController());
    }
    QAUIOnBoardingPageViewController *pages() const
    {
        return qobject_cast<QAUIOnBoardingPageViewController *>(panel()->contentViewController());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
        QVERIFY(!m_tray->model().isLoggedIn());
    }

    void cleanupTestCase() { m_tray.reset(); }

    void welcomePagesEndInTheSignInWindow()
    {
        SimTray &tray = *m_tray;
        // The launch opens the pages in the quick-access window, which the menu service opens.
        QVERIFY(tray.waitFor([this] { return pages() && panel()->panelWindow()->isVisible(); }));
        appnav::FullUIBaseWindowController *signIn = tray.navigator().authWindowController();
        QVERIFY(!signIn->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(panel()->panelWindow()));
        QAUIOnBoardingPageViewController *onboarding = pages();
        QTRY_VERIFY(onboarding->nextButton()->hasFocus());

        // The arrow keys page through the pages where the focus is, the button.
        const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
        key(Qt::Key_Right);
        QCOMPARE(onboarding->selectedIndex(), 1);
        key(Qt::Key_Right);
        key(Qt::Key_Right);
        QCOMPARE(onboarding->selectedIndex(), 3);
        key(Qt::Key_Right); // the last page stays
        QCOMPARE(onboarding->selectedIndex(), 3);
        key(Qt::Key_Left);
        QCOMPARE(onboarding->selectedIndex(), 2);
        QVERIFY(onboarding->nextButton()->hasFocus());
        key(Qt::Key_Right);
        QVERIFY(!signIn->isVisible());

        // Finishing them: the sign-in window, centred on the screen, and the panel gives way.
        onboarding->nextButton()->click();
        QTRY_VERIFY(signIn->isVisible());
        QVERIFY(!panel()->panelWindow()->isVisible());
        QWidget *window = signIn->window();
        const QRect available = window->screen()->availableGeometry();
        // (The offscreen screen is narrower than the window: its height tells.)
        const QRect frame = window->frameGeometry();
        QVERIFY2(qAbs(frame.center().y() - available.center().y()) <= 2,
                 qPrintable(QDebug::toString(frame) + QDebug::toString(available)));
        // It stays: nothing reopens the panel over it (the launch's panel came 0.3 s after the pages).
        bool due = false;
        QTimer::singleShot(600, [&due] { due = true; });
        QVERIFY(QTest::qWaitFor([&] { return due || panel()->panelWindow()->isVisible(); }));
        QVERIFY(!panel()->panelWindow()->isVisible());
        QVERIFY(signIn->isVisible());
    }
};

QTEST_MAIN(TestOnBoardingFirstStart)
#include "test_onboarding_sim.moc"
