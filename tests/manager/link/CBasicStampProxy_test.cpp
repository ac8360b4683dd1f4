// The BASIC Stamp bridge against the Stamp simulator on a pseudo-terminal, which relays to the module
// engine: the identification of each model (the 2px at 19200 baud, which the simulator checks), the reset's
// signals, the relay program's start and framing, control mode, and every outcome of the packet download.
// The simulator hears the reset's break and DTR through the port's line signals.

#include "BridgeFixture.h"
#include "manager/link/CBasicStampProxy.h"
#include "manager/link/LinkError.h"
#include "support/StampLineSignals.h"

#include <StampSimulator.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>

using bridgesim::StampSimulator;
using platform::CSerial;
using namespace bridgetest;
using namespace std::chrono_literals;

namespace {

struct StampBench {
    explicit StampBench(StampSimulator::Model model, Clock clock = Clock::CaughtUp) : stamp(model), clock(clock)
    {
        EXPECT_TRUE(stamp.start()) << stamp.errorText();
        EXPECT_TRUE(proxy.OpenLink(QString::fromStdString(stamp.portPath())));
    }
    ~StampBench() { proxy.CloseLink(); }
    bridgesim::BridgePeer& peer() { return stamp; }

    StampSimulator stamp;
    linktest::TestModuleSettings settings{linktest::DeviceFile::Programs};
    linktest::PauseRecorder pauses;
    std::vector<int> lineFunctions;
    Clock clock;
    CBasicStampProxy proxy{settings, benchTiming(&pauses, clock), nullptr, benchPort(stamp, clock, [this] {
                               return std::make_unique<StampLineSignals>(stamp, &lineFunctions);
                           })};
};

TEST(BasicStampProxy, IdentifiesEachModelAndReadsItsDeviceValues)
{
    struct Row {
        StampSimulator::Model model;
        int reply;  // -1: the model's own
        const char* name;
        const char* version;
        const char* bridge;
    };
    const Row rows[] = {
        {StampSimulator::Model::BS2, -1, "BASIC Stamp 2", "Ver 1.0", "Relay_BS2.tok"},
        {StampSimulator::Model::BS2e, 'g', "BASIC Stamp 2e", "Ver 1.2", "Relay_BS2e.tok"},
        {StampSimulator::Model::BS2sx, -1, "BASIC Stamp 2sx", "Ver 1.0", "Relay_BS2sx.tok"},
        {StampSimulator::Model::BS2p, 'Q', "BASIC Stamp 2p", "Ver 1.1", "Relay_BS2p.tok"},
        {StampSimulator::Model::BS2p, 'q', "BASIC Stamp 2p", "Ver 9.1", "Relay_BS2p.tok"},
        {StampSimulator::Model::BS2pe, -1, "BASIC Stamp 2pe", "Ver 1.0", "Relay_BS2pe.tok"},
        // Asked at 19200 baud, which the simulator requires; the link stays there.
        {StampSimulator::Model::BS2px, 'U', "BASIC Stamp 2px", "Ver 1.1", "Relay_BS2px.tok"},
    };
    for (const Row& row : rows) {
        StampBench bench(row.model);
        if (row.reply >= 0)
            bench.stamp.setIdentityReply(std::uint8_t(row.reply));
        ASSERT_TRUE(bench.proxy.Detect()) << row.name;
        EXPECT_EQ(bench.proxy.GetName(), row.name);
        EXPECT_EQ(bench.proxy.GetVersion(), row.version) << row.name;
        EXPECT_EQ(bench.proxy.GetBridgeFile(), row.bridge);
        EXPECT_TRUE(
            bench.proxy.GetTemplate().startsWith(QString(row.bridge).replace("Relay_", "Template_").section('.', 0, 0)))
            << bench.proxy.GetTemplate().toStdString();
        EXPECT_EQ(bench.proxy.readTimeout(), int(benchTiming(nullptr, bench.clock).readTimeout.count()));
        const auto events = bench.stamp.events();
        const std::string asked = std::string("identify ") + StampSimulator::modelLetters()[int(row.model)];
        EXPECT_NE(std::find(events.begin(), events.end(), asked), events.end()) << row.name;
    }
}

TEST(BasicStampProxy, AModelThatAnswersBelowItsLetterIsNotThatModel)
{
    // A BS2e answering "d" is passed over; the later models are asked in turn and none answers within the
    // identification's real read time-out. The link's own read time-out is back afterwards.
    StampBench bench(StampSimulator::Model::BS2e, Clock::Real);
    bench.stamp.setIdentityReply('d');
    EXPECT_FALSE(bench.proxy.Detect());
    EXPECT_EQ(bench.proxy.readTimeout(), 150);
    EXPECT_TRUE(bench.proxy.GetName().isEmpty());
    EXPECT_TRUE(bench.proxy.GetBridgeFile().isNull());
    EXPECT_EQ(platform::lastError(), CSerial::ErrorTimeout);
    Bytes letters;
    for (std::uint8_t byte : bench.stamp.received())
        if (byte != 0)
            letters.push_back(byte);
    EXPECT_EQ(letters, (Bytes{'B', 'e', 'X', 'P', 'I', 'T'}));
}

TEST(BasicStampProxy, TheResetHoldsTheBreakAroundADtrPulseThenPurges)
{
    StampBench bench(StampSimulator::Model::BS2);
    ASSERT_TRUE(bench.proxy.Detect());
    EXPECT_EQ(bench.lineFunctions, (std::vector<int>{CSerial::EscapeSetBreak, CSerial::EscapeSetDtr,
                                                     CSerial::EscapeClearDtr, CSerial::EscapeClearBreak}));
    const auto events = bench.stamp.events();
    ASSERT_GE(events.size(), 7u) << ::testing::PrintToString(events);
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 7),
              (std::vector<std::string>{"break on", "dtr on", "dtr off", "reset", "break off", "purge", "identify B"}));
    const auto pauses = bench.pauses.pauses();
    // The reset's pauses, then 10 ms before each of the identification's four bytes.
    EXPECT_EQ(pauses, (std::vector<linktest::Duration>{10ms, 50ms, 20ms, 10ms, 10ms, 10ms, 10ms}));
}

