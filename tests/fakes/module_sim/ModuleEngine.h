#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace modulesim {

// What the voice recognition module keeps and how it answers its commands, whatever carries them: the
// direct simulator on a serial line and the bridges' simulators, which relay the commands to it.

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
    // Version 0, no sound table; groups 1 to `groups` hold `commands` commands each, labelled by group and
    // index ("G1_C12" as the module spells it): much for the manager to read.
    static ModuleImage filled(int groups, int commands);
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
        Replace,
        Vanish,
        Stale
    };
    Kind kind = Kind::Silence;
    char letter = 0;
    int skip = 0;
    int times = 1;
    std::uint8_t byte = 0;  // WrongReply: the letter sent in place of the right one
    int fromValue = 0;      // MissingValue: values from this one on never come; Vanish: the value asked for as it goes
    int code = 0;           // ErrorCode: reply "e" with the code's high and low nibbles
    int delayMs = 0;        // Delay: the reply comes this late
    Reply reply;            // Replace: this reply instead of the module's own

    static Fault silence(char letter, int times = 1);
    static Fault wrongReply(char letter, std::uint8_t byte, int times = 1);
    static Fault missingValue(char letter, int fromValue, int times = 1);
    static Fault errorCode(char letter, int code, int times = 1);
    static Fault delay(char letter, int delayMs, int times = 1);
    static Fault replace(char letter, Reply reply, int times = 1);
    // The module's end of the line goes away, as an unplugged module: once the command is complete, before
    // any reply, or (`atValue` >= 0) when that value of its reply is asked for. Only the direct simulator
    // carries it out; a test that unplugs so needs no thread of its own racing the session.
    static Fault vanish(char letter, int atValue = -1);
    // The reply comes only when the host sends its next byte, however long that takes: past any time-out the
    // host waited. Only the direct simulator carries it out.
    static Fault stale(char letter);
    Fault& after(int commands)
    {
        skip = commands;
        return *this;
    }
};

// The module itself: its image, how it answers each complete command (letter and argument bytes), the
// faults it is told to show and the log of the commands it took. Thread-safe.
class ModuleEngine {
public:
    explicit ModuleEngine(ModuleImage image = ModuleImage::sample());
    ModuleEngine(const ModuleEngine&) = delete;
    ModuleEngine& operator=(const ModuleEngine&) = delete;

    ModuleImage image() const;
    void setImage(const ModuleImage& image);
    void modifyImage(const std::function<void(ModuleImage&)>& change);
    // A module that answers nothing at all (as a port without a module), or goes silent mid-way.
    void setResponding(bool responding);
    bool responding() const;
    void addFault(const Fault& fault);
    void clearFaults();
    // The next "t" (training) commands end so, in order; the image follows the reply.
    void queueTrainingResult(const Reply& reply);
    // The next "d" or "i" (recognition) commands are answered so, in order.
    void queueRecognitionResult(const Reply& reply);

    // Every complete command (letter and argument bytes) in order, "b" included.
    std::vector<std::vector<std::uint8_t>> commands() const;
    void clearLog();
    // Waits until at least `count` commands came; false on time-out.
    bool waitForCommands(std::size_t count, int timeoutMs) const;

    // Called after each command with its bytes and the reply (the standalone programs print them).
    using Observer = std::function<void(const std::vector<std::uint8_t>& command, const Reply& reply)>;
    void setObserver(Observer observer);

    // How many argument bytes follow the letter of a command begun so (the letter, and for "n" the bytes
    // up to its length).
    static int argumentCount(const std::vector<std::uint8_t>& command);

    // What the module does with one complete command.
    struct Answer {
        bool silent = false;               // no reply at all
        Reply reply;                       // letter 0: none
        int delayMs = 0;                   // the reply comes this late
        std::size_t available = SIZE_MAX;  // values at or past this index never come
        bool vanishes = false;             // the line goes away when silent, or at the value `available`
        bool stale = false;                // the reply waits for the host's next byte
    };
    Answer execute(const std::vector<std::uint8_t>& command);

private:
    Reply answer(const std::vector<std::uint8_t>& command);
    std::optional<Fault> takeFault(std::uint8_t letter);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_commandArrived;
    ModuleImage m_image;
    bool m_responding = true;
    std::vector<Fault> m_faults;
    std::deque<Reply> m_trainingResults;
    std::deque<Reply> m_recognitionResults;
    std::vector<std::vector<std::uint8_t>> m_commands;
    Observer m_observer;
};

}  // namespace modulesim
