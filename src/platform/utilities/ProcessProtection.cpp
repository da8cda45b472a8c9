/*
 * Clears the process's dumpable flag unless the environment variable is exactly "1", then reads
 * the flag back to report the outcome.
 */
#include "platform/utilities/ProcessProtection.h"

#include <cstdlib>
#include <cstring>

#include <sys/prctl.h>

namespace oqutilities {

bool ProcessProtection::apply()
{
    const char *allow = std::getenv(allowCoreDumpsVariable);
    if (allow && std::strcmp(allow, "1") == 0)
        return false;
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0;
}

} // namespace oqutilities
