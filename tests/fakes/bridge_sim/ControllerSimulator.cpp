/*
 * Answers the host's monitor commands byte by byte and plays a relay program behind one RAM
 * address. onByte() checks the speed, then hands the byte to download() while a download runs and
 * to command() otherwise. A mailbox write goes from command() to writeMailbox(), which steps the
 * relay's state and runs the gathered command in the engine; the answer returns through
 * setMailbox() for the host to poll. An answer that must wait is kept as the one pending value,
 * which a counted read or onTick() puts in place. The public setters and getters take m_mutex; the
 * byte handling runs with it already held.
 */
#include "ControllerSimulator.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace bridgesim {

namespace {

constexpr int kMonitorBaud = 9600;
constexpr int kLoadBaud = 115200;
constexpr std::uint16_t kMailboxAddress = 320;
// An address in m_bytes, the space with one-byte addresses, not in RAM.
constexpr int kSpeakNowAddress = 52;
constexpr int kLoadBlockSize = 128;
// Added to each result value on its way to the host: 3 goes out as 0x44.
constexpr std::uint8_t kRelayValueBase = 0x41;
constexpr char kRelayProgramName[] = "$Tarvo.1";
constexpr int kRelayNameSize = 8;
constexpr int kProgramHeaderSize = 16;
// The relay program keeps the module's built-in language here.
constexpr std::size_t kLanguageAddress = 20;
constexpr std::uint8_t kEnglish = 0;
constexpr std::uint8_t kErased = 0xFF;

std::int64_t controllerNowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// How many bytes a monitor command takes, its own byte included.
int monitorLength(std::uint8_t command)
{
    // Zero means the byte starts no longer command; command() takes 0xF0, 0xEC and 0xFC before it
    // asks here.
    switch (command) {
    case 0xF7:
    case 0xF2:
    case 0xB3:
    case 0xF8:
        return 4;
    case 0xF4:
        return 6;
    case 0xE3:
        return 3;
    default:
        return 0;
    }
}

}  // namespace

ControllerSimulator::ControllerSimulator(modulesim::ModuleImage image) : m_engine(std::move(image)) {}

// The peer's thread calls the overrides of this class, so it has to stop before the members here
// are destroyed; the base destructor runs too late for that.
ControllerSimulator::~ControllerSimulator() { stop(); }

void ControllerSimulator::setIdentity(const std::array<std::uint8_t, 6>& identity)
{
    std::lock_guard lock(m_mutex);
    m_identity = identity;
}

// Fills exactly 16 bytes: a shorter name is padded with zeros, a longer one is cut. The rest of
// the program memory stays as it was.
void ControllerSimulator::setProgramHeader(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < kProgramHeaderSize; ++i)
        m_program[i] = i < name.size() ? std::uint8_t(name[i]) : 0;
}

void ControllerSimulator::setRelayLoaded(bool loaded)
{
    std::lock_guard lock(m_mutex);
    std::fill(m_program.begin(), m_program.end(), kErased);
    if (!loaded)
        return;
    std::copy_n(kRelayProgramName, kRelayNameSize, m_program.begin());
    std::fill_n(m_program.begin() + kRelayNameSize, kProgramHeaderSize - kRelayNameSize, 0);
    m_program[kLanguageAddress] = kEnglish;
}

// The address must lie within 0 to 65535.
void ControllerSimulator::setProgramMemory(int address, std::uint8_t value)
{
    std::lock_guard lock(m_mutex);
    m_program[std::size_t(address)] = value;
}

std::vector<std::uint8_t> ControllerSimulator::programMemory(int from, int count) const
{
    std::lock_guard lock(m_mutex);
    return {m_program.begin() + from, m_program.begin() + from + count};
}

// Counts for acknowledgements made from now on; with 0 they appear at once.
void ControllerSimulator::setAckAfterReads(int reads)
{
    std::lock_guard lock(m_mutex);
    m_ackAfterReads = reads;
}

void ControllerSimulator::setDownloadEnd(std::uint8_t end)
{
    std::lock_guard lock(m_mutex);
    m_downloadEnd = end;
}

void ControllerSimulator::setRefuseBlocks(bool refuse)
{
    std::lock_guard lock(m_mutex);
    m_refuseBlocks = refuse;
}

std::vector<std::uint8_t> ControllerSimulator::mailboxWrites() const
{
    std::lock_guard lock(m_mutex);
    return m_mailboxWrites;
}

int ControllerSimulator::mailboxReads() const
{
    std::lock_guard lock(m_mutex);
    return m_mailboxReads;
}

std::vector<std::uint8_t> ControllerSimulator::speakNowWrites() const
{
    std::lock_guard lock(m_mutex);
    return m_speakNowWrites;
}

int ControllerSimulator::auxReads() const
{
    std::lock_guard lock(m_mutex);
    return m_auxReads;
}

std::vector<std::vector<std::uint8_t>> ControllerSimulator::blocks() const
{
    std::lock_guard lock(m_mutex);
    return m_blocks;
}

