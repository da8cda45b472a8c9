#include "TrayRun.h"

#include "support/TestEnvironment.h"

#include <QtTest>

#include <memory>

// Tray processes beside one another: which one runs on, and that it is the one that answers.
class TestTrayInstances : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A tray of another build runs for the same user (same program name, another application ID):
    // the test's tray is no conflicting instance of it, nor it of the test's. The other build's tray
    // has an ID of its own too, neither the test's nor the build's, so that a developer's tray of
    // this build, running beside the test, conflicts with neither.
    void besideATrayOfAnotherBuild()
    {
        const QString otherID = TestPrograms::testApplicationID(QStringLiteral("otherbuild"));
        QVERIFY(otherID != TestPrograms::testApplicationID());
        QVERIFY(otherID != TestPrograms::buildApplicationID());
        TestEnvironment otherHome;
        const TestPrograms otherBuild(otherID);
        SimTrayRun other;
        QVERIFY(other.started());
        TrayRun &otherTray = other.launch(otherHome, false, {}, otherBuild.program());
        QVERIFY(other.waitFor(
            [&] {
                return otherTray.output().contains(QStringLiteral("XPC Connection established")) ||
                       otherTray.tray().state() == QProcess::NotRunning;
            },
            "the tray of the other build did not start"));
        QVERIFY2(otherTray.tray().state() == QProcess::Running, qPrintable(otherTray.output().right(3000)));

        TestEnvironment env;
        SimTrayRun tray;
        QVERIFY(tray.started());
        TrayRun &run = tray.launch(env, false);
        QVERIFY(tray.waitFor(
            [&] {
                return run.output().contains(QStringLiteral("XPC Connection established")) ||
                       run.tray().state() == QProcess::NotRunning;
            },
            "the test's tray did not start"));
        QVERIFY2(!run.output().contains(QStringLiteral("Found conflicting app running")),
                 qPrintable(run.output().right(3000)));
        QCOMPARE(run.tray().state(), QProcess::Running);
        QCOMPARE(otherTray.tray().state(), QProcess::Running);
        QVERIFY(!otherTray.output().contains(QStringLiteral("Found conflicting app running")));
    }

    // Two trays started at once in one home (autostart and a click at log-in): one of them yields,
    // and the one that runs on answers on the single-instance socket, whichever won the race for it.
    void twoTraysAtOnce()
    {
        SimTrayRun daemon;
        QVERIFY(daemon.started());
        for (int round = 0; round < 10; ++round) {
            TestEnvironment env;
            const auto first = std::make_unique<TrayRun>(env, daemon.sim().socketPath(), false);
            const auto second = std::make_unique<TrayRun>(env, daemon.sim().socketPath(), false);
            const auto ended = [](TrayRun &run) { return run.tray().state() == QProcess::NotRunning; };
            QVERIFY(QTest::qWaitFor([&] { return ended(*first) || ended(*second); }, kLimitMs));
            TrayRun &survivor = ended(*first) ? *second : *first;
            TrayRun &yielded = ended(*first) ? *first : *second;
            QCOMPARE(yielded.tray().exitStatus(), QProcess::NormalExit);
            QCOMPARE(yielded.tray().exitCode(), 0);
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             return survivor.output().contains(
                                        QStringLiteral("XPC Connection established")) ||
                                    ended(survivor);
                         },
                         kLimitMs),
                     qPrintable(survivor.output().right(3000)));
            QVERIFY2(!ended(survivor), qPrintable(QStringLiteral("round %1: both ended\n").arg(round) +
                                                  survivor.output().right(3000)));

            // `viviredavar exit` reaches it over the socket and it ends.
            QByteArray exitOutput;
            const int status = survivor.runBeside({QStringLiteral("exit")}, &exitOutput);
            QVERIFY2(status == 0 && survivor.tray().waitForFinished(kLimitMs),
                     qPrintable(QStringLiteral("round %1: ").arg(round) + QString::fromUtf8(exitOutput) +
                                QStringLiteral("\n--- survivor ---\n") + survivor.output().right(4000) +
                                QStringLiteral("\n--- yielded ---\n") + yielded.output().right(3000)));
        }
    }
};

QTEST_GUILESS_MAIN(TestTrayInstances)
#include "test_tray_instances.moc"
