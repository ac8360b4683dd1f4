/*
 * Answers a host's serial download session from an in-memory flash image, on a thread that run()
 * keeps going until it is stopped or the line is lost. Bytes read in takeAvailable() go one by one
 * through onByte(), which feeds the greeting, a command being collected or a page's data; complete
 * commands pass the fault checks and then change or read the flash. Replies go through send() into
 * a queue of timed bytes that flushDue() writes out. The mutex guards the logs, faults, flash and
 * rates shared with the test's thread, while the parsing state belongs to the simulator thread and
 * is used without it.
 */
#include "BoardSimulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace boardsim {

namespace {

constexpr std::uint8_t kAck = 'A';
constexpr std::uint8_t kProbe = 0xFF;
constexpr std::uint8_t kVersion = 0x01;
constexpr std::uint8_t kReadPage = 0x04;
constexpr std::uint8_t kWritePage = 0x05;
constexpr std::uint8_t kSectorErase = 0x06;
constexpr std::uint8_t kChipErase = 0x0A;
constexpr std::uint8_t kShortFlashId = 0x0B;
constexpr std::uint8_t kLongFlashId = 0x11;
constexpr std::uint32_t kPage = 256;
constexpr std::uint32_t kImageSize = 0x100000;
constexpr std::uint8_t kGreeting[] = {'K', 'V', 'C', '4'};

// The steady clock keeps due times valid when the system's wall clock is changed.
std::int64_t nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// The lowest byte comes first: 0x34, 0x12, 0x05 give 0x051234. The caller must have three bytes
// from `first` on.
std::uint32_t addressOf(const std::vector<std::uint8_t>& bytes, std::size_t first)
{
    return bytes[first] | (std::uint32_t(bytes[first + 1]) << 8) | (std::uint32_t(bytes[first + 2]) << 16);
}

// A rate outside this list is reported as 0, not as an error.
int baudOf(speed_t speed)
{
    switch (speed) {
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

}  // namespace

// A combination not matched below keeps the defaults of 1 MB and sector base 0xF0000. For example,
// version 4 with id 0xB9 gets 512 KB and base 0x70000, while version 5 with 0xBFD4 gets 64 KB and
// keeps the default base.
BoardModel BoardModel::of(int major, int minor, int flashId)
{
    BoardModel model;
    model.major = major;
    model.minor = minor;
    model.flashId = flashId;
    if (major == 3) {
        model.flashSize = 0x20000;
    } else if (major == 4 || (major == 2 && minor >= 1)) {
        if (flashId == 0xB9) {
            model.flashSize = 0x80000;
            model.sectorBase = 0x70000;
        }
    } else if (major >= 5) {
        switch (flashId) {
        case 0x016E:
        case 0xBFD5:
            model.flashSize = 0x20000;
            break;
        case 0xBFD4:
            model.flashSize = 0x10000;
            break;
        case 0xBFD6:
            model.flashSize = 0x40000;
            break;
        case 0xBFD7:
            model.flashSize = 0x80000;
            break;
        default:
            break;
        }
    }
    return model;
}

// The image has the full 1 MB whatever the model's flash size, so page reads can index it without
// asking the model. It starts as zeros, and as writes only clear bits, a page written before an
// erase or fillFlash() stays zero.
BoardSimulator::BoardSimulator(BoardModel model) : m_model(model), m_flash(kImageSize, 0x00) {}

BoardSimulator::~BoardSimulator() { stop(); }

bool BoardSimulator::start()
{
    return m_pty.start([this] { run(); });
}

void BoardSimulator::stop() { m_pty.stop(); }

std::string BoardSimulator::portPath() const { return m_pty.portPath(); }

std::string BoardSimulator::errorText() const { return m_pty.errorText(); }

void BoardSimulator::setBaudRate(int baud)
{
    std::lock_guard lock(m_mutex);
    m_baud = baud;
}

void BoardSimulator::addFault(const Fault& fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.push_back(fault);
}

void BoardSimulator::fillFlash(std::uint8_t value)
{
    std::lock_guard lock(m_mutex);
    std::fill(m_flash.begin(), m_flash.end(), value);
}

std::vector<std::uint8_t> BoardSimulator::flash() const
{
    std::lock_guard lock(m_mutex);
    // Only the part the model really has is returned, not the whole image.
    return std::vector<std::uint8_t>(m_flash.begin(), m_flash.begin() + m_model.flashSize);
}

std::vector<std::uint8_t> BoardSimulator::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<std::vector<std::uint8_t>> BoardSimulator::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

int BoardSimulator::probes() const
{
    std::lock_guard lock(m_mutex);
    return m_probes;
}

std::size_t BoardSimulator::sentCount() const
{
    std::lock_guard lock(m_mutex);
    return m_sent;
}

int BoardSimulator::lineBaudRate() const
{
    std::lock_guard lock(m_mutex);
    return m_lineBaud;
}

// Faults, flash contents, the line rate and the unanswered mark survive this; only the records
// start again.
void BoardSimulator::clearLog()
{
    std::lock_guard lock(m_mutex);
    m_received.clear();
    m_commands.clear();
    m_probes = 0;
    m_sent = 0;
}

// `count` is the total since the start or the last clearLog(), not a number of further bytes. The
// wait gives up the mutex while it sleeps, so the simulator thread can add to the record.
bool BoardSimulator::waitForReceived(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_received.size() >= count; });
}

