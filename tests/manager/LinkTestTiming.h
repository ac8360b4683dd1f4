#pragma once

// The module link's timing for tests. The pauses keep the module's values but are only recorded, never
// spent; the reads wait 150 ms, which the simulator, answering at once, meets even on a loaded
// machine. Waits a test gives the simulator (a late reply) are counted in reply units.
//
// `fastTiming` is for a module on the line without a bridge: it never answers the controller's probe, which
// every connection sends first, so that wait is as short as a read allows and ends the same however loaded
// the machine. (The Stamps' probes keep their wait: three of their letters make a command the module answers,
// and that reply must come within the probe's read, or it would reach the detection after the port's purge.)
// A test whose peer is a bridge takes `bridgeTiming`, whose probes a simulated bridge meets.

#include "manager/link/LinkTiming.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace linktest {

using namespace std::chrono_literals;
using Duration = LinkTiming::Duration;

// Every pause the link asked for, in order.
class PauseRecorder {
public:
    void add(Duration pause)
    {
        std::lock_guard lock(m_mutex);
        m_pauses.push_back(pause);
    }
    std::vector<Duration> pauses() const
    {
        std::lock_guard lock(m_mutex);
        return m_pauses;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_pauses.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Duration> m_pauses;
};

// The reply unit is a parameter: a test of which reply time-out an operation uses wants room between
// the time-outs it tells apart, others want them short.
inline LinkTiming bridgeTiming(PauseRecorder* recorder = nullptr, Duration replyUnit = 10ms)
{
    LinkTiming timing;
    timing.detectReadTimeout = 150ms;
    timing.readTimeout = 150ms;
    timing.replyUnit = replyUnit;
    timing.stampIdentifyReadTimeout = 150ms;
    timing.controllerIdentifyReadTimeout = 150ms;
    timing.stampRelayStartTimeout = 150ms;
    timing.sleep = [recorder](Duration pause) {
        if (recorder)
            recorder->add(pause);
    };
    return timing;
}

inline LinkTiming fastTiming(PauseRecorder* recorder = nullptr, Duration replyUnit = 10ms)
{
    LinkTiming timing = bridgeTiming(recorder, replyUnit);
    timing.controllerIdentifyReadTimeout = 1ms;
    return timing;
}

// `timing` for a module on the line without a bridge whose simulator catches up in every pause the link takes
// (`catchUp`). The direct link pauses after every byte it writes, so whatever the module answers at once is on
// the line before the link reads: a single-byte read then only ever waits for a byte that never comes, and
// is as short as a read allows. So are the Stamps' probes: the module's reply to the letters it took for a
// command is on the line before the purge that ends the next probe's reset. Replies a test holds back are
// counted in reply units, which stay as given.
inline LinkTiming keptUp(LinkTiming timing, std::function<void()> catchUp)
{
    timing.detectReadTimeout = 1ms;
    timing.readTimeout = 1ms;
    timing.stampIdentifyReadTimeout = 1ms;
    timing.sleep = [pause = timing.sleep, catchUp = std::move(catchUp)](Duration length) {
        pause(length);
        catchUp();
    };
    return timing;
}

// `timing` for a link whose port has its bridge catch up after every flush and purge (bridgetest::benchPort):
// whatever the bridge answers at once is on the line before the link reads, so a single-byte read only ever
// waits for a byte that never comes, and is as short as a read allows. Replies a test holds back are counted
// in reply units, which stay as given.
inline LinkTiming caughtUpReads(LinkTiming timing)
{
    timing.detectReadTimeout = 1ms;
    timing.readTimeout = 1ms;
    timing.stampIdentifyReadTimeout = 1ms;
    timing.controllerIdentifyReadTimeout = 1ms;
    timing.stampRelayStartTimeout = 1ms;
    return timing;
}

// The link's read and the tests' clocks count whole milliseconds, so a wait may measure one short.
constexpr int kClockGrainMs = 1;

// `count` reply units of the timing, in milliseconds, for the simulator's delays and the tests' bounds.
inline int units(const LinkTiming& timing, int count) { return count * int(timing.replyUnit.count()); }

}  // namespace linktest
