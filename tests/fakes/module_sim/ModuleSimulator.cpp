#include "ModuleSimulator.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace modulesim {

namespace {

constexpr std::uint8_t ValueBase = 0x41;
constexpr std::uint8_t FetchValue = 0x20;
constexpr int MaxCommands = 32;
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

int decode(std::uint8_t byte) { return int(byte) - ValueBase; }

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

ModuleSimulator::ModuleSimulator(ModuleImage image) : m_image(std::move(image)) {}

ModuleSimulator::~ModuleSimulator() { stop(); }

bool ModuleSimulator::start()
{
    return m_pty.start([this] { run(); });
}

void ModuleSimulator::stop() { m_pty.stop(); }

std::string ModuleSimulator::portPath() const { return m_pty.portPath(); }

std::string ModuleSimulator::errorText() const { return m_pty.errorText(); }

ModuleImage ModuleSimulator::image() const
{
    std::lock_guard lock(m_mutex);
    return m_image;
}

void ModuleSimulator::setImage(const ModuleImage& image)
{
    std::lock_guard lock(m_mutex);
    m_image = image;
}

void ModuleSimulator::modifyImage(const std::function<void(ModuleImage&)>& change)
{
    std::lock_guard lock(m_mutex);
    change(m_image);
}

void ModuleSimulator::setResponding(bool responding)
{
    std::lock_guard lock(m_mutex);
    m_responding = responding;
}

void ModuleSimulator::setBaudRate(int baud)
{
    std::lock_guard lock(m_mutex);
    m_baud = baud;
}

void ModuleSimulator::addFault(const Fault& fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.push_back(fault);
}

void ModuleSimulator::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

void ModuleSimulator::queueTrainingResult(const Reply& reply)
{
    std::lock_guard lock(m_mutex);
    m_trainingResults.push_back(reply);
}

void ModuleSimulator::queueRecognitionResult(const Reply& reply)
{
    std::lock_guard lock(m_mutex);
    m_recognitionResults.push_back(reply);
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

std::vector<std::vector<std::uint8_t>> ModuleSimulator::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

void ModuleSimulator::clearLog()
{
    std::lock_guard lock(m_mutex);
    m_received.clear();
    m_sent.clear();
    m_commands.clear();
}

bool ModuleSimulator::waitForCommands(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_commandArrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return m_commands.size() >= count; });
}

void ModuleSimulator::setObserver(Observer observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

void ModuleSimulator::run()
{
    std::int64_t lastByte = 0;
    for (;;) {
        pollfd fds[2] = {{m_pty.master(), POLLIN, 0}, {m_pty.wakeFd(), POLLIN, 0}};
        const int timeout = m_outgoing.empty() ? 50 : std::max(0, msUntilDue());
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[1].revents & POLLIN)
            return;
        if (fds[0].revents & POLLIN) {
            std::uint8_t buffer[256];
            const ssize_t count = ::read(m_pty.master(), buffer, sizeof buffer);
            if (count > 0) {
                const std::int64_t now = nowMs();
                if (!m_current.empty() && now - lastByte > PartialCommandMs)
                    m_current.clear();
                lastByte = now;
                for (ssize_t i = 0; i < count; ++i)
                    onByte(buffer[i]);
            } else if (count < 0 && errno != EAGAIN) {
                // The host closed the port: wait for the next one to open it.
                ::usleep(10000);
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            ::usleep(10000);
        }
        flushDue();
    }
}

void ModuleSimulator::onByte(std::uint8_t byte)
{
    {
        std::lock_guard lock(m_mutex);
        m_received.push_back(byte);
        if (!m_responding)
            return;
    }
    if (m_current.empty() && byte == FetchValue) {
        if (m_pending && m_pending->next < m_pending->values.size()) {
            const std::size_t index = m_pending->next++;
            if (index < m_pending->available)
                send(std::uint8_t(ValueBase + m_pending->values[index]), m_pending->valueDelayMs);
        }
        return;
    }
    m_current.push_back(byte);
    if (int(m_current.size()) - 1 >= argumentCount(m_current)) {
        const std::vector<std::uint8_t> command = std::move(m_current);
        m_current.clear();
        execute(command);
    }
}

int ModuleSimulator::argumentCount(const std::vector<std::uint8_t>& command) const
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

void ModuleSimulator::execute(const std::vector<std::uint8_t>& command)
{
    m_pending.reset();
    const std::optional<Fault> fault = takeFault(command[0]);
    Reply reply;
    int delayMs = 0;
    std::size_t available = SIZE_MAX;
    bool silent = false;
    if (fault && fault->kind == Fault::Kind::Silence) {
        silent = true;
    } else if (fault && fault->kind == Fault::Kind::ErrorCode) {
        reply = Reply{'e', {(fault->code >> 4) & 0xF, fault->code & 0xF}};
    } else if (fault && fault->kind == Fault::Kind::Replace) {
        reply = fault->reply;
    } else {
        reply = answer(command);
        if (fault && fault->kind == Fault::Kind::WrongReply)
            reply.letter = fault->byte;
        if (fault && fault->kind == Fault::Kind::MissingValue)
            available = std::size_t(std::max(0, fault->fromValue));
        if (fault && fault->kind == Fault::Kind::Delay)
            delayMs = fault->delayMs;
    }

    Observer observer;
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(command);
        observer = m_observer;
    }
    m_commandArrived.notify_all();
    if (observer)
        observer(command, silent ? Reply{} : reply);
    if (silent || reply.letter == 0)
        return;
    send(reply.letter, delayMs);
    m_pending = Pending{reply.letter, reply.values, 0, available, 0};
}

std::optional<Fault> ModuleSimulator::takeFault(std::uint8_t letter)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->letter != 0 && std::uint8_t(it->letter) != letter)
            continue;
        if (it->skip > 0) {
            --it->skip;
            continue;
        }
        Fault fault = *it;
        if (it->times > 0 && --it->times == 0)
            m_faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

Reply ModuleSimulator::answer(const std::vector<std::uint8_t>& command)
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
        Reply reply{'h', {table.sentences / 32, table.sentences % 32, int(table.label.size())}};
        for (char c : table.label)
            reply.values.push_back(decode(std::uint8_t(c)));
        return reply;
    }
    case 'p': {
        if (!validGroup(args[0]) || args[1] < 0 || args[1] >= int(image.groups[args[0]].size()))
            return invalidSetup();
        const Command& entry = image.groups[args[0]][args[1]];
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
        if (args[1] < 0 || args[1] > int(group.size()) || total >= MaxCommands)
            return invalidSetup();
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
        if (args[0] != 17)
            return invalidSetup();
        for (auto& group : image.groups)
            group.clear();
        return Reply{'o', {}};
    case 'i':
    case 'd': {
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
        Reply reply{'o', {}};
        if (!m_trainingResults.empty()) {
            reply = m_trainingResults.front();
            m_trainingResults.pop_front();
        }
        Command& entry = image.groups[args[0]][args[1]];
        if (reply.letter == 'o' || reply.letter == 'r' || reply.letter == 's') {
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
        }
    }
}

}  // namespace modulesim
