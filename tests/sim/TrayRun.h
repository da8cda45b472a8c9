#pragma once

// The tray program as a process of its own against the stand-in daemon. Header-only: the test
// target names the program (VIVIREDAVAR_BINARY); the test starts its own copy (TestPrograms).

#include "SimHarness.h"
#include "TestPrograms.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

inline constexpr int kLimitMs = 60000;

// The tray process and its hand-over processes, in one private runtime folder and HOME.
class TrayRun
{
public:
    // startSignIn: the sign-in button is pressed once the sign-in window shows. program: the
    // viviredavar to start; empty: this test's own copy (testProgram()).
    TrayRun(const TestEnvironment &env, const QString &socketPath, bool startSignIn,
            const QProcessEnvironment &extra = {}, const QString &program = {})
        : m_program(program.isEmpty() ? testProgram() : program)
    {
        // The "browser" records the page the application asks for instead of opening it.
        m_opened = env.path(QStringLiteral("opened.txt"));
        const QString browser = env.path(QStringLiteral("browser.sh"));
        QFile script(browser);
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$OPENED_PAGES\"\n");
            script.close();
        }
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("KESTROVAD_SOCKET"), socketPath);
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), env.runtime());
        m_environment.insert(QStringLiteral("BROWSER"), browser);
        m_environment.insert(QStringLiteral("OPENED_PAGES"), m_opened);
        m_environment.remove(QStringLiteral("DISPLAY"));
        m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));

        for (const QString &key : extra.keys())
            m_environment.insert(key, extra.value(key));

        QProcessEnvironment tray = m_environment;
        tray.insert(QStringLiteral("VIVIREDAVAR_TEST_HOOKS"), QStringLiteral("1"));
        if (startSignIn)
            tray.insert(QStringLiteral("VIVIREDAVAR_TEST_START_SIGN_IN"), QStringLiteral("1"));
        m_tray.setProcessEnvironment(tray);
        m_tray.setProcessChannelMode(QProcess::MergedChannels);
        m_tray.start(m_program, {});
    }

    ~TrayRun()
    {
        if (m_tray.state() != QProcess::NotRunning) {
            m_tray.kill();
            m_tray.waitForFinished(5000);
        }
    }

    QProcess &tray() { return m_tray; }
    QString output()
    {
        m_output += m_tray.readAll();
        return QString::fromUtf8(m_output);
    }
    // Its daemon connection is up, or it has ended.
    bool connectedOrEnded()
    {
        return output().contains(QStringLiteral("XPC Connection established")) ||
               m_tray.state() == QProcess::NotRunning;
    }
    QStringList openedPages() const
    {
        QFile file(m_opened);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // `viviredavar <url>` as the desktop runs it; the exit code, -1 when it did not end.
    // `viviredavar <words>` beside the tray: its exit code (-1 when it did not end) and output.
    int runBeside(const QStringList &words, QByteArray *output = nullptr)
    {
        QProcess second;
        second.setProcessEnvironment(m_environment);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(m_program, words);
        const bool ended = second.waitForFinished(kLimitMs);
        if (output)
            *output = second.readAll();
        if (!ended || second.exitStatus() != QProcess::NormalExit)
            return -1;
        return second.exitCode();
    }
    const QProcessEnvironment &environment() const { return m_environment; }

    int handOver(const QString &url)
    {
        QProcess second;
        second.setProcessEnvironment(m_environment);
        second.start(m_program, {url});
        if (!second.waitForFinished(kLimitMs) || second.exitStatus() != QProcess::NormalExit)
            return -1;
        return second.exitCode();
    }

private:
    QString m_program;
    QProcessEnvironment m_environment;
    QProcess m_tray;
    QByteArray m_output;
    QString m_opened;
};

// The stand-in daemon with a control client that said hello, and the tray process against it.
// A wait that runs out, and the end of a failed test, print the tray's output and the daemon's log.
class SimTrayRun
{
public:
    explicit SimTrayRun(const std::function<void(QJsonObject &)> &tweak = {}) : m_sim(true, tweak) {}
    ~SimTrayRun()
    {
        if (QTest::currentTestFailed() && !m_printed)
            printLogs();
    }
    SimTrayRun(const SimTrayRun &) = delete;
    SimTrayRun &operator=(const SimTrayRun &) = delete;

    // The daemon listens and the control client has its snapshot.
    bool started()
    {
        if (m_sim.started() && connectControl())
            return true;
        printLogs();
        return false;
    }
    // Starts the tray process (`startSignIn`: the sign-in button is pressed once the window shows).
    TrayRun &launch(const TestEnvironment &env, bool startSignIn, const QProcessEnvironment &extra = {},
                    const QString &program = {})
    {
        m_run.emplace(env, m_sim.socketPath(), startSignIn, extra, program);
        return *m_run;
    }
    // Kills the daemon and starts it again on the same socket; a new control client says hello.
    bool restartDaemon()
    {
        m_control.reset();
        if (m_sim.restart() && connectControl())
            return true;
        printLogs();
        return false;
    }
    // Waits up to kLimitMs; when it runs out, prints the logs and fails the test with `what`.
    bool waitFor(const std::function<bool()> &condition, const char *what)
    {
        if (QTest::qWaitFor(condition, kLimitMs))
            return true;
        printLogs();
        QTest::qFail(what, __FILE__, __LINE__);
        return false;
    }

    SimProcess &sim() { return m_sim; }
    RawClient &control() { return *m_control; }
    TrayRun &run() { return *m_run; }

private:
    bool connectControl()
    {
        m_control = std::make_unique<RawClient>(m_sim.socketPath());
        return !m_control->hello(1).isEmpty();
    }
    void printLogs()
    {
        m_printed = true;
        qWarning().noquote() << "--- tray ---\n"
                             << (m_run ? m_run->output() : QString()) << "\n--- daemon ---\n"
                             << QString::fromUtf8(m_sim.log());
    }

    SimProcess m_sim;
    std::unique_ptr<RawClient> m_control;
    std::optional<TrayRun> m_run;
    bool m_printed = false;
};
