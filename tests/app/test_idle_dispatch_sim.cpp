// The idle tray sleeps: the tray's real composition against the stand-in daemon, left alone in the
// states a user leaves it in (signed out at first start with the welcome pages; signed in after the
// panel was shown and hidden; the main window on Home), dispatches only a handful of events in two
// seconds. A window that answers its own layout pass with another one, or a timer that re-arms
// itself at once, dispatches thousands there.

#include "SimTray.h"

#include "states/DaemonModel.h"
#include "states/interfaces/AppMode.h"
#include "ui/quickaccess/onboarding/QAUIOnBoardingPageViewController.h"
#include "ui/quickaccess/QAUIMenuWindowController.h"
#include "ui/quickaccess/QAUIPanelWindow.h"
#include "ui/router/AppNavigatorUI.h"
#include "ui/router/screens/FullUIBaseWindowController.h"
#include "ui/router/screens/MainWindowScreens.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QMetaEnum>
#include <QTimer>
#include <QtTest>

#include <algorithm>

namespace {

// An event that posts the next one at once dispatches some 250,000 events in two seconds here (a
// debug build), and still tens of thousands under the sanitizers on two busy cores. Idle with no
// animation on screen the application dispatches a handful (measured 3): bound 200. The welcome
// pages play their animation, a frame about every 33 ms with the panel's repaint (measured about
// 530 events): bound 2000. Either bound leaves several times the idle figure and a tenth of the
// slowest loop.
constexpr int stillBound = 200;
constexpr int animatedBound = 2000;
constexpr int windowMs = 2000;

// Counts every event the application delivers, by receiver class and event type.
class DispatchCounter : public QObject
{
public:
    void start()
    {
        m_counts.clear();
        m_total = 0;
        m_wakeUps = 0;
        qApp->installEventFilter(this);
        m_awake = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                   this, [this] { ++m_wakeUps; });
    }
    void stop()
    {
        qApp->removeEventFilter(this);
        QObject::disconnect(m_awake);
    }
    int total() const { return m_total; }
    int wakeUps() const { return m_wakeUps; }
    // The busiest receivers and events, for the message of a failure.
    QString busiest() const
    {
        QList<std::pair<int, QString>> sorted;
        for (auto it = m_counts.begin(); it != m_counts.end(); ++it)
            sorted.append({it.value(), it.key()});
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto &a, const auto &b) { return a.first > b.first; });
        QStringList lines;
        for (qsizetype i = 0; i < std::min<qsizetype>(sorted.size(), 8); ++i)
            lines << QStringLiteral("%1 x %2").arg(sorted.at(i).first).arg(sorted.at(i).second);
        return lines.join(QStringLiteral("; "));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        ++m_total;
        const char *type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
        const QString key = QString::fromLatin1(watched->metaObject()->className()) + QLatin1Char(' ') +
                            (type ? QString::fromLatin1(type) : QString::number(int(event->type())));
        ++m_counts[key];
        return false;
    }

private:
    QHash<QString, int> m_counts;
    int m_total = 0;
    int m_wakeUps = 0;
    QMetaObject::Connection m_awake;
};

} // namespace

class TestIdleDispatch : public QObject
{
    Q_OBJECT

    // One composition through the three states, in the order a user reaches them.
    std::unique_ptr<SimTray> m_tray;

    QAUIMenuWindowController *panel() const
    {
        return dynamic_cast<QAUIMenuWindowController *>(
            m_tray->navigator().generalQAUIWindowViewController());
    }

    // What the application put off has run; then two seconds of the application's own event loop.
    void verifyIdle(const char *state, int bound)
    {
        QVERIFY(m_tray->waitFor([this] { return m_tray->settled(); }));
        // What a state change leaves behind (a hover refresh, a debounce) has run as well.
        QTest::qWait(600);
        QVERIFY(m_tray->settled());
        DispatchCounter counter;
        counter.start();
        QEventLoop loop;
        QTimer::singleShot(windowMs, &loop, &QEventLoop::quit);
        loop.exec();
        counter.stop();
        qInfo("%s: %d events, %d wake-ups in %d ms", state, counter.total(), counter.wakeUps(), windowMs);
        QVERIFY2(counter.total() < bound, qPrintable(QStringLiteral("%1: %2 events in %3 ms (bound %4): %5")
                                                         .arg(QLatin1String(state))
                                                         .arg(counter.total())
                                                         .arg(windowMs)
                                                         .arg(bound)
                                                         .arg(counter.busiest())));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_tray = std::make_unique<SimTray>();
        QVERIFY2(m_tray->start(), qPrintable(m_tray->error()));
    }

    void cleanupTestCase() { m_tray.reset(); }

    void signedOutAtFirstStart()
    {
        QVERIFY(!m_tray->model().isLoggedIn());
        // The welcome pages are on screen in the panel.
        QAUIMenuWindowController *window = panel();
        QVERIFY(window);
        QVERIFY(m_tray->waitFor([window] { return window->panelWindow()->isVisible(); }));
        QVERIFY(qobject_cast<QAUIOnBoardingPageViewController *>(window->panelWindow()->contentView()));
        verifyIdle("signed out at first start", animatedBound);
    }

    void signedInAfterThePanelWasShown()
    {
        QVERIFY(m_tray->signIn());
        QAUIMenuWindowController *window = panel();
        QVERIFY(window);
        if (!window->panelWindow()->isVisible())
            window->didClickStatusItem(QRect(), QPoint(400, 10));
        QVERIFY(QTest::qWaitForWindowExposed(window->panelWindow()));
        QTest::qWait(300);
        window->close();
        QTRY_VERIFY(!window->panelWindow()->isVisible());
        verifyIdle("signed in, the panel shown and hidden", stillBound);
    }

    void mainWindowOnHome()
    {
        appnav::AppNavigatorUI &nav = m_tray->navigator();
        nav.changeAppMode(AppMode::fullApplication);
        nav.openHomeController();
        QWidget *main = nav.generalWindowController()->window();
        QVERIFY(m_tray->waitFor([main] { return main->isVisible(); }));
        QVERIFY(QTest::qWaitForWindowExposed(main));
        verifyIdle("the main window on Home", stillBound);
    }
};

QTEST_MAIN(TestIdleDispatch)
#include "test_idle_dispatch_sim.moc"
