/*
 * These tests run the project check, the clean-up of unused derived files, the removal of
 * temporary files and the copying of source waves on a real project in a temporary directory. A
 * test adds sounds that match their files, damages or replaces something on disk, queues the
 * user's answers and then makes the call. The scripted interface and dialogs record what was
 * shown, so answers have to be queued beforehand and in the order the questions come. The check
 * looks at source waves first and derived files second, and it cleans up only if it changed
 * nothing. Results are read from the sound list, which counts from 1, from the modified flag and
 * from the files themselves.
 */
#include "support/ProjectSetup.h"
#include "builder/document/ProjectHousekeeping.h"

#include "builder/document/ProjectFolders.h"
#include "builder/document/WaveCheck.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"
#include "support/RecordingView.h"
#include "support/ScriptedHousekeepingDialogs.h"
#include "support/ScriptedUserInterface.h"
#include "support/UnfitFileNames.h"
#include "support/WaveFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::ScriptedUserInterface;
using namespace Qt::StringLiterals;

namespace {

// One byte is enough: a sound whose derived files are made this way still passes the check as
// current.
void touchFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

class HousekeepingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.Project.setProjectPath(dir.filePath(u"proj.vtp"_s));
        ProjectFolders::CreateProjectFolders(state);
        // Sources normally lie in "waves", and "moved" is a second place to find or copy them. The
        // folder "gone", used by some tests, is not created, so paths in it are missing files.
        QDir(dir.path()).mkdir(u"waves"_s);
        QDir(dir.path()).mkdir(u"moved"_s);
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }

    // A speech sound whose source wave exists (unless `writeSource` is false) and whose stored rate, size and
    // time match it.
    SoundEdit addSound(const QString& label, const QString& source, bool writeSource = true)
    {
        SoundEntry sound;
        sound.Handle = *state.Project.takeNextHandle();
        sound.LabelName = label;
        sound.SrcName = source;
        if (writeSource) {
            // The wave has the same rate and number of samples as the entry below, so an untouched
            // sound gives the check nothing to update.
            EXPECT_TRUE(writeWave(source, 22050, 100));
            // The time can be read only once the file is written. With writeSource false it stays
            // unset, so a wave that a test writes later differs from the entry in its time at
            // least.
            sound.SrcDateTime = SourceFileTime(source);
        }
        sound.SrcSampleRate = 22050;
        sound.SrcSize = 100;
        // The upper bound is the number of the last sound, so one more is both the new length and
        // the new sound's place: an empty list gives 1.
        const int index = state.Project.SoundList().upperBound() + 1;
        state.Project.setSoundList(Resized(state.Project.SoundList(), index));
        *state.Project.noteSound(index) = sound;
        return state.Project.noteSound(index);
    }

    // A current sound with its encoded and simulation files in place.
    SoundEdit addEncodedSound(const QString& label)
    {
        // The place is worked out before addSound extends the list, by the same formula, so both
        // mean the same entry.
        const int index = state.Project.SoundList().upperBound() + 1;
        {
            // This edit handle ends with the inner block, before a new one for the same sound is
            // made for the caller.
            const SoundEdit soundEdit = addSound(label, path(u"waves/"_s + label + u".wav"_s));
            SoundEntry& sound = *soundEdit;
            sound.CmpCurrent = kFlagTrue;
            // The names are just label and extension, without the handle and version that derived
            // names carry. That is enough because the check looks for the files at the stored
            // paths.
            sound.CmpName = ProjectFolders::EncodedFolder(state) + u'/' + label + u".mca"_s;
            sound.SimName = ProjectFolders::SimulationFolder(state) + u'/' + label + u".wav"_s;
            touchFile(sound.CmpName);
            touchFile(sound.SimName);
        }
        return state.Project.noteSound(index);
    }

    void check() { CheckProjectFiles(state, ui, view, dialogs); }

    // The labels come in list order, so comparing them checks which sounds are left and also that
    // their order was kept.
    QStringList labels() const
    {
        QStringList out;
        for (const SoundEntry& sound : state.Project.SoundList())
            out.append(sound.LabelName);
        return out;
    }

    // Members are destroyed in reverse order, so the directory and its files outlive the state and
    // the scripted helpers.
    QTemporaryDir dir;
    BuilderState state;
    ScriptedUserInterface ui;
    RecordingView view;
    ScriptedHousekeepingDialogs dialogs;
};

TEST_F(HousekeepingTest, AnAcceptedSourceTakesWhatChangedOnDisk)
{
    addEncodedSound(u"SAME"_s);
    const SoundEdit resizedEdit = addEncodedSound(u"RESIZED"_s);
    SoundEntry& resized = *resizedEdit;
    ASSERT_TRUE(writeWave(resized.SrcName, 22050, 250));
    // With the stored time brought up to date and the rate unchanged, the length of 250 samples
    // against 100 is the only difference left for the check to find.
    resized.SrcDateTime = SourceFileTime(resized.SrcName);

    check();

    // The untouched sound shows that only the changed one loses its current state. The other's
    // encoded file came from the old recording, so it no longer counts once the new size is
    // stored.
    EXPECT_TRUE(isSet(state.Project.SoundList()[1].CmpCurrent));
    EXPECT_FALSE(isSet(state.Project.SoundList()[2].CmpCurrent));
    EXPECT_EQ(state.Project.SoundList()[2].SrcSize, 250);
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
    EXPECT_TRUE(dialogs.waveErrorMessages.isEmpty());
}

