/*
 * Keeps paths in fixed buffers so that they can be deleted without locks or memory allocation when
 * the process ends. add() stores a path under a mutex and, on first use, hooks run() into atexit
 * and into five ending signals. run() then reads the counts and buffers without the mutex and
 * deletes files before directories.
 */
#include "appcli/output/CLIExitCleanup.h"

#include <QFile>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <limits.h>
#include <unistd.h>

namespace {

constexpr std::size_t kSlots = 4;
using PathBuffer = std::array<char, PATH_MAX>;

// Written under the mutex before the count is raised; read without it (also in a handler).
std::array<PathBuffer, kSlots> g_files{};
std::array<PathBuffer, kSlots> g_directories{};
std::atomic<std::size_t> g_fileCount{0};
std::atomic<std::size_t> g_directoryCount{0};
std::atomic<bool> g_done{false};

std::mutex &registrationMutex()
{
    static std::mutex mutex;
    return mutex;
}

void onSignal(int signalNumber)
{
    CLIExitCleanup::run();
    // With the default action back in place, the second raise ends the process by the same signal,
    // so the parent sees the real cause. It takes effect once the handler returns, as the signal
    // is blocked until then.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void installHandlersOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit([] { CLIExitCleanup::run(); });
        for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
            struct sigaction current = {};
            // A handler somebody else installed stays theirs.
            if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction action = {};
            action.sa_handler = onSignal;
            sigemptyset(&action.sa_mask);
            ::sigaction(signalNumber, &action, nullptr);
        }
    });
}

void add(std::array<PathBuffer, kSlots> &buffers, std::atomic<std::size_t> &count, const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // Leaves room for the closing zero: PATH_MAX - 1 bytes is the longest path kept.
    if (encoded.isEmpty() || std::size_t(encoded.size()) >= PATH_MAX)
        return;
    installHandlersOnce();
    std::lock_guard lock(registrationMutex());
    const std::size_t index = count.load();
    if (index >= kSlots)
        return;
    std::memcpy(buffers[index].data(), encoded.constData(), std::size_t(encoded.size()));
    buffers[index][std::size_t(encoded.size())] = '\0';
    // Raised last, so a handler that interrupts the copy does not see a half-written slot.
    count.store(index + 1);
}

} // namespace

void CLIExitCleanup::removeFileOnExit(const QString &path)
{
    add(g_files, g_fileCount, path);
}

void CLIExitCleanup::removeDirectoryOnExit(const QString &path)
{
    add(g_directories, g_directoryCount, path);
}

void CLIExitCleanup::run()
{
    // The first caller wins, so a signal during the atexit run does not start the removal again.
    if (g_done.exchange(true))
        return;
    const std::size_t files = g_fileCount.load();
    for (std::size_t i = 0; i < files; ++i)
        ::unlink(g_files[i].data());
    // rmdir takes only empty folders, so the files have to be gone by now.
    const std::size_t directories = g_directoryCount.load();
    for (std::size_t i = 0; i < directories; ++i)
        ::rmdir(g_directories[i].data());
}
