// The direct link against the module simulator on a pseudo-terminal: the framing of commands, values
// and replies, detection, control mode, time-outs and the reasons left in the last error. The link runs
// on the fast test timing, which records the pauses the link asks for.

#include "manager/LinkTestTiming.h"
#include "manager/TestModuleSettings.h"
#include "manager/link/CTarvoProxy.h"
#include "manager/link/LinkError.h"
#include "support/RecordingLineSignals.h"

#include <ModuleSimulator.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <cerrno>

using modulesim::Fault;
using modulesim::Reply;
using platform::CSerial;
using Bytes = std::vector<std::uint8_t>;
using linktest::Duration;
using namespace std::chrono_literals;

namespace {

using linktest::TestModuleSettings;

class TarvoProxyTest : public ::testing::Test {
protected:
    // One open link serves the whole program.
    static void SetUpTestSuite()
    {
        s_simulator = new modulesim::ModuleSimulator;
        ASSERT_TRUE(s_simulator->start()) << s_simulator->errorText();
        s_settings = new TestModuleSettings;
        s_pauses = new linktest::PauseRecorder;
        s_timing = new LinkTiming(linktest::fastTiming(s_pauses));
        // Long enough to tell from the read time-out of detection.
        s_timing->readTimeout = 300ms;
        // A pseudo-terminal carries no DTR: the port reports its line signals here.
        s_lineSignals = new std::vector<int>;
        s_proxy = new CTarvoProxy(*s_settings, *s_timing, std::make_unique<RecordingLineSignals>(*s_lineSignals));
        ASSERT_TRUE(s_proxy->OpenLink(QString::fromStdString(s_simulator->portPath())));
        // The module is given its time to settle.
        EXPECT_EQ(s_pauses->pauses(), std::vector<Duration>{2500ms});
    }
    static void TearDownTestSuite()
    {
        if (s_proxy)
            s_proxy->CloseLink();
        delete s_proxy;
        delete s_lineSignals;
        delete s_timing;
        delete s_pauses;
        delete s_settings;
        delete s_simulator;
    }
    void SetUp() override
    {
        s_simulator->clearFaults();
        s_simulator->setImage(modulesim::ModuleImage::sample());
        s_proxy->Purge();
        s_simulator->clearLog();
        s_pauses->clear();
    }

    static int readTimeout() { return int(s_timing->readTimeout.count()); }
    static int units(int count) { return linktest::units(*s_timing, count); }

    static inline modulesim::ModuleSimulator* s_simulator = nullptr;
    static inline TestModuleSettings* s_settings = nullptr;
    static inline linktest::PauseRecorder* s_pauses = nullptr;
    static inline LinkTiming* s_timing = nullptr;
    static inline CTarvoProxy* s_proxy = nullptr;
    static inline std::vector<int>* s_lineSignals = nullptr;
};

TEST_F(TarvoProxyTest, OpeningRaisesDtr) { EXPECT_EQ(*s_lineSignals, std::vector<int>{CSerial::EscapeSetDtr}); }

TEST_F(TarvoProxyTest, DetectsTheModuleAndNamesIt)
{
    ASSERT_TRUE(s_proxy->Detect());
    EXPECT_EQ(s_proxy->GetName(), "Tarvo");
    EXPECT_EQ(s_proxy->GetVersion(), "Rev 66");
    EXPECT_EQ(s_simulator->received(), (Bytes{'b', 'b', 'x', 0x20}));
    EXPECT_EQ(s_proxy->readTimeout(), readTimeout());

    // A module that answers the first "b" but not with "o" to the second is not found.
    s_simulator->addFault(Fault::wrongReply('b', 'q').after(1));
    EXPECT_FALSE(s_proxy->Detect());
    EXPECT_TRUE(s_proxy->GetName().isEmpty());
    EXPECT_EQ(s_proxy->readTimeout(), readTimeout());

    // A silent port is passed over within the shortened read time-out.
    s_simulator->addFault(Fault::silence('b'));
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(s_proxy->Detect());
    EXPECT_LT(timer.elapsed(), readTimeout());
    EXPECT_EQ(platform::lastError(), CSerial::ErrorTimeout);
    EXPECT_EQ(s_proxy->readTimeout(), readTimeout());
}

TEST_F(TarvoProxyTest, SendsEachByteWithItsPause)
{
    struct Row {
        const char* name;
        std::uint8_t letter;
        std::vector<int> values;
        Bytes wire;
    };
    const std::vector<Row> rows = {
        {"letter alone", 'x', {}, {'x'}},
        {"values as A + v", 'p', {1, 0}, {'p', 'B', 'A'}},
        {"low eight bits", 'w', {0, 0, 200}, {'w', 'A', 'A', 0x09}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        s_simulator->clearLog();
        s_pauses->clear();
        ASSERT_TRUE(s_proxy->SendCommand(row.letter, row.values.data(), int(row.values.size())));
        EXPECT_EQ(s_pauses->pauses(), std::vector<Duration>(row.wire.size(), 50ms));
        // Without the pauses the module's reply could come after the next test discarded stale input.
        std::uint8_t reply = 0;
        EXPECT_TRUE(s_proxy->ReceiveReply(reply, 10));
        EXPECT_EQ(s_simulator->received(), row.wire);
    }
}

TEST_F(TarvoProxyTest, FetchesEachValueWithASpace)
{
    s_simulator->addFault(Fault::replace('m', Reply{'k', {0, -2, 190, 5}}));
    ASSERT_TRUE(s_proxy->SendCommand('m', nullptr, 0));
    std::uint8_t reply = 0;
    ASSERT_TRUE(s_proxy->ReceiveReply(reply, 10));
    EXPECT_EQ(reply, 'k');
    int values[4] = {};
    s_pauses->clear();
    ASSERT_TRUE(s_proxy->ReceiveArgs(values, 4));
    EXPECT_EQ(s_pauses->pauses(), std::vector<Duration>(4, 50ms));  // each 0x20 is followed by its pause
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{0, -2, 190, 5}));
    EXPECT_EQ(s_simulator->received(), (Bytes{'m', 0x20, 0x20, 0x20, 0x20}));

