#include "ModuleSimulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace modulesim {

namespace {

constexpr std::uint8_t ValueBase = 0x41;
constexpr std::uint8_t FetchValue = 0x20;
// A command whose argument bytes stop coming for this long is dropped, as the module does, so a
// half-sent command (another device's probe, a host that gave up) does not swallow the next one.
constexpr std::int64_t PartialCommandMs = 1000;

std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

constexpr std::int64_t BitsPerByte = 10;  // start, eight data bits, stop

}  // namespace

ModuleSimulator::ModuleSimulator(ModuleImage image) : m_engine(std::move(image)) {}

ModuleSimulator::~ModuleSimulator() { stop(); }

bool ModuleSimulator::start() { return m_pty.start([this] { run(); }); }

void ModuleSimulator::stop() { m_pty.stop(); }

void ModuleSimulator::catchUp() { m_pty.catchUp(); }

std::string ModuleSimulator::portPath() const { return m_pty.portPath(); }

std::string ModuleSimulator::errorText() const { return m_pty.errorText(); }

void ModuleSimulator::setBaudRate(int baud)
{
    std::lock_guard lock(m_mutex);
    m_baud = baud;
}

std::vector<std::uint8_t> ModuleSimulator::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<std::uint8_t> ModuleSimulator::sent() const
{
    std::lock_guard lock(m_mutex);
    return m_sent;
}

bool ModuleSimulator::waitForSent(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_sentGrew.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_sent.size() >= count; });
}

void ModuleSimulator::clearLog()
{
    m_engine.clearLog();
    std::lock_guard lock(m_mutex);
    m_received.clear();
    m_sent.clear();
}

void ModuleSimulator::run()
{
    std::int64_t lastByte = 0;
    for (;;) {
        pollfd fds[3] = {{m_pty.master(), POLLIN, 0}, {m_pty.wakeFd(), POLLIN, 0}, {m_pty.catchUpFd(), POLLIN, 0}};
        const int timeout = m_outgoing.empty() ? 50 : std::max(0, msUntilDue());
        const int ready = ::poll(fds, 3, timeout);
        if (ready < 0 && errno != EINTR) {
            m_gone = true;
            m_pty.hangUp();
            return;
        }
        if (fds[1].revents & POLLIN)
            return;
        // Every catch-up asked before the bytes below were taken is served by taking them: a read of the master
        // gets whatever the host had written before it.
        const bool asked = (fds[2].revents & POLLIN) && m_pty.takeCatchUps();
        if ((fds[0].revents & POLLIN) || asked) {
            if (!takeAvailable(lastByte)) {
                m_pty.hangUp();
                return;
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            ::usleep(10000);
        }
        flushDue();
        if (asked)
            m_pty.serveCatchUps();
    }
}

bool ModuleSimulator::takeAvailable(std::int64_t& lastByteMs)
{
    for (;;) {
        std::uint8_t buffer[256];
        const ssize_t count = ::read(m_pty.master(), buffer, sizeof buffer);
        if (count <= 0) {
            // The host closed the port: wait for the next one to open it.
            if (count < 0 && errno != EAGAIN && errno != EINTR)
                ::usleep(10000);
            return true;
        }
        const std::int64_t now = nowMs();
        if (!m_current.empty() && now - lastByteMs > PartialCommandMs)
            m_current.clear();
        lastByteMs = now;
        for (ssize_t i = 0; i < count && !m_gone; ++i)
            onByte(buffer[i]);
        if (m_gone)
            return false;
    }
}

void ModuleSimulator::onByte(std::uint8_t byte)
{
    {
        std::lock_guard lock(m_mutex);
        m_received.push_back(byte);
    }
    if (m_stale)
        send(*std::exchange(m_stale, std::nullopt), 0);
    // A module that fell silent has no command in hand when it answers again: the host's next connection
    // starts afresh, as it does after the settle the program waits out.
    if (!m_engine.responding()) {
        m_current.clear();
        return;
    }
    if (m_current.empty() && byte == FetchValue) {
        if (m_pending && m_pending->next < m_pending->values.size()) {
            const std::size_t index = m_pending->next++;
            if (index < m_pending->available)
                send(std::uint8_t(ValueBase + m_pending->values[index]), m_pending->valueDelayMs);
            else if (index == m_pending->available && m_pending->vanishes)
                m_gone = true;
        }
        return;
    }
    m_current.push_back(byte);
    if (int(m_current.size()) - 1 >= ModuleEngine::argumentCount(m_current)) {
        const std::vector<std::uint8_t> command = std::move(m_current);
        m_current.clear();
        execute(command);
    }
}

void ModuleSimulator::execute(const std::vector<std::uint8_t>& command)
{
    m_pending.reset();
    const ModuleEngine::Answer answer = m_engine.execute(command);
    if (answer.silent && answer.vanishes)
        m_gone = true;
    if (answer.silent || answer.reply.letter == 0)
        return;
    if (answer.stale)
        m_stale = answer.reply.letter;
    else
        send(answer.reply.letter, answer.delayMs);
    m_pending = Pending{answer.reply.letter, answer.reply.values, 0, answer.available, answer.vanishes, 0};
}

void ModuleSimulator::send(std::uint8_t byte, int delayMs)
{
    int baud = 0;
    {
        std::lock_guard lock(m_mutex);
        baud = m_baud;
    }
    std::int64_t due = nowUs() + std::int64_t(delayMs) * 1000;
    if (baud > 0) {
        // A byte leaves the line one byte time after the one before it has gone, or after it was asked.
        const std::int64_t byteUs = BitsPerByte * 1000000 / baud;
        due = std::max(due, m_lastDueUs) + byteUs;
    }
    m_lastDueUs = due;
    m_outgoing.push_back(Outgoing{byte, due});
    flushDue();
}

int ModuleSimulator::msUntilDue() const
{
    if (m_outgoing.empty())
        return 50;
    return int(std::min<std::int64_t>(50, (m_outgoing.front().dueUs - nowUs() + 999) / 1000));
}

void ModuleSimulator::flushDue()
{
    const std::int64_t now = nowUs();
    while (!m_outgoing.empty() && m_outgoing.front().dueUs <= now) {
        const std::uint8_t byte = m_outgoing.front().byte;
        m_outgoing.pop_front();
        // A host that closed the port loses the byte, as on a real line.
        if (::write(m_pty.master(), &byte, 1) == 1) {
            std::lock_guard lock(m_mutex);
            m_sent.push_back(byte);
            m_sentGrew.notify_all();
        }
    }
}

}  // namespace modulesim
