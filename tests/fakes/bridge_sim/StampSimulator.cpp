/*
 * Moves a simulated Stamp through reset, identification, programming and running, driven by the
 * host's line signals, purges and bytes. lineSignal() resets it at the end of a DTR pulse, and
 * onByte() may do so on a letter that follows a purge. identify() then walks the handshake up to
 * Programming, where onByte() gathers packets until a zero ends the session and the next purge
 * starts the program. While it runs with the relay loaded, relay() collects a command, runs it in
 * the engine and keeps the values for the host to fetch. m_state holds the first sequence, m_relay
 * the second.
 */
#include "StampSimulator.h"

#include <cstring>

namespace bridgesim {

namespace {

constexpr std::uint8_t kStampValueBase = 0x41;
// The last byte is chosen so that all 18 add up to 0 modulo 256.
constexpr int kStampPacketSize = 18;
constexpr int kRelayBaud = 9600;
// The functions of the host port's Escape.
constexpr int kSetDtr = 5;
constexpr int kClearDtr = 6;
constexpr int kSetBreak = 8;
constexpr int kClearBreak = 9;
// One identification letter per model, in the order of Model.
constexpr char kLetters[] = "BeXPIT";

}  // namespace

StampSimulator::StampSimulator(Model model, ResetBy resetBy, modulesim::ModuleImage image)
    : m_model(model), m_resetBy(resetBy), m_engine(std::move(image))
{
}

// Stops the peer's thread while the overrides and members it uses still exist.
StampSimulator::~StampSimulator() { stop(); }

const char* StampSimulator::modelLetters() { return kLetters; }

void StampSimulator::setRelayLoaded(bool loaded)
{
    std::lock_guard lock(m_mutex);
    m_relayLoaded = loaded;
}

// Takes the lock itself, so code that runs with m_mutex held reads m_relayLoaded directly.
bool StampSimulator::relayLoaded() const
{
    std::lock_guard lock(m_mutex);
    return m_relayLoaded;
}

void StampSimulator::setIdentityReply(std::uint8_t reply)
{
    std::lock_guard lock(m_mutex);
    m_identityReply = reply;
}

void StampSimulator::setPacketStatus(std::uint8_t status)
{
    std::lock_guard lock(m_mutex);
    m_packetStatus = status;
}

// Without a status the packet is still recorded, but it does not load the relay either.
void StampSimulator::setNoPacketStatus(bool none)
{
    std::lock_guard lock(m_mutex);
    m_noPacketStatus = none;
}

void StampSimulator::setGarbledPacketEcho(bool garbled)
{
    std::lock_guard lock(m_mutex);
    m_garbledPacketEcho = garbled;
}

// Holds packets with a wrong sum too.
std::vector<std::vector<std::uint8_t>> StampSimulator::packets() const
{
    std::lock_guard lock(m_mutex);
    return m_packets;
}

std::vector<std::uint8_t> StampSimulator::relayReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_relayReceived;
}

int StampSimulator::language() const
{
    std::lock_guard lock(m_mutex);
    return m_language;
}

// The speed for identification and packets; the relay listens at kRelayBaud on every model.
int StampSimulator::modelBaud() const { return m_model == Model::BS2px ? 19200 : 9600; }

// Needs m_mutex held. The loaded relay and its language survive, as does the record of packets.
void StampSimulator::reset(State to)
{
    log("reset");
    m_state = to;
    m_relay = Relay::Idle;
    m_command.clear();
    m_values.clear();
    m_packet.clear();
}

void StampSimulator::lineSignal(int function)
{
    // Locked here because reset() and onPurge() expect the mutex to be held.
    std::lock_guard lock(m_mutex);
    switch (function) {
    case kSetBreak:
        log("break on");
        m_break = true;
        break;
    case kClearBreak:
        log("break off");
        m_break = false;
        // Woken with the break held, the Stamp waits to be identified.
        if (m_state == State::InReset)
            m_state = State::Identify;
        break;
    case kSetDtr:
        log("dtr on");
        m_dtr = true;
        break;
    case kClearDtr:
        log("dtr off");
        // The end of the pulse resets the Stamp.
        if (m_dtr) {
            // With the break held the Stamp stays in InReset, deaf to bytes, until the break ends.
            // Without it, onPurge() is called at once to take it from Starting to Running, so no
            // purge by the host is needed.
            reset(m_break ? State::InReset : State::Starting);
            if (!m_break)
                onPurge();
        }
        m_dtr = false;
        break;
    default:
        break;
    }
}

