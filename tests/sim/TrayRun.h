#pragma once

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

inline constexpr int kLimitMs = 60000;

// The tray process and its hand-over processes, in one private runtime folder and HOME.
class TrayRun
{
public:
    // startSignIn: the sign-in button is pressed once the sign-in window shows.
    TrayRun(const TestEnvironment &env, const QString &socketPath, bool startSignIn,
            const QProcessEnvironment &extra = {})
    {
        QDir().mkpath(env.path(QStringLiteral("run")));
        QFile::setPermissions(env.path(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), env.path(QStringLiteral("run")));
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
        m_tray.start(QStringLiteral(VIVIREDAVAR_BINARY), {});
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
        second.start(QStringLiteral(VIVIREDAVAR_BINARY), words);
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
        second.start(QStringLiteral(VIVIREDAVAR_BINARY), {url});
        if (!second.waitForFinished(kLimitMs) || second.exitStatus() != QProcess::NormalExit)
            return -1;
        return second.exitCode();
    }

private:
    QProcessEnvironment m_environment;
    QProcess m_tray;
    QByteArray m_output;
    QString m_opened;
};