TEST(BasicStampProxy, EachStepPausesAsTheStampAndItsRelayNeed)
{
    // A BS2's identification: the reset's pauses, then 10 ms before each of its four bytes.
    const std::vector<linktest::Duration> detect{10ms, 50ms, 20ms, 10ms, 10ms, 10ms, 10ms};
    const auto after = [&](std::vector<linktest::Duration> tail) {
        std::vector<linktest::Duration> pauses = detect;
        pauses.insert(pauses.end(), tail.begin(), tail.end());
        return pauses;
    };
    struct Row {
        const char* name;
        std::function<bool(CBasicStampProxy&)> prepare;
        std::function<bool(CBasicStampProxy&)> step;
        std::vector<linktest::Duration> pauses;
    };
    const auto nothing = [](CBasicStampProxy&) { return true; };
    const Row rows[] = {
        {"detection", nothing, [](CBasicStampProxy& p) { return p.Detect(); }, detect},
        // The 0 that lets the program run, then 50 ms at 9600 baud before the purge.
        {"the relay's check", [](CBasicStampProxy& p) { return p.Detect(); },
         [](CBasicStampProxy& p) { return p.CheckBridge(); }, {10ms, 50ms}},
        // Detection, the check, then 100 ms on either side of the relay's "U".
        {"entering control mode", nothing, [](CBasicStampProxy& p) { return p.EnterControlMode(); },
         after({10ms, 50ms, 100ms, 10ms, 100ms})},
        {"leaving control mode", [](CBasicStampProxy& p) { return p.EnterControlMode(); },
         [](CBasicStampProxy& p) { return p.LeaveControlMode(); }, after({10ms})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StampBench bench(StampSimulator::Model::BS2);
        bench.stamp.setRelayLoaded(true);
        ASSERT_TRUE(row.prepare(bench.proxy));
        bench.pauses.clear();
        ASSERT_TRUE(row.step(bench.proxy));
        EXPECT_EQ(bench.pauses.pauses(), row.pauses);
    }
}

TEST(BasicStampProxy, TheReplyIsAwaitedAsLongAsTheSessionSays)
{
    // Units of the test timing's 10 ms; a single-byte read of the link is over in 1 ms.
    struct Row {
        const char* name;
        int timeout;
        int replyDelayMs;  // -1: no reply
        bool replied;
    };
    const Row rows[] = {
        {"a reply later than a read time-out, within the session's", 300, 50, true},
        {"no reply", 2, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StampBench bench(StampSimulator::Model::BS2);
        bench.stamp.setRelayLoaded(true);
        ASSERT_TRUE(bench.proxy.EnterControlMode());
        if (row.replyDelayMs < 0)
            bench.stamp.engine().addFault(modulesim::Fault::silence('x'));
        else
            bench.stamp.engine().addFault(modulesim::Fault::delay('x', row.replyDelayMs));
        ASSERT_TRUE(bench.proxy.SendCommand('x', nullptr, 0));
        std::uint8_t reply = 0;
        EXPECT_EQ(bench.proxy.ReceiveReply(reply, row.timeout), row.replied);
        if (row.replied) {
            EXPECT_EQ(reply, 'x');
        } else {
            EXPECT_EQ(platform::lastError(), LinkError::kWaitTimeout);
        }
    }
}

TEST(BasicStampProxy, TheRelayStartsAfterItsIdentificationAndRelaysEveryCommand)
{
    StampBench bench(StampSimulator::Model::BS2px);
    // Without the relay program nothing starts.
    ASSERT_TRUE(bench.proxy.Detect());
    EXPECT_FALSE(bench.proxy.CheckBridge());
    EXPECT_EQ(platform::lastError(), CSerial::ErrorTimeout);

    // The 0 that starts the program goes at 19200 baud, the start byte comes at 9600.
    bench.stamp.setRelayLoaded(true);
    ASSERT_TRUE(bench.proxy.Detect());
    ASSERT_TRUE(bench.proxy.CheckBridge());
    ASSERT_TRUE(bench.proxy.EnterControlMode());
    EXPECT_EQ(bench.stamp.relayReceived(), Bytes{'U'});

    bench.stamp.clearLog();
    const int three = 3;
    std::uint8_t reply = 0;
    int count = -1;
    ASSERT_TRUE(bench.proxy.SendCommand('c', &three, 1));
    ASSERT_TRUE(bench.proxy.ReceiveReply(reply, 3));
    ASSERT_TRUE(bench.proxy.ReceiveArgs(&count, 1));
    EXPECT_EQ(reply, 'c');
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(bench.proxy.SendCommand('x', nullptr, 0));
    EXPECT_EQ(bench.stamp.relayReceived(), (Bytes{'U', 1, 'c', 2, 'D', 3, 2, 'x'}));
    // Each byte came back twice, the line's echo and the relay's acknowledgement, then the reply.
    const Bytes sent = bench.stamp.sent();
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 12), (Bytes{1, 1, 'c', 'c', 2, 2, 'D', 'D', 'c', 3, 3, 'C'}));

    expectEveryCommandRelayed(bench.proxy, bench.stamp.engine(), 3);
}

