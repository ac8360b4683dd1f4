/*
 * Drives the lip-sync commands from selection check through auto sync, edit, demo and delete
 * against a fake utility linked into the bin folder. A test puts sounds into the project and the
 * view's selection, queues the user's answers, runs one command, then compares project state,
 * files on disk, message boxes, window events and the utility's recorded runs. Environment
 * variables steer the fake: one names its record file, the others make it fail or cancel an edit.
 * Answers and variables must be in place before the command is called, because the commands ask
 * and launch while they run.
 */
#include "builder/encoding/LipSyncCommands.h"

#include "builder/document/ProjectFolders.h"
#include "builder/encoding/EncodingFixture.h"
#include "builder/encoding/LipSyncFile.h"
#include "support/PrintQString.h"
#include "support/ScriptedLipSyncDialogs.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

// Shared by the two failure tests, which compare the whole box text, so a change of wording in the
// command has to be made here too.
const QString kFailedText = QStringLiteral("Error: unable to execute lipsync utility!");

// GoogleTest builds a new fixture for each test, so recorded boxes, queued answers and the
// selection start afresh every time.
class LipSyncCommandsTest : public EncodingFixture {
protected:
    void SetUp() override
    {
        // The base goes first: bin, state and path(), used below, come from it.
        EncodingFixture::SetUp();
        // A failed link is fatal here, and GoogleTest then skips the test body instead of running
        // the commands without a utility.
        ASSERT_TRUE(QFile::link(QStringLiteral(PHON_FAKES_DIR "/labrix"), bin + QStringLiteral("/labrix")));
        syncRecord = path(QStringLiteral("labrix.txt"));
        // Set before any command runs, as a child process takes its environment at launch.
        qputenv("LABRIX_RECORD", syncRecord.toLocal8Bit());
        // The folder has to exist before sync files are written into it, be it by giveSyncData or
        // by a command.
        QDir().mkpath(ProjectFolders::EncodedFolder(state));
    }

    // Built anew for each call. The view is reached through a callback on this fixture, so a
    // selection changed between two calls is seen by the second.
    LipSyncCommandContext context()
    {
        return {state, ui, [this]() -> BuilderView& { return view; }, compress, dialogs, bin};
    }

    // A speech sound with a louder second half, selected.
    int addSelectedSpeech(const QString& label, const QString& fileName = QString())
    {
        const int index = addSpeech(label, QStringLiteral("KZL"), 8000, 2000, fileName);
        // Adds to the selection rather than replacing it, so repeated calls select several sounds.
        view.selected.insert(index);
        return index;
    }

    // Gives a sound lip-sync data of its own, as an earlier run left it.
    QString giveSyncData(int index, const QByteArray& bytes = "old\n")
    {
        // Uses the same naming function that the tests expect of the commands, so new data for
        // this sound lands on this very file and an overwrite can be seen in its bytes.
        const QString name = ProjectFolders::SyncFileName(state, index);
        EXPECT_TRUE(writeFile(name, bytes));
        state.Project.noteSound(index)->SyncName = name;
        return name;
    }

