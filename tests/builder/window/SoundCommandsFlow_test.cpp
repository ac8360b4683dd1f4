/*
 * Runs the commands that change the sound list through a whole builder with scripted dialogs, then
 * opens the saved project in a second builder whose state comes from disk alone. Answers are
 * queued before the command that asks for them, and the tests set the view's rows and selection by
 * hand before a command that works on selected sounds. Both tests also follow the Handle counter,
 * which must end up past every Handle in the saved list so that a later sound cannot get one
 * already in use.
 */
#include "builder/document/BuilderState.h"
#include "builder/document/Helpers.h"
#include "builder/document/SoundListRows.h"
#include "support/BuilderTestPlaces.h"
#include "support/TestBuilder.h"
#include "support/WaveFixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A user creates a project, adds waves and a sentence, removes one, saves, and the file reads back the same.
TEST(SoundCommandsFlow, AddRemoveSaveAndReload)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString project = folder.filePath(QStringLiteral("talk.vtp"));
    QStringList waves;
    // One extension is in capitals, so adding must not depend on its case.
    for (const char* name : {"one.wav", "two.WAV", "three.wav"}) {
        waves << folder.filePath(QLatin1String(name));
        ASSERT_TRUE(writeWave(waves.last()));
    }

    TestBuilder builder(builderPlacesIn(folder));
    for (const char* tool : {"Add", "AddVoiceOver", "AddSentence", "Remove"})
        EXPECT_TRUE(builder.application.isWired(QLatin1String(tool))) << tool;
    builder.ui.answerOpenFiles({project});
    ASSERT_TRUE(builder.application.runCommand(QStringLiteral("New")));
    ASSERT_EQ(builder.application.state().Project.ProjectPath(), project);

    CompressionSettings chosen;
    // Appears further down as KZW-3  16K in the cells of the added waves.
    chosen.methodIndex = 16;
    builder.ui.answerOpenFiles(waves);
    // One answer for three waves: OkForAll settles the later files too, here and for the labels
    // below. A plain Ok would answer for one file only.
    builder.encodingDialogs.answerCompression(EncodingAnswer::OkForAll, chosen);
    builder.soundDialogs.answerLabel(LabelAnswer::OkForAll);
    builder.application.runCommand(QStringLiteral("Add"));
    builder.soundDialogs.answerLabel(LabelAnswer::Ok, QStringLiteral("GREETING"));
    builder.application.runCommand(QStringLiteral("AddSentence"));

    BuilderState& state = builder.application.state();
    // Three waves and one sentence; the list counts from 1.
    ASSERT_EQ(state.Project.SoundList().upperBound(), 4);
    builder.view.rows = 4;
    // Row 2 is two.WAV, the middle of the three waves, so the removal must close a gap and not
    // just shorten the list.
    builder.view.selected = {2};
    builder.soundDialogs.answerRemove(RemoveAnswer::Yes);
    builder.application.runCommand(QStringLiteral("Remove"));
    ASSERT_EQ(state.Project.SoundList().upperBound(), 3);
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));

    QStringList shown;
    for (const SoundEntry& sound : state.Project.SoundList()) {
        const SoundRowCells cells = SoundRowCellsOf(sound, SizeView::Size);
        shown << cells.label + QLatin1Char('|') + cells.file + QLatin1Char('|') + cells.use;
    }
    // The remaining sounds keep their order. A sentence has no file, so a fixed text stands in
    // that cell, and its use cell is empty.
    EXPECT_EQ(shown, (QStringList{"one|one.wav|KZW-3  16K", "three|three.wav|KZW-3  16K", "GREETING|<sentence>|"}));

    ASSERT_TRUE(builder.application.runCommand(QStringLiteral("Save")));
    EXPECT_FALSE(isSet(state.Project.ProjectModified()));

    // Shares the folder with the first builder but not its state, so what it shows was really
    // written by Save.
    TestBuilder reader(builderPlacesIn(folder));
    reader.ui.answerOpenFiles({project});
    ASSERT_TRUE(reader.application.runCommand(QStringLiteral("Open")));
    const BuilderState& read = reader.application.state();
    ASSERT_EQ(read.Project.SoundList().upperBound(), 3);
    for (int i = 1; i <= 3; ++i) {
        const SoundEntry& saved = state.Project.SoundList()[i];
        const SoundEntry& back = read.Project.SoundList()[i];
        SCOPED_TRACE(i);
        // Compared with the saved sound and not with the row number, since the two differ once a
        // sound has been removed.
        EXPECT_EQ(back.Handle, saved.Handle);
        EXPECT_EQ(back.Type, saved.Type);
        EXPECT_EQ(back.SrcName, saved.SrcName);
        EXPECT_EQ(back.LabelName, saved.LabelName);
        EXPECT_EQ(back.SubLabel, saved.SubLabel);
        EXPECT_EQ(back.Checked, saved.Checked);
        EXPECT_EQ(back.CmpType, saved.CmpType);
        EXPECT_EQ(back.CmpRate, saved.CmpRate);
        EXPECT_EQ(back.SrcSize, saved.SrcSize);
        EXPECT_EQ(back.Volume, saved.Volume);
        EXPECT_EQ(back.LTPEnable, saved.LTPEnable);
        EXPECT_EQ(back.SilThresholding, saved.SilThresholding);
    }
    // Four sounds were added and one removed, and the counter still stands at 5: it is not lowered
    // to the number of sounds that are left.
    EXPECT_EQ(read.Project.NextHandle(), 5);
}

