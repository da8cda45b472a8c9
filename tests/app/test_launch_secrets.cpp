#include "TrayRun.h"

#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

struct Exposure
{
    // Samples of a program viviredavar exec'd (the command-line or the tray program) whose
    // argument list held the secret, and the time from the first such sample to the last.
    int execdSamples = 0;
    double execdMs = 0;
    // The same for viviredavar itself, which is started with the words as given.
    int launcherSamples = 0;
    double launcherMs = 0;
    int samples = 0;
};

QByteArray readProc(const QByteArray &path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ? file.readAll() : QByteArray();
}

// Polls the process's argument list until `stop`, noting which program showed the secret.
Exposure watch(qint64 pid, const QByteArray &secret, const std::atomic<bool> &stop)
{
    Exposure exposure;
    const QByteArray proc = "/proc/" + QByteArray::number(pid);
    QElapsedTimer clock;
    clock.start();
    double execdFirst = -1, launcherFirst = -1;
    while (!stop) {
        const QString before = QFile::symLinkTarget(QString::fromLatin1(proc + "/exe"));
        const QByteArray line = readProc(proc + "/cmdline");
        const QString after = QFile::symLinkTarget(QString::fromLatin1(proc + "/exe"));
        const double now = double(clock.nsecsElapsed()) / 1e6;
        ++exposure.samples;
        // A sample taken across an exec cannot say which program held the line.
        if (before.isEmpty() || before != after || !line.contains(secret))
            continue;
        const bool launcher = QFileInfo(before).fileName() == QLatin1String("viviredavar");
        if (launcher) {
            if (launcherFirst < 0)
                launcherFirst = now;
            ++exposure.launcherSamples;
            exposure.launcherMs = now - launcherFirst;
        } else {
            if (execdFirst < 0)
                execdFirst = now;
            ++exposure.execdSamples;
            exposure.execdMs = now - execdFirst;
        }
    }
    return exposure;
}

} // namespace

// viviredavar gets secrets among its words: the programs it execs never hold them in their
// argument lists (which every local user reads in the process list).
class TestLaunchSecrets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secretsStayOutOfTheProcessList_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QByteArray>("secret");
        QTest::addColumn<bool>("tray");
        const QString url =
            QStringLiteral("orvelquadevyse://callback?token=tok3nSecretValue&state=st4teSecretValue");
        QTest::newRow("callback URL handed to the tray")
            << QStringList{url} << QByteArray("tok3nSecretValue") << true;
        QTest::newRow("callback URL, its state")
            << QStringList{url} << QByteArray("st4teSecretValue") << true;
        QTest::newRow("API key") << QStringList{QStringLiteral("login"), QStringLiteral("token"),
                                                QStringLiteral("acme"), QStringLiteral("ada@example.com"),
                                                QStringLiteral("k3ySecretValue")}
                                 << QByteArray("k3ySecretValue") << false;
    }

    void secretsStayOutOfTheProcessList()
    {
        QFETCH(QStringList, words);
        QFETCH(QByteArray, secret);
        QFETCH(bool, tray);
        TestEnvironment env;
        SimTrayRun daemon;
        QVERIFY(daemon.started());
        TrayRun &run = daemon.launch(env, false);
        if (tray) {
            QVERIFY(daemon.waitFor(
                [&] { return run.output().contains(QStringLiteral("XPC Connection established")); },
                "the tray did not start"));
        } else {
            run.tray().kill();
            run.tray().waitForFinished();
        }

        Exposure total;
        for (int round = 0; round < 5; ++round) {
            QProcess launched;
            launched.setProcessEnvironment(run.environment());
            launched.setProcessChannelMode(QProcess::MergedChannels);
            std::atomic<bool> stop = false;
            launched.start(testProgram(), words);
            QVERIFY(launched.waitForStarted());
            Exposure exposure;
            std::thread watcher([&] { exposure = watch(launched.processId(), secret, stop); });
            const bool finished = launched.waitForFinished(kLimitMs);
            stop = true;
            watcher.join();
            QVERIFY2(finished && (!tray || launched.exitCode() == 0), launched.readAll().constData());
            total.execdSamples += exposure.execdSamples;
            total.execdMs = qMax(total.execdMs, exposure.execdMs);
            total.launcherSamples += exposure.launcherSamples;
            total.launcherMs = qMax(total.launcherMs, exposure.launcherMs);
            total.samples += exposure.samples;
        }
        qInfo("secret seen by %d of %d samples in exec'd programs (longest %.2f ms), by %d in viviredavar "
              "itself (longest %.2f ms)",
              total.execdSamples, total.samples, total.execdMs, total.launcherSamples, total.launcherMs);
        QCOMPARE(total.execdSamples, 0);
        // The words as given reached the command (a callback URL's reach the tray's sign-in:
        // test_app_tray_signin).
        if (!tray) {
            const QJsonArray logins = daemon.control().requests(QStringLiteral("loginUsingImplicitToken"));
            QCOMPARE(logins.size(), 5);
            QVERIFY(QJsonDocument(logins).toJson().contains(secret));
        }
    }
};

QTEST_GUILESS_MAIN(TestLaunchSecrets)
#include "test_launch_secrets.moc"
