#pragma once

#include "PtyPeer.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace bridgesim {

// The far end of a pseudo-terminal that a bridge device (the BASIC Stamp, the robot controller) serves.
// It reads the speed the host set on the line, learns of the host's purges through the pseudo-terminal's
// packet mode, and can pace what it sends as a wire at the host's speed would (ten bits a byte, the bytes
// it receives taking their time too).
class BridgePeer {
public:
    BridgePeer() = default;
    virtual ~BridgePeer();
    BridgePeer(const BridgePeer&) = delete;
    BridgePeer& operator=(const BridgePeer&) = delete;

    // Opens the pseudo-terminal and starts serving; false (with errorText()) when no pty can be had.
    bool start();
    void stop();
    std::string portPath() const { return m_pty.portPath(); }
    std::string errorText() const { return m_pty.errorText(); }

    // Returns once the device has taken every byte the host wrote (and every purge it made) before the call
    // and has sent whatever it answers with at once, paced or not: a read after it finds the answer on the
    // line or waits for one that a fault or a delay holds back. Returns at once when the line is gone.
    void catchUp() { m_pty.catchUp(); }

    // Paces the line at the host's speed; off, every byte goes at once.
    void setPaced(bool paced);
    // Every byte the device received and sent, and what happened on the line and in the device
    // ("purge", "break on", "reset", ...), in order.
    std::vector<std::uint8_t> received() const;
    std::vector<std::uint8_t> sent() const;
    std::vector<std::string> events() const;
    void clearLog();

    // A fault on the line from a byte the host sends on (the next one, or the one after `afterBytes` more):
    // the device goes silent, answers wrong (`byte` in place of every byte of its answers, not the echoes), answers
    // `delayMs` late, or its end of the line goes away.
    struct LineFault {
        enum class Kind {
            Silence,
            WrongByte,
            Late,
            Vanish
        };
        Kind kind = Kind::Silence;
        std::uint8_t byte = 0;
        int delayMs = 0;
        int afterBytes = 0;
    };
    void setLineFault(const LineFault& fault);
    // The speed the host set on the line.
    int lineBaud() const;

protected:
    // Called on the peer's thread with m_mutex held.
    virtual void onByte(std::uint8_t byte, int baud) = 0;
    virtual void onPurge() = 0;
    // Called every few milliseconds with m_mutex held, for what the device does by itself in time.
    virtual void onTick() {}
    // A byte to the host: an echo goes on the line together with the byte just received, any other after it.
    enum class Timing {
        Echo,
        After
    };
    void send(std::uint8_t byte, Timing timing = Timing::After, int delayMs = 0);
    void log(std::string event);

    mutable std::mutex m_mutex;

private:
    void run();
    // Reads whatever the host has written and purged; false once the line is gone.
    bool takeAvailable();
    void flushDue();
    std::int64_t usUntilDue() const;

    struct Outgoing {
        std::uint8_t byte;
        std::int64_t dueUs;
        bool held;  // a delay or a fault holds it back: nobody catching up waits for it
    };
    bool m_paced = false;
    std::optional<LineFault> m_fault;  // set: waits for the host's next byte
    std::optional<LineFault> m_activeFault;
    std::deque<Outgoing> m_outgoing;
    std::int64_t m_inboundDoneUs = 0;
    std::int64_t m_outboundDoneUs = 0;
    std::vector<std::uint8_t> m_received;
    std::vector<std::uint8_t> m_sent;
    std::vector<std::string> m_events;
    PtyPeer m_pty;
};

}  // namespace bridgesim