TEST_F(HousekeepingTest, ARefusedSourceShowsItsReasonThenTheWaveErrorDialog)
{
    const SoundEdit soundEdit = addSound(u"HIGH"_s, path(u"waves/high.wav"_s), false);
    SoundEntry& sound = *soundEdit;
    // The wave exists but has 16000 Hz, unlike the 22050 Hz of the accepted waves, so this is the
    // case of a refused file and not of a missing one.
    ASSERT_TRUE(writeWave(sound.SrcName, 16000, 100));
    dialogs.answerWaveError(WaveErrorChoice::Delete);

    check();

    // The reason goes through the user interface and the choice through the dialogs, so they are
    // recorded in two places. A missing file, by contrast, brings the dialog without such a
    // message.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, u"Wrong Wav file format"_s);
    ASSERT_EQ(dialogs.waveErrorMessages.size(), 1);
    EXPECT_EQ(dialogs.waveErrorMessages[0],
              u"The following file is invalid or has not been found:\r\n"_s + path(u"waves/high.wav"_s)
                  + u"\r\n\r\nPlease select one option:\r\n  - 'Browse' to find the file for the current sound\r\n"
                    u"  - 'Delete' to delete this sound from the project\r\n"
                    u"  - 'Delete All' to delete this any any other missing or invalid files\r\n"_s);
    EXPECT_TRUE(state.Project.SoundList().isEmpty());
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
}

TEST_F(HousekeepingTest, DeleteAllRemovesEveryMissingSourceWithOneQuestion)
{
    addSound(u"A"_s, path(u"waves/a.wav"_s));
    addSound(u"B"_s, path(u"gone/b.wav"_s), false);
    addSound(u"C"_s, path(u"gone/c.wav"_s), false);
    addSound(u"D"_s, path(u"gone/d.wav"_s), false);
    addSound(u"E"_s, path(u"waves/e.wav"_s));
    // One answer is queued for three missing waves: it is given for B and has to cover C and D as
    // well.
    dialogs.answerWaveError(WaveErrorChoice::DeleteAll);

    check();

    // A and E stand on both sides of the deleted run, so a wrong index after a removal would take
    // one of them or leave one of the missing.
    EXPECT_EQ(labels(), (QStringList{u"A"_s, u"E"_s}));
    EXPECT_EQ(dialogs.waveErrorMessages.size(), 1);
    EXPECT_EQ(dialogs.unanswered, 0);
}

TEST_F(HousekeepingTest, BrowsingRepairsTheOthersFromTheSameFolder)
{
    // Each sound names a file in a folder that does not exist, while a matching wave of the same
    // file name waits in "moved".
    for (const QString& name : {u"b"_s, u"c"_s, u"d"_s}) {
        addSound(name.toUpper(), path(u"gone/"_s + name + u".wav"_s), false);
        ASSERT_TRUE(writeWave(path(u"moved/"_s + name + u".wav"_s), 22050, 100));
    }
    dialogs.answerWaveError(WaveErrorChoice::Browse);
    // A cancelled browse brings the dialog back.
    ui.answerOpenFiles({});
    // The second round is needed because the cancelled file choice settles nothing for the current
    // sound.
    dialogs.answerWaveError(WaveErrorChoice::Browse);
    ui.answerOpenFiles({path(u"moved/b.wav"_s)});

    check();

    // Both questions belong to the first sound, once cancelled and once answered. The other two
    // are found beside the chosen b.wav without being asked about.
    EXPECT_EQ(dialogs.waveErrorMessages.size(), 2);
    EXPECT_EQ(state.Settings.LastWavPath, path(u"moved"_s));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(QFileInfo(state.Project.SoundList()[i].SrcName).path(), path(u"moved"_s));
        // A repaired sound also takes the time of the file it now names; these entries had none,
        // as their waves were never written by addSound.
        EXPECT_TRUE(state.Project.SoundList()[i].SrcDateTime.isValid());
    }
    const auto calls = ui.calls();
    // At least one call is asked for, and only the first one's title is compared; the number of
    // file dialogs is left open.
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, u"Find .wav file"_s);
}

