// The main window's commands on the module's commands, against the module simulator.

#include "CommandsFixture.h"
#include "manager/session/VoiceValues.h"

using namespace apptest;
using modulesim::Fault;
using modulesim::Reply;
using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Runs the manager's commands against the simulated module and compares what each one leaves
// behind: the command bytes the module received, the image on both sides, the number of window
// updates, and the boxes, prompts and flashes shown. Most tests walk a table of rows. Where a row
// changes the image, loadImage first restores the sample and empties the log, boxes and prompt, so
// no row depends on the one before. Counters kept by the fixture, such as updates and flashes, are
// not part of that and are reset by hand.
class ModuleCommandsTest : public CommandsTest {};

TEST_F(ModuleCommandsTest, ConfirmedCommandsActOnlyAfterYes)
{
    struct Row {
        const char* name;
        std::function<void()> run;
        QString question;
        std::string letters;  // sent after Yes
        std::function<void()> checkDone;
        std::function<void()> checkUnchanged;
    };
    const std::vector<Row> rows = {
        {"remove", [&] { commands.RemoveCommand(1, 0); },
         "This operation will remove the selected command.\n\nAre you sure you want proceed?", "u",
         [&] {
             // The sample group holds FORWARD, BACKWARD and STOP; removing row 0 moves BACKWARD
             // from row 1 to row 0.
             EXPECT_EQ(group(1).count, 2);
             EXPECT_EQ(group(1).entries[0].label, "BACKWARD");
             // BACKWARD was similar to the removed command.
             EXPECT_FALSE(group(1).entries[0].conflictFlag);
             // The total follows the removal: 7 commands in the sample, less one.
             EXPECT_EQ(data().voiceData().total(), 6);
         },
         [&] { EXPECT_EQ(group(1).count, 3); }},
        {"erase training", [&] { commands.EraseTraining(1, 1); },
         "This operation will erase training data for the selected command.\n\nAre you sure you want proceed?", "e",
         [&] {
             // Erasing takes the conflict flag along with the two trainings, but the command
             // itself stays in its row.
             EXPECT_EQ(group(1).entries[1].trainings, 0);
             EXPECT_FALSE(group(1).entries[1].conflictFlag);
             EXPECT_EQ(sim().image().groups[1][1].trainings, 0);
         },
         [&] { EXPECT_EQ(group(1).entries[1].trainings, 2); }},
        {"reset all", [&] { commands.ResetAll(); },
         "This operation will delete all commands and groups you have defined.\n\nAre you sure you want proceed?", "r",
         [&] {
             EXPECT_EQ(group(1).count, 0);
             // The group stays marked as read: it is known to be empty, not waiting for a reader,
             // so a command can be added at once.
             EXPECT_TRUE(group(1).read);
             EXPECT_TRUE(data().voiceData().CanAddCommand());
             EXPECT_TRUE(sim().image().groups[1].empty());
         },
         [&] { EXPECT_EQ(group(1).count, 3); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No comes first and Yes last, so after both loops the boxes and prompt still hold the
        // confirmed reset, which the checks at the end rely on.
        for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
            loadImage(modulesim::ModuleImage::sample());
            updates = 0;
            ui().answerMessage(answer);
            // For the information box that follows a completed reset; after No just the question
            // appears.
            ui().answerMessage(MessageAnswer::Ok);
            row.run();
            const auto boxes = ui().messages();
            ASSERT_GE(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].title, "Confirmation");
            EXPECT_EQ(boxes[0].text, row.question);
            EXPECT_EQ(boxes[0].icon, MessageIcon::Question);
            EXPECT_EQ(boxes[0].buttons, MessageButtons::YesNo);
            if (answer == MessageAnswer::No) {
                EXPECT_EQ(letters(), "");
                EXPECT_EQ(updates, 0);
                EXPECT_EQ(boxes.size(), 1u);
                row.checkUnchanged();
            } else {
                // The whole string is compared, so a second command sent by the same action would
                // fail too.
                EXPECT_EQ(letters(), row.letters);
                EXPECT_EQ(updates, 1);
                row.checkDone();
            }
        }
    }
    // Only a confirmed reset says so.
    const auto boxes = ui().messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Information");
    EXPECT_EQ(boxes[1].text, "Reset completed successfully.");
    EXPECT_EQ(boxes[1].icon, MessageIcon::Information);
    EXPECT_EQ(prompt().events(), (std::vector<QString>{"show:Erasing memory...\n", "hide"}));
}

