/*
 * One function-local static logger, built on first use and shared by all callers.
 */
#include "SimLog.h"

namespace kestrovadsim {

logweave::Logger &simLog()
{
    static logweave::Logger logger("kestrovad-sim");
    return logger;
}

} // namespace kestrovadsim