TEST_F(HousekeepingTest, DerivedFilesThatAreGoneClearTheSoundsState)
{
    const SoundEdit lostEdit = addEncodedSound(u"LOST"_s);
    SoundEntry& lost = *lostEdit;
    QFile::remove(lost.SimName);
    const SoundEdit syncedEdit = addEncodedSound(u"SYNCED"_s);
    SoundEntry& synced = *syncedEdit;
    // No such file is made. A lost sync file costs the sound only this name, whereas a lost
    // simulation file costs it the current state.
    synced.SyncName = ProjectFolders::EncodedFolder(state) + u"/gone.sync"_s;

    // The flag is cleared first, so finding it set afterwards proves that the check changed the
    // project.
    state.Project.markSaved();
    check();
    EXPECT_FALSE(isSet(state.Project.SoundList()[1].CmpCurrent));
    EXPECT_TRUE(isSet(state.Project.SoundList()[2].CmpCurrent));
    EXPECT_TRUE(state.Project.SoundList()[2].SyncName.isEmpty());
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
}

TEST_F(HousekeepingTest, OnlyACheckThatChangedNothingCleansUp)
{
    addEncodedSound(u"KEPT"_s);
    // No sound refers to this file, and the check below has nothing to correct, so the clean-up
    // runs and removes it.
    const QString stale = ProjectFolders::EncodedFolder(state) + u"/stale.mca"_s;
    touchFile(stale);
    check();
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_FALSE(isSet(state.Project.ProjectModified()));

    // A removed sound's encoded files stay until the user saves the changed project.
    const SoundEdit missingEdit = addEncodedSound(u"MISSING"_s);
    SoundEntry& missing = *missingEdit;
    // The path is copied out now because the sound itself is gone from the list after the check.
    const QString encoded = missing.CmpName;
    QFile::remove(missing.SrcName);
    dialogs.answerWaveError(WaveErrorChoice::Delete);
    check();
    EXPECT_EQ(labels(), QStringList{u"KEPT"_s});
    // Until the project is saved, its file on disk can still name the removed sound, so deleting
    // the encoded file now would leave that saved project without it.
    EXPECT_TRUE(QFile::exists(encoded));
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
}

TEST_F(HousekeepingTest, ProgressShowsAboveOneHundredSounds)
{
    // The two counts lie on either side of the limit: 100 sounds show no progress at all, 101 do.
    for (int count : {100, 101}) {
        SCOPED_TRACE(count);
        state.Project.setSoundList(Resized(state.Project.SoundList(), count));
        // The entries are turned into sentences and are given no source wave, so this test needs
        // no files for its many sounds.
        for (int i = 1; i <= count; ++i)
            state.Project.noteSound(i)->Type = SoundSentence;
        // The records are emptied for each count, so the 102 yields expected for 101 sounds hold
        // nothing from the pass before.
        dialogs.progress.clear();
        dialogs.progressYields = 0;
        check();
        if (count == 100) {
            EXPECT_TRUE(dialogs.progress.isEmpty());
            EXPECT_EQ(dialogs.progressYields, 0);
        } else {
            // The event loop runs once per sound and once more before the cleanup.
            EXPECT_EQ(dialogs.progressYields, 102);
            EXPECT_EQ(dialogs.progress,
                      (QStringList{u"show Checking Project Files / Checking Source Wave Files / 101"_s,
                                   u"label Checking Compressed and Simulation files"_s,
                                   u"label Cleaning up unused files. Please wait..."_s, u"hide bar"_s, u"close"_s}));
            // The bar ends at the number of sounds, not at the number of yields, which is one
            // higher.
            EXPECT_EQ(dialogs.lastProgressValue, 101);
        }
    }
}

TEST_F(HousekeepingTest, CleanupKeepsOnlyWhatSoundsAndTheClipboardUse)
{
    // This is a copy of the entry, so its paths can still be read after more sounds have been
    // added.
    const SoundEntry current = *addEncodedSound(u"CURRENT"_s);
    const SoundEdit staleEdit = addEncodedSound(u"STALE"_s);
    SoundEntry& stale = *staleEdit;
    // A sound that is not current no longer protects its encoded, simulation and log files, but
    // its sync file is still in use.
    stale.CmpCurrent = kFlagFalse;
    stale.SyncName = ProjectFolders::EncodedFolder(state) + u"/stale.sync"_s;
    touchFile(stale.SyncName);
    const QString staleLog = ProjectFolders::EncodedFolder(state) + u"/STALE.log"_s;
    touchFile(staleLog);
    SoundEntry clipped;
    clipped.SyncName = ProjectFolders::EncodedFolder(state) + u"/7.sync"_s;
    touchFile(clipped.SyncName);
    // The clipboard counts from 1 like the sound list, so a size of 1 makes entry 1 valid.
    state.SoundClipboard.resize(1);
    state.SoundClipboard[1] = clipped;
    // No sound names this file, yet it must stay: the clean-up goes by the extensions of derived
    // files and not by everything in the folder.
    const QString other = ProjectFolders::EncodedFolder(state) + u"/notes.txt"_s;
    touchFile(other);

    CleanUnusedFiles(state);

    EXPECT_TRUE(QFile::exists(current.CmpName));
    EXPECT_TRUE(QFile::exists(current.SimName));
    // The stale sound is still in the list and still stores these two paths, so being named by a
    // sound is not enough to keep them.
    EXPECT_FALSE(QFile::exists(stale.CmpName));
    EXPECT_FALSE(QFile::exists(stale.SimName));
    EXPECT_FALSE(QFile::exists(staleLog));
    EXPECT_TRUE(QFile::exists(stale.SyncName));
    EXPECT_TRUE(QFile::exists(clipped.SyncName));
    EXPECT_TRUE(QFile::exists(other));
}