    // The utility's runs: each its current folder and arguments.
    QList<QStringList> runs() const
    {
        QList<QStringList> result;
        // Skipping empty parts drops the piece after the final newline, which would otherwise
        // count as a run. The inner split keeps empty fields, so argument positions hold.
        for (const QString& line : QString::fromUtf8(readFile(syncRecord)).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            result << line.split(QLatin1Char('\t'));
        return result;
    }

    platform::ScriptedUserInterface ui;
    ScriptedCompressDialogs compress;
    ScriptedLipSyncDialogs dialogs;
    QString syncRecord;
    // The three guards are constructed before SetUp and the test body, so the later qputenv calls
    // override the values given here and not the reverse.
    ScopedEnv syncRecording{"LABRIX_RECORD", QByteArray()};
    ScopedEnv syncFailing{"LABRIX_FAIL", QByteArray()};
    ScopedEnv syncEdit{"LABRIX_EDIT", QByteArray()};
};

// Five selections are tried in turn: none, a sentence alone, a mixture refused, a mixture
// accepted, and speech alone.
TEST_F(LipSyncCommandsTest, TheSelectionMustHoldSpeechSounds)
{
    const int speech = addSpeech(QStringLiteral("HELLO"), QStringLiteral("KZL"), 8000);
    const int sentence = addSentence(QStringLiteral("SAY"));
    const QString speechOnly = QStringLiteral("Lip sync can only be done with speech files.\r\n");

    EXPECT_FALSE(CheckSpeechSelection(context()));
    view.selected = {sentence};
    EXPECT_FALSE(CheckSpeechSelection(context()));
    view.selected = {speech, sentence};
    // The same mixed selection is checked twice, so only the queued answer decides the result.
    ui.answerMessage(MessageAnswer::No);
    EXPECT_FALSE(CheckSpeechSelection(context()));
    ui.answerMessage(MessageAnswer::Yes);
    EXPECT_TRUE(CheckSpeechSelection(context()));
    view.selected = {speech};
    EXPECT_TRUE(CheckSpeechSelection(context()));

    const auto boxes = ui.messages();
    // Five calls give four boxes, since a selection of speech alone passes without one. The
    // assertion is fatal because the boxes are indexed below.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("No sounds selected!"));
    EXPECT_EQ(boxes[1].text,
              speechOnly + QStringLiteral("You have selected sentences, MIDI, or voice-over files only."));
    EXPECT_EQ(boxes[2].text, speechOnly
                                 + QStringLiteral("You have selected one or more sounds that are\r\nsentences, or MIDI "
                                                  "files, or voice-over files.\r\nIf you proceed these non-speech "
                                                  "files will not be processed.\r\n\r\nDo you want to proceed?"));
    EXPECT_EQ(boxes[2].buttons, MessageButtons::YesNo);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.title, QStringLiteral("Lip Sync"));
        EXPECT_EQ(box.icon, MessageIcon::Information);
    }
}

