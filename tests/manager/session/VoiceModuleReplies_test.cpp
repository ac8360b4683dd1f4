// Wrong replies from the module: each gives the session's message and a false result (or the result the
// protocol gives), never a read past a buffer, and leaves the session usable.

#include "ReplyCases.h"

using namespace sessiontest;
using modulesim::Fault;
using modulesim::Reply;
using platform::MessageIcon;

namespace {

// Feeds the session replies that are wrong in letter or in value, and also the errors and
// time-outs a module may properly report. The first test runs a table of one-step cases through
// small helpers that make a single call each. Training has its own test because its result, error
// code and prompt matter as well as the box. The last test looks at the bytes the simulator
// received, to show that an oversized label length stops the session from asking for the label.
class VoiceModuleReplies : public SessionTest {};

// Like the helpers below, this drops the value it reads: the table compares only the returned bool
// and the box, so a change to an output argument would go unnoticed here.
bool readCount(CVoiceModule& m)
{
    int count = 0;
    return m.ReadCommandCount(1, count);
}

// The mask arrives as eight values of four bits each, which fill the 32 bits exactly; a value
// outside 0 to 15 would spill into its neighbours.
bool readMask(CVoiceModule& m)
{
    std::uint32_t mask = 0;
    return m.ReadGroupMask(mask);
}

// Sends 'h', so a fault must be set on that letter to reach this call; the reply's own letter is
// 'h' too.
bool readTable(CVoiceModule& m)
{
    QString label;
    int count = 0;
    return m.ReadSoundTable(label, count);
}

// Sends 'p' but expects the reply letter 'd', which is why the replaced replies for it in the
// table start with 'd'.
bool readCommand(CVoiceModule& m)
{
    QString label;
    int trainings = 0;
    bool conflicted = false;
    int conflict = 0;
    return m.ReadCommand(1, 0, label, trainings, conflicted, conflict);
}

// Sends 'd', for which both 'r' and 's' are fitting reply letters, so the cases with 40 and -1
// fail on the value and not on the letter.
bool recognizeGroup(CVoiceModule& m)
{
    int result = 0;
    return m.RecognizeCommand(1, result);
}

// Sends 'i' for a word set. Here 'r' does not fit even with a valid value such as 1, though it
// would for recognizeGroup.
bool recognizeWord(CVoiceModule& m)
{
    int result = 0;
    return m.RecognizeWord(2, result);
}

// The number in "Unexpected reply" is the reply letter in hex: 'q' gives 71. A right letter with a
// bad value is reported the same way, so 'k' gives 6b both for a mask value of 16 and as a wrong
// answer to 'p'.
TEST_F(VoiceModuleReplies, WrongRepliesGiveTheirMessages)
{
    const QString error = "Error";
    // This title goes with error codes the module itself reports and the session can read; replies
    // the session cannot use carry "Error".
    const QString warning = "Warning";
    // Bad values sit at different places and on both sides of their range: 16 as the third mask
    // value, -1 as the last. An error code comes as two hex digits, so {16, 0} fails on its first
    // digit. Reason 0 means that the line had no fault: the values came but were out of range,
    // unlike a value that times out. Rows that name no icon leave it to the ReplyCase default.
    const std::vector<ReplyCase> cases = {
        {"wrong letter", Fault::wrongReply('c', 'q'), readCount, false, error, "Unexpected reply (71).\n"},
        {"mask nibble above 15", Fault::replace('m', Reply{'k', {0, 0, 16, 0, 0, 0, 0, 0}}), readMask, false, error,
         "Unexpected reply (6b).\n"},
        {"negative mask nibble", Fault::replace('m', Reply{'k', {0, 0, 0, 0, 0, 0, 0, -1}}), readMask, false, error,
         "Unexpected reply (6b).\n"},
        {"negative table params", Fault::replace('h', Reply{'h', {0, -1, 3}}), readTable, false, error,
         withReason("Read invalid params for sound table.\n", 0)},
        {"table label beyond its room", Fault::replace('h', Reply{'h', {0, 5, 39}}), readTable, false, error,
         "Unexpected reply (68).\n"},
        {"table reply unknown", Fault::wrongReply('h', 'z'), readTable, false, error, "Unexpected reply (7a).\n"},
        {"command reply unknown", Fault::wrongReply('p', 'k'), readCommand, false, error, "Unexpected reply (6b).\n"},
        {"conflict beyond a group", Fault::replace('p', Reply{'d', {0x09, 40, 0}}), readCommand, false, error,
         "Unexpected reply (64).\n"},
        {"negative trigger conflict", Fault::replace('p', Reply{'d', {0x11, -2, 0}}), readCommand, false, error,
         "Unexpected reply (64).\n"},
        {"create answered with an error", Fault::errorCode('g', 0x09),
         [](CVoiceModule& m) { return m.CreateCommand(1, 0); }, false, error, "Unexpected reply (65).\n"},
        {"remove answered wrongly", Fault::wrongReply('u', 'x'), [](CVoiceModule& m) { return m.RemoveCommand(1, 0); },
         false, error, "Unexpected reply (78).\n"},
        {"erase answered wrongly", Fault::wrongReply('e', 'e'), [](CVoiceModule& m) { return m.EraseTraining(1, 0); },
         false, error, "Unexpected reply (65).\n"},
        {"rename answered wrongly", Fault::wrongReply('n', 'n'),
         [](CVoiceModule& m) {
             // RenameCommand changes the label it is given, so it needs a variable of its own and
             // not a temporary.
             QByteArray label = "A";
             return m.RenameCommand(1, 0, label);
         },
         false, error, "Unexpected reply (6e).\n"},
        {"play answered wrongly", Fault::wrongReply('w', 'e'), [](CVoiceModule& m) { return m.PlaySentence(1, 256); },
         false, error, "Unexpected reply (65).\n"},
        {"timeout answered wrongly", Fault::wrongReply('o', 'k'), [](CVoiceModule& m) { return m.SetTimeout(5); },
         false, error, "Unexpected reply (6b).\n"},
        {"language answered wrongly", Fault::wrongReply('l', 'k'), [](CVoiceModule& m) { return m.SetLanguage(1); },
         false, error, "Unexpected reply (6b).\n"},
        {"version answered wrongly", Fault::wrongReply('x', 'y'),
         [](CVoiceModule& m) {
             int id = 0;
             return m.ReadVersionId(id);
         },
         false, error, "Unexpected reply (79).\n"},
        {"reset answered wrongly", Fault::wrongReply('r', 'e'), [](CVoiceModule& m) { return m.ResetAll(); }, false,
         error, "Unexpected reply (65).\n"},
        {"recognised command beyond a group", Fault::replace('d', Reply{'r', {40}}), recognizeGroup, false, error,
         "Unexpected reply (72).\n"},
        {"recognised trigger below zero", Fault::replace('d', Reply{'s', {-1}}), recognizeGroup, false, error,
         "Unexpected reply (73).\n"},
        {"word set answered with a command", Fault::replace('i', Reply{'r', {1}}), recognizeWord, false, error,
         "Unexpected reply (72).\n"},
        {"recognition answered o", Fault::replace('d', Reply{'o', {}}), recognizeGroup, false, error,
         "Unexpected reply (6f).\n"},
        {"recognition error with a text", Fault::errorCode('d', 0x17), recognizeGroup, false, warning,
         "Recognition error: bad pattern durations.\n", MessageIcon::Exclamation},
        {"recognition error without a text", Fault::errorCode('i', 0x01), recognizeWord, false, warning,
         "Recognition failed with error (01).\n", MessageIcon::Exclamation},
        {"recognition error code out of range", Fault::replace('d', Reply{'e', {16, 0}}), recognizeGroup, false, error,
         withReason("Recognition failed. Could not retrieve error code.\n", 0)},
        {"recognition timeout", Fault::replace('i', Reply{'t', {}}), recognizeWord, false, "Information",
         "Timeout expired.\n", MessageIcon::Information},
    };
    runReplyCases(*this, cases, sim(), ui(), module());
}

TEST_F(VoiceModuleReplies, TrainingEndsGiveResultAndErrorCode)
{
    struct Row {
        const char* name;
        Reply reply;
        int result;
        int error;
        QString title;
        QString text;
        MessageIcon icon;
    };
    // The two values after 'e' are the high and the low hex digit: {1, 7} gives 1 * 16 + 7 = 0x17,
    // and {0, 10} gives 0x0A, shown as 0a. With {0, -1} no code can be formed, and error becomes
    // -1.
    const std::vector<Row> rows = {
        {"module timed out", Reply{'t', {}}, VALUE_TIMEOUT, 0, "Information", "Timeout expired.\n",
         MessageIcon::Information},
        {"error with a text", Reply{'e', {1, 7}}, VALUE_NOT_DONE, 0x17, "Warning",
         "Training error: bad pattern durations.\n", MessageIcon::Exclamation},
        {"error without a text", Reply{'e', {0, 10}}, VALUE_NOT_DONE, 0x0A, "Warning",
         "Training ended with error (0a).\n", MessageIcon::Exclamation},
        {"error code out of range", Reply{'e', {0, -1}}, VALUE_NOT_DONE, -1, "Error",
         withReason("Training ended with error. Could not retrieve error code.\n", 0), MessageIcon::Critical},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Boxes and prompt events add up over the rows, so both are cleared here for the exact
        // counts below to hold.
        ui().clear();
        prompt().clear();
        sim().queueTrainingResult(row.reply);
        // Both start at values that some rows also expect: only the time-out row shows that result
        // is written, and only the error rows that error is.
        int result = VALUE_NOT_DONE;
        int error = 0;
        EXPECT_FALSE(module().TrainCommand(1, 2, result, error));
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(error, row.error);
        const auto boxes = ui().messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, row.title);
        EXPECT_EQ(boxes[0].text, row.text);
        EXPECT_EQ(boxes[0].icon, row.icon);
        // The prompt went as soon as the reply came, before the box.
        EXPECT_EQ(prompt().events(), (std::vector<QString>{"show:Speak now...", "hide"}));
        // Each number is how many boxes had been shown when that prompt event happened; a 1 in
        // second place would mean the box came up while the prompt was still there.
        EXPECT_EQ(prompt().boxesAtEvents(), (std::vector<std::size_t>{0, 0}));
    }
    // None of the four failed trainings may count as a training in the module's own data.
    EXPECT_EQ(sim().image().groups[1][2].trainings, 0);
}

TEST_F(VoiceModuleReplies, NoLabelValueIsFetchedBeyondTheRoom)
{
    sim().addFault(Fault::replace('h', Reply{'h', {0, 5, 120}}));
    EXPECT_FALSE(readTable(module()));
    const auto received = sim().received();
    // The session asks for each value with one 0x20 byte. Three go out, for the two params and the
    // length 120; a fourth would mean it had begun to fetch the label.
    EXPECT_EQ(std::count(received.begin(), received.end(), 0x20), 3);
}

}  // namespace
