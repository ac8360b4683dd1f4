#pragma once

#include "ModuleEngine.h"
#include "PtyPeer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace modulesim {

// A stand-in for the voice recognition module wired straight to a serial port. It sits on the master side
// of a pseudo-terminal and speaks the direct framing: one command letter and its argument bytes in, one
// reply letter out, then one value byte for every 0x20 the host sends. Values travel as 0x41 + v.
class ModuleSimulator {
public:
    explicit ModuleSimulator(ModuleImage image = ModuleImage::sample());
    ~ModuleSimulator();
    ModuleSimulator(const ModuleSimulator&) = delete;
    ModuleSimulator& operator=(const ModuleSimulator&) = delete;

    // Opens the pseudo-terminal and starts answering; false (with errorText()) when no pty can be had.
    bool start();
    void stop();
    // The path a serial port class opens, e.g. /dev/pts/7.
    std::string portPath() const;
    std::string errorText() const;

    // The module behind the line.
    ModuleEngine& engine() { return m_engine; }
    ModuleImage image() const { return m_engine.image(); }
    void setImage(const ModuleImage& image) { m_engine.setImage(image); }
    void modifyImage(const std::function<void(ModuleImage&)>& change) { m_engine.modifyImage(change); }

    // A module that answers nothing at all (as a port without a module), or goes silent mid-way.
    void setResponding(bool responding) { m_engine.setResponding(responding); }
    // Paces the bytes the module sends as a line at this rate would (ten bits a byte); 0 sends at once.
    void setBaudRate(int baud);
    void addFault(const Fault& fault) { m_engine.addFault(fault); }
    void clearFaults() { m_engine.clearFaults(); }
    // The next "t" (training) commands end so, in order; the image follows the reply.
    void queueTrainingResult(const Reply& reply) { m_engine.queueTrainingResult(reply); }
    // The next "d" or "i" (recognition) commands are answered so, in order.
    void queueRecognitionResult(const Reply& reply) { m_engine.queueRecognitionResult(reply); }

    // Every byte the module received and sent, in order.
    std::vector<std::uint8_t> received() const;
    std::vector<std::uint8_t> sent() const;
    // Every complete command (letter and argument bytes) in order, "b" included.
    std::vector<std::vector<std::uint8_t>> commands() const { return m_engine.commands(); }
    void clearLog();
    // Waits until the module has sent at least `count` bytes; false on time-out.
    bool waitForSent(std::size_t count, int timeoutMs) const;
    // Waits until at least `count` commands came; false on time-out.
    bool waitForCommands(std::size_t count, int timeoutMs) const { return m_engine.waitForCommands(count, timeoutMs); }

    // Returns once the module has taken every byte written to its line before the call and sent what it answers
    // at once (a reply held back by a fault stays due), or has gone: the host's pauses call it, so a pause is
    // one in which the module kept up, however loaded the machine.
    void catchUp();

    // Called on the simulator's thread after each command with its bytes and the bytes sent back
    // (the standalone program prints them).
    using Observer = ModuleEngine::Observer;
    void setObserver(Observer observer) { m_engine.setObserver(std::move(observer)); }

private:
    struct Pending {
        std::uint8_t letter = 0;
        std::vector<int> values;
        std::size_t next = 0;
        std::size_t available = 0;  // values at or past this index never come
        bool vanishes = false;      // asking for the value at `available` unplugs the module
        int valueDelayMs = 0;
    };

    void run();
    // Takes every byte that has reached the module; false once a vanish fault struck.
    bool takeAvailable(std::int64_t& lastByteMs);
    void onByte(std::uint8_t byte);
    void execute(const std::vector<std::uint8_t>& command);
    void send(std::uint8_t byte, int delayMs);
    void flushDue();
    int msUntilDue() const;

    ModuleEngine m_engine;
    mutable std::mutex m_mutex;
    int m_baud = 0;
    std::vector<std::uint8_t> m_received;
    std::vector<std::uint8_t> m_sent;
    // Tells waitForSent() of each byte sent.
    mutable std::condition_variable m_sentGrew;

    // Simulator thread only.
    std::vector<std::uint8_t> m_current;
    std::optional<Pending> m_pending;
    struct Outgoing {
        std::uint8_t byte;
        std::int64_t dueUs;
    };
    std::int64_t m_lastDueUs = 0;
    std::deque<Outgoing> m_outgoing;
    // A vanish fault struck: the thread hangs up and ends.
    bool m_gone = false;
    // A stale reply's letter, sent when the next byte comes.
    std::optional<std::uint8_t> m_stale;

    PtyPeer m_pty;
};

}  // namespace modulesim
