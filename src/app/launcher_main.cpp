#include "app/SiblingProgram.h"
#include "platform/utilities/StandardDescriptors.h"
#include "shared/LaunchWordMask.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The words as given, in a memory file the next program inherits (VIVIREDAVAR_LAUNCH_WORDS_FD).
bool handOverWords(int argc, char **argv)
{
    long size = 0;
    for (int i = 0; i < argc; ++i)
        size += long(std::strlen(argv[i])) + (i > 0 ? 1 : 0);
    if (size > launchwords::maximumSize)
        return false;
    const int fd = ::memfd_create(launchwords::memoryFileName, 0);
    if (fd < 0)
        return false;
    for (int i = 0; i < argc; ++i) {
        const char *word = argv[i];
        size_t left = std::strlen(word) + (i + 1 < argc ? 1 : 0); // the '\0' between words
        while (left > 0) {
            const ssize_t put = ::write(fd, word, left);
            if (put <= 0) {
                ::close(fd);
                return false;
            }
            word += put;
            left -= size_t(put);
        }
    }
    char number[16];
    std::snprintf(number, sizeof number, "%d", fd);
    if (::setenv(launchwords::descriptorVariable, number, 1) != 0) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

// viviredavar, the program users start. Without words it becomes the tray application at once;
// any word (a command, a callback URL, launch options) goes to the command-line program, which
// reads the words, runs the command or hands them to the tray. Words that may hold a secret (a
// callback URL's token, an API key) reach it in a memory file, never in its argument list. It
// links no library beyond the C run-time, so that a plain start loads the tray's libraries only,
// once.
int main(int argc, char **argv)
{
    // Before anything opens: the memory file must not become a standard descriptor.
    const unsigned closed = standarddescriptors::openClosedOnNull();
    const SiblingProgram program(argc > 1 ? "viviredavar-cli" : "viviredavar-tray");
    bool changed = false;
    char **masked = argc > 1 ? launchwords::masked(argc, argv, &changed) : nullptr;
    // Without a memory file the words go as given; the command-line program masks them.
    char **words = masked && changed && handOverWords(argc, argv) ? masked : argv;
    // The next program sees its standard descriptors as the user gave them.
    standarddescriptors::closeAgain(closed);
    ::execv(program.c_str(), words);
    const int error = errno;
    launchwords::release(argc, masked);
    std::fprintf(stderr, "viviredavar: cannot start %s: %s\n", program.c_str(), std::strerror(error));
    return 1;
}
