#pragma once

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

// A program started with descriptor 0, 1 or 2 closed would give that number to the first file it
// opens (an eventfd, a daemon socket), and its output would go there. Each program opens
// /dev/null on them first thing in main(). Free of Qt and of the C++ library's compiled parts:
// the launcher includes it.
namespace standarddescriptors {

// Bit n stands for descriptor n.
inline constexpr unsigned input = 1U << 0;
inline constexpr unsigned output = 1U << 1;
inline constexpr unsigned error = 1U << 2;

// Opens /dev/null on each of descriptors 0-2 that is closed; the ones that were closed.
inline unsigned openClosedOnNull()
{
    unsigned closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        closed |= 1U << unsigned(fd);
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // The lowest free number: fd itself, as the ones below it are open by now.
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    return closed;
}

// Closes them again, before an exec: the next program finds them as this one was given them.
inline void closeAgain(unsigned closed)
{
    for (int fd = 0; fd <= 2; ++fd) {
        if ((closed & (1U << unsigned(fd))) != 0)
            ::close(fd);
    }
}

} // namespace standarddescriptors