// The listing reads names beyond ASCII as the sounds name them: a used one stays, an unused one goes.
TEST_F(HousekeepingTest, CleanupReadsNamesBeyondAscii)
{
    const SoundEntry used = *addEncodedSound(u"Grüße_é"_s);
    // The unused name begins like the used one, so matching on the first part of a name would
    // wrongly keep it.
    const QString unused = ProjectFolders::EncodedFolder(state) + u"/Grüße_alt.mca"_s;
    touchFile(unused);

    CleanUnusedFiles(state);

    EXPECT_TRUE(QFile::exists(used.CmpName));
    EXPECT_TRUE(QFile::exists(used.SimName));
    EXPECT_FALSE(QFile::exists(unused));
}

TEST_F(HousekeepingTest, DerivedFilesAreSeenThroughLinksAndInOtherFolders)
{
    const SoundEdit linkedEdit = addEncodedSound(u"LINKED"_s);
    SoundEntry& linked = *linkedEdit;
    const QString target = path(u"moved/linked.wav"_s);
    touchFile(target);
    QFile::remove(linked.SimName);
    // The stored path is now a link, and the file it leads to lies outside the derived folders. It
    // still counts as the sound's simulation file.
    ASSERT_TRUE(QFile::link(target, linked.SimName));
    const QString danglingLink = addEncodedSound(u"DANGLING"_s)->SimName;
    QFile::remove(danglingLink);
    // The target does not exist, so this path is present as a link but leads to no file.
    ASSERT_TRUE(QFile::link(path(u"moved/none.wav"_s), danglingLink));
    // This copy is changed apart from the list; it is put into the list only after that has been
    // shortened.
    SoundEntry elsewhere = *addEncodedSound(u"ELSEWHERE"_s);
    elsewhere.CmpName = path(u"moved/elsewhere.mca"_s);
    touchFile(elsewhere.CmpName);
    // The clean-up's wildcards ignore letter case, and a folder is no file.
    const QString unused = ProjectFolders::SimulationFolder(state) + u"/OLD.WAV"_s;
    touchFile(unused);
    const QString folder = ProjectFolders::SimulationFolder(state) + u"/kept.wav"_s;
    ASSERT_TRUE(QDir().mkdir(folder));
    // Three entries become two, LINKED and DANGLING, and the next line then writes the ELSEWHERE
    // copy over entry 2.
    state.Project.setSoundList(Resized(state.Project.SoundList(), 2));  // the dangling one goes: the check then changes nothing and cleans up
    *state.Project.noteSound(2) = elsewhere;

    check();

    EXPECT_TRUE(isSet(state.Project.SoundList()[1].CmpCurrent));
    EXPECT_TRUE(isSet(state.Project.SoundList()[2].CmpCurrent));
    EXPECT_FALSE(isSet(state.Project.ProjectModified()));
    // The unmodified project lets the clean-up run, and OLD.WAV goes in spite of its capitals. The
    // folder kept.wav stays although its name matches the pattern.
    EXPECT_FALSE(QFile::exists(unused));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QFileInfo(state.Project.SoundList()[1].SimName).isFile());
    EXPECT_TRUE(QFileInfo(danglingLink).isSymLink());  // no file, so no wildcard listing named it

    const SoundEdit lostEdit = addEncodedSound(u"LOST"_s);

    SoundEntry& lost = *lostEdit;
    QFile::remove(lost.SimName);
    // Here the link that leads nowhere belongs to a sound in the list. It counts as a lost file,
    // and the sound stops being current.
    ASSERT_TRUE(QFile::link(path(u"moved/none.wav"_s), lost.SimName));
    check();
    EXPECT_FALSE(isSet(state.Project.SoundList()[3].CmpCurrent));
}

TEST_F(HousekeepingTest, DeletedSoundsLeaveInOrderAndTheProgressCountsWhatIsLeft)
{
    // 101 sounds, every even one missing: Delete All once, and the progress shows each sound at the place
    // it has in the list that is left.
    for (int i = 1; i <= 101; ++i)
        addSound(QString::number(i), path(u"waves/%1.wav"_s.arg(i)), i % 2 == 1);
    // The answer is given for sound 2, the first one missing, and must hold for the 49 even ones
    // after it.
    dialogs.answerWaveError(WaveErrorChoice::DeleteAll);

    check();

    QStringList odd;
    for (int i = 1; i <= 101; i += 2)
        odd.append(QString::number(i));
    EXPECT_EQ(labels(), odd);
    EXPECT_EQ(dialogs.waveErrorMessages.size(), 1);
    // Of 101 sounds the 51 odd ones stay, so number 101 is handled at place 51, where the bar
    // stops.
    EXPECT_EQ(dialogs.lastProgressValue, 51);
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
}

