#pragma once

#include <functional>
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
};