void StampSimulator::onPurge()
{
    // This purge is used up by the start: it does not set m_purgedSinceByte, so a letter right
    // after it is no reset.
    if (m_state == State::Starting) {
        m_state = State::Running;
        if (m_relayLoaded) {
            log("relay start");
            // Sent at the relay's speed: a host still at another hears noise.
            send(lineBaud() == kRelayBaud ? '"' : 0xFF);
        }
        return;
    }
    m_purgedSinceByte = true;
}

void StampSimulator::onByte(std::uint8_t byte, int baud)
{
    // Read and cleared before anything else, so a purge counts for the very next byte only, even
    // one that is then ignored.
    const bool afterPurge = m_purgedSinceByte;
    m_purgedSinceByte = false;
    if (m_state == State::InReset)
        return;
    // The line's own echo, at any speed.
    const bool packetByte = m_state == State::Packet || (m_state == State::Programming && byte != 0);
    // Sent before the state changes, so the first byte of a packet, which arrives in Programming,
    // is garbled as well: 0x41 comes back as 0x40.
    send(m_garbledPacketEcho && packetByte ? std::uint8_t(byte ^ 1) : byte, Timing::Echo);
    // Run on its own, the Stamp takes the host's purge followed by an identification letter for the reset
    // the host made.
    if (m_resetBy == ResetBy::Purge && afterPurge && byte != 0 && std::strchr(kLetters, byte)
        && m_state != State::Packet && m_state != State::Identify)
        reset(State::Identify);

    // A letter that has just caused the reset goes on from here to identify(), which answers it as
    // the first step of the handshake.
    switch (m_state) {
    case State::Running:
        if (m_relayLoaded && baud == kRelayBaud)
            relay(byte);
        return;
    case State::Starting:
    case State::InReset:
        return;
    case State::Packet:
        // A byte at another speed is echoed but does not count towards the 18.
        if (baud != modelBaud())
            return;
        m_packet.push_back(byte);
        if (int(m_packet.size()) == kStampPacketSize) {
            // If the first 17 bytes add up to 0x30, the last must be 0xD0: 0x130 modulo 256 would
            // fail, 0x100 gives 0.
            std::uint8_t sum = 0;
            for (std::uint8_t b : m_packet)
                sum = std::uint8_t(sum + b);
            m_packets.push_back(m_packet);
            log(sum == 0 ? "packet" : "bad packet");
            // The echo of the packet went out byte by byte; then the Stamp's status.
            if (!m_noPacketStatus) {
                send(sum == 0 ? m_packetStatus : std::uint8_t(0xFF));
                // Any packet with a right sum and status 0 counts as loading the relay; its
                // contents are not looked at.
                if (sum == 0 && m_packetStatus == 0)
                    m_relayLoaded = true;
            }
            m_packet.clear();
            // The next byte decides: zero ends the session, any other opens a new packet.
            m_state = State::Programming;
        }
        return;
    default:
        identify(byte, baud);
        return;
    }
}

