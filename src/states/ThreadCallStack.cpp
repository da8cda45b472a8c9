/*
 * Captures the return addresses with backtrace() and turns them into text, giving an empty string
 * for a limit below one or when the symbols cannot be obtained.
 */
#include "states/ThreadCallStack.h"

#include <QStringList>

#include <execinfo.h>

#include <cstdlib>
#include <vector>

QString threadCallStack(int limit)
{
    if (limit <= 0)
        return {};
    std::vector<void *> frames(std::size_t(limit), nullptr);
    const int count = backtrace(frames.data(), limit);
    char **symbols = backtrace_symbols(frames.data(), count);
    if (!symbols)
        return {};
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QString::fromLocal8Bit(symbols[i]));
    // The array and its strings are one allocation, so this single free() releases both.
    std::free(symbols);
    return lines.join(u'\n');
}