TEST_F(ModuleCommandsTest, AFailedResetKeepsTheImageAndClaimsNoSuccess)
{
    sim().addFault(Fault::errorCode('r', 0x09));
    ui().answerMessage(MessageAnswer::Yes);
    commands.ResetAll();
    const auto boxes = ui().messages();
    // Two boxes are the question and the error; a claim of success would be a third.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Unexpected reply (65).\n");
    EXPECT_EQ(group(1).count, 3);
    // A refused reset leaves the window alone, unlike a refused creation, which does ask for an
    // update.
    EXPECT_EQ(updates, 0);
    // The prompt went on every path.
    EXPECT_EQ(prompt().events().back(), "hide");
}

TEST_F(ModuleCommandsTest, AddAndInsertCreateTheCommandAndNameTheRowToEdit)
{
    // The new row's index is the old count: group 1 has rows 0 to 2, so the command lands in row
    // 3.
    EXPECT_EQ(commands.AddCommand(1), 3);
    EXPECT_EQ(commands.InsertCommand(3, 1), 1);
    const auto received = sim().commands();
    ASSERT_EQ(received.size(), 2u);
    // Both ways of creating send the same command: the letter, the group, then the position, which
    // for an added command is the end of the group.
    EXPECT_EQ(received[0], sessiontest::bytes({'g', sessiontest::v(1), sessiontest::v(3)}));
    EXPECT_EQ(received[1], sessiontest::bytes({'g', sessiontest::v(3), sessiontest::v(1)}));
    EXPECT_EQ(group(1).count, 4);
    EXPECT_EQ(group(3).count, 3);
    EXPECT_TRUE(group(3).entries[1].valid);
    // Inserting at row 1 pushed LIGHT_OFF from there to row 2.
    EXPECT_EQ(group(3).entries[2].label, "LIGHT_OFF");
    // 7 commands in the sample, one added and one inserted.
    EXPECT_EQ(data().voiceData().total(), 9);
    EXPECT_EQ(updates, 2);

    // A group whose count is not known adds nothing; a refused creation changes nothing but still
    // brings the window up to date.
    group(2).read = false;
    // The position to send comes from the count, so without it the answer is -1 and the module
    // still has received just the two commands from above.
    EXPECT_EQ(commands.AddCommand(2), -1);
    EXPECT_EQ(sim().commands().size(), 2u);
    sim().addFault(Fault::errorCode('g', 0x09));
    commands.AddCommand(4);
    EXPECT_EQ(group(4).count, 0);
    // One more than before: the refused creation counted, the unread group did not.
    EXPECT_EQ(updates, 3);
}