TEST_F(HousekeepingTest, CleanupWithNoSoundsDeletesNothing)
{
    // No sound uses this file, and in a project with sounds it would be removed. With an empty
    // list the clean-up must leave it.
    const QString encoded = ProjectFolders::EncodedFolder(state) + u"/orphan.mca"_s;
    touchFile(encoded);
    CleanUnusedFiles(state);
    EXPECT_TRUE(QFile::exists(encoded));
}

TEST_F(HousekeepingTest, TempFilesOfTheEncodersAndTheBuildGo)
{
    const QString bin = path(u"bin"_s);
    QDir().mkdir(bin);
    const QStringList gone = {u"_tmp.wav"_s, u"_tmp1.raw"_s, u"_tmp2.mca"_s, u"_tmp3.cmd"_s,
                              u"tmp_.txt"_s, u"temp.mca"_s,  u"TEMP.MCO"_s};
    // These names come close to the ones above: temp goes as .mca or .mco but not as .wav, and
    // _tmp4.x fits none of the patterns.
    const QStringList kept = {u"temp.wav"_s, u"objmake"_s, u"_tmp4.x"_s};
    for (const QString& name : gone + kept)
        touchFile(bin + u'/' + name);

    DeleteTempFiles(bin);

    // TEMP.MCO is among the names that must go, so letter case does not matter here.
    for (const QString& name : gone)
        EXPECT_FALSE(QFile::exists(bin + u'/' + name)) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(bin + u'/' + name)) << name.toStdString();
}

TEST_F(HousekeepingTest, CopyWavesRefusesAnEmptyNameAndTrimsBlanks)
{
    addSound(u"A"_s, path(u"waves/a.wav"_s));
    // Three blanks are trimmed to nothing, so this counts as an empty name and ends with a message
    // before anything is copied.
    dialogs.answerCopyWaves(CopyWavesChoice{u"   "_s, true});
    CopyWaveFiles(state, ui, dialogs);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, u"Error: you must specify a subfolder name."_s);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Exclamation);

    ui.clear();
    dialogs.answerCopyWaves(CopyWavesChoice{u"  sources "_s, true});
    CopyWaveFiles(state, ui, dialogs);
    // The trimmed folder "sources" does not exist yet, so there is nothing to ask about, and the
    // path below holds no blanks.
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(state.Project.SoundList()[1].SrcName, path(u"sources/a.wav"_s));
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
    // The copy keeps the recording's time, so the sound does not look changed.
    EXPECT_EQ(QFileInfo(path(u"sources/a.wav"_s)).lastModified().toSecsSinceEpoch(),
              QFileInfo(path(u"waves/a.wav"_s)).lastModified().toSecsSinceEpoch());
}

TEST_F(HousekeepingTest, CopyWavesAsksBeforeOverwritingAndNeverMergesTwoRecordings)
{
    QDir(dir.path()).mkdir(u"other"_s);
    addSound(u"A"_s, path(u"waves/a.wav"_s));
    // This source and the first one are different files that would both become moved/a.wav.
    addSound(u"SAMENAME"_s, path(u"other/a.wav"_s));
    addSound(u"B"_s, path(u"waves/b.wav"_s));
    addSound(u"INPLACE"_s, path(u"moved/c.wav"_s));
    // This file already stands where B's copy goes, so copying B means overwriting it.
    ASSERT_TRUE(writeWave(path(u"moved/b.wav"_s), 22050, 100));

    dialogs.answerCopyWaves(CopyWavesChoice{u"moved"_s, true});
    ui.answerMessage(MessageAnswer::Ok);  // the folder exists
    ui.answerMessage(MessageAnswer::Ok);  // two files are overwritten
    ui.answerMessage(MessageAnswer::Ok);  // two sources share a name
    CopyWaveFiles(state, ui, dialogs);

    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text, u"Warning: subfolder already exists, do you want to proceed?"_s);
    EXPECT_EQ(messages[0].buttons, MessageButtons::OkCancel);
    // The two files are b.wav and c.wav. The latter is the INPLACE sound's own source and counts
    // because it is in the folder already; a.wav is not there beforehand.
    EXPECT_EQ(messages[1].text,
              u"Warning: 2 files that already exist in the destination folder will be overwritten, do you want to "
              u"proceed?"_s);
    EXPECT_EQ(messages[2].icon, MessageIcon::Exclamation);
    // The first sound gets the shared name. The second keeps its old path, since following it to
    // moved/a.wav would give it the other recording.
    EXPECT_EQ(state.Project.SoundList()[1].SrcName, path(u"moved/a.wav"_s));
    EXPECT_EQ(state.Project.SoundList()[2].SrcName, path(u"other/a.wav"_s));
    EXPECT_EQ(state.Project.SoundList()[3].SrcName, path(u"moved/b.wav"_s));
    EXPECT_EQ(state.Project.SoundList()[4].SrcName, path(u"moved/c.wav"_s));
}

