/*
 * Runs a simulated peer's serve function on its own thread against the master side of a
 * pseudo-terminal. One pipe tells that thread to stop, a second announces catch-ups, and three
 * counters under one lock match asks to answers. The serving thread must call takeCatchUps()
 * before it reads the master and serveCatchUps() after it has answered.
 */
#include "PtyPeer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPeer::~PtyPeer() { stop(); }

bool PtyPeer::start(std::function<void()> serve)
{
    if (m_running)
        return true;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&m_master, &slave, name, nullptr, nullptr) != 0) {
        m_error = std::string("openpty: ") + std::strerror(errno);
        return false;
    }
    // Raw from the start, so nothing the host sends before it sets the line up is echoed or translated.
    termios settings{};
    if (::tcgetattr(slave, &settings) == 0) {
        ::cfmakeraw(&settings);
        ::tcsetattr(slave, TCSANOW, &settings);
    }
    // The slave side is left to the host: like a real port, nothing else keeps it open.
    ::close(slave);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    if (::pipe(m_wake) != 0 || ::pipe(m_catchUpPipe) != 0) {
        m_error = std::string("pipe: ") + std::strerror(errno);
        // Descriptors not yet obtained are still -1, so a failure of either pipe closes just what
        // was opened.
        for (int* fd : {&m_wake[0], &m_wake[1], &m_catchUpPipe[0], &m_catchUpPipe[1], &m_master}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
        return false;
    }
    m_portPath = name;
    {
        // Set before the thread starts, so an early hangUp() is not overwritten.
        std::lock_guard lock(m_catchUpLock);
        m_lineOpen = true;
    }
    m_running = true;
    m_thread = std::thread(std::move(serve));
    return true;
}

void PtyPeer::stop()
{
    if (!m_running)
        return;
    const char wake = 1;
    [[maybe_unused]] auto written = ::write(m_wake[1], &wake, 1);
    m_thread.join();
    m_running = false;
    ::close(m_wake[0]);
    ::close(m_wake[1]);
    // After hangUp() the master is already -1, but the thread still had to be joined.
    if (m_master >= 0)
        ::close(m_master);
    m_master = -1;
    m_wake[0] = m_wake[1] = -1;
    // Must precede closing the pipe: catchUp() writes to it under the lock only while the line is
    // open.
    endCatchUps();
    ::close(m_catchUpPipe[0]);
    ::close(m_catchUpPipe[1]);
    m_catchUpPipe[0] = m_catchUpPipe[1] = -1;
}

void PtyPeer::hangUp()
{
    ::close(m_master);
    m_master = -1;
    endCatchUps();
}

void PtyPeer::endCatchUps()
{
    std::lock_guard lock(m_catchUpLock);
    m_lineOpen = false;
    m_caughtUp.notify_all();
}

void PtyPeer::catchUp()
{
    std::unique_lock lock(m_catchUpLock);
    if (!m_lineOpen)
        return;
    const std::uint64_t ticket = ++m_catchUpsAsked;
    const char wake = 1;
    [[maybe_unused]] const auto written = ::write(m_catchUpPipe[1], &wake, 1);
    m_caughtUp.wait(lock, [&] { return !m_lineOpen || m_catchUpsServed >= ticket; });
}

bool PtyPeer::takeCatchUps()
{
    char drained[64];
    // Drained before the counters are read; the other way round, an ask arriving in between would
    // lose its wake-up byte and wait on.
    [[maybe_unused]] const auto count = ::read(m_catchUpPipe[0], drained, sizeof drained);
    std::lock_guard lock(m_catchUpLock);
    const bool asked = m_catchUpsAsked > m_catchUpsTaken;
    m_catchUpsTaken = m_catchUpsAsked;
    return asked;
}

void PtyPeer::serveCatchUps()
{
    std::lock_guard lock(m_catchUpLock);
    if (m_catchUpsServed == m_catchUpsTaken)
        return;
    // With tickets 1 and 2 taken and 3 asked meanwhile, this becomes 2, so 3 waits for the next
    // round.
    m_catchUpsServed = m_catchUpsTaken;
    m_caughtUp.notify_all();
}