// A user copies a sound from one project into another, where its Handle is free, and saves: the second
// project reads back with the sound and a Handle counter past it.
TEST(SoundCommandsFlow, CopyIntoAnotherProjectAndReload)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString first = folder.filePath(QStringLiteral("first.vtp"));
    const QString second = folder.filePath(QStringLiteral("second.vtp"));
    const QString wave = folder.filePath(QStringLiteral("word.wav"));
    ASSERT_TRUE(writeWave(wave));

    TestBuilder builder(builderPlacesIn(folder));
    for (const char* tool :
         {"Copy", "Cut", "Paste", "Check", "Uncheck", "SortLabel", "Select", "AddSilences", "Properties", "EditLabel"})
        EXPECT_TRUE(builder.application.isWired(QLatin1String(tool))) << tool;
    // Taken once and used across both New commands: the application keeps the same state object
    // and changes the project inside it.
    BuilderState& state = builder.application.state();
    builder.ui.answerOpenFiles({first});
    ASSERT_TRUE(builder.application.runCommand(QStringLiteral("New")));
    // Marks 29 as taken, so the sound added next gets 30, a number far from what a fresh project
    // would hand out.
    state.Project.noteHandleTaken(30 - 1);
    builder.ui.answerOpenFiles({wave});
    builder.encodingDialogs.answerCompression(EncodingAnswer::Ok);
    builder.soundDialogs.answerLabel(LabelAnswer::Ok);
    builder.application.runCommand(QStringLiteral("Add"));
    builder.view.rows = 1;
    builder.view.selected = {1};
    // Copied before the second New, so the copy must outlast the project it came from.
    builder.application.runCommand(QStringLiteral("Copy"));
    ASSERT_TRUE(builder.application.runCommand(QStringLiteral("Save")));

    builder.ui.answerOpenFiles({second});
    ASSERT_TRUE(builder.application.runCommand(QStringLiteral("New")));
    ASSERT_EQ(state.Project.SoundList().upperBound(), 0);
    // The new project is empty, so the rows and selection of the first one must not reach Paste.
    builder.view.rows = 0;
    builder.view.selected = {};
    builder.application.runCommand(QStringLiteral("Paste"));
    ASSERT_EQ(state.Project.SoundList().upperBound(), 1);
    // The pasted sound keeps 30 because nothing in the second project uses it.
    EXPECT_EQ(state.Project.SoundList()[1].Handle, 30);
    ASSERT_TRUE(builder.application.runCommand(QStringLiteral("Save")));

    TestBuilder reader(builderPlacesIn(folder));
    reader.ui.answerOpenFiles({second});
    ASSERT_TRUE(reader.application.runCommand(QStringLiteral("Open")));
    const BuilderState& read = reader.application.state();
    ASSERT_EQ(read.Project.SoundList().upperBound(), 1);
    EXPECT_EQ(read.Project.SoundList()[1].LabelName, QStringLiteral("word"));
    EXPECT_EQ(read.Project.SoundList()[1].SrcName, wave);
    // Paste must also move the counter past the Handle it brought in: 30 is taken, so 31 is next.
    // Otherwise sounds added later would count up to 30 and meet it a second time.
    EXPECT_EQ(read.Project.NextHandle(), 31);
}

}  // namespace
