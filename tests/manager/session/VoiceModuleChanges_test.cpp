// The module operations against the simulated module: changing the module, training, recognition and reset.

#include "SessionFixture.h"

#include <atomic>
#include <thread>

using namespace sessiontest;
using modulesim::Fault;
using modulesim::Reply;

namespace {

// Each test runs operations on the shared session, then compares what the simulator now holds, or
// was sent, with the values, message text and prompt events the session reports. The image, logs
// and faults start fresh for each test, but the session itself is not rebuilt, so a time-out or
// language set in one test is still in force in the next.
class VoiceModuleChanges : public SessionTest {};

TEST_F(VoiceModuleChanges, ChangesTheModule)
{
    ASSERT_TRUE(module().CreateCommand(2, 0));
    // The label is passed as a variable because RenameCommand writes back the form it stored:
    // "Lamp9" comes back in capitals and without the digit.
    QByteArray label = "Lamp9";
    ASSERT_TRUE(module().RenameCommand(2, 0, label));
    EXPECT_EQ(label, QByteArray("LAMP"));
    // Erase before remove: removing command 0 moves BACKWARD from index 1 to index 0, where the
    // checks below find it with its 2 trainings gone.
    ASSERT_TRUE(module().EraseTraining(1, 1));
    ASSERT_TRUE(module().RemoveCommand(1, 0));

    const auto image = sim().image();
    ASSERT_EQ(image.groups[2].size(), 1u);
    EXPECT_EQ(image.groups[2][0].label, "LAMP");
    ASSERT_EQ(image.groups[1].size(), 2u);
    EXPECT_EQ(image.groups[1][0].label, "BACKWARD");
    EXPECT_EQ(image.groups[1][0].trainings, 0);

    ASSERT_TRUE(module().SetLanguage(3));
    EXPECT_EQ(sim().image().language, 3);
    int language = -1;
    ASSERT_TRUE(module().LoadLanguage(language));
    EXPECT_EQ(language, 3);  // kept by the direct link in the settings
}

TEST_F(VoiceModuleChanges, TrainsAndRecognises)
{
    ASSERT_TRUE(module().SetTimeout(5));
    EXPECT_EQ(module().replyTimeoutBase(), 50);

    struct Row {
        const char* name;
        Reply reply;
        int result;
        QString text;
    };
    // A conflict with a command gives its index, one with a trigger word the complement, so
    // trigger 0 is ~0 and cannot be mistaken for command 0.
    const std::vector<Row> rows = {
        {"no conflict", Reply{'o', {}}, VALUE_NONE, ""},
        {"similar command", Reply{'r', {0}}, 0, "Trained command 2 is similar to command 0 in the same group.\n"},
        {"similar trigger", Reply{'s', {0}}, ~0, "Trained command 2 is similar to trigger word.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        prompt().clear();
        sim().queueTrainingResult(row.reply);
        int result = 0;
        int error = 0;
        ASSERT_TRUE(module().TrainCommand(1, 2, result, error));
        EXPECT_EQ(result, row.result);
        if (!row.text.isEmpty()) {
            EXPECT_EQ(module().messageText(), row.text);
        }
        EXPECT_EQ(prompt().events(), (std::vector<QString>{"show:Speak now...", "hide"}));
    }
    // All three rounds trained the same command, two of them with a conflict reported.
    EXPECT_EQ(sim().image().groups[1][2].trainings, 3);

    int result = 0;
    ASSERT_TRUE(module().RecognizeCommand(1, result));
    EXPECT_EQ(result, 0);  // the first trained command of the sample
    EXPECT_EQ(module().messageText(), "Recognized command 0.\n");

    // The same reply letter is read by operation: RecognizeCommand turns value 0 into ~0, while
    // RecognizeWord below returns its value 4 unchanged.
    sim().queueRecognitionResult(Reply{'s', {0}});
    ASSERT_TRUE(module().RecognizeCommand(0, result));
    EXPECT_EQ(result, ~0);
    EXPECT_EQ(module().messageText(), "Recognized trigger word.\n");

    sim().queueRecognitionResult(Reply{'s', {4}});
    ASSERT_TRUE(module().RecognizeWord(3, result));
    EXPECT_EQ(result, 4);
    EXPECT_EQ(module().messageText(), "Recognized word 4.\n");
    EXPECT_TRUE(ui().messages().empty());
}

TEST_F(VoiceModuleChanges, ResetAllErasesUnderItsPrompt)
{
    ASSERT_TRUE(module().ResetAll());
    for (const auto& group : sim().image().groups)
        EXPECT_TRUE(group.empty());
    EXPECT_EQ(prompt().events(), (std::vector<QString>{"show:Erasing memory...\n", "hide"}));
}

TEST_F(VoiceModuleChanges, ThreadsNeverInterleaveTheirExchanges)
{
    // Two readers and the caller's thread at once: every exchange reaches the module whole.
    const auto reader = [](int group, int expected, std::atomic<int>& wrong) {
        for (int i = 0; i < 3; ++i) {
            int count = -1;
            if (!module().ReadCommandCount(group, count) || count != expected)
                ++wrong;
        }
    };
    // The threads only count failures here; the check waits until both have been joined.
    std::atomic<int> wrong = 0;
    std::thread first(reader, 1, 3, std::ref(wrong));
    std::thread second(reader, 3, 2, std::ref(wrong));
    reader(16, 1, wrong);
    first.join();
    second.join();
    EXPECT_EQ(wrong, 0);
    // Three threads with three reads each make 9 commands, each a letter and one group byte; a
    // mixed exchange would change the number or the sizes.
    const auto commands = sim().commands();
    EXPECT_EQ(commands.size(), 9u);
    for (const Bytes& command : commands)
        EXPECT_EQ(command.size(), 2u);
    EXPECT_TRUE(ui().messages().empty());
}

}  // namespace
