/*
 * Plays the voice module one whole command at a time, working out each reply from an in-memory
 * image of command groups, labels and trainings. A caller collects a letter and as many arguments
 * as argumentCount() asks for, then hands them to execute(), which picks a matching fault, lets
 * answer() read or change the image unless the fault takes its place, and logs the command.
 * Delays, cut-off replies and vanishing are not acted out here but come back as fields of the
 * Answer. One mutex guards the image, faults, queued results and log, and is released between the
 * steps of execute().
 */
#include "ModuleEngine.h"

#include <algorithm>
#include <chrono>

namespace modulesim {

namespace {

constexpr std::uint8_t EngineValueBase = 0x41;
// Counted over all groups together, not per group.
constexpr int MaxCommands = 32;

// 'A' is 0 and 'F' is 5; a byte below 'A' comes out negative, so range checks on arguments need a
// lower bound too.
int decode(std::uint8_t byte) { return int(byte) - EngineValueBase; }

// The two values are the high and low half of the code, here 0x09, the same form execute() gives
// an ErrorCode fault.
Reply invalidSetup() { return Reply{'e', {0x0, 0x9}}; }

}  // namespace

ModuleImage ModuleImage::sample()
{
    ModuleImage image;
    image.versionId = 1;
    image.groups[0] = {Command{"HELLO_ROBOT", 2, Command::Conflict::None, 0}};
    image.groups[1] = {Command{"FORWARD", 1, Command::Conflict::None, 0},
                       Command{"BACKWARD", 2, Command::Conflict::Command, 0},
                       Command{"STOP", 0, Command::Conflict::None, 0}};
    image.groups[3] = {Command{"LIGHT_ON", 1, Command::Conflict::Trigger, 0},
                       Command{"LIGHT_OFF", 0, Command::Conflict::None, 0}};
    image.groups[16] = {Command{"OPEN_SESAME", 1, Command::Conflict::None, 0}};
    image.soundTable = SoundTable{"DEMO_SOUNDS", 5};
    return image;
}

// Fills groups from 1 up and leaves group 0 empty; with k % 4, commands 0, 4, 8 and so on are
// untrained. MaxCommands is not applied, so an image filled to 32 commands or more has every later
// "g" refused.
ModuleImage ModuleImage::filled(int groups, int commands)
{
    // The module spells each digit as "^" and the letter 17 codes above it.
    const auto spelled = [](int number) {
        std::string text;
        // '1' (49) becomes 'B' (66), so 10 is spelled "^B^A".
        for (char digit : std::to_string(number))
            text += std::string("^") + char(digit + 17);
        return text;
    };
    ModuleImage image;
    image.versionId = 0;
    for (int g = 1; g <= groups && g < GroupCount; ++g)
        for (int k = 0; k < commands; ++k)
            image.groups[g].push_back(Command{"G" + spelled(g) + "_C" + spelled(k), k % 4, Command::Conflict::None, 0});
    return image;
}

Fault Fault::silence(char letter, int times)
{
    Fault fault;
    fault.kind = Kind::Silence;
    fault.letter = letter;
    fault.times = times;
    return fault;
}

Fault Fault::wrongReply(char letter, std::uint8_t byte, int times)
{
    Fault fault;
    fault.kind = Kind::WrongReply;
    fault.letter = letter;
    fault.byte = byte;
    fault.times = times;
    return fault;
}

// fromValue is how many values still get through: 2 leaves values 0 and 1 available and holds back
// the rest. A negative number counts as 0.
Fault Fault::missingValue(char letter, int fromValue, int times)
{
    Fault fault;
    fault.kind = Kind::MissingValue;
    fault.letter = letter;
    fault.fromValue = fromValue;
    fault.times = times;
    return fault;
}

Fault Fault::errorCode(char letter, int code, int times)
{
    Fault fault;
    fault.kind = Kind::ErrorCode;
    fault.letter = letter;
    fault.code = code;
    fault.times = times;
    return fault;
}

Fault Fault::delay(char letter, int delayMs, int times)
{
    Fault fault;
    fault.kind = Kind::Delay;
    fault.letter = letter;
    fault.delayMs = delayMs;
    fault.times = times;
    return fault;
}

Fault Fault::replace(char letter, Reply reply, int times)
{
    Fault fault;
    fault.kind = Kind::Replace;
    fault.letter = letter;
    fault.reply = std::move(reply);
    fault.times = times;
    return fault;
}

// A negative atValue makes the module vanish without answering, and the command has no effect on
// the image; from 0 up the command is carried out and that many reply values are available first.
Fault Fault::vanish(char letter, int atValue)
{
    Fault fault = silence(letter);
    fault.kind = Kind::Vanish;
    fault.fromValue = atValue;
    return fault;
}

Fault Fault::stale(char letter)
{
    Fault fault = silence(letter);
    fault.kind = Kind::Stale;
    return fault;
}

ModuleEngine::ModuleEngine(ModuleImage image) : m_image(std::move(image)) {}

ModuleImage ModuleEngine::image() const
{
    std::lock_guard lock(m_mutex);
    return m_image;
}

void ModuleEngine::setImage(const ModuleImage& image)
{
    std::lock_guard lock(m_mutex);
    m_image = image;
}

// The change runs with the mutex held, so no command sees it half done. It should work on the
// reference it gets and not call back into the engine, whose methods take the same mutex.
void ModuleEngine::modifyImage(const std::function<void(ModuleImage&)>& change)
{
    std::lock_guard lock(m_mutex);
    change(m_image);
}

// Only stored here: execute() answers whatever the setting, so it takes effect where responding()
// is asked.
void ModuleEngine::setResponding(bool responding)
{
    std::lock_guard lock(m_mutex);
    m_responding = responding;
}

bool ModuleEngine::responding() const
{
    std::lock_guard lock(m_mutex);
    return m_responding;
}

void ModuleEngine::addFault(const Fault& fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.push_back(fault);
}

void ModuleEngine::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

void ModuleEngine::queueTrainingResult(const Reply& reply)
{
    std::lock_guard lock(m_mutex);
    m_trainingResults.push_back(reply);
}

void ModuleEngine::queueRecognitionResult(const Reply& reply)
{
    std::lock_guard lock(m_mutex);
    m_recognitionResults.push_back(reply);
}

std::vector<std::vector<std::uint8_t>> ModuleEngine::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

void ModuleEngine::clearLog()
{
    std::lock_guard lock(m_mutex);
    m_commands.clear();
}

// Counts the commands logged since the last clearLog(), so it returns at once when enough are
// there already, and false when the time runs out first.
bool ModuleEngine::waitForCommands(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_commandArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return m_commands.size() >= count; });
}

