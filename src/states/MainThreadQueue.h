#pragma once

#include <functional>

// Queues work on the application's main thread, in the order it was queued (also when queued
// from the main thread itself). Callable from any thread; dropped when there is no application.
void postToMainThread(std::function<void()> work);
// True on the application's main thread.
bool isOnMainThread();
