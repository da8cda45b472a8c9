/*
 * Starts a separate helper program and returns what it prints as the clipboard text; when there is
 * no text to return, the result carries the reason instead. The environment and the helper's
 * executable bit are checked before a process is started, and the wait for it is bounded.
 */
#include "appcli/CommandLineEntryClipboard.h"

#include "shared/GlobalConstants.h"

#include <QFileInfo>
#include <QProcess>

namespace {

bool hasDisplay()
{
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return true;
    }
    return false;
}

} // namespace

QString clipboardHelperPath()
{
    return GlobalConstants::executableFolder() + QStringLiteral("/viviredavar-clipboard");
}

CLIClipboardRead readClipboardThroughHelper(const QString &helperPath, std::chrono::milliseconds timeout)
{
    if (!hasDisplay())
        return {std::nullopt, QStringLiteral("no display")};
    if (!QFileInfo(helperPath).isExecutable())
        return {std::nullopt, QStringLiteral("clipboard helper missing")};
    QProcess helper;
    helper.setProgram(helperPath);
    helper.setProcessChannelMode(QProcess::SeparateChannels);
    helper.setStandardInputFile(QProcess::nullDevice());
    helper.setStandardErrorFile(QProcess::nullDevice());
    helper.start();
    // Also false when the helper could not be started. After the kill, a wait of up to one second
    // lets the child end before the QProcess is destroyed.
    if (!helper.waitForFinished(int(timeout.count()))) {
        helper.kill();
        helper.waitForFinished(1000);
        return {std::nullopt, QStringLiteral("clipboard helper did not answer")};
    }
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0)
        return {std::nullopt, QStringLiteral("clipboard helper failed")};
    return {QString::fromUtf8(helper.readAllStandardOutput()), {}};
}
