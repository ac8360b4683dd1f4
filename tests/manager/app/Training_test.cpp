// Training a command in two phases through the training dialog, with each result the module can give.

#include "CommandsFixture.h"
#include "manager/session/VoiceValues.h"

using namespace apptest;
using modulesim::Fault;
using modulesim::Reply;
using platform::MessageAnswer;
using Press = ScriptedManagerDialogs::Press;

namespace {

// The dialog's button presses and the simulated module's replies are both queued before a training
// starts. runs() then gives the dialog's record as short texts, so a whole path can be compared at
// once.
class TrainingTest : public CommandsTest {
protected:
    // The phases the dialog ran, each with how it ended: "1ok", "2cancel", ...
    std::vector<std::string> runs() const
    {
        std::vector<std::string> out;
        for (const auto& run : dialogs.trainingRuns)
            out.push_back(std::to_string(run.phase) + (run.end == TrainingEnd::Ok ? "ok" : "cancel"));
        return out;
    }
};

TEST_F(TrainingTest, EachResultLeadsToItsNextStep)
{
    // Command 2 of group 1 ("STOP") is trained; command 0 is already trained once.
    struct Row {
        const char* name;
        int row;
        // Each run of the dialog uses up one press, so there are as many presses as runs.
        std::vector<Press> presses;
        std::vector<Reply> replies;  // the module's answers to the training exchanges, in order
        std::vector<MessageAnswer> answers;
        // "ok" says only that the dialog went through the phase, not that the training worked: a
        // time-out ends as "1ok" too, and phase 1 is then shown again.
        std::vector<std::string> runs;
        // The requests the module got: "e" before each run of phase 1, "t" for each phase tried,
        // and a further "e" where the training is undone. So "etett" is a timed-out phase 1, then
        // both phases from the start, and "ette" is two phases and an undo.
        std::string letters;
        int trainings;  // of the command in the image afterwards
        // Each flash names the similar command, -1 for the trigger word, and is true only when
        // that is the command being trained. A command flashes only after the answer Yes.
        Flashes flashes;
        std::vector<QString> boxes;
    };
    // Replies by letter: 'o' accepts the phase, 't' is a time-out, 'r' gives the number of a
    // similar command or nothing if it is unknown, 's' means similar to the trigger word, and 'e'
    // carries an error code.
    const Reply none{'o', {}};
    const Reply timeout{'t', {}};
    const QString timeoutBox = "Timeout expired.\n";
    const QString similarTo0 = "Trained command is similar to existing command 0.\n\nKeep current training anyway?";
    // Command 0 starts with one training. Both phases leave it at 2, not 3, because the first "e"
    // clears the old one; a cancel before phase 1 sends nothing, so the 1 stays.
    const std::vector<Row> rows = {
        {"none, then none", 2, {Press::Phase, Press::Phase}, {none, none}, {}, {"1ok", "2ok"}, "ett", 2, {}, {}},
        {"time-out repeats phase 1",
         2,
         {Press::Phase, Press::Phase, Press::Phase},
         {timeout, none, none},
         {},
         {"1ok", "1ok", "2ok"},
         "etett",
         2,
         {},
         {timeoutBox}},
        {"time-out repeats phase 2",
         2,
         {Press::Phase, Press::Phase, Press::Phase},
         {none, timeout, none},
         {},
         {"1ok", "2ok", "2ok"},
         "ettt",
         2,
         {},
         {timeoutBox}},
        {"unknown similar command ends the training untrained",
         2,
         {Press::Phase},
         {Reply{'r', {}}},
         {},
         {"1cancel"},
         "ete",
         0,
         {},
         {"Trained command similar to another. Could not retrieve which one.\n"}},
        {"similar command kept: flashes it and goes on",
         2,
         {Press::Phase, Press::Phase},
         {Reply{'r', {0}}, none},
         {MessageAnswer::Yes},
         {"1ok", "2ok"},
         "ett",
         2,
         {{0, false}},
         {similarTo0}},
        {"similar to itself flashes green",
         0,
         {Press::Phase, Press::Phase},
         {none, Reply{'r', {0}}},
         {MessageAnswer::Yes},
         {"1ok", "2ok"},
         "ett",
         2,
         {{0, true}},
         {similarTo0}},
        {"similar to the trigger word",
         2,
         {Press::Phase, Press::Phase},
         {Reply{'s', {0}}, none},
         {MessageAnswer::Yes},
         {"1ok", "2ok"},
         "ett",
         2,
         {{-1, false}},
         {"Trained command is similar to existing command -1.\n\nKeep current training anyway?"}},
        {"similar command 3 refused",
         2,
         {Press::Phase},
         {Reply{'r', {3}}},
         {MessageAnswer::No},
         {"1cancel"},
         "ete",
         0,
         {},
         {"Trained command is similar to existing command 3.\n\nKeep current training anyway?"}},
        {"refused in phase 2 undoes phase 1",
         2,
         {Press::Phase, Press::Phase},
         {none, Reply{'r', {0}}},
         {MessageAnswer::No},
         {"1ok", "2cancel"},
         "ette",
         0,
         {},
         {similarTo0}},
        {"training error in phase 1 ends it",
         2,
         {Press::Phase},
         {Reply{'e', {0, 3}}},
         {},
         {"1ok"},
         "et",
         0,
         {},
         {"Training error: too noisy.\n"}},
        {"training error in phase 2 undoes phase 1",
         2,
         {Press::Phase, Press::Phase},
         {none, Reply{'e', {0, 4}}},
         {},
         {"1ok", "2cancel"},
         "ette",
         0,
         {},
         {"Training error: spoke too soft.\n"}},
        {"cancel in phase 1 changes nothing", 0, {Press::Cancel}, {}, {}, {"1cancel"}, "", 1, {}, {}},
        {"cancel in phase 2 undoes phase 1",
         2,
         {Press::Phase, Press::Cancel},
         {none},
         {},
         {"1ok", "2cancel"},
         "ete",
         0,
         {},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh image and empty records for each row, so no training, flash or press is left
        // over from the row before.
        loadImage(modulesim::ModuleImage::sample());
        dialogs = ScriptedManagerDialogs();
        flashes.clear();
        updates = 0;
        for (const Press press : row.presses)
            dialogs.press(press);
        for (const Reply& reply : row.replies)
            sim().queueTrainingResult(reply);
        for (const MessageAnswer answer : row.answers)
            ui().answerMessage(answer);
        // Returns only when the training is over, so all presses, replies and answers have to be
        // queued by now.
        commands.TrainCommand(1, row.row, "LABEL", dialogs);
        EXPECT_EQ(runs(), row.runs);
        EXPECT_EQ(letters(), row.letters);
        EXPECT_EQ(group(1).entries[row.row].trainings, row.trainings);
        // The program's copy of the command and the simulated module's memory have to agree, also
        // after an undo.
        EXPECT_EQ(sim().image().groups[1][row.row].trainings, row.trainings);
        EXPECT_EQ(flashes, row.flashes);
        // A box with the reason of a failed exchange has that reason appended.
        const auto boxes = ui().messages();
        ASSERT_EQ(boxes.size(), row.boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i)
            EXPECT_TRUE(boxes[i].text.startsWith(row.boxes[i])) << boxes[i].text.toStdString();
        // One update for each dialog run, a cancelled or timed-out one included: the time-out rows
        // have three.
        EXPECT_EQ(updates, int(row.runs.size()));
        // The dialog was not shown more often than presses were queued for it.
        EXPECT_EQ(dialogs.unanswered, 0);
    }
}

TEST_F(TrainingTest, TheDialogNamesTheCommandAndThePhase)
{
    dialogs.press(Press::Phase);
    dialogs.press(Press::Phase);
    // No replies are queued, so the simulator's ordinary answers lead through both phases.
    commands.TrainCommand(1, 2, "STOP", dialogs);
    ASSERT_EQ(dialogs.trainingRuns.size(), 2u);
    const TrainingTexts& first = dialogs.trainingRuns[0].texts;
    EXPECT_EQ(first.heading, "Command 2 of Group 1");
    EXPECT_EQ(first.phaseLine, "\"STOP\" - Phase 1/2");
    EXPECT_EQ(first.instruction,
              "Press the \"Phase 1\" button and say the word corresponding to the command \"STOP\" within 5 seconds.");
    EXPECT_EQ(first.phaseButton, "Phase 1");
    EXPECT_EQ(dialogs.trainingRuns[1].texts.phaseButton, "Phase 2");
    EXPECT_EQ(dialogs.trainingRuns[1].texts.phaseLine, "\"STOP\" - Phase 2/2");
    const auto warning = ui().messages();
    EXPECT_TRUE(warning.empty());
}

TEST_F(TrainingTest, AModuleThatNeverAnswersTakesThePromptAwayBeforeTheBox)
{
    // With the module's own time-out at 0 s the session waits only its margin.
    ASSERT_TRUE(module().SetTimeout(0));
    sim().addFault(Fault::silence('t'));
    dialogs.press(Press::Phase);
    commands.TrainCommand(1, 2, "STOP", dialogs);
    // Set back before the checks, because an ASSERT that fails leaves the test at once and would
    // skip it.
    ASSERT_TRUE(module().SetTimeout(5));
    // Unlike a time-out the module reports, silence does not repeat the phase: there is one run,
    // and its result says that nothing was done.
    EXPECT_EQ(runs(), (std::vector<std::string>{"1ok"}));
    EXPECT_EQ(dialogs.trainingRuns[0].result, VALUE_NOT_DONE);
    const auto boxes = ui().messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith("Could not train command 2 of group 1.\n"));
    EXPECT_EQ(prompt().events(), (std::vector<QString>{"show:Speak now...", "hide"}));
    // The number of message boxes shown at each prompt event. The 0 at "hide" proves that the
    // prompt was gone before the box came up.
    EXPECT_EQ(prompt().boxesAtEvents(), (std::vector<std::size_t>{0, 0}));
}

}  // namespace