void BoardSimulator::catchUp() { m_pty.catchUp(); }

bool BoardSimulator::takeUnanswered()
{
    std::lock_guard lock(m_mutex);
    // Reading and clearing under one lock means that a mark set in between cannot be lost.
    return std::exchange(m_unanswered, false);
}

void BoardSimulator::run()
{
    for (;;) {
        pollfd fds[3] = {{m_pty.master(), POLLIN, 0}, {m_pty.wakeFd(), POLLIN, 0}, {m_pty.catchUpFd(), POLLIN, 0}};
        timespec wait{0, 50'000'000};
        // usUntilDue() needs a queued byte, hence the test. An overdue byte gives a negative time,
        // which becomes a wait of 0; 1,500,000 us would become 1 s and 500,000,000 ns.
        if (!m_outgoing.empty()) {
            const std::int64_t us = std::max<std::int64_t>(0, usUntilDue());
            wait = {time_t(us / 1'000'000), long(us % 1'000'000) * 1000};
        }
        const int ready = ::ppoll(fds, 3, &wait, nullptr);
        if (ready < 0 && errno != EINTR)
            return;
        // Looked at before the port, so a stop takes effect even while the host keeps sending.
        if (fds[1].revents & POLLIN)
            return;
        // Every catch-up asked before the reads below is taken by them: they get whatever the host had written.
        const bool asked = (fds[2].revents & POLLIN) && m_pty.takeCatchUps();
        // A hang-up without input means that no host has the port open. poll would then report it
        // at once in every round, so the pause keeps the loop from spinning.
        if ((fds[0].revents & POLLIN) || asked) {
            if (!takeAvailable())
                return;
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            ::usleep(10000);
        }
        flushDue();
        // Served once its answers are on the line; a late reply held back is not waited for.
        if (m_outgoing.empty())
            m_pty.serveCatchUps();
    }
}

bool BoardSimulator::takeAvailable()
{
    for (;;) {
        std::uint8_t buffer[512];
        const ssize_t count = ::read(m_pty.master(), buffer, sizeof buffer);
        if (count <= 0) {
            if (count < 0 && errno != EAGAIN && errno != EINTR)
                ::usleep(10000);  // the host closed the port; wait for the next one to open it
            return true;
        }
        int baud = 0;
        termios line{};
        // On a pseudo-terminal the master sees the settings the host made on its own end.
        const bool haveLine = ::tcgetattr(m_pty.master(), &line) == 0;
        {
            std::lock_guard lock(m_mutex);
            if (haveLine)
                m_lineBaud = baudOf(::cfgetispeed(&line));
            // Recorded and announced before the bytes are acted on, so waitForReceived() may
            // return before the reply to them is sent; catchUp() is the call that waits for the
            // answers.
            m_received.insert(m_received.end(), buffer, buffer + count);
            baud = m_baud;
        }
        m_arrived.notify_all();
        // Moves the line's free time past the incoming bytes, so replies queued next start only
        // after them. At 9600 baud, 96 bytes take 96 * 10,000,000 / 9600 = 100,000 us.
        if (baud > 0)
            m_lineFreeUs = std::max(m_lineFreeUs, nowUs()) + count * 10'000'000LL / baud;
        // A late reply goes out ahead of any answer to the new bytes, so the host meets the stale
        // one first.
        if (!m_held.empty())
            send(std::exchange(m_held, {}));
        for (ssize_t i = 0; i < count && !m_vanished; ++i)
            onByte(buffer[i]);
        if (m_vanished) {
            m_pty.hangUp();
            return false;
        }
    }
}