    // A value that does not come stops the fetch, keeping the values that came.
    s_simulator->addFault(Fault::missingValue('x', 0));
    int more[2] = {77, 77};
    ASSERT_TRUE(s_proxy->SendCommand('x', nullptr, 0));
    ASSERT_TRUE(s_proxy->ReceiveReply(reply, 10));
    EXPECT_FALSE(s_proxy->ReceiveArgs(more, 2));
    EXPECT_EQ(platform::lastError(), CSerial::ErrorTimeout);
    EXPECT_EQ(more[1], 77);
}

TEST_F(TarvoProxyTest, AReplyThatComesTooLateIsAWaitTimeout)
{
    s_simulator->addFault(Fault::delay('x', units(8)));
    const std::size_t sentBefore = s_simulator->sent().size();
    ASSERT_TRUE(s_proxy->SendCommand('x', nullptr, 0));
    QElapsedTimer timer;
    timer.start();
    std::uint8_t reply = 0;
    EXPECT_FALSE(s_proxy->ReceiveReply(reply, 3));
    EXPECT_GE(timer.elapsed(), units(3) - linktest::kClockGrainMs);
    EXPECT_EQ(platform::lastError(), LinkError::kWaitTimeout);
    // The late reply is stale input for the next exchange, which starts by discarding it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s_simulator->sent().size() > sentBefore; }, 10000));
    s_proxy->Purge();
    ASSERT_TRUE(s_proxy->SendCommand('x', nullptr, 0));
    ASSERT_TRUE(s_proxy->ReceiveReply(reply, 10));
    int id = -1;
    ASSERT_TRUE(s_proxy->ReceiveArgs(&id, 1));
    EXPECT_EQ(id, 1);
}

TEST_F(TarvoProxyTest, ControlModeIsTwoBsAnsweredWithO)
{
    ASSERT_TRUE(s_proxy->EnterControlMode());
    ASSERT_TRUE(s_proxy->LeaveControlMode());
    EXPECT_EQ(s_simulator->received(), (Bytes{'b', 'b', 'b', 'b'}));

    s_simulator->addFault(Fault::wrongReply('b', 'e').after(1));
    EXPECT_FALSE(s_proxy->EnterControlMode());
}

TEST_F(TarvoProxyTest, HasNoBridgeAndKeepsTheLanguageInTheSettings)
{
    EXPECT_TRUE(s_proxy->CheckBridge());
    EXPECT_TRUE(s_proxy->SetSpeakNow(true));
    EXPECT_FALSE(s_proxy->DownloadBridge("/nowhere/relay.bin", nullptr));
    EXPECT_EQ(platform::lastError(), LinkError::kBadUnit);
    EXPECT_TRUE(s_proxy->GetBridgeFile().isNull());

    // Without a kept language the module's own first language.
    std::uint8_t language = 99;
    ASSERT_TRUE(s_proxy->LoadLanguage(language));
    EXPECT_EQ(language, 0);
    ASSERT_TRUE(s_proxy->SaveLanguage(0x103));  // low eight bits kept
    ASSERT_TRUE(s_proxy->LoadLanguage(language));
    EXPECT_EQ(language, 3);
    EXPECT_EQ(s_settings->ReadLangVR(), 3);
    EXPECT_TRUE(s_simulator->received().empty());
}

TEST(TarvoProxyOpen, APortThatCannotBeOpenedLeavesTheReason)
{
    TestModuleSettings settings;
    CTarvoProxy proxy(settings, linktest::fastTiming());
    EXPECT_FALSE(proxy.OpenLink("/dev/no-such-module-port"));
    EXPECT_EQ(platform::lastError(), CSerial::SystemError(ENOENT));
    EXPECT_TRUE(proxy.CloseLink());
}

}  // namespace