TEST(BasicStampProxy, SpeakNowLanguageAndTheEndOfControlModeGoThroughTheRelay)
{
    StampBench bench(StampSimulator::Model::BS2sx);
    bench.stamp.setRelayLoaded(true);
    ASSERT_TRUE(bench.proxy.EnterControlMode());
    bench.pauses.clear();
    ASSERT_TRUE(bench.proxy.SetSpeakNow(true));
    ASSERT_TRUE(bench.proxy.SetSpeakNow(false));
    ASSERT_TRUE(bench.proxy.SaveLanguage(0x102));
    std::uint8_t language = 0;
    ASSERT_TRUE(bench.proxy.LoadLanguage(language));
    EXPECT_EQ(language, 2);
    EXPECT_EQ(bench.stamp.language(), 2);
    EXPECT_EQ(bench.stamp.relayReceived(), (Bytes{'U', 4, '1', 4, '0', 5, 2, 6}));
    // 10 ms before each byte sent.
    EXPECT_EQ(bench.pauses.pauses(), std::vector<linktest::Duration>(7, 10ms));

    // Leaving resets the Stamp, identifies it and lets its program run.
    bench.stamp.clearLog();
    ASSERT_TRUE(bench.proxy.LeaveControlMode());
    const auto events = bench.stamp.events();
    EXPECT_EQ(events.front(), "break on");
    EXPECT_EQ(events.back(), "run");
}

