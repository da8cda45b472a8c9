#pragma once

#include "platform/logging/Logger.h"

namespace kestrovadsim {

// The stand-in daemon's own logger ("kestrovad-sim", stderr).
logweave::Logger &simLog();

} // namespace kestrovadsim