void ModuleEngine::setObserver(Observer observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

// The command must hold at least its letter. For "n" the result grows as bytes arrive, so it has
// to be asked again after each: 3 until the length byte is in, then with length 'F' (5) it is 8.
int ModuleEngine::argumentCount(const std::vector<std::uint8_t>& command)
{
    switch (command[0]) {
    case 'c':
    case 'i':
    case 'd':
    case 'o':
    case 'l':
    case 'r':
        return 1;
    case 'p':
    case 'g':
    case 'u':
    case 'e':
    case 't':
        return 2;
    case 'w':
        return 3;
    case 'n':
        // group, index, length, then that many characters
        if (command.size() < 4)
            return 3;
        return 3 + std::clamp(decode(command[3]), 0, 255);
    default:
        return 0;  // "m", "h", "x", "b" and letters the module does not know
    }
}

// The command must be complete, since answer() indexes its arguments without checking how many
// there are. Silence, ErrorCode, Replace and a Vanish below 0 skip answer() and leave the image
// and queued results alone; the other faults only spoil the reply, so the command still takes
// effect.
ModuleEngine::Answer ModuleEngine::execute(const std::vector<std::uint8_t>& command)
{
    const std::optional<Fault> fault = takeFault(command[0]);
    Answer result;
    if (fault && fault->kind == Fault::Kind::Silence) {
        result.silent = true;
    } else if (fault && fault->kind == Fault::Kind::Vanish && fault->fromValue < 0) {
        result.silent = true;
        result.vanishes = true;
    } else if (fault && fault->kind == Fault::Kind::ErrorCode) {
        result.reply = Reply{'e', {(fault->code >> 4) & 0xF, fault->code & 0xF}};
    } else if (fault && fault->kind == Fault::Kind::Replace) {
        result.reply = fault->reply;
    } else {
        result.reply = answer(command);
        if (fault && fault->kind == Fault::Kind::WrongReply)
            result.reply.letter = fault->byte;
        if (fault && fault->kind == Fault::Kind::MissingValue)
            result.available = std::size_t(std::max(0, fault->fromValue));
        if (fault && fault->kind == Fault::Kind::Delay)
            result.delayMs = fault->delayMs;
        result.stale = fault && fault->kind == Fault::Kind::Stale;
        if (fault && fault->kind == Fault::Kind::Vanish) {
            result.available = std::size_t(fault->fromValue);
            result.vanishes = true;
        }
    }

    Observer observer;
    {
        std::lock_guard lock(m_mutex);
        // Logged after answer() has run, so a test woken by waitForCommands() finds the image
        // already changed. Silenced commands are logged as well.
        m_commands.push_back(command);
        observer = m_observer;
    }
    // The observer is called from a copy and outside the lock, so it may use the engine's own
    // methods. A waiter can wake before the observer has run.
    m_commandArrived.notify_all();
    if (observer)
        observer(command, result.silent ? Reply{} : result.reply);
    return result;
}

// Takes the first fault, in the order added, that fits the letter (0 fits every letter) and has no
// skips left. A fault still skipping uses up one skip and the search goes on, so with skip 2 it
// strikes at the third matching command that reaches it.
std::optional<Fault> ModuleEngine::takeFault(std::uint8_t letter)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->letter != 0 && std::uint8_t(it->letter) != letter)
            continue;
        if (it->skip > 0) {
            --it->skip;
            continue;
        }
        // Copied first because erase() invalidates the iterator. A times of 0 or less is not
        // counted down, so such a fault stays until clearFaults().
        Fault fault = *it;
        if (it->times > 0 && --it->times == 0)
            m_faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