TEST(BasicStampProxy, ARelayThatDoesNotAcknowledgeFailsTheCommand)
{
    StampBench bench(StampSimulator::Model::BS2);
    // Only the line echoes: the relay program is not there to acknowledge.
    const int value = 1;
    EXPECT_FALSE(bench.proxy.SendCommand('c', &value, 1));
    EXPECT_EQ(platform::lastError(), CSerial::ErrorTimeout);
    EXPECT_EQ(bench.stamp.received(), Bytes{1});
    std::uint8_t reply = 0;
    EXPECT_FALSE(bench.proxy.ReceiveReply(reply, 2));
    EXPECT_EQ(platform::lastError(), LinkError::kWaitTimeout);
}

TEST(BasicStampProxy, DownloadsTheRelayProgramPacketByPacket)
{
    // The BS2px is identified and loaded at 19200 baud; every model's download ends at 9600.
    for (const StampSimulator::Model model : {StampSimulator::Model::BS2p, StampSimulator::Model::BS2px}) {
        SCOPED_TRACE(StampSimulator::modelLetters()[int(model)]);
        StampBench bench(model);
        const std::vector<QByteArray> packets = {stampPacket(0x11, 1), stampPacket(0x22, 2), stampPacket(0x33, 3)};
        // The count says four, the list ends after three: the range is the count.
        bench.settings.write("relay.tok", stampFile(4, packets));
        RecordingProgress progress;
        ASSERT_TRUE(bench.proxy.DownloadBridge(bench.settings.dataFile("relay.tok"), &progress));
        std::vector<Bytes> expected;
        for (const QByteArray& packet : packets)
            expected.emplace_back(packet.begin(), packet.end());
        EXPECT_EQ(bench.stamp.packets(), expected);
        EXPECT_EQ(progress.events,
                  (std::vector<std::string>{"add 4", "advance 7 1", "advance 7 1", "advance 7 1", "remove 7"}));
        EXPECT_TRUE(bench.stamp.relayLoaded());
        EXPECT_EQ(bench.stamp.lineBaud(), 9600);
        // The texts of the last detection stay; the session then enters control mode, which finds the
        // relay program running.
        EXPECT_TRUE(bench.proxy.GetName().isEmpty());
        EXPECT_TRUE(bench.proxy.EnterControlMode());
    }
}

