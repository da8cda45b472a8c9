#pragma once

#include <QString>

#include <atomic>
#include <mutex>

// Keeps the terminal for the command line alone: after suppression descriptors 1 and 2 lead
// nowhere, while write() reaches the original standard output or error. With no room for a copy
// of one (few open files allowed), that descriptor stays as it was given and is written to.
class IOCLI
{
public:
    IOCLI() = default;
    ~IOCLI();
    IOCLI(const IOCLI &) = delete;
    IOCLI &operator=(const IOCLI &) = delete;

    // Which standard descriptors (standarddescriptors' bits) were closed when the program started;
    // main() sets it before anything opens. Writing to one of them fails (EBADF).
    static void setClosedAtStart(unsigned closed);

    // Once only; later calls change nothing.
    void suppressConsoleLogging();
    bool isSuppressedConsoleLogging() const { return m_suppressed.load(); }

    // The text and "\n" in one write to the real standard output (or error). Before the
    // suppression nothing is written: the console belongs to the rest of the process then.
    // False when the bytes could not all be written (a full disk, a closed reader); errno tells why.
    bool write(const QString &text, bool toStandardError = false);

private:
    std::mutex m_mutex;
    std::atomic<bool> m_suppressed{false};
    int m_realStdout = -1;
    int m_realStderr = -1;
};