Reply ModuleEngine::answer(const std::vector<std::uint8_t>& command)
{
    std::vector<int> args;
    for (std::size_t i = 1; i < command.size(); ++i)
        args.push_back(decode(command[i]));
    const auto validGroup = [](int group) { return group >= 0 && group < GroupCount; };

    std::lock_guard lock(m_mutex);
    ModuleImage& image = m_image;
    switch (command[0]) {
    case 'b':
        return Reply{'o', {}};
    case 'x':
        return Reply{'x', {image.versionId}};
    case 'm': {
        // One bit per group that has commands, sent as eight 4-bit values, lowest first. The
        // sample image uses groups 0, 1, 3 and 16: mask 0x1000B, values 11, 0, 0, 0, 1, 0, 0, 0.
        std::uint32_t mask = 0;
        for (int g = 0; g < GroupCount; ++g)
            if (!image.groups[g].empty())
                mask |= 1u << g;
        Reply reply{'k', {}};
        for (int i = 0; i < 8; ++i)
            reply.values.push_back(int((mask >> (4 * i)) & 0xF));
        return reply;
    }
    case 'c':
        if (!validGroup(args[0]))
            return invalidSetup();
        return Reply{'c', {int(image.groups[args[0]].size())}};
    case 'h': {
        if (!image.soundTable)
            return Reply{'m', {}};
        const SoundTable& table = *image.soundTable;
        // The sentence count is split in base 32, so 40 goes out as 1, 8; "w" puts its index
        // together the same way.
        Reply reply{'h', {table.sentences / 32, table.sentences % 32, int(table.label.size())}};
        for (char c : table.label)
            reply.values.push_back(decode(std::uint8_t(c)));
        return reply;
    }
    case 'p': {
        if (!validGroup(args[0]) || args[1] < 0 || args[1] >= int(image.groups[args[0]].size()))
            return invalidSetup();
        const Command& entry = image.groups[args[0]][args[1]];
        // The low three bits hold the trainings and the next two the kind of conflict, which tells
        // a conflict with command 0 from none. BACKWARD in the sample gives 2 + 8 = 10.
        int flags = entry.trainings & 7;
        if (entry.conflictKind == Command::Conflict::Command)
            flags |= 0x08;
        if (entry.conflictKind == Command::Conflict::Trigger)
            flags |= 0x10;
        Reply reply{
            'd', {flags, entry.conflictKind == Command::Conflict::None ? 0 : entry.conflict, int(entry.label.size())}};
        for (char c : entry.label)
            reply.values.push_back(decode(std::uint8_t(c)));
        return reply;
    }
    case 'g': {
        if (!validGroup(args[0]))
            return invalidSetup();
        auto& group = image.groups[args[0]];
        int total = 0;
        for (const auto& g : image.groups)
            total += int(g.size());
        // An index equal to the group's size is allowed and appends.
        if (args[1] < 0 || args[1] > int(group.size()) || total >= MaxCommands)
            return invalidSetup();
        // Conflicts refer to commands by index, so those at or after the insertion point move up
        // with their command: inserting at 0 turns a conflict with 0 into 1.
        for (Command& other : group)
            if (other.conflictKind == Command::Conflict::Command && other.conflict >= args[1])
                ++other.conflict;
        group.insert(group.begin() + args[1], Command{});
        return Reply{'o', {}};
    }
    case 'u':
    case 'e': {
        if (!validGroup(args[0]) || args[1] < 0 || args[1] >= int(image.groups[args[0]].size()))
            return invalidSetup();
        auto& group = image.groups[args[0]];
        // "u" removes the command and "e" only wipes its training, keeping slot and label.
        // Conflicts with it are dropped either way; for "u" higher ones move down, so after
        // removing 1 a conflict with 2 becomes 1.
        for (Command& other : group) {
            if (other.conflictKind != Command::Conflict::Command)
                continue;
            if (other.conflict == args[1])
                other.conflictKind = Command::Conflict::None, other.conflict = 0;
            else if (command[0] == 'u' && other.conflict > args[1])
                --other.conflict;
        }
        if (command[0] == 'u') {
            group.erase(group.begin() + args[1]);
        } else {
            group[args[1]].trainings = 0;
            group[args[1]].conflictKind = Command::Conflict::None;
            group[args[1]].conflict = 0;
        }
        return Reply{'o', {}};
    }
    case 'n': {
        if (!validGroup(args[0]) || args[1] < 0 || args[1] >= int(image.groups[args[0]].size()))
            return invalidSetup();
        std::string label(command.begin() + 4, command.end());
        image.groups[args[0]][args[1]].label = label;
        return Reply{'o', {}};
    }
    case 'w': {
        const int index = args[0] * 32 + args[1];
        if (!image.soundTable || index < 0 || index >= image.soundTable->sentences)
            return invalidSetup();
        return Reply{'o', {}};
    }
    case 'o':
        image.timeoutSeconds = args[0];
        return Reply{'o', {}};
    case 'l':
        image.language = args[0];
        return Reply{'o', {}};
    case 'r':
        // The argument must be the letter 'R' (0x52 - 0x41 = 17). Only the groups are emptied;
        // sound table, language and timeout stay.
        if (args[0] != 17)
            return invalidSetup();
        for (auto& group : image.groups)
            group.clear();
        return Reply{'o', {}};
    case 'i':
    case 'd': {
        // Both letters share this queue, and a queued result goes out before the group is even
        // checked. Without one, "i" reports s 0 and "d" the lowest trained index in the group.
        if (!m_recognitionResults.empty()) {
            Reply reply = m_recognitionResults.front();
            m_recognitionResults.pop_front();
            return reply;
        }
        if (command[0] == 'i')
            return Reply{'s', {0}};
        if (!validGroup(args[0]))
            return invalidSetup();
        const auto& group = image.groups[args[0]];
        for (std::size_t k = 0; k < group.size(); ++k)
            if (group[k].trainings > 0)
                return Reply{'r', {int(k)}};
        return args[0] == 0 ? Reply{'s', {0}} : Reply{'t', {}};
    }
    case 't': {
        if (!validGroup(args[0]) || args[1] < 0 || args[1] >= int(image.groups[args[0]].size()))
            return invalidSetup();
        // The queue is touched only after the checks above, so a refused "t" leaves the queued
        // result for the next one.
        Reply reply{'o', {}};
        if (!m_trainingResults.empty()) {
            reply = m_trainingResults.front();
            m_trainingResults.pop_front();
        }
        Command& entry = image.groups[args[0]][args[1]];
        // These three letters count as a training taken; any other queued reply leaves the entry
        // as it was. A queued r with value 0 adds a training and records a conflict with command
        // 0.
        if (reply.letter == 'o' || reply.letter == 'r' || reply.letter == 's') {
            // The cap of 6 keeps the count within the three bits "p" reports.
            entry.trainings = std::min(entry.trainings + 1, 6);
            entry.conflictKind = Command::Conflict::None;
            entry.conflict = 0;
            if (reply.letter != 'o' && !reply.values.empty()) {
                entry.conflictKind = reply.letter == 'r' ? Command::Conflict::Command : Command::Conflict::Trigger;
                entry.conflict = reply.values[0];
            }
        }
        return reply;
    }
    default:
        return Reply{};  // an unknown letter gets no answer
    }
}

}  // namespace modulesim
