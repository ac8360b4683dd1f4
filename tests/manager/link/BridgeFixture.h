#pragma once

// What the bridges' tests share: the port and timing of a bench, a recording progress, relay
// program files made to measure, and every module command sent through a proxy against a reference module.

#include "manager/LinkTestTiming.h"
#include "manager/TestModuleSettings.h"
#include "manager/link/BridgeProgress.h"
#include "manager/link/CVoiceProxy.h"
#include "manager/link/SerialLink.h"
#include "platform/CSerial.h"

#include <BridgePeer.h>
#include <ModuleEngine.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bridgetest {

using Bytes = std::vector<std::uint8_t>;

// Which clock a bench's reads run on: the bridge caught up before every read, or the link's real read
// time-outs, which one test per bridge keeps.
enum class Clock {
    CaughtUp,
    Real
};

// A port that has the bridge catch up after every flush and purge, the steps after which the link reads.
class CaughtUpPort final : public platform::CSerial {
public:
    CaughtUpPort(std::function<void()> catchUp, std::unique_ptr<platform::SerialLineSignals> lineSignals = nullptr)
        : CSerial(std::move(lineSignals)), m_catchUp(std::move(catchUp))
    {
    }
    Result Flush() override
    {
        const Result result = CSerial::Flush();
        m_catchUp();
        return result;
    }
    Result Purge() override
    {
        const Result result = CSerial::Purge();
        m_catchUp();
        return result;
    }

private:
    std::function<void()> m_catchUp;
};

// The port a bench's proxy talks to `peer` through, with the line signals `makeSignals` gives (none: the
// device's own).
inline SerialPortMaker benchPort(bridgesim::BridgePeer& peer, Clock clock,
                                 std::function<std::unique_ptr<platform::SerialLineSignals>()> makeSignals = {})
{
    return [&peer, clock, makeSignals]() -> std::unique_ptr<platform::CSerial> {
        std::unique_ptr<platform::SerialLineSignals> lineSignals = makeSignals ? makeSignals() : nullptr;
        if (clock == Clock::Real)
            return std::make_unique<platform::CSerial>(std::move(lineSignals));
        return std::make_unique<CaughtUpPort>([&peer] { peer.catchUp(); }, std::move(lineSignals));
    };
}

// The link's test timing on the bench's clock.
inline LinkTiming benchTiming(linktest::PauseRecorder* pauses, Clock clock)
{
    const LinkTiming timing = linktest::bridgeTiming(pauses);
    return clock == Clock::Real ? timing : linktest::caughtUpReads(timing);
}

// Writes down what a download reports.
class RecordingProgress final : public BridgeProgress {
public:
    std::uint32_t AddRange(int size) override
    {
        events.push_back("add " + std::to_string(size));
        return 7;
    }
    void Advance(std::uint32_t key, int n) override
    {
        events.push_back("advance " + std::to_string(key) + " " + std::to_string(n));
    }
    void RemoveRange(std::uint32_t key) override { events.push_back("remove " + std::to_string(key)); }
    std::vector<std::string> events;
};

// A tokenized Stamp program: the packet count at 943, then the packets (each made to add up to 0 unless
// told otherwise) and a 0 that ends them.
inline QByteArray stampPacket(std::uint8_t first, std::uint8_t fill, bool goodSum = true)
{
    QByteArray packet(18, char(fill));
    packet[0] = char(first);
    std::uint8_t sum = 0;
    for (int i = 0; i < 17; ++i)
        sum = std::uint8_t(sum + std::uint8_t(packet[i]));
    packet[17] = char(std::uint8_t(-sum) + (goodSum ? 0 : 1));
    return packet;
}

inline QByteArray stampFile(int count, const std::vector<QByteArray>& packets, bool terminated = true)
{
    QByteArray file(943, 'T');
    file.append(char(count));
    for (const QByteArray& packet : packets)
        file += packet;
    if (terminated)
        file.append('\0');
    return file;
}

// A controller relay program file: n records, the size field, the 16-byte header and the program bytes.
inline QByteArray controllerFile(int records, int sizeField, int programBytes)
{
    QByteArray file(125, 'K');
    file.append(char(records & 0xFF)).append(char(records >> 8));
    file.append(char(sizeField & 0xFF)).append(char(sizeField >> 8));
    file.append(QByteArray(35 * records, 'r'));
    file.append(QByteArray("RELAYPRGheader!!"));
    for (int i = 0; i < programBytes; ++i)
        file.append(char(i * 7 + 1));
    return file;
}

