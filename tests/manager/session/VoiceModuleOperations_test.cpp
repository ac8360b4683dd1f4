// The module operations against the simulated module: the bytes each one sends.

#include "SessionFixture.h"

using namespace sessiontest;
using modulesim::Fault;
using modulesim::Reply;

namespace {

// Pins down the exact bytes that go out for each operation. A table pairs a call on the session
// with the one command the simulator must have logged for it, and a second test takes a value past
// the end of a byte. The rows run in order on one module, so an earlier row's changes are still
// there for a later one.
class VoiceModuleOperations : public SessionTest {};

TEST_F(VoiceModuleOperations, SendsEachCommandWithItsValues)
{
    struct Row {
        const char* name;
        std::function<bool()> run;
        Bytes wire;
    };
    // The lambdas capture these locals by reference and share them, so a row may overwrite what an
    // earlier one read; only label is checked afterwards.
    QByteArray label = "go_2";
    int out = 0;
    int error = 0;
    std::uint32_t mask = 0;
    QString text;
    bool flag = false;
    int trainings = 0;
    // Create comes before remove for command 1 of group 3, and reset stays behind the rows that
    // use commands. A value n travels as 0x41 + n. Sentence 70 is 2 * 32 + 6, hence 0x43 and 0x47,
    // and volume 256 gives 256 / 16 - 1 = 15, hence 0x50.
    const std::vector<Row> rows = {
        {"mask", [&] { return module().ReadGroupMask(mask); }, bytes({'m'})},
        {"count", [&] { return module().ReadCommandCount(3, out); }, bytes({'c', v(3)})},
        {"sound table", [&] { return module().ReadSoundTable(text, out); }, bytes({'h'})},
        {"command", [&] { return module().ReadCommand(1, 2, text, trainings, flag, out); }, bytes({'p', v(1), v(2)})},
        {"create", [&] { return module().CreateCommand(3, 1); }, bytes({'g', v(3), v(1)})},
        {"remove", [&] { return module().RemoveCommand(3, 1); }, bytes({'u', v(3), v(1)})},
        {"erase", [&] { return module().EraseTraining(1, 2); }, bytes({'e', v(1), v(2)})},
        {"rename", [&] { return module().RenameCommand(1, 0, label); }, bytes({'n', v(1), v(0), v(3), 'G', 'O', '_'})},
        {"play", [&] { return module().PlaySentence(70, 256); }, bytes({0x77, 0x43, 0x47, 0x50})},
        {"word", [&] { return module().RecognizeWord(2, out); }, bytes({'i', v(2)})},
        {"group", [&] { return module().RecognizeCommand(1, out); }, bytes({'d', v(1)})},
        {"train", [&] { return module().TrainCommand(1, 2, out, error); }, bytes({'t', v(1), v(2)})},
        {"language", [&] { return module().SetLanguage(2); }, bytes({'l', v(2)})},
        {"version", [&] { return module().ReadVersionId(out); }, bytes({'x'})},
        {"reset", [&] { return module().ResetAll(); }, bytes({'r', 'R'})},
        {"timeout", [&] { return module().SetTimeout(5); }, bytes({'o', v(5)})},
    };
    // Sentence 70 of the play row must lie inside the sound table, so this has to happen before
    // the loop.
    sim().modifyImage([](modulesim::ModuleImage& image) { image.soundTable->sentences = 100; });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sim().clearLog();
        EXPECT_TRUE(row.run());
        // The log was cleared for this row, so an extra command fails the comparison just as a
        // wrong byte does.
        EXPECT_EQ(sim().commands(), std::vector<Bytes>{row.wire});
    }
    // RenameCommand writes back the label it sent: upper case, without the digit, three characters
    // as the length value in its row says.
    EXPECT_EQ(label, QByteArray("GO_"));
    EXPECT_TRUE(ui().messages().empty());
}

TEST_F(VoiceModuleOperations, ValueBytesWrapToEightBits)
{
    // 0x41 + 200 = 0x109: only the low eight bits go out.
    ASSERT_TRUE(module().PlaySentence(0, 3216));  // volume value 200
    EXPECT_EQ(lastCommand(), bytes({'w', v(0), v(0), 0x09}));
}

}  // namespace