TEST_F(HousekeepingTest, CopyWavesLeavesEverySourceThatIsItsOwnTargetInPlace)
{
    // Waves beside the project, and a project reached through a link to its folder.
    const QString linked = path(u"linked"_s);
    // The same folder can now be reached by two paths, so comparing paths as text cannot tell that
    // source and target are one file.
    ASSERT_TRUE(QFile::link(dir.path(), linked));
    struct Case {
        const char* subfolder;
        QString projectFolder;
    };
    // Each case makes the target folder the one the sources are in, through dots, a way down and
    // up again, blanks or the link.
    const Case cases[] = {{".", dir.path()},          {"./", dir.path()}, {" . ", dir.path()},
                          {"./moved/..", dir.path()}, {".", linked},      {"waves/.", linked}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subfolder);
        SCOPED_TRACE(c.projectFolder.toStdString());
        // The list is emptied for each case, so the two sounds added below are always numbers 1
        // and 2.
        state.Project.setSoundList({});
        state.Project.setProjectPath(c.projectFolder + u"/proj.vtp"_s);
        const bool inWaves = QString::fromLatin1(c.subfolder).startsWith(u"waves"_s);
        const QString a = path(inWaves ? u"waves/a.wav"_s : u"a.wav"_s);
        const QString b = path(inWaves ? u"waves/b.wav"_s : u"b.wav"_s);
        addSound(u"A"_s, a);
        addSound(u"B"_s, b);
        ui.clear();
        dialogs.answerCopyWaves(CopyWavesChoice{QString::fromLatin1(c.subfolder), true});
        // More answers are queued than a case may need, because the number of questions is not
        // what this test checks.
        for (int k = 0; k < 3; ++k)
            ui.answerMessage(MessageAnswer::Ok);
        CopyWaveFiles(state, ui, dialogs);
        for (const auto& message : ui.messages())
            EXPECT_FALSE(message.text.startsWith(u"Error"_s)) << message.text.toStdString();
        for (const QString& source : {a, b}) {
            Flag found = kFlagFalse;
            qint32 rate = 0;
            qint32 samples = 0;
            // A wave copied onto itself could end up empty, so each source is read again and must
            // still hold its 100 samples.
            EXPECT_TRUE(CheckWaveFile(source, found, rate, samples, kFlagFalse).ok()) << source.toStdString();
            EXPECT_EQ(samples, 100);
        }
        // The paths name the same files, without "." or ".." in them.
        EXPECT_EQ(QFileInfo(state.Project.SoundList()[1].SrcName).canonicalFilePath(), QFileInfo(a).canonicalFilePath());
        // Searching for a slash followed by a dot finds "/." and "/.." alike.
        EXPECT_FALSE(state.Project.SoundList()[1].SrcName.contains(u"/."_s)) << state.Project.SoundList()[1].SrcName.toStdString();
    }
}

TEST_F(HousekeepingTest, CopyWavesKeepsTheTargetWhenTheCopyFails)
{
    // The source is gone; the file of that name in the folder is the only copy left.
    addSound(u"A"_s, path(u"waves/a.wav"_s), false);
    // It takes the name that the copy would have, so a copy that removed its target before reading
    // the source would destroy it.
    ASSERT_TRUE(writeWave(path(u"moved/a.wav"_s), 22050, 100));
    dialogs.answerCopyWaves(CopyWavesChoice{u"moved"_s, true});
    for (int k = 0; k < 2; ++k)
        ui.answerMessage(MessageAnswer::Ok);
    CopyWaveFiles(state, ui, dialogs);
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_TRUE(ui.messages().back().text.startsWith(u"Error: unable to copy "_s + path(u"waves/a.wav"_s)));
    Flag found = kFlagFalse;
    qint32 rate = 0;
    qint32 samples = 0;
    // The target must still be a readable wave, and the sound keeps its old path because no copy
    // was made for it.
    EXPECT_TRUE(CheckWaveFile(path(u"moved/a.wav"_s), found, rate, samples, kFlagFalse).ok());
    EXPECT_EQ(state.Project.SoundList()[1].SrcName, path(u"waves/a.wav"_s));
}

