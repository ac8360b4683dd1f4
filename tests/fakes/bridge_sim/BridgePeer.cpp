#include "BridgePeer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace bridgesim {

namespace {

std::int64_t peerNowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr std::int64_t kBitsPerByte = 10;  // start, eight data bits, stop

struct SpeedEntry {
    speed_t code;
    int baud;
};
constexpr SpeedEntry kSpeeds[] = {{B1200, 1200},   {B2400, 2400},     {B4800, 4800},
                                  {B9600, 9600},   {B19200, 19200},   {B38400, 38400},
                                  {B57600, 57600}, {B115200, 115200}, {B230400, 230400}};

}  // namespace

BridgePeer::~BridgePeer() { stop(); }

bool BridgePeer::start()
{
    if (!m_pty.start([this] { run(); }))
        return false;
    // Packet mode: a purge on the host's side arrives as a status byte. Set before the host can open the
    // port, so no purge goes unseen.
    int on = 1;
    ::ioctl(m_pty.master(), TIOCPKT, &on);
    return true;
}

void BridgePeer::stop() { m_pty.stop(); }

void BridgePeer::setPaced(bool paced)
{
    std::lock_guard lock(m_mutex);
    m_paced = paced;
}

std::vector<std::uint8_t> BridgePeer::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<std::uint8_t> BridgePeer::sent() const
{
    std::lock_guard lock(m_mutex);
    return m_sent;
}

std::vector<std::string> BridgePeer::events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

void BridgePeer::clearLog()
{
    std::lock_guard lock(m_mutex);
    m_received.clear();
    m_sent.clear();
    m_events.clear();
}

void BridgePeer::log(std::string event) { m_events.push_back(std::move(event)); }

int BridgePeer::lineBaud() const
{
    termios settings{};
    if (::tcgetattr(m_pty.master(), &settings) != 0)
        return 0;
    const speed_t code = ::cfgetospeed(&settings);
    for (const SpeedEntry& entry : kSpeeds)
        if (entry.code == code)
            return entry.baud;
    return 0;
}

void BridgePeer::setLineFault(const LineFault& fault)
{
    std::lock_guard lock(m_mutex);
    m_fault = fault;
    m_activeFault.reset();
}

void BridgePeer::send(std::uint8_t byte, Timing timing, int delayMs)
{
    if (m_activeFault) {
        switch (m_activeFault->kind) {
        case LineFault::Kind::Silence:
        case LineFault::Kind::Vanish:
            return;
        case LineFault::Kind::WrongByte:
            // The line's own echo is the cable's; the device's answer is what goes wrong.
            if (timing == Timing::After)
                byte = m_activeFault->byte;
            break;
        case LineFault::Kind::Late:
            delayMs += m_activeFault->delayMs;
            break;
        }
    }
    const std::int64_t now = peerNowUs();
    std::int64_t due = now + std::int64_t(delayMs) * 1000;
    if (m_paced) {
        const int baud = std::max(1, lineBaud());
        const std::int64_t byteUs = kBitsPerByte * 1000000 / baud;
        // An echo leaves as the byte it echoes comes in; anything else once that byte is in.
        const std::int64_t earliest = timing == Timing::Echo ? m_inboundDoneUs - byteUs : m_inboundDoneUs;
        due = std::max({due, earliest, m_outboundDoneUs}) + byteUs;
        m_outboundDoneUs = due;
    }
    m_outgoing.push_back(Outgoing{byte, due, delayMs > 0});
}

std::int64_t BridgePeer::usUntilDue() const
{
    constexpr std::int64_t kIdleUs = 5000;
    if (m_outgoing.empty())
        return kIdleUs;
    return std::clamp<std::int64_t>(m_outgoing.front().dueUs - peerNowUs(), 0, kIdleUs);
}

void BridgePeer::flushDue()
{
    const std::int64_t now = peerNowUs();
    while (!m_outgoing.empty() && m_outgoing.front().dueUs <= now) {
        const std::uint8_t byte = m_outgoing.front().byte;
        m_outgoing.pop_front();
        // A host that closed the port loses the byte, as on a real line.
        if (::write(m_pty.master(), &byte, 1) == 1)
            m_sent.push_back(byte);
    }
}

bool BridgePeer::takeAvailable()
{
    for (;;) {
        std::uint8_t buffer[512];
        const ssize_t count = ::read(m_pty.master(), buffer, sizeof buffer);
        if (count > 1 && buffer[0] == TIOCPKT_DATA) {
            const int baud = lineBaud();
            const std::int64_t byteUs = kBitsPerByte * 1000000 / std::max(1, baud);
            for (ssize_t i = 1; i < count; ++i) {
                if (m_fault && m_fault->afterBytes-- <= 0) {
                    m_activeFault = std::exchange(m_fault, std::nullopt);
                    if (m_activeFault->kind == LineFault::Kind::Vanish) {
                        log("gone");
                        return false;
                    }
                }
                m_received.push_back(buffer[i]);
                m_inboundDoneUs = std::max(m_inboundDoneUs, peerNowUs()) + byteUs;
                onByte(buffer[i], baud);
            }
        } else if (count == 1 && (buffer[0] & (TIOCPKT_FLUSHREAD | TIOCPKT_FLUSHWRITE))) {
            log("purge");
            onPurge();
        } else if (count < 0 && errno != EAGAIN && errno != EINTR) {
            // The host closed the port: wait for the next one to open it.
            ::usleep(10000);
            return true;
        } else if (count < 0 && errno == EAGAIN) {
            return true;
        }
    }
}

void BridgePeer::run()
{
    // A paced byte leaves when it is due, not up to the kernel's default slack later.
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    for (;;) {
        std::int64_t waitUs = 0;
        {
            std::lock_guard lock(m_mutex);
            waitUs = usUntilDue();
        }
        // Waits to the microsecond, so a paced line keeps its pace.
        const timespec timeout{time_t(waitUs / 1000000), long(waitUs % 1000000) * 1000};
        pollfd fds[3] = {{m_pty.master(), POLLIN, 0}, {m_pty.wakeFd(), POLLIN, 0}, {m_pty.catchUpFd(), POLLIN, 0}};
        const int ready = ::ppoll(fds, 3, &timeout, nullptr);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[1].revents & POLLIN)
            return;
        // Every catch-up asked before the read below is taken by it: a read of the master gets whatever the
        // host had written before.
        const bool asked = (fds[2].revents & POLLIN) && m_pty.takeCatchUps();
        std::unique_lock lock(m_mutex);
        if ((fds[0].revents & POLLIN) || asked) {
            if (!takeAvailable()) {
                m_pty.hangUp();
                return;
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            lock.unlock();
            ::usleep(10000);
            lock.lock();
        }
        onTick();
        flushDue();
        // Served once nothing is left to send but what a delay or a fault holds back.
        if (m_outgoing.empty() || m_outgoing.front().held)
            m_pty.serveCatchUps();
    }
}

}  // namespace bridgesim
