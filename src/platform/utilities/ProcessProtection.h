#pragma once

namespace oqutilities {

// Keeps what the process holds in memory (sign-in tokens, keys) out of core files and away from
// other processes of the same user: a non-dumpable process writes no core file and its memory,
// environment and descriptors under /proc cannot be read or traced by them. Its argument list
// (/proc/<pid>/cmdline) stays readable. A developer who needs a core file sets
// VIVIREDAVAR_ALLOW_CORE_DUMPS=1.
class ProcessProtection
{
public:
    ProcessProtection() = delete;

    static constexpr char allowCoreDumpsVariable[] = "VIVIREDAVAR_ALLOW_CORE_DUMPS";

    // Makes this process non-dumpable unless the variable above is "1"; true when it is
    // non-dumpable afterwards. Runs before anything else of main(): no Qt, no logging.
    static bool apply();
};

} // namespace oqutilities
