#include "TrayRun.h"

#include "support/TestEnvironment.h"

#include <QtTest>

// Tray processes beside one another: which one runs on, and that it is the one that answers.
class TestTrayInstances : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A tray of another build (or the installed application) runs for the same user: the tests'
    // trays have an application ID of their own and are no conflicting instance of it, nor it of them.
    void besideATrayOfAnotherBuild()
    {
        const QString installedID = TestPrograms::buildApplicationID();
        QVERIFY(!installedID.isEmpty());
        TestEnvironment otherHome;
        const TestPrograms otherBuild(installedID);
        SimTrayRun other;
        QVERIFY(other.started());
        TrayRun &installed = other.launch(otherHome, false, {}, otherBuild.program());
        QVERIFY(other.waitFor(
            [&] { return installed.output().contains(QStringLiteral("XPC Connection established")); },
            "the tray of the other build did not start"));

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
        QCOMPARE(installed.tray().state(), QProcess::Running);
        QVERIFY(!installed.output().contains(QStringLiteral("Found conflicting app running")));
    }
};

QTEST_GUILESS_MAIN(TestTrayInstances)
#include "test_tray_instances.moc"
