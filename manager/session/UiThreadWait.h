#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

// The user-interface thread must never block on a lock that a reader thread may hold while that thread
// waits for the user-interface thread to show a message box or move the progress bar. Such calls are
// posted to the application object; these helpers run them while the user-interface thread waits, and
// nothing else (no input, no timers).

bool isUiThread();
// Runs the calls other threads handed to the user-interface thread.
void dispatchCallsFromOtherThreads();

// Runs `work` (module exchanges that wait for seconds) on a thread of its own while the user-interface
// thread keeps painting and serving calls handed to it, without taking user input; returns when the work
// is done. Off the user-interface thread it simply runs the work.
void runWhileDispatching(const std::function<void()>& work);
// The user-interface thread is inside runWhileDispatching: an operation it started is still running.
bool uiThreadAwaitsWork();

// Takes the lock; on the user-interface thread it keeps running those calls while it waits.
template <typename Mutex> void lockDispatching(Mutex& mutex)
{
    if (!isUiThread()) {
        mutex.lock();
        return;
    }
    // Plain tries between the calls rather than timed waits, which thread checkers cannot follow.
    while (!mutex.try_lock()) {
        dispatchCallsFromOtherThreads();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