void StampSimulator::identify(std::uint8_t byte, int baud)
{
    if (baud != modelBaud())
        return;  // noise to the Stamp
    const char letter = kLetters[int(m_model)];
    switch (m_state) {
    case State::Identify:
        if (byte != std::uint8_t(letter))
            return;
        log(std::string("identify ") + letter);
        if (m_model == Model::BS2) {
            // The BS2 confirms each character with its two's complement: 'S', 0x53, is answered
            // with 0xAD.
            send(std::uint8_t(-byte));
            m_state = State::Bs2S;
        } else {
            // The other models answer once, with their own letter unless a reply was set; the zero
            // that follows gets only its echo.
            send(m_identityReply.value_or(std::uint8_t(letter)));
            m_state = State::IdentifiedZero;
        }
        return;
    case State::Bs2S:
    case State::Bs2Two: {
        const std::uint8_t expected = m_state == State::Bs2S ? 'S' : '2';
        // A wrong byte sends the handshake back to its start and is not itself tried as the first
        // letter.
        if (byte != expected) {
            m_state = State::Identify;
            return;
        }
        send(std::uint8_t(-byte));
        m_state = m_state == State::Bs2S ? State::Bs2Two : State::Bs2Zero;
        return;
    }
    case State::Bs2Zero:
        if (byte != 0) {
            m_state = State::Identify;
            return;
        }
        send(m_identityReply.value_or(std::uint8_t(0x10)));
        m_state = State::Programming;
        return;
    case State::IdentifiedZero:
        m_state = byte == 0 ? State::Programming : State::Identify;
        return;
    case State::Programming:
        if (byte == 0) {
            // The program does not run yet: Starting waits for the host's next purge.
            log("run");
            m_state = State::Starting;
            return;
        }
        // This byte already belongs to the packet, so 17 more complete it. In Packet a zero is
        // plain data.
        m_packet.assign(1, byte);
        m_state = State::Packet;
        return;
    default:
        return;
    }
}

// The line has already echoed the byte in onByte(), so the host sees an acknowledged byte twice.
void StampSimulator::ack(std::uint8_t byte) { send(byte); }

void StampSimulator::relay(std::uint8_t byte)
{
    m_relayReceived.push_back(byte);
    switch (m_relay) {
    case Relay::Idle:
        switch (byte) {
        case 'U':
            ack(byte);
            return;
        // A marker goes before each command byte, 2 before the last one: the command 0x10 0x05
        // arrives as 1, 0x10, 2, 0x05.
        case 1:
        case 2:
            ack(byte);
            m_command.clear();
            m_relay = byte == 2 ? Relay::LastPayload : Relay::Payload;
            return;
        case 3:
            ack(byte);
            if (m_nextValue < m_values.size()) {
                // A value not available is acknowledged but not sent, and the index moves past it
                // all the same.
                const std::size_t index = m_nextValue++;
                if (index < m_available)
                    send(std::uint8_t(kStampValueBase + m_values[index]));
            }
            return;
        case 4:
            ack(byte);
            m_relay = Relay::SpeakNow;
            return;
        case 5:
            ack(byte);
            m_relay = Relay::Language;
            return;
        case 6:
            ack(byte);
            send(std::uint8_t(m_language));
            return;
        default:
            return;  // not the relay's
        }
    case Relay::Payload:
    case Relay::LastPayload: {
        ack(byte);
        m_command.push_back(byte);
        if (m_relay == Relay::Payload) {
            m_relay = Relay::Marker;
            return;
        }
        // Reset before the engine runs, so a silent answer leaves the relay ready for a new
        // command and with no old values.
        m_relay = Relay::Idle;
        m_values.clear();
        m_nextValue = 0;
        const modulesim::ModuleEngine::Answer answer = m_engine.execute(m_command);
        if (answer.silent || answer.reply.letter == 0)
            return;
        send(answer.reply.letter, Timing::After, answer.delayMs);
        m_values = answer.reply.values;
        m_available = answer.available;
        return;
    }
    case Relay::Marker:
        // Anything but a marker drops the command without an acknowledgement; the bytes gathered
        // so far are cleared when the next command begins.
        if (byte != 1 && byte != 2) {
            m_relay = Relay::Idle;
            return;
        }
        ack(byte);
        m_relay = byte == 2 ? Relay::LastPayload : Relay::Payload;
        return;
    case Relay::SpeakNow:
        ack(byte);
        log(byte == '1' ? "speak now on" : "speak now off");
        m_relay = Relay::Idle;
        return;
    case Relay::Language:
        ack(byte);
        m_language = byte;
        m_relay = Relay::Idle;
        return;
    }
}

}  // namespace bridgesim
