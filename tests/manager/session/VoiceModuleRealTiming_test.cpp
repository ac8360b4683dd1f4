// The session at the module's real pace, with generous upper bounds: the pause after each byte. The settle
// after opening is spent by the same sleep, and the 1 s wait for a value by the same timed read the
// fast-timing tests run short, so both are left out here; their values are checked below. Every other
// session test runs on the fast timing, which counts the longer reply time-outs in reply units.

#include "SessionFixture.h"

#include <QElapsedTimer>

using namespace sessiontest;
using namespace std::chrono_literals;

namespace {

// Room for a loaded machine above each floor.
constexpr qint64 kSlackMs = 5000;

TEST(VoiceModuleRealTiming, TheProgramRunsTheLinkAtTheModulesPace)
{
    const LinkTiming timing;
    EXPECT_EQ(timing.settle, 2500ms);
    EXPECT_EQ(timing.bytePause, 50ms);
    EXPECT_EQ(timing.detectReadTimeout, 250ms);
    EXPECT_EQ(timing.readTimeout, 1000ms);
    EXPECT_EQ(timing.replyUnit, 100ms);
    EXPECT_EQ(timing.stampEchoPause, 10ms);
    EXPECT_EQ(timing.stampIdentifyReadTimeout, 100ms);
    EXPECT_EQ(
        (std::vector<LinkTiming::Duration>{timing.stampResetDtr, timing.stampResetBreak, timing.stampResetSettle}),
        (std::vector<LinkTiming::Duration>{10ms, 50ms, 20ms}));
    EXPECT_EQ(timing.stampStartPause, 50ms);
    EXPECT_EQ(timing.stampRelayStartTimeout, 3000ms);
    EXPECT_EQ(timing.stampControlPause, 100ms);
    EXPECT_EQ(timing.controllerIdentifyReadTimeout, 1000ms);
    EXPECT_EQ(timing.controllerWake, 1500ms);
    EXPECT_EQ(timing.controllerPoll, 50ms);
    EXPECT_EQ(timing.controllerDownloadEnd, 1000ms);

    TestModuleSettings testSettings;
    const CTarvoProxy proxy(testSettings);
    EXPECT_EQ(proxy.readTimeout(), 1000);
}

TEST(VoiceModuleRealTiming, EachByteIsFollowedByItsPause)
{
    LinkTiming timing;
    timing.settle = 0ms;
    modulesim::ModuleSimulator simulator;
    ASSERT_TRUE(simulator.start()) << simulator.errorText();
    TestModuleSettings testSettings;
    testSettings.setComPort(QString::fromStdString(simulator.portPath()));
    platform::ScriptedUserInterface ui;
    CVoiceModule module(testSettings, ui, nullptr, timing);

    // The six Stamp models' resets and letters come first, then detection's four bytes, each with its pause.
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(module.Connect());
    const qint64 connectMs = timer.elapsed();
    constexpr qint64 kProbesMs = 6 * (10 + 50 + 20 + 10);
    EXPECT_GE(connectMs, kProbesMs + 4 * 50);
    EXPECT_LT(connectMs, kProbesMs + 4 * 50 + kSlackMs);

    // "c", its value and one fetch of the reply value.
    timer.restart();
    int count = -1;
    ASSERT_TRUE(module.ReadCommandCount(1, count));
    EXPECT_EQ(count, 3);
    EXPECT_GE(timer.elapsed(), 3 * 50);
    EXPECT_LT(timer.elapsed(), 3 * 50 + kSlackMs);

    module.ClosePort();
}

}  // namespace
