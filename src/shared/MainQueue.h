#pragma once

#include <functional>

// Runs callback on the application's main thread after the given milliseconds (truncated
// toward zero; negative or non-finite delays count as zero). Callable from any thread.
void runOnMain(double afterMilliseconds, std::function<void()> callback);
