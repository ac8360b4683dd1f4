// The robot-controller bridge against the controller simulator on a pseudo-terminal, which relays to the
// module engine: the monitor's identification, the relay program's check, the mailbox with its
// acknowledgement polling and the speak-now signal, and the relay download at 115200 baud (which the
// simulator requires) with the files it refuses.

#include "BridgeFixture.h"
#include "manager/link/CKobrinaProxy.h"
#include "manager/link/LinkError.h"

#include <ControllerSimulator.h>

#include <algorithm>
#include <functional>
#include <initializer_list>

using bridgesim::ControllerSimulator;
using platform::CSerial;
using namespace bridgetest;
using namespace std::chrono_literals;

namespace {

// A started simulator with a proxy already linked to it. Members are built in the order they are
// declared, so the simulator, settings, pause recorder and clock must stay above the proxy, whose
// initializer uses all four. They are destroyed in reverse, so the proxy goes first.
struct ControllerBench {
    explicit ControllerBench(Clock clock = Clock::CaughtUp) : clock(clock)
    {
        // start() must come before OpenLink(), which opens the path the simulator gives. These are
        // EXPECTs because an ASSERT returns from its function, which a constructor does not allow.
        EXPECT_TRUE(controller.start()) << controller.errorText();
        EXPECT_TRUE(proxy.OpenLink(QString::fromStdString(controller.portPath())));
    }
    // Closes the link while the simulator still exists. After expectEveryFaultFailsTheStep() this
    // is a second close, and its result is ignored.
    ~ControllerBench() { proxy.CloseLink(); }
    // The hook through which expectEveryFaultFailsTheStep() sets a line fault on whichever bench
    // it is given.
    bridgesim::BridgePeer& peer() { return controller; }

