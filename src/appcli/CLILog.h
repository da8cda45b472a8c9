#pragma once

#include "platform/logging/Logger.h"

// Lines of the command line's own log.
inline void cliLog(const QString &message)
{
    logweave::cliLogger().info(message, {logweave::Tag::CLI});
}

inline void cliLogError(const QString &message)
{
    logweave::cliLogger().error(message, {logweave::Tag::CLI});
}