int ControllerSimulator::downloadSize() const
{
    std::lock_guard lock(m_mutex);
    return m_downloadSize;
}

void ControllerSimulator::clearMailboxLog()
{
    std::lock_guard lock(m_mutex);
    m_mailboxWrites.clear();
    m_mailboxReads = 0;
    m_speakNowWrites.clear();
    m_auxReads = 0;
}

// Judged from the program memory itself, so a download or a monitor write to the header changes
// the answer. It takes no lock, because writeMailbox() calls it with m_mutex held and the mutex is
// not recursive.
bool ControllerSimulator::relayLoaded() const { return std::memcmp(m_program.data(), kRelayProgramName, kRelayNameSize) == 0; }

void ControllerSimulator::onByte(std::uint8_t byte, int baud)
{
    // The speed that counts depends on the state: once 0xEC has been taken, bytes at 9600 are
    // logged and dropped without an echo, and the download stays where it was.
    if (m_downloading) {
        if (baud != kLoadBaud) {
            log("wrong speed");
            return;
        }
        download(byte);
        return;
    }
    if (baud != kMonitorBaud) {
        log("wrong speed");
        return;
    }
    command(byte);
}

void ControllerSimulator::command(std::uint8_t byte)
{
    // After 0xF0 each byte from the host, whatever its value, fetches one identification byte and
    // gets no echo. This comes before the command decoding so that those bytes are not taken for
    // commands.
    if (m_identifyStep >= 0) {
        send(m_identity[std::size_t(m_identifyStep)]);
        if (++m_identifyStep == int(m_identity.size()))
            m_identifyStep = -1;
        return;
    }
    if (m_monitor.empty()) {
        switch (byte) {
        case 0xF0:
            echo(byte);
            m_identifyStep = 0;
            return;
        case 0xEC:
            echo(byte);
            log("download");
            m_downloading = true;
            // Minus one tells download() that the two size bytes are still to come.
            m_downloadSize = -1;
            m_block.clear();
            m_blocks.clear();
            m_blockAsked = false;
            m_blockBad = false;
            return;
        case 0xFC:
            echo(byte);
            return;
        default:
            if (monitorLength(byte) == 0)
                return;  // not a monitor command
            echo(byte);
            m_monitor.assign(1, byte);
            return;
        }
    }
    m_monitor.push_back(byte);
    const std::uint8_t op = m_monitor[0];
    const bool read = op == 0xF7 || op == 0xF2 || op == 0xB3;
    // The last byte of a read only clocks the answer out: the value goes back in place of its
    // echo. For 0xF7 0x40 0x01 and a filler byte the host gets three echoes and then the value.
    if (!(read && int(m_monitor.size()) == monitorLength(op)))
        echo(byte);
    if (int(m_monitor.size()) < monitorLength(op))
        return;
    const std::vector<std::uint8_t> bytes = std::move(m_monitor);
    m_monitor.clear();
    // Addresses come low byte first: 0x40 0x01 gives 0x0140, which is 320, the mailbox. 0xE3 has a
    // single address byte, and 0xF4 has one more byte ahead of its address.
    const int address = op == 0xE3 ? bytes[1] : op == 0xF4 ? bytes[2] | (bytes[3] << 8) : bytes[1] | (bytes[2] << 8);
    switch (op) {
    case 0xF7:
        send(address == kMailboxAddress ? readMailbox() : m_ram[std::size_t(address) % m_ram.size()]);
        return;
    case 0xF2:
        send(m_program[std::size_t(address)]);
        return;
    case 0xB3:
        ++m_auxReads;
        send(0xFF);
        return;
    case 0xF8:
        if (address == kMailboxAddress)
            writeMailbox(bytes[3]);
        else
            m_ram[std::size_t(address) % m_ram.size()] = bytes[3];
        return;
    case 0xF4:
        // The value comes twice and is stored only when both copies agree; otherwise the bytes are
        // echoed and the memory stays unchanged.
        if (bytes[1] == 0x0B && bytes[4] == bytes[5])
            m_program[std::size_t(address)] = bytes[4];
        return;
    case 0xE3:
        m_bytes[std::size_t(address)] = bytes[2];
        if (address == kSpeakNowAddress)
            m_speakNowWrites.push_back(bytes[2]);
        return;
    default:
        return;
    }
}

