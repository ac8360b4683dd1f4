#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// The far end of a pseudo-terminal that a simulated serial peer serves from a thread of its own. The host
// opens the port's path like any serial device; the peer reads and writes the master side.
class PtyPeer {
public:
    PtyPeer() = default;
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // Opens a raw pseudo-terminal and runs `serve` on a thread until stop(); false (with errorText()) when no
    // pseudo-terminal can be had.
    bool start(std::function<void()> serve);
    // Wakes the thread (its poll sees wakeFd() readable), joins it and closes the pseudo-terminal.
    void stop();

    // Closes the master side from the serving thread, which returns after it: the host's end of the line
    // fails from then on, as a device that was unplugged.
    void hangUp();

    // A catch-up: any thread asks and waits until the serving thread has taken every byte written before the
    // ask, by a read of the master after it, and answered them. Returns at once once the line is closed
    // (stop(), hangUp()), so a read after it finds the line gone.
    void catchUp();
    // Readable while asks wait to be taken.
    int catchUpFd() const { return m_catchUpPipe[0]; }
    // The serving thread, once catchUpFd() is readable and before it reads the master: takes every ask made
    // so far; true when there were any.
    bool takeCatchUps();
    // The serving thread, once it has answered what it read: every ask taken is served.
    void serveCatchUps();

    bool running() const { return m_running; }
    int master() const { return m_master; }
    // Becomes readable when the peer must stop.
    int wakeFd() const { return m_wake[0]; }
    std::string portPath() const { return m_portPath; }
    std::string errorText() const { return m_error; }

private:
    int m_master = -1;
    int m_wake[2] = {-1, -1};
    std::string m_portPath;
    std::string m_error;
    std::thread m_thread;
    bool m_running = false;

    void endCatchUps();
    std::mutex m_catchUpLock;
    std::condition_variable m_caughtUp;
    std::uint64_t m_catchUpsAsked = 0;
    std::uint64_t m_catchUpsTaken = 0;
    std::uint64_t m_catchUpsServed = 0;
    bool m_lineOpen = false;
    int m_catchUpPipe[2] = {-1, -1};
};
