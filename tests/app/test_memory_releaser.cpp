#include "app/MemoryReleaser.h"
#include "support/FakeScheduler.h"

#include <QBackingStore>
#include <QtTest>
#include <QWidget>

// Memory goes back once, a moment after windows closed; menus and tooltips do not count.
class TestMemoryReleaser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trimsOnceAfterWindowsClosed_data()
    {
        // Steps: "s<i>" shows window i (2 is a tooltip), "h<i>" hides it, "w" waits the delay.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("trims");
        QTest::newRow("one window closes") << QStringLiteral("s0 h0 w") << 1;
        QTest::newRow("nothing closed yet") << QStringLiteral("s0 w") << 0;
        QTest::newRow("another stays open") << QStringLiteral("s0 s1 h0 w") << 1;
        QTest::newRow("a tooltip goes") << QStringLiteral("s2 h2 w") << 0;
        QTest::newRow("both close together") << QStringLiteral("s0 s1 h0 h1 w") << 1;
        QTest::newRow("each closing trims") << QStringLiteral("s0 h0 w s1 h1 w") << 2;
    }
    void trimsOnceAfterWindowsClosed()
    {
        QFETCH(QString, steps);
        QFETCH(int, trims);
        FakeScheduler scheduler;
        int trimmed = 0;
        MemoryReleaser::Environment env;
        env.scheduler = &scheduler;
        env.trim = [&trimmed] { ++trimmed; };
        MemoryReleaser releaser(env);
        QWidget windows[3];
        windows[2].setWindowFlags(Qt::ToolTip);
        QWidget child(&windows[0]);
        for (const QString &step : steps.split(u' ')) {
            if (step == u"w") {
                scheduler.advance(env.delay);
                continue;
            }
            QWidget &window = windows[step.mid(1).toInt()];
            window.setVisible(step.startsWith(u's'));
            // A child's hide is no window's.
            child.setVisible(step.startsWith(u's'));
        }
        QCOMPARE(trimmed, trims);
        QCOMPARE(scheduler.pendingCount(), 0);
    }

    // A hidden window's backing store is emptied and painted again at its size when it shows.
    void hiddenWindowsGiveTheirBackingStoreBack()
    {
        FakeScheduler scheduler;
        MemoryReleaser::Environment env;
        env.scheduler = &scheduler;
        env.trim = [] {};
        MemoryReleaser releaser(env);
        QWidget closing;
        QWidget never;
        closing.resize(320, 200);
        closing.show();
        QVERIFY(QTest::qWaitForWindowExposed(&closing));
        closing.repaint();
        QCOMPARE(closing.backingStore()->size(), QSize(320, 200));
        closing.hide();
        scheduler.advance(env.delay);
        QVERIFY(closing.backingStore()->size().isEmpty());
        QVERIFY(!never.backingStore());
        closing.show();
        QVERIFY(QTest::qWaitForWindowExposed(&closing));
        closing.update();
        QTRY_COMPARE(closing.backingStore()->size(), QSize(320, 200));
    }
};

QTEST_MAIN(TestMemoryReleaser)
#include "test_memory_releaser.moc"