TEST_F(HousekeepingTest, CopyWavesOnAFullDiskKeepsTheOldCopyAndSaysWhy)
{
    struct Row {
        const char* name;
        quint32 samples;
        qint64 room;
    };
    const Row rows[] = {
        {"a small wave, no room", 100, 0},
        {"a large wave, room for part of it", 40000, 30000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ", " + ScopedFullDisk::road());
        ScopedFullDisk disk;
        ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
        // The state starts anew for each row, since the project moves to another disk and the
        // sound must be number 1 again.
        state = BuilderState();
        ui.clear();
        state.Project.setProjectPath(disk.path() + u"/proj.vtp"_s);
        const QString source = path(u"waves/a.wav"_s);
        // The entry is added without a wave because the row decides how long the wave is; it lies
        // on the ordinary temporary directory, not on the full disk.
        addSound(u"A"_s, source, false);
        ASSERT_TRUE(writeWave(source, 22050, row.samples));
        const QString copy = disk.path() + u"/moved/a.wav"_s;
        ASSERT_TRUE(QDir().mkpath(disk.path() + u"/moved"_s));
        // The old copy has 10 samples, fewer than either source, so a partly written new copy
        // could not be mistaken for it.
        ASSERT_TRUE(writeWave(copy, 22050, 10));
        const QByteArray oldCopy = FileBytes(copy);
        // The filling comes last, as the folder and the old copy need room themselves. In the
        // second row 40000 samples take at least 40000 bytes, so the copy can begin within 30000
        // but not finish.
        ASSERT_TRUE(disk.fill(row.room)) << disk.error().toStdString();

        dialogs.answerCopyWaves(CopyWavesChoice{u"moved"_s, true});
        for (int k = 0; k < 2; ++k)
            ui.answerMessage(MessageAnswer::Ok);
        CopyWaveFiles(state, ui, dialogs);
        const auto messages = ui.messages();
        // Two questions come first, about the existing folder and the file to overwrite, and the
        // third message is the error.
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_EQ(messages[2].text,
                  u"Error: unable to copy "_s + source + u" to "_s + copy + u"\r\n"_s + u"No space left on device"_s);
        EXPECT_EQ(FileBytes(copy), oldCopy);
        // The old copy must be the only file in the folder: a failed attempt leaves no partial
        // file behind.
        EXPECT_EQ(EveryFileIn(disk.path() + u"/moved"_s), QStringList{u"a.wav"_s});
        EXPECT_EQ(state.Project.SoundList()[1].SrcName, source);
        EXPECT_TRUE(isSet(state.Project.ProjectModified()));
    }
}

TEST_F(HousekeepingTest, CopyWavesRefusesAFolderTheProjectFileCannotName)
{
    addSound(u"A"_s, path(u"waves/a.wav"_s));
    for (const UnfitFileName& name : kUnfitFileNames)
        for (const bool updatePaths : {true, false}) {
            SCOPED_TRACE(std::string(name.what) + (updatePaths ? " with new paths" : " copies alone"));
            ui.clear();
            dialogs.answerCopyWaves(CopyWavesChoice{name.stem, updatePaths});
            ui.answerMessage(MessageAnswer::Ok);
            CopyWaveFiles(state, ui, dialogs);
            if (updatePaths) {
                ASSERT_EQ(ui.messages().size(), 1u);
                EXPECT_EQ(ui.messages()[0].text, u"The name of the folder "_s + path(name.stem) + u" holds "_s
                                                     + name.holds
                                                     + u"\r\nChoose a subfolder name without that character."_s);
                // The refusal comes before the folder is made, so nothing is left on disk. It also
                // means the second pass starts without the folder.
                EXPECT_FALSE(QFileInfo::exists(path(name.stem)));
            } else {
                // Without new paths the project never names the folder.
                EXPECT_TRUE(QFileInfo::exists(path(name.stem + u"/a.wav"_s)));
            }
            // The path stays the same for two reasons: the first pass was refused, and the second
            // was told not to update paths.
            EXPECT_EQ(state.Project.SoundList()[1].SrcName, path(u"waves/a.wav"_s));
        }
}

TEST_F(HousekeepingTest, CopyWavesStopsAtCancelAndReportsACopyError)
{
    addSound(u"A"_s, path(u"waves/a.wav"_s));
    ASSERT_TRUE(writeWave(path(u"moved/a.wav"_s), 22050, 100));
    dialogs.answerCopyWaves(CopyWavesChoice{u"moved"_s, true});
    ui.answerMessage(MessageAnswer::Ok);
    // The first answer accepts the existing folder and the second turns down the overwriting of
    // a.wav.
    ui.answerMessage(MessageAnswer::Cancel);
    CopyWaveFiles(state, ui, dialogs);
    // Exactly two messages show that nothing more was asked or reported after Cancel. The text for
    // one file differs from the one that gives a number.
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].text,
              u"Warning:  a file that already exist in the destination folder will be overwritten, do you want to "
              u"proceed?"_s);
    EXPECT_EQ(state.Project.SoundList()[1].SrcName, path(u"waves/a.wav"_s));
    EXPECT_FALSE(isSet(state.Project.ProjectModified()));

    // A folder where the copy should go cannot be replaced by a file.
    ui.clear();
    addSound(u"B"_s, path(u"waves/b.wav"_s));
    // Here moved/b.wav is a folder with something in it, so it can be neither overwritten nor
    // simply removed to make room for the copy.
    QDir().mkpath(path(u"moved/b.wav/x"_s));
    dialogs.answerCopyWaves(CopyWavesChoice{u"moved"_s, true});
    for (int k = 0; k < 3; ++k)
        ui.answerMessage(MessageAnswer::Ok);
    CopyWaveFiles(state, ui, dialogs);
    const auto messages = ui.messages();
    // Only the last message is compared, because the questions before it are not the point here.
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().text.startsWith(u"Error: unable to copy "_s + path(u"waves/b.wav"_s)))
        << messages.back().text.toStdString();
    EXPECT_EQ(state.Project.SoundList()[2].SrcName, path(u"waves/b.wav"_s));
}

}  // namespace