void BoardSimulator::onByte(std::uint8_t byte)
{
    // Tested before the probe check, because 0xFF is ordinary content in a page. The page's 256
    // bytes are followed by one check byte.
    if (m_pageData) {
        m_current.push_back(byte);
        if (m_current.size() == kPage + 1)
            finishWrite();
        return;
    }
    // The empty m_current matters: a 0xFF inside a command is one of its arguments, not a probe.
    if (m_stage == Stage::Commands && m_current.empty() && byte == kProbe)
        m_stage = Stage::Greeting;  // a new download greets the loader again
    if (m_stage == Stage::Greeting) {
        greet(byte);
        return;
    }
    m_current.push_back(byte);
    // The first byte alone fixes the length. An unknown one is dropped without being marked as
    // unanswered, and the next byte is tried as a new command.
    const std::size_t length = commandLength(m_current.front());
    if (length == 0) {
        m_current.clear();
        return;
    }
    if (m_current.size() == length)
        execute();
}

void BoardSimulator::greet(std::uint8_t byte)
{
    if (byte == kProbe) {
        {
            std::lock_guard lock(m_mutex);
            ++m_probes;
        }
        // A probe restarts the greeting at whatever letter it had reached.
        m_greeting = 0;
        if (takeFault(Fault::Kind::NoGreeting, kProbe)) {
            leaveUnanswered();
            return;
        }
        send({kGreeting[0]});
        m_greeting = 1;
        return;
    }
    // m_greeting counts the letters sent, so the host must now return the one before that index.
    // After a wrong letter only a new probe gets the greeting going again.
    if (m_greeting == 0 || byte != kGreeting[m_greeting - 1]) {
        m_greeting = 0;
        leaveUnanswered();
        return;
    }
    // The host's echo of the fourth letter ends the greeting and gets no reply.
    if (m_greeting == 4) {
        m_stage = Stage::Commands;
        m_greeting = 0;
        return;
    }
    send({kGreeting[m_greeting]});
    ++m_greeting;
}

// Lengths include the command byte and, for the longer commands, the closing check byte. A sector
// erase is code, three address bytes and check; the page commands have one more byte before the
// address.
std::size_t BoardSimulator::commandLength(std::uint8_t command) const
{
    switch (command) {
    case kVersion:
    case kShortFlashId:
    case kLongFlashId:
    case kChipErase:
        return 1;
    case kSectorErase:
        return 5;
    case kWritePage:
    case kReadPage:
        return 6;
    default:
        return 0;
    }
}

void BoardSimulator::execute()
{
    const std::vector<std::uint8_t> command = std::move(m_current);
    // A moved-from vector has no guaranteed content, so it is emptied before the next command is
    // collected.
    m_current.clear();
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(command);
    }
    // send() sets this only for bytes that reach the queue, so a reply held back as late still
    // counts as unanswered.
    m_replied = false;
    answerCommand(command);
    if (!m_replied)
        leaveUnanswered();
}

void BoardSimulator::leaveUnanswered()
{
    std::lock_guard lock(m_mutex);
    m_unanswered = true;
}

void BoardSimulator::answerCommand(const std::vector<std::uint8_t>& command)
{
    const std::uint8_t code = command.front();
    // The order decides which faults are used up: a command that vanishes or stays silent leaves
    // the later kinds' counts untouched.
    if (takeFault(Fault::Kind::Vanish, code)) {
        m_vanished = true;
        return;
    }
    if (takeFault(Fault::Kind::Silence, code))
        return;
    Fault wrong;
    if (takeFault(Fault::Kind::WrongByte, code, &wrong))
        m_wrongLast = wrong.byte;
    m_holding = takeFault(Fault::Kind::Late, code);
    answer(command);
    m_holding = false;
}