TEST_F(ModuleCommandsTest, RenameSendsAFreeLabelAndDropsOthersSilently)
{
    struct Row {
        const char* name;
        int row;
        QString text;
        QString stored;  // the label the row keeps
        bool sent;
    };
    const std::vector<Row> rows = {
        {"new label with a digit", 2, "HALT_2", "HALT_^C", true},
        {"its own label again", 0, "FORWARD", "FORWARD", true},
        {"label of another command", 2, "BACKWARD", "STOP", false},
        // The module keeps an empty label.
        {"empty text", 2, "", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        loadImage(modulesim::ModuleImage::sample());
        commands.RenameCommand(1, row.row, row.text);
        EXPECT_EQ(letters(), row.sent ? "n" : "");
        EXPECT_EQ(group(1).entries[row.row].label, row.stored);
        EXPECT_TRUE(ui().messages().empty());
    }
    // A group not read yet takes no new label.
    loadImage(modulesim::ModuleImage::sample());
    // Set after loadImage, which reads every user group and would mark this one as read again.
    group(1).read = false;
    commands.RenameCommand(1, 2, "HALT");
    EXPECT_EQ(letters(), "");
    EXPECT_EQ(sim().image().groups[1][2].label, "STOP");
}

TEST_F(ModuleCommandsTest, TestGroupFlashesWhatTheModuleRecognised)
{
    struct Row {
        const char* name;
        int group;
        Reply reply;
        std::vector<std::uint8_t> sent;
        Flashes flashes;
        QString box;  // empty: none
    };
    using sessiontest::v;
    const std::vector<Row> rows = {
        {"command of the group", 1, Reply{'r', {2}}, {'d', v(1)}, {{2, true}}, ""},
        {"trigger word", 0, Reply{'s', {0}}, {'d', v(0)}, {{-1, true}}, ""},
        {"word of a word set", 18, Reply{'s', {4}}, {'i', v(2)}, {{4, true}}, ""},
        {"module timed out", 1, Reply{'t', {}}, {'d', v(1)}, {}, "Timeout expired.\n"},
        {"recognition error", 1, Reply{'e', {1, 1}}, {'d', v(1)}, {}, "Recognition error: recognition failed.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Testing changes no labels or counts, so clearing the records is enough and the image is
        // not loaded again.
        sim().clearLog();
        ui().clear();
        prompt().clear();
        flashes.clear();
        // Queued first, because TestGroup waits for the answer before it returns.
        sim().queueRecognitionResult(row.reply);
        commands.TestGroup(row.group);
        ASSERT_EQ(sim().commands().size(), 1u);
        EXPECT_EQ(sim().commands()[0], row.sent);
        EXPECT_EQ(flashes, row.flashes);
        const auto boxes = ui().messages();
        EXPECT_EQ(boxes.size(), row.box.isEmpty() ? 0u : 1u);
        if (!row.box.isEmpty() && !boxes.empty()) {
            EXPECT_EQ(boxes[0].text, row.box);
        }
        // The same for all rows: the prompt is hidden after a timeout or an error as well.
        EXPECT_EQ(prompt().events(), (std::vector<QString>{"show:Speak now...", "hide"}));
    }
}

TEST_F(ModuleCommandsTest, PlaySoundPlaysTheSentenceAtFullVolume)
{
    commands.PlaySound(3);
    ASSERT_EQ(sim().commands().size(), 1u);
    // Sentence 3 goes out as the two values 0 and 3, followed by 15 for the volume.
    EXPECT_EQ(sim().commands()[0], sessiontest::bytes({'w', sessiontest::v(0), sessiontest::v(3), sessiontest::v(15)}));
    EXPECT_TRUE(ui().messages().empty());
}

TEST_F(ModuleCommandsTest, SetLanguageChangesTheWordSetsOnlyWhenTheModuleTookIt)
{
    EXPECT_TRUE(commands.SetLanguage(1, 3));
    EXPECT_EQ(sim().image().language, 3);
    // Labels of two word-set groups are checked, since the change has to reach more than one set.
    EXPECT_EQ(group(17).entries[0].label, "Aktion");
    EXPECT_EQ(group(21).entries[0].label, "Roboter");

    sim().addFault(Fault::errorCode('l', 0x09));
    EXPECT_FALSE(commands.SetLanguage(1, 5));
    // Still the label of language 3: the word sets are switched after the module accepts, so a
    // refusal leaves both sides in step.
    EXPECT_EQ(group(17).entries[0].label, "Aktion");
    // The one box comes from the refusal; the successful change showed none.
    ASSERT_EQ(ui().messages().size(), 1u);
}

}  // namespace