// Runs an action when the wave error dialog opens, as a user who changes files while it is up.
class WaveErrorWithAction : public ScriptedHousekeepingDialogs {
public:
    // It may be left empty; the dialog then behaves just like the scripted one.
    std::function<void()> onWaveError;
    WaveErrorChoice waveError(const QString& message) override
    {
        // The action is taken out of the member before it runs, so it happens at the first
        // question only, and later ones find nothing to run.
        if (onWaveError)
            std::exchange(onWaveError, nullptr)();
        return ScriptedHousekeepingDialogs::waveError(message);
    }
};

TEST_F(HousekeepingTest, TheChecksQuestionsComeInTheSoundsOrderAndSeeFilesChangedWhileTheyWereAsked)
{
    addSound(u"A"_s, path(u"waves/a.wav"_s));
    addSound(u"B"_s, path(u"gone/b.wav"_s), false);
    // The wave is left to the test so that it can be written with 16000 Hz: C exists but is
    // refused, while B is missing altogether.
    const SoundEdit refusedEdit = addSound(u"C"_s, path(u"waves/c.wav"_s), false);
    SoundEntry& refused = *refusedEdit;
    ASSERT_TRUE(writeWave(refused.SrcName, 16000, 100));
    addSound(u"D"_s, path(u"waves/d.wav"_s));
    addSound(u"E"_s, path(u"waves/e.wav"_s));
    WaveErrorWithAction asking;
    // This runs while the question about B is open. D grows from 100 to 250 samples and E
    // disappears, though both were in order when the check began.
    asking.onWaveError = [this] {
        ASSERT_TRUE(writeWave(path(u"waves/d.wav"_s), 22050, 250));
        ASSERT_TRUE(QFile::remove(path(u"waves/e.wav"_s)));
    };

    // The fixture's own dialogs are passed over here, so the questions are recorded in "asking"
    // and not in "dialogs".
    CheckProjectFiles(state, ui, view, asking);

    // The three questions are for B, C and E, so the check must see that E went missing after it
    // had started. No answers are queued, and each question ends with its sound removed.
    ASSERT_EQ(asking.waveErrorMessages.size(), 3);
    const QStringList asked = {path(u"gone/b.wav"_s), path(u"waves/c.wav"_s), path(u"waves/e.wav"_s)};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(asking.waveErrorMessages[i].contains(asked[i] + u"\r\n"_s)) << i;
    // Only C has a file that can be read and refused, so only C gets a message with a reason.
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, u"Wrong Wav file format"_s);
    EXPECT_EQ(labels(), (QStringList{u"A"_s, u"D"_s}));
    // D has moved up to place 2 and carries the size written during the question, not the one the
    // wave had before.
    EXPECT_EQ(state.Project.SoundList()[2].SrcSize, 250);
}

TEST_F(HousekeepingTest, EachOfManySoundsTakesItsOwnWaveAndTheMissingAreAskedInOrder)
{
    // Enough sounds that the waves are read in several parts.
    constexpr int kSounds = 300;
    QStringList missing;
    for (int i = 1; i <= kSounds; ++i) {
        // Of 300 sounds, numbers 70, 140, 210 and 280 have no wave, which spreads the gaps over
        // the list.
        const bool there = i % 70 != 0;
        const SoundEdit soundEdit = addSound(QString::number(i), path(u"waves/%1.wav"_s.arg(i)), there);
        SoundEntry& sound = *soundEdit;
        // Each wave gets its own length, 1001 to 1300 samples, while the entries still say 100.
        // The size that the check stores therefore tells which file it came from.
        if (there)
            ASSERT_TRUE(writeWave(sound.SrcName, 22050, 1000 + i));
        else
            missing.append(sound.SrcName);
    }

    check();

    // One question for each missing wave, in list order, is expected however the reading was
    // divided.
    ASSERT_EQ(dialogs.waveErrorMessages.size(), missing.size());
    for (int i = 0; i < missing.size(); ++i)
        EXPECT_TRUE(dialogs.waveErrorMessages[i].contains(missing[i] + u"\r\n"_s)) << i;
    // Four sounds are gone, so 296 are left.
    ASSERT_EQ(state.Project.SoundList().upperBound(), kSounds - int(missing.size()));
    // The label keeps the original number after the removals. Sound 71 now stands at place 70 and
    // must have 1071 samples, so a result stored by place instead of by sound would show.
    for (const SoundEntry& sound : state.Project.SoundList())
        EXPECT_EQ(sound.SrcSize, 1000 + sound.LabelName.toInt()) << sound.LabelName.toStdString();
}
