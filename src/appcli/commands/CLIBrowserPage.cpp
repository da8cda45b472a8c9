/*
 * Opens a web address with the desktop's opener and passes the outcome to whoever waits for it in
 * this process. open() either settles at once, when there is no display, or runs the opener on a
 * thread of its own; both paths store the outcome before they call `done`. waitForPage() blocks on
 * the same process-wide record. The record is not cleared, so a later wait returns at once with
 * the latest outcome.
 */
#include "appcli/commands/CLIBrowserPage.h"

#include "appcli/CLILog.h"

#include <QByteArray>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using namespace std::chrono_literals;

constexpr auto kOpenerWait = 5s;

struct PendingPage
{
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<CLIBrowserPage::Outcome> outcome;
};

PendingPage &pending()
{
    static PendingPage page;
    return page;
}

void settle(const QUrl &url, CLIBrowserPage::Result result)
{
    PendingPage &page = pending();
    {
        std::lock_guard lock(page.mutex);
        page.outcome = CLIBrowserPage::Outcome{url, result};
    }
    // Notified after the lock is released, so that a woken waiter does not run straight into a
    // held mutex.
    page.changed.notify_all();
}

} // namespace

bool CLIBrowserPage::hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void CLIBrowserPage::open(const QUrl &url, std::function<void(std::optional<QString>)> done)
{
    if (!hasDisplay()) {
        cliLog(QStringLiteral("CLI: No display to open the page on; the address goes to the user"));
        settle(url, Result::noDisplay);
        done(QStringLiteral("no display; the address was shown to the user"));
        return;
    }
    // The opener's status is waited for away from the thread that serves the daemon.
    std::thread([url, done = std::move(done)] {
        const bool opened = runDesktopOpener(url, kOpenerWait);
        settle(url, opened ? Result::opened : Result::failed);
        done(opened ? std::nullopt
                    : std::optional<QString>(QStringLiteral("the desktop could not open the address")));
    }).detach();
}

std::optional<CLIBrowserPage::Outcome> CLIBrowserPage::waitForPage(std::chrono::milliseconds limit)
{
    PendingPage &page = pending();
    std::unique_lock lock(page.mutex);
    // The condition is checked before the first sleep, so a page settled before this call is not
    // missed, and a spurious wake-up does not end the wait.
    if (!page.changed.wait_for(lock, limit, [&page] { return page.outcome.has_value(); }))
        return std::nullopt;
    return page.outcome;
}

bool CLIBrowserPage::runDesktopOpener(const QUrl &url, std::chrono::milliseconds wait)
{
    QByteArray program("xdg-open");
    QByteArray address = url.toString(QUrl::FullyEncoded).toUtf8();
    // Points into the two byte arrays, which must live until the spawn returns.
    char *argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = -1;
    if (::posix_spawnp(&pid, program.constData(), nullptr, nullptr, argv, environ) != 0) {
        cliLogError(QStringLiteral("CLI: The desktop opener could not be started"));
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Returns 0 while the opener runs, so the loop polls every 20 ms: about 250 times at most
        // for a wait of 5 s. A negative result means that no status can be had.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!ok)
                cliLogError(QStringLiteral("CLI: The desktop opener failed (status %1)")
                                .arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
            return ok;
        }
        if (ended < 0)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    cliLog(QStringLiteral("CLI: The desktop opener is still running; the browser is starting"));
    return true;
}
