// Faults on the line at every step of the module session: a reply that never comes, one that comes past
// the time-out, and the port that goes away while the session waits. Each ends with a false result and
// the operation's message (or, for the port gone, the lost connection told once), and the session stays
// usable.

#include "ReplyCases.h"
#include "support/PrintQString.h"

#include <chrono>

using namespace sessiontest;
using namespace std::chrono_literals;
using modulesim::Fault;

namespace {

struct LineFaultStep {
    const char* name;
    char letter;
    std::function<bool(CVoiceModule&)> run;
    const char* text;
};

std::vector<LineFaultStep> lineFaultSteps()
{
    return {
        {"mask", 'm',
         [](CVoiceModule& m) {
             std::uint32_t mask = 0;
             return m.ReadGroupMask(mask);
         },
         "Could not read active group mask.\n"},
        {"count", 'c',
         [](CVoiceModule& m) {
             int count = 0;
             return m.ReadCommandCount(1, count);
         },
         "Could not read command count for group 1.\n"},
        {"table", 'h',
         [](CVoiceModule& m) {
             QString label;
             int count = 0;
             return m.ReadSoundTable(label, count);
         },
         "Could not read optional sound table.\n"},
        {"command", 'p',
         [](CVoiceModule& m) {
             QString label;
             int trainings = 0;
             bool conflicted = false;
             int conflict = 0;
             return m.ReadCommand(1, 0, label, trainings, conflicted, conflict);
         },
         "Could not read command 0 of group 1.\n"},
        {"create", 'g', [](CVoiceModule& m) { return m.CreateCommand(1, 0); },
         "Could not create command 0 of group 1.\n"},
        {"remove", 'u', [](CVoiceModule& m) { return m.RemoveCommand(1, 0); },
         "Could not remove command 0 of group 1.\n"},
        {"erase", 'e', [](CVoiceModule& m) { return m.EraseTraining(1, 0); },
         "Could not erase command 0 of group 1.\n"},
        {"rename", 'n',
         [](CVoiceModule& m) {
             QByteArray label = "A";
             return m.RenameCommand(1, 0, label);
         },
         "Could not rename command 0 of group 1.\n"},
        {"timeout", 'o', [](CVoiceModule& m) { return m.SetTimeout(5); }, "Could not set timeout.\n"},
        {"language", 'l', [](CVoiceModule& m) { return m.SetLanguage(1); }, "Could not set language.\n"},
        {"version", 'x',
         [](CVoiceModule& m) {
             int id = 0;
             return m.ReadVersionId(id);
         },
         "Could not read version ID.\n"},
    };
}

// The session's test timing with short reply units.
LinkTiming quickConnectTiming() { return linktest::fastTiming(nullptr, 5ms); }

class VoiceModuleFaults : public SessionTest {
protected:
    // Each silent or late step waits a whole reply time-out: the shortest unit keeps the table quick. The
    // simulator catches up in the link's pauses, so a reply the module gives at once is never missed.
    static void SetUpTestSuite() { connect(linktest::fastTiming(nullptr, 1ms)); }
};

TEST_F(VoiceModuleFaults, SilenceOrAReplyPastTheTimeoutFailsEveryStepWithItsMessage)
{
    for (const LineFaultStep& step : lineFaultSteps()) {
        for (const bool late : {false, true}) {
            SCOPED_TRACE(std::string(step.name) + (late ? ", late" : ", silent"));
            sim().setImage(modulesim::ModuleImage::sample());
            sim().clearFaults();
            sim().clearLog();
            ui().clear();
            // The late reply comes only when the session sends again, after it gave up waiting.
            sim().addFault(late ? Fault::stale(step.letter) : Fault::silence(step.letter));
            EXPECT_FALSE(step.run(module()));
            const auto boxes = ui().messages();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "Error");
            EXPECT_EQ(boxes[0].text, withReason(step.text, LinkError::kWaitTimeout));
            // Each step purges the line first, but a reply that reaches the port just after that purge is
            // taken for the one the step waits for: nothing in the protocol tells them apart. A late reply
            // is therefore cleared by connecting again before the next step.
            if (late) {
                module().ClosePort();
                ASSERT_TRUE(module().Connect());
                ASSERT_TRUE(module().EnterControlMode());
            }
            ui().clear();
            int id = -1;
            EXPECT_TRUE(module().ReadVersionId(id));
            EXPECT_EQ(id, sim().image().versionId);
            EXPECT_TRUE(ui().messages().empty()) << ui().messages().front().text.toStdString();
        }
    }
}

// Connects to a module that goes away as `fault` says while the step runs: the step fails, the lost
// connection is told once and no box comes, then or later.
void expectToldOnceWhenUnplugged(const LineFaultStep& step, const Fault& fault)
{
    modulesim::ModuleSimulator simulator;
    ASSERT_TRUE(simulator.start()) << simulator.errorText();
    TestModuleSettings testSettings;
    testSettings.setComPort(QString::fromStdString(simulator.portPath()));
    platform::ScriptedUserInterface ui;
    // The reply time-out is only a bound here (30 units, 18 s): the dead line ends the wait at once.
    LinkTiming timing = quickConnectTiming();
    timing.replyUnit = 600ms;
    CVoiceModule module(testSettings, ui, nullptr, keptUpBy(simulator, timing));
    int lost = 0;
    module.setConnectionLostListener([&] { ++lost; });
    ASSERT_TRUE(module.Connect());
    ASSERT_TRUE(module.EnterControlMode());
    ui.clear();

    simulator.addFault(fault);
    EXPECT_FALSE(step.run(module));
    ASSERT_FALSE(simulator.commands().empty());
    EXPECT_EQ(char(simulator.commands().back()[0]), step.letter);
    EXPECT_TRUE(module.connectionLost());
    EXPECT_EQ(lost, 1);
    EXPECT_TRUE(ui.messages().empty()) << ui.messages().front().text.toStdString();

    // Nothing hangs and nothing claims success: later steps fail quietly, and closing is quiet.
    int id = -1;
    EXPECT_FALSE(module.ReadVersionId(id));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(lost, 1);
    module.ClosePort();
    EXPECT_TRUE(ui.messages().empty());
}

TEST(VoiceModulePortGone, APortThatGoesAwayAtAnyStepIsToldOnceAsALostConnection)
{
    // The step's command reaches the module, which goes away before it answers.
    for (const LineFaultStep& step : lineFaultSteps()) {
        SCOPED_TRACE(step.name);
        expectToldOnceWhenUnplugged(step, Fault::vanish(step.letter));
    }
}

TEST(VoiceModulePortGone, APortThatGoesAwayWhileAReplysValuesAreFetchedIsToldOnceAsALostConnection)
{
    // The module answers with the right letter and goes away when the first value after it is asked for:
    // the values that never come are the lost connection, not an unexpected reply.
    for (const LineFaultStep& step : lineFaultSteps()) {
        if (std::string("mcpx").find(step.letter) == std::string::npos)
            continue;
        SCOPED_TRACE(step.name);
        expectToldOnceWhenUnplugged(step, Fault::vanish(step.letter, 0));
    }
}

}  // namespace