    ControllerSimulator controller;
    linktest::TestModuleSettings settings{linktest::DeviceFile::Programs};
    linktest::PauseRecorder pauses;
    Clock clock;
    // No signal maker is passed to benchPort(), so the port keeps the device's own line signals,
    // unlike the Stamp's bench.
    CKobrinaProxy proxy{settings, benchTiming(&pauses, clock), nullptr, benchPort(controller, clock)};
};

TEST(KobrinaProxy, IdentifiesTheControllerByItsFirstThreeBytes)
{
    struct Row {
        std::array<std::uint8_t, 6> identity;
        bool found;
    };
    // The first row passes, and each other row changes one of the first three bytes. The last
    // three are the same throughout and show up only in the version text, as Rom(64K) Ram(128)
    // Stack(32).
    const Row rows[] = {
        {{2, 2, 1, 64, 128, 32}, true},
        {{2, 2, 0, 64, 128, 32}, false},  // the minor version must not be 0
        {{2, 3, 1, 64, 128, 32}, false},  // the second byte must be 2
        {{1, 2, 1, 64, 128, 32}, false},
    };
    for (const Row& row : rows) {
        ControllerBench bench;
        bench.controller.setIdentity(row.identity);
        // The same seven bytes are expected whether or not the controller is accepted, so the
        // proxy finishes the whole exchange before it judges the identity. The sixth identity byte
        // is never sent back, as no further byte is to be fetched.
        EXPECT_EQ(bench.proxy.Detect(), row.found);
        // The monitor echoes its command, then answers each byte sent with the next.
        EXPECT_EQ(bench.controller.received(), (Bytes{0xF0, 0, row.identity[0], row.identity[1], row.identity[2],
                                                      row.identity[3], row.identity[4]}));
        if (!row.found) {
            EXPECT_TRUE(bench.proxy.GetName().isEmpty());
            continue;
        }
        EXPECT_EQ(bench.proxy.GetName(), "KBC1000");
        EXPECT_EQ(bench.proxy.GetVersion(), "Ver 2.1 - Rom(64K) Ram(128) Stack(32)");
        EXPECT_EQ(bench.proxy.GetBridgeFile(), "Relay_KBC1000.rbo");
        EXPECT_EQ(bench.proxy.GetTemplate(), "Template_KBC1000.bas|bas|RoboBASIC Program (*.bas)^*.bas^|'#%c%c");
    }
}

TEST(KobrinaProxy, TheRelayProgramIsKnownByTheNameInItsHeader)
{
    ControllerBench bench;
    // Text after the name does not matter: "$Tarvo.1 relay" passes, just as the "$Tarvo.1header!!"
    // that a download writes does. With the name found here, the second space is not read at all.
    bench.controller.setProgramHeader("$Tarvo.1 relay");
    EXPECT_TRUE(bench.proxy.CheckBridge());
    EXPECT_EQ(bench.controller.auxReads(), 0);

    bench.controller.setProgramHeader("$Tarvo.0");
    EXPECT_FALSE(bench.proxy.CheckBridge());

    // An empty program memory also has the second space read, and the check still fails.
    bench.controller.setProgramHeader("\xFF");
    EXPECT_FALSE(bench.proxy.CheckBridge());
    // Eight reads, as many as "$Tarvo.1" has characters.
    EXPECT_EQ(bench.controller.auxReads(), 8);
}

TEST(KobrinaProxy, CommandsGoThroughTheMailboxEachByteAcknowledged)
{
    ControllerBench bench;
    bench.controller.setRelayLoaded(true);
    ASSERT_TRUE(bench.proxy.EnterControlMode());
    // Entering control mode writes just the attention byte 2 and succeeds once that is
    // acknowledged.
    EXPECT_EQ(bench.controller.mailboxWrites(), Bytes{2});
    EXPECT_EQ(bench.pauses.pauses(), (std::vector<linktest::Duration>{1500ms, 50ms}));

    // No values: attention, the letter and the end, two acknowledgements waited for.
    bench.controller.clearMailboxLog();
    // Both logs are emptied so that the counts below belong to this one command.
    bench.pauses.clear();
    ASSERT_TRUE(bench.proxy.SendCommand('x', nullptr, 0));
    EXPECT_EQ(bench.controller.mailboxWrites(), (Bytes{2, 'x', 3}));
    // Three bytes are written but only two are polled for: the closing 3 is sent without waiting
    // for an acknowledgement. That gives four pauses: one before the command, one before each of
    // the two polls and one after it.
    EXPECT_EQ(bench.controller.mailboxReads(), 2);
    EXPECT_EQ(bench.pauses.pauses(), (std::vector<linktest::Duration>{50ms, 50ms, 50ms, 50ms}));
    std::uint8_t reply = 0;
    int id = -1;
    ASSERT_TRUE(bench.proxy.ReceiveReply(reply, 30));
    ASSERT_TRUE(bench.proxy.ReceiveArgs(&id, 1));
    EXPECT_EQ(reply, 'x');
    EXPECT_EQ(id, 1);

    // A value goes as its byte; the speak-now signal follows the letter while the prompt is up.
    bench.controller.clearMailboxLog();
    // Raising the prompt writes nothing by itself. The signal waits for the next command, whereas
    // lowering the prompt below writes its 1 at once.
    ASSERT_TRUE(bench.proxy.SetSpeakNow(true));
    EXPECT_TRUE(bench.controller.speakNowWrites().empty());
    const int group = 1;
    ASSERT_TRUE(bench.proxy.SendCommand('d', &group, 1));
    // The value 1 travels as 0x41 + 1, which is 'B'.
    EXPECT_EQ(bench.controller.mailboxWrites(), (Bytes{2, 'd', 'B', 3}));
    EXPECT_EQ(bench.controller.speakNowWrites(), Bytes{0});
    ASSERT_TRUE(bench.proxy.SetSpeakNow(false));
    EXPECT_EQ(bench.controller.speakNowWrites(), (Bytes{0, 1}));

    // The reference module starts new, while this engine has already run 'x' and 'd'. Commands
    // sent before this point must therefore leave nothing behind that changes a later reply.
    expectEveryCommandRelayed(bench.proxy, bench.controller.engine(), 30);

    bench.controller.clearMailboxLog();
    ASSERT_TRUE(bench.proxy.LeaveControlMode());
    // The mailbox log was cleared first, so these two bytes, attention and a 0, are all that
    // leaving control mode writes.
    EXPECT_EQ(bench.controller.mailboxWrites(), (Bytes{2, 0}));
}

TEST(KobrinaProxy, ACommandsBytesAndPausesFollowTheMailboxProtocol)
{
    // The monitor's bytes: a mailbox write (echoed), an acknowledgement poll (one read of the mailbox),
    // the speak-now signal.
    const auto write = [](std::uint8_t value) { return Bytes{0xF8, 0x40, 0x01, value}; };
    // The same two middle bytes as in a write, with a 0 where the write has its value.
    const Bytes poll{0xF7, 0x40, 0x01, 0x00};
    const Bytes speakNow{0xE3, 52, 0};
    const auto join = [](std::initializer_list<Bytes> parts) {
        Bytes bytes;
        for (const Bytes& part : parts)
            bytes.insert(bytes.end(), part.begin(), part.end());
        return bytes;
    };
    struct Row {
        const char* name;
        bool prompt;
        Bytes received;
    };
    // A value of 1 is sent as 'B'. Without the prompt the command takes four writes and three
    // polls of four bytes each, 28 bytes in all; the signal adds three more. The last write has no
    // poll after it.
    const Row rows[] = {
        {"without the prompt", false, join({write(2), poll, write('d'), poll, write('B'), poll, write(3)})},
        // The signal goes once the letter is acknowledged, before the values.
        {"while the prompt is up", true,
         join({write(2), poll, write('d'), poll, speakNow, write('B'), poll, write(3)})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ControllerBench bench;
        bench.controller.setRelayLoaded(true);
        ASSERT_TRUE(bench.proxy.EnterControlMode());
        // Set before the logs are cleared, so that anything this call sends at once is not counted
        // as part of the command.
        ASSERT_TRUE(bench.proxy.SetSpeakNow(row.prompt));
        bench.controller.clearLog();
        bench.pauses.clear();
        const int group = 1;
        ASSERT_TRUE(bench.proxy.SendCommand('d', &group, 1));
        EXPECT_EQ(bench.controller.received(), row.received);
        // 50 ms before the command, before each of its three polls, and after it.
        EXPECT_EQ(bench.pauses.pauses(), std::vector<linktest::Duration>(5, 50ms));
    }
}

TEST(KobrinaProxy, TheMailboxIsPolledAsOftenAsTheProtocolAllows)
{
    // An acknowledgement is looked for 40 times (twice the 20 units of the reply time-out), each value
    // after a reply 41 times (2 x 20 + 1), a reply the session waits 30 units for 61 times.
    struct Row {
        const char* name;
        std::function<void(ControllerBench&)> prepare;
        std::function<bool(ControllerBench&)> step;
        bool succeeds;
        int reads;
    };
    const auto enterControlMode = [](ControllerBench& b) { return b.proxy.EnterControlMode(); };
    const auto receiveReply = [](ControllerBench& b) {
        std::uint8_t reply = 0;
        return b.proxy.ReceiveReply(reply, 30);
    };
    // An ASSERT that fails in here ends only this lambda and not the test, which still goes on to
    // run the step.
    const auto sendX = [](ControllerBench& b) {
        ASSERT_TRUE(b.proxy.EnterControlMode());
        ASSERT_TRUE(b.proxy.SendCommand('x', nullptr, 0));
    };
    // With 39 reads to wait, the 40th poll still finds the acknowledgement. With 40 it would take
    // a 41st, which is never made, so the two rows pin the limit from both sides.
    const Row rows[] = {
        {"an acknowledgement at the last poll", [](ControllerBench& b) { b.controller.setAckAfterReads(39); },
         enterControlMode, true, 40},
        {"an acknowledgement that never comes", [](ControllerBench& b) { b.controller.setAckAfterReads(40); },
         enterControlMode, false, 40},
        {"a reply that never comes",
         [&](ControllerBench& b) {
             // The fault has to be in place before the command goes out. SendCommand() still
             // succeeds, because the relay acknowledges the bytes even though the module stays
             // silent.
             b.controller.engine().addFault(modulesim::Fault::silence('x'));
             sendX(b);
         },
         receiveReply, false, 61},
        {"a value that never comes",
         [&](ControllerBench& b) {
             // Only the first value is held back. The reply letter still arrives and is fetched
             // here, so that its reads are not counted in the step.
             b.controller.engine().addFault(modulesim::Fault::missingValue('x', 0));
             sendX(b);
             std::uint8_t reply = 0;
             ASSERT_TRUE(b.proxy.ReceiveReply(reply, 30));
         },
         [](ControllerBench& b) {
             int id = -1;
             return b.proxy.ReceiveArgs(&id, 1);
         },
         false, 41},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ControllerBench bench;
        bench.controller.setRelayLoaded(true);
        row.prepare(bench);
        // Drops the reads made while preparing; without this the counts below would include those
        // of EnterControlMode() and SendCommand().
        bench.controller.clearMailboxLog();
        EXPECT_EQ(row.step(bench), row.succeeds);
        if (!row.succeeds) {
            EXPECT_EQ(platform::lastError(), LinkError::kWaitTimeout);
        }
        EXPECT_EQ(bench.controller.mailboxReads(), row.reads);
    }

    // Without the relay program nobody acknowledges.
    ControllerBench bench;
    bench.controller.setProgramHeader("");
    // SendCommand() is called without entering control mode, and a relay that is not there shows
    // up as an acknowledgement timing out.
    EXPECT_FALSE(bench.proxy.SendCommand('x', nullptr, 0));
    EXPECT_EQ(platform::lastError(), LinkError::kWaitTimeout);
}

TEST(KobrinaProxy, TheLanguageIsKeptInProgramMemory)
{
    ControllerBench bench;
    // Only the low byte is stored: 0x103 is kept as 3 at address 20 and reads back as 3.
    ASSERT_TRUE(bench.proxy.SaveLanguage(0x103));
    EXPECT_EQ(bench.controller.programMemory(20, 1), Bytes{3});
    std::uint8_t language = 0;
    ASSERT_TRUE(bench.proxy.LoadLanguage(language));
    EXPECT_EQ(language, 3);
    EXPECT_EQ(bench.controller.received(), (Bytes{0xF4, 0x0B, 20, 0, 3, 3, 0xF2, 20, 0, 0}));
}

TEST(KobrinaProxy, DownloadsTheRelayProgramAt115200Baud)
{
    // `sizeField` counts the 16-byte header with the program, so it is `programBytes` + 16.
    // `range` is that size in blocks of 128, rounded up, while `blocks` is size / 128 + 1: 300
    // gives 3 and 3, but 128 gives 1 and 2.
    struct Row {
        int sizeField;
        int programBytes;
        int range;
        std::size_t blocks;
    };
    const Row rows[] = {
        {300, 284, 3, 3},
        {128, 112, 1, 2},  // a program that ends on a block's end is followed by a block of zeros
        {100, 84, 1, 1},
    };
    for (const Row& row : rows) {
        ControllerBench bench;
        const QByteArray file = controllerFile(2, row.sizeField, row.programBytes);
        bench.settings.write("relay.rbo", file);
        RecordingProgress progress;
        ASSERT_TRUE(bench.proxy.DownloadBridge(bench.settings.dataFile("relay.rbo"), &progress)) << row.sizeField;
        EXPECT_EQ(progress.events.front(), "add " + std::to_string(row.range));
        // Progress advances once for each block sent, so for the size of 128 it takes two steps in
        // a range of one.
        EXPECT_EQ(std::count(progress.events.begin(), progress.events.end(), "advance 7 1"), long(row.blocks));
        EXPECT_EQ(progress.events.back(), "remove 7");
        EXPECT_EQ(bench.controller.downloadSize(), row.sizeField);
        const auto blocks = bench.controller.blocks();
        ASSERT_EQ(blocks.size(), row.blocks);
        // The header names the relay program the manager expects; the program follows it.
        const QByteArray program = file.mid(129 + 70 + 16);
        // The blocks are joined again so that header, program and padding can be checked wherever
        // the block borders fall.
        QByteArray sent;
        for (const Bytes& block : blocks)
            sent.append(reinterpret_cast<const char*>(block.data()), qsizetype(block.size()));
        // The first eight bytes of the file's header, "RELAYPRG", are replaced on the way by the
        // name CheckBridge() looks for; the other eight go unchanged.
        EXPECT_EQ(sent.left(16), "$Tarvo.1header!!");
        EXPECT_EQ(sent.mid(16, program.size()), program);
        // The rest of the last block is zeros: with 300 bytes in three blocks of 128, that is 84
        // of them.
        EXPECT_EQ(sent.mid(16 + program.size()), QByteArray(sent.size() - 16 - program.size(), '\0'));
        const auto events = bench.controller.events();
        EXPECT_EQ(std::count(events.begin(), events.end(), "wrong speed"), 0);
        // Back at 9600 baud the monitor answers, and the relay program is there.
        EXPECT_EQ(bench.pauses.pauses().back(), 1000ms);
        // Nothing in this test calls setRelayLoaded(), so the check can pass only because of what
        // the download wrote.
        EXPECT_TRUE(bench.proxy.CheckBridge());
    }
}

TEST(KobrinaProxy, ABrokenRelayFileIsRefusedBeforeAnythingIsSent)
{
    struct Row {
        const char* name;
        QByteArray file;
    };
    // The fixed fields take 129 bytes, and the first file stops at 128. The second claims 9
    // records, 315 bytes, in a file of 145. The third claims 400 bytes where 16 + 100 follow its
    // record. The fourth has a size of 0, which fits any file, but only 10 of the header's 16
    // bytes, so the header needs a check of its own.
    const Row rows[] = {
        {"shorter than its fields", controllerFile(0, 16, 0).left(128)},
        {"records past the end", controllerFile(0, 16, 0).replace(125, 1, "\x09")},
        {"program size past the end", controllerFile(1, 400, 100)},
        {"header cut short", controllerFile(1, 0, 0).left(129 + 35 + 10)},
    };
    for (const Row& row : rows) {
        ControllerBench bench;
        bench.settings.write("relay.rbo", row.file);
        RecordingProgress progress;
        EXPECT_FALSE(bench.proxy.DownloadBridge(bench.settings.dataFile("relay.rbo"), &progress)) << row.name;
        EXPECT_EQ(platform::lastError(), LinkError::kBadFormat) << row.name;
        // The file is checked in full before the link is used, so not even an identification goes
        // out, and no progress range is opened that would have to be removed.
        EXPECT_TRUE(bench.controller.received().empty()) << row.name;
        EXPECT_TRUE(progress.events.empty()) << row.name;
    }

    // A controller that takes no block, or does not end the download well, leaves it failed; the end that
    // never comes is awaited for the link's real read time-out.
    for (const bool refuseBlocks : {true, false}) {
        ControllerBench bench(Clock::Real);
        // 16 + 84 bytes make 100, which fits in a single block.
        bench.settings.write("relay.rbo", controllerFile(0, 100, 84));
        bench.controller.setRefuseBlocks(refuseBlocks);
        bench.controller.setDownloadEnd('X');
        RecordingProgress progress;
        EXPECT_FALSE(bench.proxy.DownloadBridge(bench.settings.dataFile("relay.rbo"), &progress)) << refuseBlocks;
        EXPECT_EQ(platform::lastError(), LinkError::kCanNotComplete) << refuseBlocks;
        // Both failures give the same error. The block count tells them apart: none stored when
        // blocks are refused, one when the failure comes at the end of the download.
        EXPECT_EQ(bench.controller.blocks().size(), refuseBlocks ? 0u : 1u);
        // The range must be removed on failure too, or the progress would stay open.
        EXPECT_EQ(progress.events.back(), "remove 7");
    }
}

}  // namespace

namespace {

TEST(KobrinaProxy, EveryStepFailsUnderEveryLineFault)
{
    // Each preparation builds on the one before and stops just short of the step it is for. It
    // must leave the bench in a state where the step would succeed without a fault, or the failure
    // would prove nothing. The checks in them are EXPECTs because an ASSERT cannot be used in a
    // function that returns a value.
    const std::function<std::unique_ptr<ControllerBench>()> fresh = [] {
        auto bench = std::make_unique<ControllerBench>();
        bench->controller.setRelayLoaded(true);
        return bench;
    };
    const std::function<std::unique_ptr<ControllerBench>()> inControlMode = [&] {
        auto bench = fresh();
        EXPECT_TRUE(bench->proxy.EnterControlMode());
        return bench;
    };
    const std::function<std::unique_ptr<ControllerBench>()> commandSent = [&] {
        // 'x' is answered with a letter and one value, so a fault can be set separately for the
        // command, its reply and its value.
        auto bench = inControlMode();
        EXPECT_TRUE(bench->proxy.SendCommand('x', nullptr, 0));
        return bench;
    };
    const std::function<std::unique_ptr<ControllerBench>()> replyRead = [&] {
        auto bench = commandSent();
        std::uint8_t reply = 0;
        EXPECT_TRUE(bench->proxy.ReceiveReply(reply, 30));
        return bench;
    };
    expectEveryFaultFailsTheStep<ControllerBench>("identification", 0, fresh,
                                                  [](ControllerBench& b) { return b.proxy.Detect(); });
    expectEveryFaultFailsTheStep<ControllerBench>("control mode", 0, fresh,
                                                  [](ControllerBench& b) { return b.proxy.EnterControlMode(); });
    expectEveryFaultFailsTheStep<ControllerBench>(
        "a command", 0, inControlMode, [](ControllerBench& b) { return b.proxy.SendCommand('x', nullptr, 0); });
    expectEveryFaultFailsTheStep<ControllerBench>("its reply", 0, commandSent, [](ControllerBench& b) {
        std::uint8_t reply = 0;
        return b.proxy.ReceiveReply(reply, 30);
    });
    expectEveryFaultFailsTheStep<ControllerBench>("its value", 0, replyRead, [](ControllerBench& b) {
        int id = -1;
        return b.proxy.ReceiveArgs(&id, 1);
    });
    // The file is written inside the step because every fault gets a fresh bench with its own
    // settings.
    const auto download = [](ControllerBench& b) {
        b.settings.write("relay.rbo", controllerFile(2, 300, 284));
        RecordingProgress progress;
        return b.proxy.DownloadBridge(b.settings.dataFile("relay.rbo"), &progress);
    };
    // At 0 the fault meets the download's first byte. At 40 it falls in the middle, since the 300
    // bytes of header and program alone are far more than that.
    for (const int after : {0, 40})
        expectEveryFaultFailsTheStep<ControllerBench>("the download", after, fresh, download);
}

}  // namespace
