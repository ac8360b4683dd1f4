#pragma once

#include "PtyPeer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace boardsim {

// A stand-in for the demo/eval board's loader firmware on the master side of a pseudo-terminal. After the
// greeting (a probe 0xFF answered "K", then "K", "V", "C", "4" echoed one by one) it takes the loader's
// commands: version, flash ids, chip and sector erase, page write and page read. Its flash only clears bits
// when written, until an erase sets them again.

struct BoardModel {
    int major = 1;
    int minor = 0;
    int flashId = 0;  // answered to the short (one byte) or long (two bytes) id query
    std::uint32_t flashSize = 0x100000;
    std::uint32_t sectorBase = 0xF0000;  // the small sectors lie in the 32 KB below it

    // The board of a loader version and flash id, with the flash size and sector base that part has.
    static BoardModel of(int major, int minor, int flashId = 0);
};

// A fault hits the commands with its command byte (0: every command), after `skip` of them went through
// unharmed, for `times` of them (-1: for ever).
struct Fault {
    enum class Kind {
        Silence,       // no reply at all
        BadChecksum,   // a read page comes with a wrong check byte
        WrongVersion,  // the version reply ends in `byte` instead of "A"
        ReadBack,      // a read page differs from the flash in one byte
        NoGreeting,    // probes go unanswered (the PROGRAM button is not yet pressed)
        WrongByte,     // the command's first reply ends in `byte` instead of its own last byte
        Late,          // the reply is held back until the host sends again, as one that comes past the time-out
        Vanish,        // the board's end of the line goes away at the command, as an adapter pulled out
    };
    Kind kind = Kind::Silence;
    std::uint8_t command = 0;
    int skip = 0;
    int times = 1;
    std::uint8_t byte = 0;

    Fault& after(int commands)
    {
        skip = commands;
        return *this;
    }
};

class BoardSimulator {
public:
    explicit BoardSimulator(BoardModel model = BoardModel::of(1, 0));
    ~BoardSimulator();
    BoardSimulator(const BoardSimulator&) = delete;
    BoardSimulator& operator=(const BoardSimulator&) = delete;

    // Opens the pseudo-terminal and starts answering; false (with errorText()) when no pty can be had.
    bool start();
    void stop();
    std::string portPath() const;
    std::string errorText() const;

    // Paces every byte as a line at this rate would (10 bits a byte), both the bytes it receives and those it
    // sends; 0 answers at once.
    void setBaudRate(int baud);
    void addFault(const Fault& fault);
    // What the flash holds before the first erase.
    void fillFlash(std::uint8_t value);

    std::vector<std::uint8_t> flash() const;
    // Every byte received, in order, the greeting included.
    std::vector<std::uint8_t> received() const;
    // How many bytes it has sent.
    std::size_t sentCount() const;
    // The loader commands after the greeting, each as its command bytes (a page write without its data).
    std::vector<std::vector<std::uint8_t>> commands() const;
    // The probes received so far.
    int probes() const;
    // The rate the host had set on its end of the line when the last bytes arrived.
    int lineBaudRate() const;
    void clearLog();
    // Waits until at least `count` bytes came; false on time-out.
    bool waitForReceived(std::size_t count, int timeoutMs) const;
    // Returns once the board has taken every byte the host wrote before the call and has sent whatever it
    // answers them with (paced or not): its records are complete for them. Returns at once when the line is gone.
    void catchUp();
    // Whether it has taken a command (or a page write's data, a greeting letter) and left it without a reply,
    // a late one included, since the last call: the host's wait for that reply can only end by its time-out.
    // (A board still waiting for the rest of a command is not told: the pseudo-terminal may hand the host's
    // bytes over in parts, so a catch-up cannot tell that from a host that sent too few.)
    bool takeUnanswered();

private:
    enum class Stage {
        Greeting,
        Commands,
    };

    void run();
    // Reads whatever the host has written; false once the board's end of the line went away.
    bool takeAvailable();
    void onByte(std::uint8_t byte);
    void greet(std::uint8_t byte);
    std::size_t commandLength(std::uint8_t command) const;
    // Runs the command just taken; one that puts nothing on the line counts as unanswered.
    void execute();
    void answerCommand(const std::vector<std::uint8_t>& command);
    void leaveUnanswered();
    void answer(const std::vector<std::uint8_t>& command);
    void finishWrite();
    bool takeFault(Fault::Kind kind, std::uint8_t command, Fault* taken = nullptr);
    void send(std::vector<std::uint8_t> bytes);
    void eraseSector(std::uint32_t address);
    void flushDue();
    std::int64_t usUntilDue() const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    BoardModel m_model;
    std::vector<std::uint8_t> m_flash;
    std::vector<Fault> m_faults;
    std::vector<std::uint8_t> m_received;
    std::vector<std::vector<std::uint8_t>> m_commands;
    int m_probes = 0;
    int m_baud = 0;
    int m_lineBaud = 0;
    std::size_t m_sent = 0;
    bool m_unanswered = false;

    // Simulator thread only.
    Stage m_stage = Stage::Greeting;
    int m_greeting = 0;  // letters of the greeting echoed so far
    std::vector<std::uint8_t> m_current;
    bool m_pageData = false;  // collecting the 257 bytes of a page write
    bool m_holding = false;   // replies go to m_held instead of the line
    std::vector<std::uint8_t> m_held;
    std::optional<std::uint8_t> m_wrongLast;  // the last byte of the next reply
    bool m_vanished = false;
    bool m_replied = false;  // something went on the line since the last command was taken
    std::uint32_t m_pageAddress = 0;
    std::int64_t m_lineFreeUs = 0;  // when the line has carried every byte so far
    struct Outgoing {
        std::uint8_t byte;
        std::int64_t dueUs;
    };
    std::deque<Outgoing> m_outgoing;

    PtyPeer m_pty;
};

}  // namespace boardsim