// Every command of the module protocol with its argument values.
struct ModuleCommand {
    std::uint8_t letter;
    std::vector<int> values;
};

inline std::vector<ModuleCommand> everyModuleCommand()
{
    // The new command is read back after it was renamed and trained; the reset comes last.
    return {
        {'x', {}},         {'m', {}},     {'c', {1}},
        {'h', {}},         {'g', {1, 3}}, {'n', {1, 3, 2, 'O' - 0x41, 'K' - 0x41}},
        {'t', {1, 3}},     {'p', {1, 3}}, {'d', {1}},
        {'i', {0}},        {'e', {1, 3}}, {'u', {1, 3}},
        {'w', {0, 2, 15}}, {'o', {5}},    {'l', {2}},
        {'r', {17}},
    };
}

// Sends every module command through the proxy and fetches the reply and its values; both must be the
// ones a reference module given the same commands answers, and the module behind the bridge must have
// been given the same bytes.
inline void expectEveryCommandRelayed(CVoiceProxy& proxy, modulesim::ModuleEngine& behind, int replyTimeout)
{
    modulesim::ModuleEngine reference;
    behind.clearLog();
    std::vector<Bytes> expectedCommands;
    for (const ModuleCommand& command : everyModuleCommand()) {
        Bytes bytes{command.letter};
        for (int value : command.values)
            bytes.push_back(std::uint8_t(0x41 + value));
        expectedCommands.push_back(bytes);
        const modulesim::ModuleEngine::Answer expected = reference.execute(bytes);

        proxy.Purge();
        ASSERT_TRUE(proxy.SendCommand(command.letter, command.values.data(), int(command.values.size())))
            << command.letter;
        std::uint8_t reply = 0;
        ASSERT_TRUE(proxy.ReceiveReply(reply, replyTimeout)) << command.letter;
        EXPECT_EQ(reply, expected.reply.letter) << command.letter;
        std::vector<int> values(expected.reply.values.size());
        ASSERT_TRUE(proxy.ReceiveArgs(values.data(), int(values.size()))) << command.letter;
        EXPECT_EQ(values, expected.reply.values) << command.letter;
    }
    EXPECT_EQ(behind.commands(), expectedCommands);
}

// Each fault the line can have at a step: the bridge says nothing, a wrong byte, an answer well past the
// read time-out, the port gone.
inline std::vector<std::pair<const char*, bridgesim::BridgePeer::LineFault>> lineFaults(int afterBytes)
{
    using Kind = bridgesim::BridgePeer::LineFault::Kind;
    return {
        {"silence", {Kind::Silence, 0, 0, afterBytes}},
        {"a wrong byte", {Kind::WrongByte, 0x01, 0, afterBytes}},
        {"past the time-out", {Kind::Late, 0, 600, afterBytes}},
        {"the port gone", {Kind::Vanish, 0, 0, afterBytes}},
    };
}

// Runs a step under each fault, `afterBytes` of the step's bytes in, on a fresh bench from `makeBench`
// (prepared to just before the step): the step fails (where the line failed, with a reason kept for the
// session's message), and closing the link afterwards is quiet.
template <typename Bench> void expectEveryFaultFailsTheStep(const char* step, int afterBytes,
                                                            const std::function<std::unique_ptr<Bench>()>& makeBench,
                                                            const std::function<bool(Bench&)>& run)
{
    for (const auto& [faultName, fault] : lineFaults(afterBytes)) {
        SCOPED_TRACE(std::string(step) + " after " + std::to_string(afterBytes) + " bytes, " + faultName);
        std::unique_ptr<Bench> bench = makeBench();
        ASSERT_TRUE(bench);
        bench->peer().setLineFault(fault);
        platform::setLastError(0);
        EXPECT_FALSE(run(*bench));
        // A wrong answer came whole: only a line that failed has a reason of its own.
        if (fault.kind != bridgesim::BridgePeer::LineFault::Kind::WrongByte) {
            EXPECT_NE(platform::lastError(), 0);
        }
        EXPECT_TRUE(bench->proxy.CloseLink());
    }
}

}  // namespace bridgetest
