// The module and bridge simulators as programs: what a user starts to try the manager without the hardware.
// The session connects through the path each prints (here through the link it was asked to make) and finds
// its device.

#include "SessionFixture.h"
#include "manager/link/BridgeFixture.h"

#include <QFileInfo>
#include <QProcess>

using namespace sessiontest;

namespace {

// Long enough for any loaded machine: only a program that stopped answering takes it.
constexpr int kProgramAnswerMs = 60000;

// Asks a simulator program to catch up (its "catch-up" line) and waits for its "caught up".
void catchUpProgram(QProcess& program)
{
    program.write("catch-up\n");
    if (!program.waitForBytesWritten(kProgramAnswerMs)) {
        ADD_FAILURE() << "the simulator program took no catch-up";
        return;
    }
    while (!program.canReadLine()) {
        if (!program.waitForReadyRead(kProgramAnswerMs)) {
            ADD_FAILURE() << "the simulator program did not catch up";
            return;
        }
    }
    EXPECT_EQ(program.readLine(), "caught up\n");
}

// The session's ports to a bridge program: the program catches up after each flush and purge, after which
// the link reads, as the bridges' benches do (their real read time-outs have tests of their own).
SerialPortMaker caughtUpProgram(QProcess& program)
{
    return [&program] { return std::make_unique<bridgetest::CaughtUpPort>([&program] { catchUpProgram(program); }); };
}

TEST(ModuleSimProgram, ServesTheSessionOnThePortItPrints)
{
    TestModuleSettings testSettings;
    const QString link = testSettings.folder.path() + "/ttyModule";
    QProcess program;
    program.start(QStringLiteral(PHON_FAKES_DIR "/module-sim"),
                  {"--quiet", "--link", link, "--version", "2", "--no-sound-table", "--fault", "m:error=17"});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(program.waitForReadyRead(5000));
    const QString printed = QString::fromUtf8(program.readLine()).trimmed();
    EXPECT_TRUE(printed.startsWith("/dev/"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), printed);

    platform::ScriptedUserInterface ui;
    CVoiceModule module(testSettings, ui, nullptr, linktest::fastTiming());
    testSettings.setComPort(link);
    ASSERT_TRUE(module.Connect());
    ASSERT_TRUE(module.EnterControlMode());
    int id = -1;
    ASSERT_TRUE(module.ReadVersionId(id));
    EXPECT_EQ(id, 2);
    int count = -1;
    ASSERT_TRUE(module.ReadCommandCount(1, count));
    EXPECT_EQ(count, 3);
    QString label = "x";
    ASSERT_TRUE(module.ReadSoundTable(label, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(label.isEmpty());
    EXPECT_TRUE(ui.messages().empty());
    std::uint32_t mask = 0;
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_FALSE(module.ReadGroupMask(mask));
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].text, "Unexpected reply (65).\n");
    ASSERT_TRUE(module.LeaveControlMode());
    module.ClosePort();

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(link));
}

// The bridge simulator as a program, where nothing carries the reset's break and DTR to it: the Stamp takes
// the purge that ends each reset for the reset, so the session finds the model, its relay program and the
// module behind it, and enters and leaves control mode (each a reset).
TEST(ModuleSimProgram, TheStampProgramTakesThePurgeAfterItsResetForTheReset)
{
    TestModuleSettings testSettings;
    const QString link = testSettings.folder.path() + "/ttyStamp";
    QProcess program;
    program.start(QStringLiteral(PHON_FAKES_DIR "/bridge-sim"), {"--stamp", "2pe", "--relay", "--link", link});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(program.waitForReadyRead(5000));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QString::fromUtf8(program.readLine()).trimmed());

    platform::ScriptedUserInterface ui;
    CVoiceModule module(testSettings, ui, nullptr, bridgetest::benchTiming(nullptr, bridgetest::Clock::CaughtUp),
                        caughtUpProgram(program));
    testSettings.setComPort(link);
    ASSERT_TRUE(module.Connect());
    EXPECT_EQ(module.currentProxy()->GetName(), "BASIC Stamp 2pe");
    ASSERT_TRUE(module.EnterControlMode());
    int count = -1;
    ASSERT_TRUE(module.ReadCommandCount(1, count));
    EXPECT_EQ(count, 3);
    ASSERT_TRUE(module.LeaveControlMode());
    ASSERT_TRUE(module.EnterControlMode());
    ASSERT_TRUE(module.ReadCommandCount(3, count));
    EXPECT_EQ(count, 2);
    ASSERT_TRUE(module.LeaveControlMode());
    module.ClosePort();
    EXPECT_TRUE(ui.messages().empty());

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitCode(), 0);
}

}  // namespace
