// Where the sign-in window opens, in the tray's real composition against the stand-in daemon:
// centred on the screen, also when the signed-out panel's menu opens it (the road that first
// switches to the full application, which shows the window it is about to open).

#include "SimTray.h"

#include "app/TrayComposition.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/tray/MenuService.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

namespace {

// The window's frame each time it is shown.
class ShownAt : public QObject
{
public:
    explicit ShownAt(QWidget *window) : QObject(window) { window->installEventFilter(this); }
    QList<QRect> frames;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            frames << static_cast<QWidget *>(watched)->frameGeometry();
        return false;
    }
};

} // namespace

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
        auto *shown = new ShownAt(window);

        m_tray->composition().tray()->signInTapped(nullptr);
        QVERIFY(m_tray->waitFor([window] { return window->isVisible(); }));
        QTest::qWait(150);
        QScreen *screen = window->screen();
        QVERIFY(screen);
        // Centred already when it first shows: a window manager keeps the place it gave a window
        // that is moved only once it is on screen.
        QVERIFY(!shown->frames.isEmpty());
        const QList<QRect> frames = shown->frames + QList<QRect>{window->frameGeometry()};
        delete shown;
        for (const QRect &frame : frames) {
            const QPoint offset = frame.center() - screen->availableGeometry().center();
            QVERIFY2(offset.manhattanLength() <= 2,
                     qPrintable(u"frame %1,%2 %3x%4, %5 px off the centre"_qs.arg(frame.x())
                                    .arg(frame.y())
                                    .arg(frame.width())
                                    .arg(frame.height())
                                    .arg(offset.manhattanLength())));
        }
    }
};

QTEST_MAIN(TestSignInPlace)
#include "test_signin_place_sim.moc"
