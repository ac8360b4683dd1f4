// The module operations against the simulated module: what they make of the module's replies.

#include "SessionFixture.h"

using namespace sessiontest;
using modulesim::Fault;
using modulesim::Reply;

namespace {

// Reads go through the real session, first against the sample image and then against replies the
// simulator is told to give instead. A replaced reply serves one command only, so each is queued
// just before the read it is meant for, and later reads see the image again. Odd values must still
// end in a successful read with defined outputs and no message box.
class VoiceModuleDecoding : public SessionTest {};

TEST_F(VoiceModuleDecoding, ReadsTheImageOfTheModule)
{
    std::uint32_t mask = 0;
    ASSERT_TRUE(module().ReadGroupMask(mask));
    // Bit n stands for group n: 1 + 2 + 8 + 0x10000 = 0x1000B.
    EXPECT_EQ(mask, 0x1000Bu);  // groups 0, 1, 3 and 16 hold commands

    int count = -1;
    ASSERT_TRUE(module().ReadCommandCount(1, count));
    EXPECT_EQ(count, 3);

    QString label;
    ASSERT_TRUE(module().ReadSoundTable(label, count));
    EXPECT_EQ(label, "DEMO_SOUNDS");
    EXPECT_EQ(count, 5);

    int trainings = -1;
    bool conflicted = false;
    int conflict = 0;
    ASSERT_TRUE(module().ReadCommand(1, 1, label, trainings, conflicted, conflict));
    EXPECT_EQ(label, "BACKWARD");
    EXPECT_EQ(trainings, 2);
    EXPECT_TRUE(conflicted);
    EXPECT_EQ(conflict, 0);

    ASSERT_TRUE(module().ReadCommand(3, 0, label, trainings, conflicted, conflict));
    EXPECT_EQ(label, "LIGHT_ON");
    EXPECT_TRUE(conflicted);
    EXPECT_EQ(conflict, ~0);  // the trigger word

    ASSERT_TRUE(module().ReadCommand(1, 2, label, trainings, conflicted, conflict));
    EXPECT_FALSE(conflicted);
    EXPECT_EQ(conflict, VALUE_NONE);

    int id = -1;
    ASSERT_TRUE(module().ReadVersionId(id));
    EXPECT_EQ(id, 1);
}

TEST_F(VoiceModuleDecoding, DecodesTheReplyValuesAsTheProtocolGivesThem)
{
    std::uint32_t mask = 0;
    // Eight values of four bits each, lowest first: the 1 sets bit 0 and the final 8 is shifted by
    // 28 to set bit 31.
    sim().addFault(Fault::replace('m', Reply{'k', {1, 0, 0, 0, 0, 0, 0, 8}}));
    ASSERT_TRUE(module().ReadGroupMask(mask));
    EXPECT_EQ(mask, 0x80000001u);

    struct Row {
        const char* name;
        std::vector<int> values;
        int trainings;
        bool conflicted;
        int conflict;
        QString label;
    };
    // The values are flags, conflict position, label length, then the letters counted from 'A'.
    // The low three bits of the flags are the trainings, 0x08 marks a conflict with a command and
    // 0x10 one with a trigger: 0x13 gives 3 trainings and, with position 2, ~2.
    const std::vector<Row> rows = {
        {"flags 7 count as none", {7, 4, 2, 'A' - 0x41, 'B' - 0x41}, 0, false, VALUE_NONE, "AB"},
        {"trigger conflict", {0x13, 2, 1, 'Z' - 0x41}, 3, true, ~2, "Z"},
        {"command conflict", {0x09, 4, 0}, 1, true, 4, ""},
        {"negative flags", {-3, 0, 0}, 0, false, VALUE_NONE, ""},
        {"label too long is left empty", {1, 0, 21}, 1, false, VALUE_NONE, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Emptied for each row, so that the fetches counted below belong to this read alone.
        sim().clearLog();
        sim().addFault(Fault::replace('p', Reply{'d', row.values}));
        QString label = "old";
        int trainings = -1;
        // Starts as the opposite of the expected value, so a read that leaves it unset fails the
        // row.
        bool conflicted = !row.conflicted;
        int conflict = 0;
        ASSERT_TRUE(module().ReadCommand(1, 0, label, trainings, conflicted, conflict));
        EXPECT_EQ(trainings, row.trainings);
        EXPECT_EQ(conflicted, row.conflicted);
        EXPECT_EQ(conflict, row.conflict);
        EXPECT_EQ(label, row.label);
        // Only the three values and the label's own values are fetched.
        const auto received = sim().received();
        // Each value is asked for with one 0x20 byte: "AB" takes 5, the label of length 21 only 3
        // because its letters are never requested.
        const auto fetches = std::count(received.begin(), received.end(), 0x20);
        EXPECT_EQ(fetches, 3 + row.label.size());
    }

    QString label = "old";
    int count = -1;
    // This reply carries no table; the read still succeeds, with a count of 0 and the old label
    // cleared.
    sim().addFault(Fault::replace('h', Reply{'m', {}}));
    ASSERT_TRUE(module().ReadSoundTable(label, count));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(label.isEmpty());

    // The count comes in two values, the higher first in steps of 32: 2 * 32 + 3 = 67. The third
    // is the label length, here 0.
    sim().addFault(Fault::replace('h', Reply{'h', {2, 3, 0}}));
    ASSERT_TRUE(module().ReadSoundTable(label, count));
    EXPECT_EQ(count, 67);
    EXPECT_TRUE(label.isEmpty());

    // The largest that still fit: a full group, and a table label of 38 characters.
    sim().addFault(Fault::replace('c', Reply{'c', {32}}));
    ASSERT_TRUE(module().ReadCommandCount(1, count));
    EXPECT_EQ(count, 32);
    sim().modifyImage([](modulesim::ModuleImage& image) { image.soundTable->label = std::string(38, 'Q'); });
    ASSERT_TRUE(module().ReadSoundTable(label, count));
    EXPECT_EQ(label, QString(38, QChar('Q')));
    EXPECT_TRUE(ui().messages().empty());
}

}  // namespace