TEST_F(LipSyncCommandsTest, AutoSyncMakesTheDataOfEverySelectedSpeechSound)
{
    const int first = addSelectedSpeech(QStringLiteral("HELLO"));
    const int skipped = addSpeech(QStringLiteral("OTHER"), QStringLiteral("KZL"), 8000);
    // Lip-sync names hold apostrophes and, for numbered labels, parentheses.
    const int second = addSelectedSpeech(QStringLiteral("HELLO"), QStringLiteral("it's (2).wav"));
    // Must be set before the sync, because the sub-label becomes part of the file name. Both
    // sounds are labelled HELLO.
    state.Project.noteSound(second)->SubLabel = 2;

    EXPECT_EQ(AutoSyncSelected(context()), 2);

    for (const int index : {first, second}) {
        const SoundEntry& sound = state.Project.SoundList()[index];
        EXPECT_EQ(sound.SyncName, ProjectFolders::SyncFileName(state, index));
        // With handle 7, the first name would end in _cmp/'HELLO'_7_0.sync and the second in
        // _cmp/'HELLO (2)'_7_0.sync. The arg call applies to the last literal only.
        EXPECT_TRUE(sound.SyncName.endsWith(QStringLiteral("_cmp/'HELLO")
                                            + (index == second ? QStringLiteral(" (2)'") : QStringLiteral("'"))
                                            + QStringLiteral("_%1_0.sync").arg(sound.Handle)));
        // What the stand-in analysed, our reader reads: one step of 2 per 20 ms and the closing marker.
        const LipSyncEntries entries = ReadSyncFile(sound.SyncName).valueOr(LipSyncEntries());
        // An unreadable file yields an empty list, so this fatal check also protects back() and
        // the index below. Five steps and the marker make six entries.
        ASSERT_EQ(entries.size(), 6u);  // 2000 samples: five steps
        // The marker has 65535 in its low 16 bits and 127 above them.
        EXPECT_EQ(entries.back(), 65535u | 127u << 16);
        // Index 4 is the fifth and last step before the marker; at 2 per step its low half is 5 *
        // 2 = 10.
        EXPECT_EQ(entries[4] & 0xffff, 10u);
    }
    EXPECT_TRUE(state.Project.SoundList()[skipped].SyncName.isEmpty());
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
    EXPECT_TRUE(isSet(state.Project.BuildOutOfDate()));
    // Auto sync leaves the process in the bin folder. The canonical path is compared because the
    // current path may have symbolic links resolved.
    EXPECT_EQ(QDir::currentPath(), QDir(bin).canonicalPath());
    EXPECT_TRUE(files(QStringLiteral("bin")).filter(QStringLiteral("temp.")).isEmpty());

    const QList<QStringList> ran = runs();
    // The utility runs once per sound, even though each run is given a list file.
    ASSERT_EQ(ran.size(), 2);
    EXPECT_EQ(ran[0], (QStringList{QDir(bin).canonicalPath(), QStringLiteral("-batch"), QStringLiteral("temp.lst")}));
    // A batch that runs to its end waits for the user's OK before closing; compare the aborted
    // batch, which has neither middle event.
    EXPECT_EQ(compress.window.events, (QStringList{QStringLiteral("open Lip Sync"), QStringLiteral("batchEnded"),
                                                   QStringLiteral("waitForOk"), QStringLiteral("close")}));
    EXPECT_EQ(
        compress.window.lines(),
        (QStringList{QStringLiteral("Generating sync data automatically..."),
                     QStringLiteral("Auto sync for file ") + state.Project.SoundList()[first].SrcName + QStringLiteral("..."),
                     QStringLiteral("Auto sync for file ") + state.Project.SoundList()[second].SrcName + QStringLiteral("..."),
                     QStringLiteral("Cleaning up old files..."), QStringLiteral("2 file(s) processed.")}));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(LipSyncCommandsTest, ExistingDataIsOverwrittenOnlyWhenTheUserSaysSo)
{
    const int kept = addSelectedSpeech(QStringLiteral("ONE"));
    const int yesForAll = addSelectedSpeech(QStringLiteral("TWO"));
    const int unasked = addSelectedSpeech(QStringLiteral("THREE"));
    const QString keptName = giveSyncData(kept);
    giveSyncData(yesForAll);
    giveSyncData(unasked);
    // No applies to the first sound alone; YesForAll covers the second and also the third, which
    // is why two questions serve three sounds.
    dialogs.answers = {OverwriteAnswer::No, OverwriteAnswer::YesForAll};

    EXPECT_EQ(AutoSyncSelected(context()), 2);

    ASSERT_EQ(dialogs.questions.size(), 2);
    EXPECT_EQ(dialogs.questions[0], QStringLiteral("Warning: a lip sync file already exists for the following file: "
                                                   "\r\n\r\n    ")
                                        + state.Project.SoundList()[kept].SrcName
                                        + QStringLiteral("\r\n\r\nDo you want to overwrite it?"));
    EXPECT_EQ(state.Project.SoundList()[kept].SyncName, keptName);
    // The name alone would not show an overwrite, since new data would get the same one, so the
    // bytes are compared as well.
    EXPECT_EQ(readFile(keptName), "old\n");
    for (const int index : {yesForAll, unasked})
        EXPECT_FALSE(ReadSyncFile(state.Project.SoundList()[index].SyncName).valueOr(LipSyncEntries()).empty());
    EXPECT_EQ(compress.window.lines().last(), QStringLiteral("2 file(s) processed."));
}

TEST_F(LipSyncCommandsTest, AFailingUtilityLeavesTheOldDataInPlace)
{
    const int withData = addSelectedSpeech(QStringLiteral("ONE"));
    const int without = addSelectedSpeech(QStringLiteral("TWO"));
    const QString oldName = giveSyncData(withData);
    // One answer is enough, as the second sound has no data to overwrite.
    dialogs.answers = {OverwriteAnswer::Yes};
    qputenv("LABRIX_FAIL", "1");

    EXPECT_EQ(AutoSyncSelected(context()), 0);

    EXPECT_EQ(state.Project.SoundList()[withData].SyncName, oldName);
    EXPECT_EQ(readFile(oldName), "old\n");
    EXPECT_TRUE(state.Project.SoundList()[without].SyncName.isEmpty());
    const auto boxes = ui.messages();
    // One box per failed sound: the first failure does not end the batch.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Lip Sync"));
    EXPECT_EQ(boxes[0].text, kFailedText);
    EXPECT_EQ(boxes[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(compress.window.lines().last(), QStringLiteral("0 file(s) processed."));
    // The old data still goes into the build.
    EXPECT_EQ(runs().size(), 2);
}

// The box of a sound that failed comes from the batch, with its row shown again, before the next sound.
TEST_F(LipSyncCommandsTest, AFailedSoundsBoxComesBeforeTheNextSound)
{
    const int first = addSelectedSpeech(QStringLiteral("ONE"));
    const int second = addSelectedSpeech(QStringLiteral("TWO"));
    qputenv("LABRIX_FAIL", "1");
    std::vector<size_t> boxesAtStart;
    compress.window.onLog = [&](const QString& text) {
        // Only the last line of the text counts, so a file line further up does not add another
        // entry.
        const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        if (!lines.isEmpty() && lines.last().startsWith(QStringLiteral("Auto sync for file ")))
            boxesAtStart.push_back(ui.messages().size());
    };

    EXPECT_EQ(AutoSyncSelected(context()), 0);
    // No box is up when the first sound starts and exactly one when the second does. Boxes held
    // back to the end would give 0 and 0.
    EXPECT_EQ(boxesAtStart, (std::vector<size_t>{0, 1}));
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].text, kFailedText);
    EXPECT_EQ(view.refreshedRows, (QList<int>{first, second}));
}

TEST_F(LipSyncCommandsTest, AnAbortEndsTheBatchAfterTheCurrentSound)
{
    addSelectedSpeech(QStringLiteral("ONE"));
    const int second = addSelectedSpeech(QStringLiteral("TWO"));
    compress.window.onLog = [this](const QString& text) {
        // The abort is raised as soon as the first sound is announced, yet that sound is still
        // finished and counted, hence the result of 1.
        if (text.contains(QStringLiteral("Auto sync for file")))
            compress.window.abort = true;
    };

    EXPECT_EQ(AutoSyncSelected(context()), 1);

    EXPECT_TRUE(state.Project.SoundList()[second].SyncName.isEmpty());
    EXPECT_EQ(compress.window.events, (QStringList{QStringLiteral("open Lip Sync"), QStringLiteral("close")}));
}

TEST_F(LipSyncCommandsTest, EditGivesTheUtilityTheExistingDataAndKeepsWhatTheUserSaved)
{
    const int fresh = addSelectedSpeech(QStringLiteral("ONE"));
    // The sound has no data yet, so this edit creates the file and gives the sound its name, which
    // modifies the project.
    EditSyncSelected(context());
    const QString made = state.Project.SoundList()[fresh].SyncName;
    EXPECT_EQ(made, ProjectFolders::SyncFileName(state, fresh));
    EXPECT_FALSE(ReadSyncFile(made).valueOr(LipSyncEntries()).empty());
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
    EXPECT_EQ(view.refreshedRows, QList<int>{fresh});

    // An edit of existing data writes it back under its own name; a cancelled edit changes nothing.
    const QString oldName = giveSyncData(fresh, "config::\nold\n");
    // Both flags are cleared so that the next edit's effect stands alone: the sound keeps its
    // SyncName, so the project stays unmodified, but the file's new content makes the build out of
    // date.
    state.Project.markSaved();
    state.Project.markBuilt();
    EditSyncSelected(context());
    EXPECT_EQ(state.Project.SoundList()[fresh].SyncName, oldName);
    EXPECT_FALSE(ReadSyncFile(oldName).valueOr(LipSyncEntries()).empty());
    EXPECT_FALSE(isSet(state.Project.ProjectModified()));
    EXPECT_TRUE(isSet(state.Project.BuildOutOfDate()));

    // Taken after the second edit, so the comparison shows that the cancelled one left that result
    // untouched.
    const QByteArray saved = readFile(oldName);
    qputenv("LABRIX_EDIT", "cancel");
    EditSyncSelected(context());
    EXPECT_EQ(readFile(oldName), saved);

    const QList<QStringList> ran = runs();
    ASSERT_EQ(ran.size(), 3);
    const QString source = state.Project.SoundList()[fresh].SrcName;
    // The last argument tells the utility whether it has data to start from: none for the first
    // edit, existing for the second.
    EXPECT_EQ(ran[0], (QStringList{QDir(bin).canonicalPath(), QStringLiteral("-edit"), source,
                                   QStringLiteral("temp.prj"), QStringLiteral("none")}));
    EXPECT_EQ(ran[1].last(), QStringLiteral("existing"));
    // Checked after the cancelled edit, so the temporary project file is removed on that path too.
    EXPECT_FALSE(QFile::exists(bin + QStringLiteral("/temp.prj")));
}

TEST_F(LipSyncCommandsTest, TheDemoShowsOneSoundAfterTheOther)
{
    // Names with apostrophes and parentheses reach the utility as they are.
    const int first = addSelectedSpeech(QStringLiteral("ONE"), QStringLiteral("it's (1).wav"));
    // Selected but without data: the demo passes over it with no run, text or wait.
    addSelectedSpeech(QStringLiteral("NONE"));
    const int second = addSelectedSpeech(QStringLiteral("TWO"));
    const int third = addSelectedSpeech(QStringLiteral("THREE"));
    for (const int index : {first, second, third})
        giveSyncData(index);
    // Next leads on to the second sound with data and Cancel ends the demo there, so the third is
    // never run.
    dialogs.demo.answers = {LipSyncDemoWindow::Answer::Next, LipSyncDemoWindow::Answer::Cancel};
    // Read before the call because the demo, unlike auto sync, runs the utility in the current
    // folder and must not change it.
    const QString current = QDir::currentPath();

    DemoSyncSelected(context());

    const QList<QStringList> ran = runs();
    ASSERT_EQ(ran.size(), 2);
    EXPECT_EQ(ran[0], (QStringList{current, QStringLiteral("-demo"), state.Project.SoundList()[first].SrcName,
                                   state.Project.SoundList()[first].SyncName}));
    EXPECT_EQ(QDir::currentPath(), current);
    const QString starting = QStringLiteral("text Starting demo sync data for file:\r\n\r\n   ");
    EXPECT_EQ(dialogs.demo.events,
              (QStringList{QStringLiteral("open Lip Sync Demo"), starting + state.Project.SoundList()[first].SrcName,
                           QStringLiteral("text Proceed to next file?"), QStringLiteral("wait"),
                           starting + state.Project.SoundList()[second].SrcName, QStringLiteral("text Proceed to next file?"),
                           QStringLiteral("wait"), QStringLiteral("close")}));
}

TEST_F(LipSyncCommandsTest, DeleteAsksForTheSoundsWithDataOnly)
{
    const int first = addSelectedSpeech(QStringLiteral("ONE"));
    const int second = addSelectedSpeech(QStringLiteral("TWO"));
    const int unselected = addSpeech(QStringLiteral("THREE"), QStringLiteral("KZL"), 8000);

    // With no data in the selection there is nothing to confirm, so no box appears.
    DeleteSyncData(context());
    EXPECT_TRUE(ui.messages().empty());

    const QString firstName = giveSyncData(first);
    giveSyncData(unselected);
    // At this point one selected sound has data, which gives the singular question. The unselected
    // sound has data too but is not counted.
    ui.answerMessage(MessageAnswer::No);
    DeleteSyncData(context());
    EXPECT_EQ(state.Project.SoundList()[first].SyncName, firstName);

    // Now both selected sounds have data, so the next question names the number 2.
    giveSyncData(second);
    ui.answerMessage(MessageAnswer::Yes);
    DeleteSyncData(context());
    EXPECT_TRUE(state.Project.SoundList()[first].SyncName.isEmpty());
    EXPECT_TRUE(state.Project.SoundList()[second].SyncName.isEmpty());
    // Deleting clears the names of the selected sounds only.
    EXPECT_FALSE(state.Project.SoundList()[unselected].SyncName.isEmpty());
    EXPECT_TRUE(QFile::exists(firstName));  // left to the cleanup
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));

    const auto boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Are you sure you want to delete sync data for this sound?"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("Delete sync data for these 2 sounds?"));
    EXPECT_EQ(boxes[1].buttons, MessageButtons::YesNo);
    EXPECT_EQ(boxes[1].icon, MessageIcon::Information);
}

}  // namespace
