#pragma once

#include "manager/link/BridgeProgress.h"
#include "platform/LongOperation.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

// One progress figure for the work of every thread at once: each piece of work adds a range of steps,
// advances it and removes it. With no live range the figure is full; a bar attached before any work is
// not shown that figure, so it looks idle until work runs.
class CProgressTracker final : public BridgeProgress {
public:
    // Where the figure shows (the main window's progress bar). Its setProgress() is called from any thread
    // with the tracker's lock held, so it must hand the values on without waiting for another thread.
    void AttachBar(platform::LongOperationMonitor* bar);
    std::uint32_t AddRange(int size) override;
    void Advance(std::uint32_t key, int n) override;
    void RemoveRange(std::uint32_t key) override;

    int total() const;
    int position() const;

private:
    struct Range {
        int size = 0;
        int done = 0;
    };
    void show();
    Range* find(std::uint32_t key);

    mutable std::recursive_mutex m_lock;
    platform::LongOperationMonitor* m_bar = nullptr;
    std::vector<std::pair<std::uint32_t, Range>> m_ranges;
    int m_total = 1;
    int m_position = 1;
    std::uint32_t m_made = 0;
};