void ControllerSimulator::download(std::uint8_t byte)
{
    if (m_downloadSize < 0) {
        // The size, low byte first, each echoed.
        echo(byte);
        // m_block gathers the size first and is emptied before it serves for the blocks.
        m_block.push_back(byte);
        if (m_block.size() == 2) {
            m_downloadSize = m_block[0] | (m_block[1] << 8);
            m_block.clear();
        }
        return;
    }
    if (!m_blockAsked) {
        // Each block must be asked for with "?". A refusal leaves m_blockAsked unset, so the next
        // byte is again read as a request, not as data.
        if (byte == '?' && m_refuseBlocks) {
            send('N');
        } else if (byte == '?') {
            send('!');
            m_blockAsked = true;
        }
        return;
    }
    m_block.push_back(byte);
    // 128 data bytes and their sum modulo 256; none of them is echoed.
    if (int(m_block.size()) < kLoadBlockSize + 1)
        return;
    std::uint8_t sum = 0;
    for (int i = 0; i < kLoadBlockSize; ++i)
        sum = std::uint8_t(sum + m_block[std::size_t(i)]);
    // A wrong sum does not stop the download: the block is stored all the same, and the flag turns
    // the final answer into 'X'.
    if (sum != m_block[kLoadBlockSize])
        m_blockBad = true;
    m_block.pop_back();
    // Blocks land one after another from address 0, the third one at 256; bytes past the end of
    // the memory are dropped.
    const std::size_t at = m_blocks.size() * kLoadBlockSize;
    for (std::size_t i = 0; i < m_block.size() && at + i < m_program.size(); ++i)
        m_program[at + i] = m_block[i];
    m_blocks.push_back(m_block);
    m_block.clear();
    m_blockAsked = false;
    // A program that fills its last block is followed by one of zeros.
    if (int(m_blocks.size()) == m_downloadSize / kLoadBlockSize + 1) {
        // With a size of 100 this comes after 100 / 128 + 1 = 1 block, with 128 after 2. Monitor
        // commands at 9600 work again from here.
        m_downloading = false;
        send(m_blockBad ? std::uint8_t('X') : m_downloadEnd);
        log("download end");
    }
}

// Puts a relay value in the mailbox at once or makes it the pending one, replacing an earlier one.
// Only an acknowledgement (1) waits for reads; other values wait for time.
void ControllerSimulator::setMailbox(std::uint8_t value, int delayMs)
{
    const bool ack = value == 1;
    if ((ack && m_ackAfterReads > 0) || delayMs > 0) {
        m_mailboxPending = true;
        m_pendingValue = value;
        m_pendingReads = ack ? m_ackAfterReads : 0;
        m_pendingDueUs = controllerNowUs() + std::int64_t(delayMs) * 1000;
        return;
    }
    m_mailboxPending = false;
    m_ram[kMailboxAddress] = value;
}

std::uint8_t ControllerSimulator::readMailbox()
{
    // Brings in a delayed value that is already due, so that the read need not wait for the next
    // tick.
    onTick();
    ++m_mailboxReads;
    // Taken before the count runs down, so the read that completes the count still returns the old
    // value: with a count of 3, the fourth read is the first to see the acknowledgement.
    const std::uint8_t value = m_ram[kMailboxAddress];
    if (m_mailboxPending && m_pendingReads > 0 && --m_pendingReads == 0) {
        m_mailboxPending = false;
        m_ram[kMailboxAddress] = m_pendingValue;
    }
    return value;
}

void ControllerSimulator::onTick()
{
    // A value that waits for reads is left alone here, however late it is.
    if (m_mailboxPending && m_pendingReads == 0 && controllerNowUs() >= m_pendingDueUs) {
        m_mailboxPending = false;
        m_ram[kMailboxAddress] = m_pendingValue;
    }
}

void ControllerSimulator::writeMailbox(std::uint8_t value)
{
    m_mailboxWrites.push_back(value);
    // A host write cancels whatever the relay had yet to write, such as a delayed reply letter.
    m_mailboxPending = false;
    m_ram[kMailboxAddress] = value;
    if (!relayLoaded())
        return;
    switch (m_relay) {
    case Relay::Idle:
        if (value == 2) {
            setMailbox(1);
            m_relay = Relay::Attention;
        } else if (value == 3 && m_nextValue < m_values.size()) {
            // The index moves on even when the value is not available; the mailbox then keeps the
            // host's own 3.
            const std::size_t index = m_nextValue++;
            if (index < m_available)
                setMailbox(std::uint8_t(kRelayValueBase + m_values[index]));
        }
        return;
    case Relay::Attention:
        if (value == 2) {
            // A repeated attention byte is acknowledged again and starts no command.
            setMailbox(1);
        } else if (value == 0) {
            m_relay = Relay::Idle;
        } else if (value != 3) {
            m_command.assign(1, value);
            setMailbox(1);
            m_relay = Relay::Arguments;
        }
        return;
    case Relay::Arguments: {
        // Until the closing 3, every value is an argument, 0, 1 and 2 included.
        if (value != 3) {
            m_command.push_back(value);
            setMailbox(1);
            return;
        }
        m_relay = Relay::Idle;
        // Dropped before the engine runs, so that after a silent answer the host cannot fetch
        // values of the command before.
        m_values.clear();
        m_nextValue = 0;
        const modulesim::ModuleEngine::Answer answer = m_engine.execute(m_command);
        if (answer.silent || answer.reply.letter == 0)
            return;
        setMailbox(answer.reply.letter, answer.delayMs);
        m_values = answer.reply.values;
        m_available = answer.available;
        return;
    }
    }
}

}  // namespace bridgesim
