#pragma once

#include "TestPrograms.h"

#include "support/ShortTemporaryDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// How one run of the real tool is set up.
struct CliRunOptions
{
    int watchdogMs = 0;       // shortened watchdog (test hooks); 0 keeps the real one
    int installLimitMs = 0;   // shortened install-answer limit (test hooks); 0 keeps the real one
    QByteArray input;         // written to standard input, which is then closed
    bool holdInput = false;   // standard input stays open until writeInput()
    QString platform;         // a Qt platform with a private runtime folder; empty runs without a display
    QString display;          // an X11 display name for DISPLAY; empty runs without one
    QString runtimeDirectory; // XDG_RUNTIME_DIR of the run; empty inherits the test's
    QString pathPrefix;       // a folder searched first for programs (a stand-in xdg-open)
    QString stdoutFile;       // standard output goes to this file instead of the test
    QString redirections;     // shell redirections of the run ("<&- >&-": descriptors closed)
    QString program;          // the program started; empty: testProgram()

    static CliRunOptions limits(int watchdogMs, int installLimitMs = 0)
    {
        CliRunOptions options;
        options.watchdogMs = watchdogMs;
        options.installLimitMs = installLimitMs;
        return options;
    }
    static CliRunOptions stdinAndPlatform(const QByteArray &input, const QString &platform = {})
    {
        CliRunOptions options;
        options.input = input;
        options.platform = platform;
        return options;
    }
};

// One run of the real tool against a daemon socket, in the test's temporary HOME.
class CliRun
{
public:
    CliRun(const QStringList &words, const QString &socketPath, const CliRunOptions &options = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KESTROVAD_SOCKET"), socketPath);
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (options.watchdogMs > 0 || options.installLimitMs > 0)
            environment.insert(QStringLiteral("VIVIREDAVAR_TEST_HOOKS"), QStringLiteral("1"));
        if (options.watchdogMs > 0)
            environment.insert(QStringLiteral("VIVIREDAVAR_CLI_TIMEOUT_MS"),
                               QString::number(options.watchdogMs));
        if (options.installLimitMs > 0)
            environment.insert(QStringLiteral("VIVIREDAVAR_CLI_INSTALL_TIMEOUT_MS"),
                               QString::number(options.installLimitMs));
        if (!options.display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), options.display);
        if (!options.platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), options.platform);
        if (!options.platform.isEmpty() || !options.display.isEmpty()) {
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        }
        if (!options.runtimeDirectory.isEmpty())
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), options.runtimeDirectory);
        if (!options.pathPrefix.isEmpty())
            environment.insert(QStringLiteral("PATH"), options.pathPrefix + QLatin1Char(':') +
                                                           environment.value(QStringLiteral("PATH")));
        if (!options.stdoutFile.isEmpty())
            m_process.setStandardOutputFile(options.stdoutFile);
        m_process.setProcessEnvironment(environment);
        const QString program = options.program.isEmpty() ? testProgram() : options.program;
        if (options.redirections.isEmpty())
            m_process.start(program, words);
        else
            m_process.start(QStringLiteral("/bin/sh"),
                            QStringList{QStringLiteral("-c"),
                                        QStringLiteral("exec \"$0\" \"$@\" ") + options.redirections,
                                        program} +
                                words);
        m_process.waitForStarted();
        if (!options.holdInput)
            writeInput(options.input);
    }

    // Writes to standard input and closes it.
    void writeInput(const QByteArray &input)
    {
        m_process.write(input);
        m_process.closeWriteChannel();
    }

    bool running() const { return m_process.state() != QProcess::NotRunning; }
    void terminate() { m_process.terminate(); }
    bool crashed() const { return m_process.exitStatus() == QProcess::CrashExit; }
    qint64 pid() const { return m_process.processId(); }
    bool finish(int waitMs = 60000)
    {
        return m_process.waitForFinished(waitMs) && m_process.exitStatus() == QProcess::NormalExit;
    }
    int exitCode() const { return m_process.exitCode(); }
    // Everything printed so far, line by line.
    QStringList lines()
    {
        m_stdout += m_process.readAllStandardOutput();
        QStringList result = QString::fromUtf8(m_stdout).split(QLatin1Char('\n'));
        if (!result.isEmpty() && result.last().isEmpty())
            result.removeLast();
        return result;
    }
    QByteArray errors()
    {
        m_stderr += m_process.readAllStandardError();
        return m_stderr;
    }
    // The command's own lines, after the start-up milestones.
    QStringList commandLines()
    {
        const QStringList all = lines();
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (all.at(i).startsWith(QStringLiteral("Starting CLI with command ")))
                return all.mid(i + 1);
        }
        return all;
    }

private:
    ShortTemporaryDir m_runtime{ShortTemporaryDir::kRuntimeRoom, QStringLiteral("rt")};
    QProcess m_process;
    QByteArray m_stdout;
    QByteArray m_stderr;
};

// The words of a command line, split at blanks.
inline QStringList cliWords(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Makes the scenario start signed in.
inline void signInScenario(QJsonObject &scenario)
{
    QJsonObject state = scenario.value(QLatin1String("state")).toObject();
    state.insert(QStringLiteral("isLoggedIn"), true);
    scenario.insert(QStringLiteral("state"), state);
}
