/*
 * Carries Unix signals out of their handler into the event loop through one process-wide socket
 * pair. The constructor sets up the pair and its notifier before installing the handler, which
 * writes to end 0. onReadable() drains end 1 and emits a Qt signal for each byte.
 */
#include "app/UnixSignalWatcher.h"

#include "platform/logging/Logger.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Global because a signal handler receives no object; -1 means that no pair is open.
int g_fds[2] = {-1, -1};

} // namespace

void UnixSignalWatcher::handler(int signalNumber)
{
    // write() can change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_fds[0], &byte, 1);
    errno = saved;
}

UnixSignalWatcher::UnixSignalWatcher(QList<int> signalNumbers, QObject *parent)
    : QObject(parent), m_signals(std::move(signalNumbers))
{
    // An already open pair belongs to another watcher. This one then stays inactive, with no
    // notifier and no handlers installed.
    if (g_fds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0) {
        logweave::uiLogger().warning(QStringLiteral("Signals: cannot watch termination signals"));
        return;
    }
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalWatcher::onReadable);
    for (int number : std::as_const(m_signals)) {
        struct sigaction action = {};
        action.sa_handler = &UnixSignalWatcher::handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(number, &action, nullptr);
    }
}

UnixSignalWatcher::~UnixSignalWatcher()
{
    if (!m_notifier)
        return;
    // Default actions come back before the descriptors close, so that the handler cannot write to
    // a closed or reused one.
    for (int number : std::as_const(m_signals))
        ::signal(number, SIG_DFL);
    delete m_notifier;
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void UnixSignalWatcher::onReadable()
{
    unsigned char byte = 0;
    // One wake-up may cover several signals: bytes 2 and 15 give two emissions. The socket is
    // non-blocking, so the loop ends once it is empty.
    while (::read(g_fds[1], &byte, 1) == 1)
        Q_EMIT signalReceived(int(byte));
}
