/*
 * Carries out the version, update and downgrade steps of the command line tool and passes results
 * from step to step through the AgentCLI object. appVersionCheck stores the installed version,
 * updateCheck compares it with the offered one and sets the may-update mark, and downloadUpdate
 * and the result steps read what those two stored, so they have to run after them. update asks the
 * daemon to install and blocks until it answers or a limit passes. The steps print and end the run
 * through the agent's output manager.
 */
#include "appcli/commands/CLIUpdateCommands.h"

#include "appcli/AgentCLI.h"
#include "appcli/CLILog.h"
#include "appcli/commands/CLIUpdater.h"
#include "appcli/output/CLIOutputManagerProtocol.h"
#include "platform/daemonlink/KestrovaXPC.h"
#include "platform/daemonlink/types/Outcomes.h"
#include "platform/logging/Logger.h"
#include "shared/GlobalConstants.h"
#include "shared/StringExtensions.h"

#include <QRegularExpression>
#include <QSemaphore>

#include <atomic>
#include <memory>

namespace {

QString orNA(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("N/A"));
}

// An empty build constant becomes a missing value, so composeVersion reports an incomplete version
// instead of joining an empty part into text such as "4.2.1.".
std::optional<QString> nonEmpty(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The install-answer limit; tests shorten it together with the test switch.
std::chrono::milliseconds installAnswerLimit()
{
    // Both variables are needed: the switch must be exactly "1" and the limit a whole number above
    // zero. With the switch on, "2000" gives two seconds, while "abc", "0" or "-5" fall through to
    // the normal 150 seconds.
    if (qEnvironmentVariable("VIVIREDAVAR_TEST_HOOKS") == QLatin1String("1")) {
        bool ok = false;
        const qint64 ms = qEnvironmentVariable("VIVIREDAVAR_CLI_INSTALL_TIMEOUT_MS").toLongLong(&ok);
        if (ok && ms > 0)
            return std::chrono::milliseconds(ms);
    }
    return CLIUpdateCommands::installAnswerTimeout;
}

} // namespace

bool CLIUpdateCommands::perform(CLIOperationAction step, AgentCLI &agent)
{
    switch (step) {
    case CLIOperationAction::appVersionCheck:
        appVersionCheck(agent);
        return true;
    case CLIOperationAction::updateCheck:
        updateCheck(agent);
        return true;
    case CLIOperationAction::downloadUpdate:
        downloadUpdate(agent);
        return true;
    case CLIOperationAction::update:
        update(agent);
        return true;
    case CLIOperationAction::prepareForDowngrade:
        prepareForDowngrade(agent);
        return true;
    default:
        return false;
    }
}

bool CLIUpdateCommands::perform(CLIOperationResult step, AgentCLI &agent)
{
    switch (step) {
    case CLIOperationResult::versionResult:
        versionResult(agent);
        return true;
    case CLIOperationResult::updateCheckResult:
        updateCheckResult(agent);
        return true;
    default:
        return false;
    }
}

std::optional<CLIVersionInfo> CLIUpdateCommands::installedVersionInfo()
{
    // No application bundle here: the version is the one this build installs.
    return CLIVersionInfo{nonEmpty(GlobalConstants::appVersion()),
                          nonEmpty(GlobalConstants::appBuildNumber())};
}

CLIVersionRead CLIUpdateCommands::composeVersion(const std::optional<CLIVersionInfo> &info)
{
    if (!info)
        return {std::nullopt,
                QStringLiteral("Can't get version: CLI must be located at application's bundle")};
    if (info->shortVersion && info->build)
        return {*info->shortVersion + QLatin1Char('.') + *info->build, QString()};
    return {std::nullopt, QStringLiteral("Can't read complete version: ") + orNA(info->shortVersion) +
                              QStringLiteral(" (") + orNA(info->build) + QLatin1Char(')')};
}

bool CLIUpdateCommands::mayUpdate(const std::optional<QString> &current,
                                  const std::optional<QString> &available)
{
    return current && available && isNewerVersion(*available, *current);
}

// status is written on both paths without a null check, so the caller must pass a valid pointer.
// mayUpdate only selects the wording: two known versions give status 0 whether or not an update is
// offered, and status 1 means that at least one is unknown.
QString CLIUpdateCommands::updateCheckText(const std::optional<QString> &current,
                                           const std::optional<QString> &available, bool mayUpdate,
                                           int *status)
{
    if (current && available) {
        *status = 0;
        if (mayUpdate)
            return QStringLiteral("Current version ") + *current + QStringLiteral(" Can be updated to ") +
                   *available;
        return QStringLiteral("Current version ") + *current + QStringLiteral(" is up to date");
    }
    *status = 1;
    return QStringLiteral("Error:\nCurrent version: ") + orNA(current) +
           QStringLiteral("\nAvailable version: ") + orNA(available);
}

void CLIUpdateCommands::appVersionCheck(AgentCLI &agent)
{
    cliLog(QStringLiteral("CLI: Checking installed version"));
    agent.setCurrentVersion(QStringLiteral("0.0.0"));
    const CLIVersionRead read = composeVersion(installedVersionInfo());
    if (!read.version) {
        agent.outputManager().doExit(read.error);
        return;
    }
    agent.setCurrentVersion(read.version);
}

void CLIUpdateCommands::versionResult(AgentCLI &agent)
{
    const std::optional<QString> current = agent.currentVersion();
    agent.outputManager().doPrint(QStringLiteral("Current version: ") + orNA(current));
    agent.outputManager().doExit(current ? 0 : 1);
}