void BoardSimulator::answer(const std::vector<std::uint8_t>& command)
{
    const std::uint8_t code = command.front();

    switch (code) {
    case kVersion: {
        Fault fault;
        const std::uint8_t last = takeFault(Fault::Kind::WrongVersion, code, &fault) ? fault.byte : kAck;
        send({std::uint8_t(m_model.minor), std::uint8_t(m_model.major), 0x00, last});
        break;
    }
    case kShortFlashId:
        send({std::uint8_t(m_model.flashId & 0xFF), kAck});
        break;
    case kLongFlashId:
        send({std::uint8_t((m_model.flashId >> 8) & 0xFF), std::uint8_t(m_model.flashId & 0xFF), kAck});
        break;
    case kChipErase: {
        {
            std::lock_guard lock(m_mutex);
            std::fill(m_flash.begin(), m_flash.end(), 0xFF);
        }
        send({kAck});
        break;
    }
    case kSectorErase:
        // The check is the XOR of the address bytes: 0x00, 0x00, 0x01 need 0x01. A mismatch sends
        // nothing, which execute() then marks as unanswered.
        if ((command[1] ^ command[2] ^ command[3]) != command[4])
            return;
        eraseSector(addressOf(command, 1));
        send({kAck, kAck});
        break;
    case kWritePage:
        if ((command[1] ^ command[2] ^ command[3] ^ command[4]) != command[5])
            return;
        m_pageAddress = addressOf(command, 2);
        // From here the next 257 bytes are data, whatever their values, until finishWrite() ends
        // the page.
        m_pageData = true;
        send({kAck});
        break;
    case kReadPage: {
        if ((command[1] ^ command[2] ^ command[3] ^ command[4]) != command[5])
            return;
        const std::uint32_t address = addressOf(command, 2) % kImageSize;
        std::vector<std::uint8_t> page;
        {
            std::lock_guard lock(m_mutex);
            // A page that runs over the end of the image is cut here and filled up with 0xFF
            // below: from 0xFFF80 only 128 bytes are real.
            page.assign(m_flash.begin() + address, m_flash.begin() + std::min(address + kPage, kImageSize));
        }
        page.resize(kPage, 0xFF);
        const bool differ = takeFault(Fault::Kind::ReadBack, code);
        const bool badCheck = takeFault(Fault::Kind::BadChecksum, code);
        // Changed before the check byte is worked out, so the reply is consistent in itself and
        // only a comparison with the written data shows the difference.
        if (differ)
            page[kPage / 2] ^= 0x01;
        std::vector<std::uint8_t> reply{kAck};
        // A page of one repeated value goes out in short form: for all 0xFF the reply is 'A',
        // 0x00, 0xFF, 0xFF, 'A'. Any other page takes 260 bytes: 'A', 0x01, the data, the check
        // and 'A'.
        if (std::all_of(page.begin(), page.end(), [&](std::uint8_t b) { return b == page.front(); })) {
            for (std::uint8_t b :
                 {std::uint8_t(0x00), page.front(), std::uint8_t(page.front() ^ (badCheck ? 1 : 0)), kAck})
                reply.push_back(b);
        } else {
            const std::uint8_t mode = 0x01;
            std::uint8_t check = mode;
            reply.push_back(mode);
            for (std::uint8_t b : page) {
                reply.push_back(b);
                check ^= b;
            }
            reply.push_back(std::uint8_t(check ^ (badCheck ? 1 : 0)));
            reply.push_back(kAck);
        }
        send(reply);
        break;
    }
    default:
        break;
    }
}

void BoardSimulator::finishWrite()
{
    m_pageData = false;
    const std::vector<std::uint8_t> data = std::move(m_current);
    m_current.clear();
    std::uint8_t check = 0;
    for (std::size_t i = 0; i < kPage; ++i)
        check ^= data[i];
    // Silence is asked for a second time here, after the write command itself. A fault on this
    // command with a skip of 1 therefore lets the first command through and drops the reply to its
    // data, and the page is not stored.
    if (check != data[kPage] || takeFault(Fault::Kind::Silence, kWritePage)) {
        leaveUnanswered();
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        for (std::uint32_t i = 0; i < kPage; ++i) {
            const std::uint32_t address = m_pageAddress + i;
            // Bytes beyond the model's flash are ignored, yet the page is still acknowledged.
            // Within it, 0x0F written over 0xF0 leaves 0x00.
            if (address < m_model.flashSize)
                m_flash[address] &= data[i];
        }
    }
    send({kAck});
}

