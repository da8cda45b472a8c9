#pragma once

#include <QString>

// The first `limit` entries of the current thread's call stack, one per line.
QString threadCallStack(int limit);