void CLIUpdateCommands::updateCheck(AgentCLI &agent)
{
    // Needs the version stored by appVersionCheck; without it mayUpdate gives false. The mark is
    // only ever set to true here, so with no newer offer the agent keeps the value it had before.
    const std::optional<QString> available = KestrovaXPC::appConfig().latestAppVersion;
    agent.setAvailableVersion(available);
    cliLog(QStringLiteral("CLI: Offered version: ") + orNA(available));
    if (mayUpdate(agent.currentVersion(), available))
        agent.setMayUpdate(true);
}

void CLIUpdateCommands::updateCheckResult(AgentCLI &agent)
{
    int status = 1;
    const QString text =
        updateCheckText(agent.currentVersion(), agent.availableVersion(), agent.mayUpdate(), &status);
    agent.outputManager().doPrint(text);
    agent.outputManager().doExit(status);
}

void CLIUpdateCommands::downloadUpdate(AgentCLI &agent)
{
    // The semaphore is handed to the agent before the download starts, so the watchdog can find
    // it, and shared ownership lets it outlive this method.
    const auto semaphore = std::make_shared<QSemaphore>(0);
    agent.setDownloadSemaphore(semaphore);
    const std::optional<QString> current = agent.currentVersion();
    const std::optional<QString> available = agent.availableVersion();
    if (!agent.mayUpdate() || !current || !available) {
        agent.outputManager().doExit(QStringLiteral("Internal Error: Can't Update version ") + orNA(current) +
                                     QStringLiteral(" to ") + orNA(available));
        return;
    }

    Updater updater([&agent](const QString &text) { agent.outputManager().doPrint(text); });
    // Blocks until the package is in place or the attempt has failed. The release that follows
    // comes before the status is judged, so the watchdog's wait ends for a failed download too.
    const ReDownloadStatus status = updater.download();
    // The watchdog waits on this while the download runs.
    semaphore->release();

    switch (status) {
    case ReDownloadStatus::downloaded:
        cliLog(QStringLiteral("CLI: Update Downloaded."));
        return;
    case ReDownloadStatus::sizeMatching:
        agent.outputManager().doPrint(QStringLiteral("new version found at ") + orNA(updater.location()));
        return;
    // notPresent gets here when the checked package could not be moved to its final place, so it
    // counts as a failure as well.
    case ReDownloadStatus::notPresent:
    case ReDownloadStatus::sizeDiffer:
    case ReDownloadStatus::failed:
        agent.outputManager().doExit(QStringLiteral("Download failed ") + reDownloadStatusName(status));
        return;
    }
}

void CLIUpdateCommands::update(AgentCLI &agent)
{
    // Held by a shared pointer because the callback may come after the wait below has given up;
    // its own copy of the pointer then keeps the semaphore and the flag alive.
    struct Answer
    {
        QSemaphore answered{0};
        std::atomic<bool> accepted{false};
    };
    const auto answer = std::make_shared<Answer>();
    agent.outputManager().doPrint(QStringLiteral("Installer started"));
    KestrovaXPC::prepareToInstallAppAutoUpdate([answer](bool accepted) {
        // The flag is stored before the release, so the waiting thread reads the daemon's answer
        // and not the initial false.
        answer->accepted = accepted;
        answer->answered.release();
    });
    // The install answer has a limit of its own: the watchdog only covered the download.
    const std::chrono::milliseconds limit = installAnswerLimit();
    if (!answer->answered.tryAcquire(1, int(limit.count()))) {
        cliLog(QStringLiteral("CLI: No answer to the installation request"));
        agent.outputManager().doExit(QStringLiteral("CLI: Timed out"));
        return;
    }
    if (answer->accepted) {
        agent.outputManager().doPrint(QStringLiteral("UPDATED!"));
        agent.outputManager().doExit(0);
    } else {
        // The user asked for the update: a refusal is a failure.
        agent.outputManager().doExit(QStringLiteral("NOT UPDATED!"));
    }
}

void CLIUpdateCommands::prepareForDowngrade(AgentCLI &agent)
{
    const QStringList words = agent.arguments();
    if (words.isEmpty()) {
        agent.outputManager().doExit(QStringLiteral("Downgrade prepare FAILED: missing target version"));
        return;
    }
    const QString &target = words.first();
    // Only a version goes on to the daemon (which runs as root): one to four numbers.
    static const QRegularExpression version(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9}){0,3}$"));
    if (!version.match(target).hasMatch()) {
        agent.outputManager().doExit(QStringLiteral("Downgrade prepare FAILED: the target is not a version"));
        return;
    }
    agent.outputManager().doPrint(QStringLiteral("Downgrade prepare started"));
    // The callback captures this pointer and nothing local to the method, so it may run after the
    // return; the output manager itself must live until then.
    CLIOutputManagerProtocol *output = &agent.outputManager();
    KestrovaXPC::prepareForDowngrade(target, [output](DowngradePrepareStatus status) {
        switch (status) {
        case DowngradePrepareStatus::ok:
            output->doPrint(QStringLiteral("PREPARE_OK"));
            output->doExit(0);
            return;
        // A missing daemon counts as success with status 0, so a caller can tell it from
        // PREPARE_OK only by the printed line.
        case DowngradePrepareStatus::skippedNoDaemon:
            output->doPrint(QStringLiteral("PREPARE_SKIPPED: no daemon, nothing to back up"));
            output->doExit(0);
            return;
        default:
            output->doExit(QStringLiteral("Downgrade prepare FAILED: ") +
                           downgradePrepareStatusDescription(status));
            return;
        }
    });
}
