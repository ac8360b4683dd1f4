#pragma once

#include "manager/session/UiThreadWait.h"

#include <atomic>
#include <mutex>

// The lock and busy flag every record of the voice data carries. The holder marks the record busy while
// it works on it; the user-interface thread probes that flag, or tries the lock, instead of waiting for a
// record a reader thread holds during a module exchange. The lock is re-entrant; busy stays set until the
// outermost hold ends.
class RecordGuard {
public:
    // Waits for the lock; on the user-interface thread the wait keeps serving the calls (message boxes,
    // the progress bar) that the holder may be waiting for.
    void lock()
    {
        if (!m_mutex.try_lock()) {
            ++m_waiting;
            lockDispatching(m_mutex);
            --m_waiting;
        }
        if (m_depth++ == 0)
            m_busy.store(1, std::memory_order_relaxed);
    }
    bool try_lock()
    {
        if (!m_mutex.try_lock())
            return false;
        if (m_depth++ == 0)
            m_busy.store(1, std::memory_order_relaxed);
        return true;
    }
    void unlock()
    {
        if (--m_depth == 0)
            m_busy.store(0, std::memory_order_relaxed);
        m_mutex.unlock();
    }
    bool isBusy() const { return m_busy.load(std::memory_order_relaxed) != 0; }
    // Another thread waits for the lock: a reader that takes it again at once lets that one go first.
    bool hasWaiters() const { return m_waiting.load() > 0; }

private:
    std::recursive_timed_mutex m_mutex;
    std::atomic<int> m_busy{0};
    std::atomic<int> m_waiting{0};
    int m_depth = 0;  // holder only
};

using RecordLock = std::unique_lock<RecordGuard>;
