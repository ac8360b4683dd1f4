#pragma once

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

// Where the tracker shows its figure: the progress bar of the main window. It is called from any thread
// with the tracker's lock held, so an implementation hands the values on without waiting for another
// thread.
class ProgressBar {
public:
    virtual ~ProgressBar() = default;
    // The bar's range becomes 0..total and its position `position`.
    virtual void setProgress(int total, int position) = 0;
};

// One progress bar for the work of every thread at once: each piece of work adds a range of steps,
// advances it and removes it. With no live range the bar is full.
class CProgressTracker {
public:
    void AttachBar(ProgressBar* bar);
    std::uint32_t AddRange(int size);
    void Advance(std::uint32_t key, int n);
    void RemoveRange(std::uint32_t key);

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
    ProgressBar* m_bar = nullptr;
    std::vector<std::pair<std::uint32_t, Range>> m_ranges;
    int m_total = 1;
    int m_position = 1;
    std::uint32_t m_made = 0;
};
