#include "builder/encoding/EncodingCommands.h"
#include "builder/encoding/EncodingFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace {

class EncodingCommandsTest : public EncodingFixture {
protected:
    EncodingCommandContext context()
    {
        // The view goes in as a function that captures this fixture, so a context held by a
        // registry works only while the fixture lives.
        return {state, dialogs, [this]() -> BuilderView& { return view; }, bin};
    }

    ScriptedCompressDialogs dialogs;
};

TEST_F(EncodingCommandsTest, EditVolumeAsksEachSelectedSpeechSoundAndMarksTheChangedRows)
{
    addSpeech(QStringLiteral("A"), QStringLiteral("KZL"), 8000, 10);
    addSentence(QStringLiteral("SENT"));
    const int b = addSpeech(QStringLiteral("B"), QStringLiteral("KZL"), 8000, 10);
    state.Project.noteSound(b)->SubLabel = 2;
    addSpeech(QStringLiteral("C"), QStringLiteral("KZL"), 8000, 10);
    // Rows 1 to 3 hold A, SENT and B. C in row 4 is not selected but starts out marked, to show
    // that old marks are cleared outside the selection too.
    view.selected = {1, 2, 3};
    view.marks = {{4, 1}};
    dialogs.answerVolume(VolumeAnswer::True, 100);  // unchanged
    dialogs.answerVolume(VolumeAnswer::True, 70);

    EditVolumes(context());
    // Two questions for three selected rows: the sentence is passed over.
    ASSERT_EQ(dialogs.volumeRequests.size(), 2u);
    EXPECT_EQ(dialogs.volumeRequests[0].caption, QStringLiteral("Set Playback Volume - A"));
    EXPECT_TRUE(dialogs.volumeRequests[0].showOkForAll);
    EXPECT_EQ(dialogs.volumeRequests[1].caption, QStringLiteral("Set Playback Volume - B (2)"));
    // A offers one answer for the rest because B is still to come; B is the last selected speech
    // sound, so it does not.
    EXPECT_FALSE(dialogs.volumeRequests[1].showOkForAll);
    EXPECT_EQ(state.Project.SoundList()[b].Volume, 70);
    EXPECT_EQ(view.marks, (std::map<int, int>{{1, 0}, {2, 0}, {3, 1}, {4, 0}}));
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
    EXPECT_TRUE(dialogs.resimulation.lines().isEmpty());  // none of them was current
    EXPECT_EQ(view.busyDepth, 0);
}

TEST_F(EncodingCommandsTest, EditVolumeOkForAllAndCancel)
{
    for (const char* label : {"A", "B", "C"})
        addSpeech(QLatin1String(label), QStringLiteral("KZL"), 8000, 10);
    view.selected = {1, 2, 3};
    dialogs.answerVolume(VolumeAnswer::TrueForAll, 150);
    EditVolumes(context());
    EXPECT_EQ(dialogs.volumeRequests.size(), 1u);
    for (const SoundEntry& sound : state.Project.SoundList())
        EXPECT_EQ(sound.Volume, 150);

    // Cancel on the second sound keeps the first one's answer.
    dialogs.volumeRequests.clear();
    // Row 1 goes from 150 to 20. The 30 in the second dialog is dropped with the cancel, so row 2
    // keeps 150, and row 3 is not asked.
    dialogs.answerVolume(VolumeAnswer::True, 20);
    dialogs.answerVolume(VolumeAnswer::False, 30);
    EditVolumes(context());
    EXPECT_EQ(dialogs.volumeRequests.size(), 2u);
    EXPECT_EQ(state.Project.SoundList()[1].Volume, 20);
    EXPECT_EQ(state.Project.SoundList()[2].Volume, 150);
    EXPECT_EQ(view.rowMark(1), 1);
    EXPECT_EQ(view.rowMark(2), 0);
}

TEST_F(EncodingCommandsTest, EditVolumeRecreatesTheSimulationOfCurrentSounds)
{
    const int current = addSpeech(QStringLiteral("CUR"), QStringLiteral("KZ-4"), 8000);
    const int stale = addSpeech(QStringLiteral("OLD"), QStringLiteral("KZ-4"), 8000);
    CompressSounds(context(), CompressNotCurrent);
    // Both sounds were just encoded; clearing the flag makes this one out of date while its files
    // stay.
    state.Project.noteSound(stale)->CmpCurrent = kFlagFalse;
    // Drops the lines written by the compression, so the record shows what the volume change alone
    // runs.
    QFile::remove(recordFile);
    view.selected = {current, stale};
    dialogs.answerVolume(VolumeAnswer::TrueForAll, 0);

    EditVolumes(context());
    EXPECT_EQ(dialogs.resimulation.captions(), QStringList{"Re-creating Simulation Files"});
    EXPECT_EQ(dialogs.resimulation.lines(),
              QStringList({"Creating simulation file for sound 'CUR'", "Creating simulation file for sound 'OLD'"}));
    EXPECT_EQ(dialogs.resimulation.dismissals(), 1);
    EXPECT_EQ(dialogs.resimulation.yields(), 2);  // the window repaints before each sound
    // One decoder run for two announced sounds: the stale one is named in the window but not
    // decoded, so its version stays 1 while the current one's goes to 2.
    EXPECT_EQ(record(), QStringList({"kzdec -i0 temp.mca temp.wav", "gain:     .db1  3, 0, 0"}));
    EXPECT_TRUE(isSet(state.Project.SoundList()[current].CmpCurrent));
    EXPECT_EQ(state.Project.SoundList()[current].Version, 2);
    EXPECT_EQ(state.Project.SoundList()[stale].Version, 1);
    EXPECT_TRUE(QFile::exists(state.Project.SoundList()[current].SimName));
}

class RecordingRegistry : public platform::CommandRegistry {
public:
    bool add(const QString& name, Handler handler) override
    {
        // A name added twice would replace its handler, so the size checked later counts distinct
        // names.
        handlers[name] = std::move(handler);
        return true;
    }
    std::map<QString, Handler> handlers;
};

TEST_F(EncodingCommandsTest, CommandsAreWiredByTheirToolNames)
{
    RecordingRegistry registry;
    registerEncodingCommands(registry, context());
    ASSERT_EQ(registry.handlers.size(), 4u);

    // Sounds and selection come after registration, so the handlers must look at the project and
    // the view when they run.
    addSpeech(QStringLiteral("A"), QStringLiteral("KZL"), 8000, 10);
    addSpeech(QStringLiteral("B"), QStringLiteral("KZL"), 8000, 10);
    view.selected = {2};
    registry.handlers.at(QStringLiteral("Compress"))();
    EXPECT_FALSE(isSet(state.Project.SoundList()[1].CmpCurrent));
    EXPECT_TRUE(isSet(state.Project.SoundList()[2].CmpCurrent));

    registry.handlers.at(QStringLiteral("StatsSelected"))();
    registry.handlers.at(QStringLiteral("StatsChecked"))();
    ASSERT_EQ(dialogs.statisticsTexts.size(), 2);
    EXPECT_TRUE(dialogs.statisticsTexts[0].startsWith(QStringLiteral("1 selected sound that is compressed:")));
    EXPECT_TRUE(dialogs.statisticsTexts[1].startsWith(QStringLiteral("No check-marked sounds")));

    dialogs.answerVolume(VolumeAnswer::True, 80);
    registry.handlers.at(QStringLiteral("EditVolume"))();
    EXPECT_EQ(state.Project.SoundList()[2].Volume, 80);
}

}  // namespace
