#pragma once

#include "PtyPeer.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace modulesim {

// A stand-in for the voice recognition module wired straight to a serial port. It sits on the master side
// of a pseudo-terminal and speaks the direct framing: one command letter and its argument bytes in, one
// reply letter out, then one value byte for every 0x20 the host sends. Values travel as 0x41 + v.

struct Command {
    enum class Conflict {
        None,
        Command,
        Trigger
    };
    std::string label;  // module form: "A"-"Z", "_", "^"
    int trainings = 0;
    Conflict conflictKind = Conflict::None;
    int conflict = 0;  // index of the similar command or of the trigger word
};

struct SoundTable {
    std::string label;
    int sentences = 0;
};

constexpr int GroupCount = 17;  // user groups the module keeps (trigger, 1-15, password)

struct ModuleImage {
    int versionId = 1;
    int language = 0;
    int timeoutSeconds = 0;
    std::array<std::vector<Command>, GroupCount> groups;
    std::optional<SoundTable> soundTable;

    // A small module with a few commands, one of them trained with a conflict, and a sound table.
    static ModuleImage sample();
};

// What the module answers to one command: a reply letter and the values that follow it.
struct Reply {
    std::uint8_t letter = 0;
    std::vector<int> values;  // each sent as 0x41 + v (low eight bits)
};

// A fault applies to the commands with its letter (0: every command, "b" of the control sequence too),
// after `skip` matching commands went through unharmed, for `times` commands (-1: for ever).
struct Fault {
    enum class Kind {
        Silence,
        WrongReply,
        MissingValue,
        ErrorCode,
        Delay,
        Replace
    };
    Kind kind = Kind::Silence;
    char letter = 0;
    int skip = 0;
    int times = 1;
    std::uint8_t byte = 0;  // WrongReply: the letter sent in place of the right one
    int fromValue = 0;      // MissingValue: values from this one on never come
    int code = 0;           // ErrorCode: reply "e" with the code's high and low nibbles
    int delayMs = 0;        // Delay: the reply comes this late
    Reply reply;            // Replace: this reply instead of the module's own

    static Fault silence(char letter, int times = 1);
    static Fault wrongReply(char letter, std::uint8_t byte, int times = 1);
    static Fault missingValue(char letter, int fromValue, int times = 1);
    static Fault errorCode(char letter, int code, int times = 1);
    static Fault delay(char letter, int delayMs, int times = 1);
    static Fault replace(char letter, Reply reply, int times = 1);
    Fault& after(int commands)
    {
        skip = commands;
        return *this;
    }
};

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

    ModuleImage image() const;
    void setImage(const ModuleImage& image);
    void modifyImage(const std::function<void(ModuleImage&)>& change);

    // A module that answers nothing at all (as a port without a module), or goes silent mid-way.
    void setResponding(bool responding);
    // Paces the bytes the module sends as a line at this rate would (ten bits a byte); 0 sends at once.
    void setBaudRate(int baud);
    void addFault(const Fault& fault);
    void clearFaults();
    // The next "t" (training) commands end so, in order; the image follows the reply.
    void queueTrainingResult(const Reply& reply);
    // The next "d" or "i" (recognition) commands are answered so, in order.
    void queueRecognitionResult(const Reply& reply);

    // Every byte the module received and sent, in order.
    std::vector<std::uint8_t> received() const;
    std::vector<std::uint8_t> sent() const;
    // Every complete command (letter and argument bytes) in order, "b" included.
    std::vector<std::vector<std::uint8_t>> commands() const;
    void clearLog();
    // Waits until at least `count` commands came; false on time-out.
    bool waitForCommands(std::size_t count, int timeoutMs) const;

    // Called on the simulator's thread after each command with its bytes and the bytes sent back
    // (the standalone program prints them).
    using Observer = std::function<void(const std::vector<std::uint8_t>& command, const Reply& reply)>;
    void setObserver(Observer observer);

private:
    struct Pending {
        std::uint8_t letter = 0;
        std::vector<int> values;
        std::size_t next = 0;
        std::size_t available = 0;  // values at or past this index never come
        int valueDelayMs = 0;
    };

    void run();
    void onByte(std::uint8_t byte);
    int argumentCount(const std::vector<std::uint8_t>& command) const;
    void execute(const std::vector<std::uint8_t>& command);
    Reply answer(const std::vector<std::uint8_t>& command);
    Reply recognition(std::uint8_t letter, int argument);
    Reply training(int group, int index);
    std::optional<Fault> takeFault(std::uint8_t letter);
    void send(std::uint8_t byte, int delayMs);
    void flushDue();
    int msUntilDue() const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_commandArrived;
    ModuleImage m_image;
    bool m_responding = true;
    int m_baud = 0;
    std::vector<Fault> m_faults;
    std::deque<Reply> m_trainingResults;
    std::deque<Reply> m_recognitionResults;
    std::vector<std::uint8_t> m_received;
    std::vector<std::uint8_t> m_sent;
    std::vector<std::vector<std::uint8_t>> m_commands;
    Observer m_observer;

    // Simulator thread only.
    std::vector<std::uint8_t> m_current;
    std::optional<Pending> m_pending;
    struct Outgoing {
        std::uint8_t byte;
        std::int64_t dueUs;
    };
    std::int64_t m_lastDueUs = 0;
    std::deque<Outgoing> m_outgoing;

    PtyPeer m_pty;
};

}  // namespace modulesim