TEST(BasicStampProxy, EachDownloadFailureKeepsItsReason)
{
    enum class Fault {
        None,
        NoStatus,
        GarbledEcho,
        BadStatus,
        VersionZero
    };
    struct Row {
        const char* name;
        QByteArray file;
        Fault fault;
        std::int32_t reason;
        std::size_t packetsSent;
    };
    const QByteArray good = stampPacket(0x11, 1);
    const Row rows[] = {
        {"bad checksum", stampFile(2, {good, stampPacket(0x22, 2, false)}), Fault::None, LinkError::kCrc, 1},
        {"no status byte", stampFile(1, {good}), Fault::NoStatus, LinkError::kBadLength, 1},
        {"echo changed", stampFile(1, {good}), Fault::GarbledEcho, LinkError::kCanNotComplete, 1},
        {"packet not stored", stampFile(1, {good}), Fault::BadStatus, LinkError::kWriteFault, 1},
        {"version 0", stampFile(1, {good}), Fault::VersionZero, LinkError::kBadUnit, 0},
        // Files refused before the Stamp hears anything.
        {"shorter than its table", QByteArray(900, 'T'), Fault::None, LinkError::kBadFormat, 0},
        {"first packet byte 0", stampFile(1, {stampPacket(0, 1)}), Fault::None, LinkError::kBadFormat, 0},
        {"no packet at all", stampFile(0, {}, false), Fault::None, LinkError::kBadFormat, 0},
        {"last packet cut short", stampFile(2, {good, good.left(10)}, false), Fault::None, LinkError::kBadFormat, 0},
    };
    for (const Row& row : rows) {
        StampBench bench(StampSimulator::Model::BS2);
        bench.settings.write("relay.tok", row.file);
        if (row.fault == Fault::NoStatus)
            bench.stamp.setNoPacketStatus(true);
        if (row.fault == Fault::GarbledEcho)
            bench.stamp.setGarbledPacketEcho(true);
        if (row.fault == Fault::BadStatus)
            bench.stamp.setPacketStatus(1);
        if (row.fault == Fault::VersionZero)
            bench.stamp.setIdentityReply(0);
        RecordingProgress progress;
        EXPECT_FALSE(bench.proxy.DownloadBridge(bench.settings.dataFile("relay.tok"), &progress)) << row.name;
        EXPECT_EQ(platform::lastError(), row.reason) << row.name;
        EXPECT_EQ(bench.stamp.packets().size(), row.packetsSent) << row.name;
        if (row.reason == LinkError::kBadFormat) {
            EXPECT_TRUE(bench.stamp.received().empty()) << row.name;
            EXPECT_TRUE(progress.events.empty()) << row.name;
        } else if (row.packetsSent > 0) {
            EXPECT_EQ(progress.events.back(), "remove 7") << row.name;
        }
    }

    StampBench bench(StampSimulator::Model::BS2);
    EXPECT_FALSE(bench.proxy.DownloadBridge(bench.settings.dataFile("missing.tok"), nullptr));
    EXPECT_EQ(platform::lastError(), CSerial::SystemError(ENOENT));
}

}  // namespace

namespace {

TEST(BasicStampProxy, EveryStepFailsUnderEveryLineFault)
{
    const std::function<std::unique_ptr<StampBench>()> fresh = [] {
        auto bench = std::make_unique<StampBench>(StampSimulator::Model::BS2px);
        bench->stamp.setRelayLoaded(true);
        return bench;
    };
    const std::function<std::unique_ptr<StampBench>()> inControlMode = [&] {
        auto bench = fresh();
        EXPECT_TRUE(bench->proxy.EnterControlMode());
        return bench;
    };
    expectEveryFaultFailsTheStep<StampBench>("identification", 0, fresh,
                                             [](StampBench& b) { return b.proxy.Detect(); });
    // The reset and identification, the 0 that starts the relay, the byte that enters control mode.
    for (const int after : {0, 4, 5})
        expectEveryFaultFailsTheStep<StampBench>("control mode", after, fresh,
                                                 [](StampBench& b) { return b.proxy.EnterControlMode(); });
    // The command's first byte, and its last with the reply and value after it.
    for (const int after : {0, 4}) {
        expectEveryFaultFailsTheStep<StampBench>("a command", after, inControlMode, [](StampBench& b) {
            const int group = 3;
            std::uint8_t reply = 0;
            int count = -1;
            return b.proxy.SendCommand('c', &group, 1) && b.proxy.ReceiveReply(reply, 3)
                   && b.proxy.ReceiveArgs(&count, 1);
        });
    }
    const auto download = [](StampBench& b) {
        b.settings.write("relay.tok", stampFile(2, {stampPacket(0x11, 1), stampPacket(0x22, 2)}));
        RecordingProgress progress;
        return b.proxy.DownloadBridge(b.settings.dataFile("relay.tok"), &progress);
    };
    for (const int after : {0, 30})
        expectEveryFaultFailsTheStep<StampBench>("the download", after, fresh, download);
}

}  // namespace
