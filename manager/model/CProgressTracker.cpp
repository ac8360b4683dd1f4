/*
 * Keeps two sums over the live ranges, steps in all and steps done, and sends the pair to the bar
 * after each change. AddRange hands out the key that Advance and RemoveRange need; both ignore a
 * key that is not live. Each sum starts one too high, so an empty tracker reads 1 of 1 and not 0
 * of 0.
 */
#include "manager/model/CProgressTracker.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kKeyFactor = 247;
constexpr std::uint32_t kKeyMask = 0xA55AA55A;

}  // namespace

void CProgressTracker::AttachBar(platform::LongOperationMonitor* bar)
{
    std::lock_guard lock(m_lock);
    m_bar = bar;
    m_total = 1;
    m_position = 1;
    for (const auto& [key, range] : m_ranges) {
        m_total += range.size;
        m_position += range.done;
    }
    // Before any work the bar keeps its empty, idle look: a full bar there would read as work done.
    if (!m_ranges.empty())
        show();
}

std::uint32_t CProgressTracker::AddRange(int size)
{
    std::lock_guard lock(m_lock);
    std::uint32_t key = 0;
    // The odd factor gives each count a different key until the counter wraps, and find() then
    // skips one still in use. The first key is 247 ^ 0xA55AA55A = 0xA55AA5AD.
    do
        key = (++m_made * kKeyFactor) ^ kKeyMask;
    while (find(key));
    m_ranges.emplace_back(key, Range{size, 0});
    m_total += size;
    show();
    return key;
}

void CProgressTracker::Advance(std::uint32_t key, int n)
{
    std::lock_guard lock(m_lock);
    Range* range = find(key);
    if (!range)
        return;
    range->done += n;
    m_position += n;
    show();
}

void CProgressTracker::RemoveRange(std::uint32_t key)
{
    std::lock_guard lock(m_lock);
    const auto it =
        std::find_if(m_ranges.begin(), m_ranges.end(), [&](const auto& entry) { return entry.first == key; });
    if (it == m_ranges.end())
        return;
    // Both parts of the range leave the sums: at 5 of 11, removing a range with 4 of 10 done gives
    // 1 of 1.
    m_total -= it->second.size;
    m_position -= it->second.done;
    m_ranges.erase(it);
    show();
}

int CProgressTracker::total() const
{
    std::lock_guard lock(m_lock);
    return m_total;
}

int CProgressTracker::position() const
{
    std::lock_guard lock(m_lock);
    return m_position;
}

CProgressTracker::Range* CProgressTracker::find(std::uint32_t key)
{
    for (auto& [live, range] : m_ranges)
        if (live == key)
            return &range;
    return nullptr;
}

void CProgressTracker::show()
{
    if (m_bar)
        m_bar->setProgress(m_position, m_total);
}