void BoardSimulator::eraseSector(std::uint32_t address)
{
    // Sectors of 64 KB, but for the four small ones in the 32 KB below the sector base.
    const std::uint32_t base = m_model.sectorBase;
    // Each boundary narrows the 64 KB block around the address. With base 0xF0000 and address
    // 0xEB000, the start moves from 0xE0000 to 0xEA000 and the end from 0xF0000 to 0xEC000, an 8
    // KB sector.
    const std::uint32_t small[] = {base - 0x8000, base - 0x6000, base - 0x4000, base};
    std::uint32_t start = address & ~0xFFFFu;
    std::uint32_t end = start + 0x10000;
    for (std::uint32_t boundary : small) {
        if (boundary <= address && boundary > start)
            start = boundary;
        if (boundary > address && boundary < end)
            end = boundary;
    }
    std::lock_guard lock(m_mutex);
    end = std::min(end, m_model.flashSize);
    for (std::uint32_t a = start; a < end; ++a)
        m_flash[a] = 0xFF;
}

// Takes the mutex itself, so callers must not hold it. The first matching fault with no skips left
// wins; those passed over on the way each count one skip down.
bool BoardSimulator::takeFault(Fault::Kind kind, std::uint8_t command, Fault* taken)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->kind != kind || (it->command != 0 && it->command != command))
            continue;
        if (it->skip > 0) {
            --it->skip;
            continue;
        }
        // Copied before the entry can be erased. A `times` of zero or less is never used up.
        if (taken)
            *taken = *it;
        if (it->times > 0 && --it->times == 0)
            m_faults.erase(it);
        return true;
    }
    return false;
}

void BoardSimulator::send(std::vector<std::uint8_t> bytes)
{
    // An armed wrong byte replaces the end of the next reply that is not empty, even one about to
    // be held back, and is then spent.
    if (m_wrongLast && !bytes.empty()) {
        bytes.back() = *m_wrongLast;
        m_wrongLast.reset();
    }
    if (m_holding) {
        m_held.insert(m_held.end(), bytes.begin(), bytes.end());
        return;
    }
    m_replied = true;
    int baud = 0;
    {
        std::lock_guard lock(m_mutex);
        baud = m_baud;
        m_sent += bytes.size();
    }
    const std::int64_t byteUs = baud > 0 ? 10'000'000LL / baud : 0;
    for (std::uint8_t byte : bytes) {
        // Each byte is due one byte time after the previous one, 1041 us at 9600 baud. Without
        // pacing the due time is 0, so the flush below can write it at once.
        if (baud > 0)
            m_lineFreeUs = std::max(m_lineFreeUs, nowUs()) + byteUs;
        m_outgoing.push_back({byte, baud > 0 ? m_lineFreeUs : 0});
    }
    flushDue();
}

void BoardSimulator::flushDue()
{
    const std::int64_t now = nowUs();
    std::uint8_t buffer[1024];
    std::size_t count = 0;
    // At most one buffer's worth leaves per call; what remains is already due, so run() comes back
    // without waiting.
    while (!m_outgoing.empty() && m_outgoing.front().dueUs <= now && count < sizeof buffer) {
        buffer[count++] = m_outgoing.front().byte;
        m_outgoing.pop_front();
    }
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_pty.master(), buffer + done, count - done);
        if (n > 0) {
            done += std::size_t(n);
        } else if (n < 0 && errno == EAGAIN) {
            // The terminal's buffer is full, so up to 10 ms are given for the host to read before
            // the next try. Other errors except an interruption drop the bytes already taken from
            // the queue.
            pollfd out{m_pty.master(), POLLOUT, 0};
            ::poll(&out, 1, 10);
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

std::int64_t BoardSimulator::usUntilDue() const { return m_outgoing.front().dueUs - nowUs(); }

}  // namespace boardsim
