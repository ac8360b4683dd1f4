/*
 * Checks how a command of the builder is named, allowed, enabled and run, and what the window's
 * periodic refresh does. A dispatched name must be in the command table and pass the gate, and
 * CommandBusy in the BuilderState is up while its action runs, so that a second command is
 * dropped. The enabling rules of the same table are tested as plain functions of their inputs.
 * RefreshTick is run by hand against a RecordingView, which stands in for the window and records
 * captions, texts and enabled states. The tick keeps a cursor between runs, so the tests with
 * several ticks depend on their order.
 */
#include "builder/document/BuilderState.h"
#include "builder/document/ProjectFile.h"
#include "builder/window/CommandTable.h"
#include "builder/window/DispatchGate.h"
#include "builder/window/Enabling.h"
#include "builder/window/RefreshTick.h"
#include "platform/Commands.h"
#include "support/RecordingView.h"
#include "support/ScopedTimeZone.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <sys/stat.h>

#include "support/PrintQString.h"

namespace {

// --- Dispatch --------------------------------------------------------------------------------------

// The builder's dispatcher: the table's names behind the builder's gate.
class Dispatch : public ::testing::Test {
protected:
    // Members are built in the order they are declared and destroyed in reverse. The gate refers
    // to the state and the dispatcher points to the gate, so each has to stay below what it uses.
    BuilderState state;
    bool textFocus = false;
    // The lambda captures this and not the value, so a test can change textFocus after the fixture
    // is built and the gate sees the change.
    BuilderDispatchGate gate{state, [this] { return textFocus; }};
    platform::CommandDispatcher dispatcher{isBuilderCommand, &gate};
};

TEST_F(Dispatch, RunsTheCommandOfExactlyThatName)
{
    QStringList ran;
    // The action copies the pointer, because the loop variable is gone by the time the action
    // runs. The string literals it points to last for the whole program.
    for (const char* name : {"Save", "Build", "About"})
        ASSERT_TRUE(dispatcher.add(QString::fromLatin1(name), [&ran, name] { ran << QString::fromLatin1(name); }));

    EXPECT_TRUE(dispatcher.dispatch(QStringLiteral("Build")));
    // A name counts only as a whole and in its exact letter case: "build" and "Build " with a
    // blank at the end are both unknown. The list below proves that none of the refused names ran
    // anything.
    EXPECT_FALSE(dispatcher.dispatch(QStringLiteral("build")));
    EXPECT_FALSE(dispatcher.dispatch(QStringLiteral("BUILD")));
    EXPECT_FALSE(dispatcher.dispatch(QStringLiteral("Build ")));
    EXPECT_FALSE(dispatcher.dispatch(QStringLiteral("Unknown")));
    EXPECT_FALSE(dispatcher.dispatch(QString()));
    EXPECT_EQ(ran, QStringList{QStringLiteral("Build")});
    // A refused name must not leave the flag up, or each later command would be dropped.
    EXPECT_FALSE(isSet(state.CommandBusy));
}

TEST_F(Dispatch, RefusesActionsForNamesOutsideTheTable)
{
    // The dispatcher asks isBuilderCommand before it stores an action. A misspelt name is thus
    // noticed when the action is added, through the false result, and not when the user clicks.
    EXPECT_FALSE(dispatcher.add(QStringLiteral("save"), [] {}));
    EXPECT_FALSE(dispatcher.add(QStringLiteral("Format"), [] {}));
    EXPECT_FALSE(dispatcher.hasHandler(QStringLiteral("save")));
}

TEST_F(Dispatch, ACommandClickedWhileAnotherRunsIsDroppedNotQueued)
{
    int compressRuns = 0;
    int buildRuns = 0;
    bool busyInside = false;
    dispatcher.add(QStringLiteral("Build"), [&] { ++buildRuns; });
    dispatcher.add(QStringLiteral("Compress"), [&] {
        ++compressRuns;
        // The flag is read inside the action because the checks after the dispatch can only see
        // that it is down again.
        busyInside = isSet(state.CommandBusy);
        // A batch yields to the event loop; a toolbar click arrives meanwhile.
        EXPECT_FALSE(dispatcher.dispatch(QStringLiteral("Build")));
        // A running command refuses itself too, so an action that lets events through is not
        // entered a second time.
        EXPECT_FALSE(dispatcher.dispatch(QStringLiteral("Compress")));
    });

    EXPECT_TRUE(dispatcher.dispatch(QStringLiteral("Compress")));
    EXPECT_TRUE(busyInside);
    EXPECT_EQ(compressRuns, 1);
    EXPECT_EQ(buildRuns, 0);
    EXPECT_FALSE(isSet(state.CommandBusy));

    // Nothing was kept for later: the next click is the first Build to run.
    EXPECT_TRUE(dispatcher.dispatch(QStringLiteral("Build")));
    EXPECT_EQ(buildRuns, 1);
}

TEST_F(Dispatch, DropsEveryCommandWhileTheStartUpOrAForwardedPathIsHandled)
{
    int runs = 0;
    dispatcher.add(QStringLiteral("New"), [&] { ++runs; });
    // The flag is raised from outside here, not by a dispatch. If a refused dispatch cleared it,
    // the next command would get in while the owner of the flag is still at work.
    state.CommandBusy = kFlagTrue;
    EXPECT_FALSE(dispatcher.dispatch(QStringLiteral("New")));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(isSet(state.CommandBusy));  // the guard is the owner's to clear
}

TEST_F(Dispatch, CutCopyPasteAndRemoveDoNothingWhileATextBoxHasTheFocus)
{
    textFocus = true;
    QStringList ran;
    for (const char* name : {"Cut", "Copy", "Paste", "Remove", "Select", "Save"})
        dispatcher.add(QString::fromLatin1(name), [&ran, name] { ran << QString::fromLatin1(name); });

    // The results are not looked at here, since the list of names that ran tells more: Select and
    // Save get through, so the focus holds back certain commands and not all of them.
    for (const char* name : {"Cut", "Copy", "Paste", "Remove", "Select", "Save"})
        dispatcher.dispatch(QString::fromLatin1(name));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("Select"), QStringLiteral("Save")}));
    EXPECT_FALSE(isSet(state.CommandBusy));

    textFocus = false;
    ran.clear();
    // The same actions, not added again, now run. The focus is therefore asked for at the dispatch
    // and not when an action is added.
    for (const char* name : {"Cut", "Copy", "Paste", "Remove"})
        EXPECT_TRUE(dispatcher.dispatch(QString::fromLatin1(name)));
    EXPECT_EQ(ran.size(), 4);
}

TEST_F(Dispatch, PlayOnTheBoardRunsOnlyWhileTheBoardHoldsTheCurrentBuild)
{
    int plays = 0;
    dispatcher.add(QStringLiteral("PlayRs232"), [&plays] { ++plays; });
    struct Row {
        bool loaded;
        bool outOfDate;
        bool runs;
    };
    // The four rows are all combinations of the two flags. A loaded board is not enough: once the
    // build is out of date, the board holds an older one and must not be played.
    for (const Row row :
         {Row{false, false, false}, Row{true, true, false}, Row{false, true, false}, Row{true, false, true}}) {
        state.BoardLoaded = toFlag(row.loaded);
        // Each row sets the build state explicitly in one direction or the other, so nothing is
        // carried over from the row before.
        if (row.outOfDate)
            state.Project.markBuildOutOfDate();
        else
            state.Project.markBuilt();
        const int before = plays;
        EXPECT_EQ(dispatcher.dispatch(QStringLiteral("PlayRs232")), row.runs);
        EXPECT_EQ(plays - before, row.runs ? 1 : 0);
    }
}

TEST_F(Dispatch, TheBusyFlagFallsEvenWhenAnActionFails)
{
    // The exception passes through dispatch to the caller, and the flag has to be cleared on that
    // way out as well. If it stayed up, one failed command would block all the following ones.
    dispatcher.add(QStringLiteral("Build"), [] { throw std::runtime_error("failed"); });
    EXPECT_THROW(dispatcher.dispatch(QStringLiteral("Build")), std::runtime_error);
    EXPECT_FALSE(isSet(state.CommandBusy));
}

// --- Command table -----------------------------------------------------------------------------------

TEST(CommandTable, EveryToolOfEveryBandIsACommandOfTheTable)
{
    // Collects the tools found in the bands, so that the table can be checked both ways: first
    // that each tool is a command, then that each command has a place. The second check has to
    // wait until the menus, the toolbar and the popup have all been visited.
    QSet<QString> placed;
    const BuilderCommandTable& table = builderCommands();
    auto check = [&placed, &table](const platform::CommandBand& band) {
        for (const QString& tool : band.tools) {
            if (tool == platform::kSeparator)
                continue;
            EXPECT_NE(table.find(tool), nullptr) << qPrintable(band.name) << ": " << qPrintable(tool);
            placed.insert(tool);
        }
    };
    for (const platform::CommandBand& band : table.menus())
        check(band);
    check(table.bar(kToolbarBand));
    check(table.bar(kPopupBand));
    for (const BuilderCommand& command : table.rows())
        EXPECT_TRUE(placed.contains(command.name)) << qPrintable(command.name) << " is shown nowhere";
    // A command or menu added to or removed from the table has to be matched in these counts.
    EXPECT_EQ(table.rows().size(), std::size_t(52));
    EXPECT_EQ(table.menus().size(), std::size_t(10));
    EXPECT_EQ(table.menus().front().title, QStringLiteral("&File"));
    EXPECT_EQ(table.menus().back().title, QStringLiteral("&Lipsync"));
}

// --- Enabling matrix ---------------------------------------------------------------------------------

struct EnablingRow {
    const char* name;
    EnablingInputs inputs;
    // Three answers are possible: true enables, false disables, and std::nullopt leaves the
    // command as it is. Only the commands listed in a row are checked for it.
    std::map<QString, std::optional<bool>> expected;
};

TEST(Enabling, EachCommandFollowsItsRuleForTheProjectState)
{
    const std::optional<bool> on = true;
    const std::optional<bool> off = false;
    const std::optional<bool> untouched = std::nullopt;

    EnablingInputs none;  // no project, nothing set
    // Each state is a copy of an earlier one with one or two inputs changed, so a row that fails
    // points to the input behind it.
    EnablingInputs open = none;
    open.projectOpen = true;
    EnablingInputs openFocus = open;
    openFocus.textBoxFocused = true;
    openFocus.clipboardHasSounds = true;
    EnablingInputs openClipboard = open;
    openClipboard.clipboardHasSounds = true;
    EnablingInputs built = open;
    built.buildOutOfDate = false;
    EnablingInputs loaded = built;
    loaded.boardLoaded = true;
    // An edit after a download leaves boardLoaded set and only makes the build out of date.
    // Download and PlayRs232 both have to go off in that state.
    EnablingInputs loadedThenEdited = loaded;
    loadedThenEdited.buildOutOfDate = true;
    EnablingInputs tools = open;
    tools.wavEditorSet = true;
    tools.textViewerSet = true;
    EnablingInputs toolsNoProject = none;
    toolsNoProject.wavEditorSet = true;
    toolsNoProject.textViewerSet = true;

    // Some rules need more than one input. ViewLogFile is off without a project, untouched with a
    // project but no viewer, and on with both. WaveEditor needs only its editor, while Edit needs
    // a project as well. With the caret in a box, Paste is off even though the clipboard is
    // filled, but Remove stays enabled and is held back only by the gate when it is dispatched.
    const std::vector<EnablingRow> rows = {
        {"no project",
         none,
         {{"New", untouched},
          {"Open", untouched},
          {"Exit", untouched},
          {"ViewRate", untouched},
          {"Save", off},
          {"Build", off},
          {"Cut", off},
          {"Paste", off},
          {"Download", off},
          {"PlayRs232", off},
          {"Edit", off},
          {"WaveEditor", off},
          {"ViewLogFile", off},
          {"Properties", off}}},
        {"project open",
         open,
         {{"Save", on},
          {"Saveas", on},
          {"Build", on},
          {"Remove", on},
          {"Cut", on},
          {"Copy", on},
          {"Paste", off},
          {"Download", off},
          {"PlayRs232", off},
          {"Edit", off},
          {"WaveEditor", off},
          {"ViewLogFile", untouched},
          {"ViewEncodedFile", untouched},
          {"SyncDelete", on}}},
        {"caret in a description box",
         openFocus,
         {{"Cut", off}, {"Copy", off}, {"Paste", off}, {"Remove", on}, {"Save", on}}},
        {"clipboard filled", openClipboard, {{"Paste", on}, {"Cut", on}}},
        {"built", built, {{"Download", on}, {"PlayRs232", off}}},
        {"downloaded", loaded, {{"Download", on}, {"PlayRs232", on}}},
        {"edited after a download", loadedThenEdited, {{"Download", off}, {"PlayRs232", off}}},
        {"editor and viewer set",
         tools,
         {{"Edit", on}, {"WaveEditor", on}, {"ViewLogFile", on}, {"ViewEncodedFile", on}}},
        {"editor and viewer set, no project",
         toolsNoProject,
         {{"Edit", off}, {"WaveEditor", on}, {"ViewLogFile", off}, {"ViewEncodedFile", off}}},
    };

    for (const EnablingRow& row : rows) {
        for (const auto& [name, expected] : row.expected) {
            const BuilderCommand* command = builderCommands().find(name);
            // This has to be an ASSERT, because the next line follows the pointer.
            ASSERT_NE(command, nullptr) << qPrintable(name);
            EXPECT_EQ(tickEnabling(command->rule.enable, row.inputs), expected) << row.name << ": " << qPrintable(name);
        }
    }
}

// --- Refresh tick ------------------------------------------------------------------------------------

SoundEntry sound(qint32 handle, const char* label, SoundType type = SoundSpeech, const QString& comment = QString())
{
    SoundEntry entry;
    entry.Handle = handle;
    entry.LabelName = QString::fromLatin1(label);
    entry.Type = type;
    entry.Comment = comment;
    return entry;
}

// Replaces the list with sounds whose handles run from 1 to count. The row count is set to match,
// because a tick that finds fewer rows than sounds takes the list to be in the middle of a
// rebuild.
void fillSounds(BuilderState& state, RecordingView& window, int count)
{
    state.Project.setSoundList({});
    for (int i = 1; i <= count; ++i)
        state.Project.appendSound(sound(i, "S"));
    window.rows = count;
}

TEST(RefreshTick, WatchesAboutATenthOfTheSoundsPerTick)
{
    struct Row {
        int sounds;
        int perTick;
    };
    // The counts are those of sounds / 10 + 1, rounded with halves going to the even number: 5
    // sounds give 1.5 and so 2, 15 give 2.5 and also 2, 25 give 3.5 and so 4, and 35 give 4.5 and
    // again 4. Rounding halves up would break the rows for 15 and 35.
    for (const Row row : {Row{1, 1}, Row{5, 2}, Row{14, 2}, Row{15, 2}, Row{16, 3}, Row{25, 4}, Row{35, 4}}) {
        EXPECT_EQ(sourceWatchCount(row.sounds), row.perTick) << row.sounds << " sounds";

        BuilderState state;
        RecordingView window;
        fillSounds(state, window, row.sounds);
        RefreshTick tick;
        tick.run(state, window);
        // The cursor starts at 0 and stops on the last sound visited.
        EXPECT_EQ(tick.cursor(), (row.perTick - 1) % row.sounds + 1) << row.sounds << " sounds";
    }
}

TEST(RefreshTick, TheWatchGoesRoundAndVisitsEverySoundWithinTenTicks)
{
    for (int count : {1, 5, 14, 15, 16, 25, 99}) {
        BuilderState state;
        RecordingView window;
        fillSounds(state, window, count);
        RefreshTick tick;
        // The tick shows only its cursor, so the test works out the visited sounds itself and
        // compares the cursor after each tick to make sure both agree.
        QSet<int> visited;
        int previous = 0;
        for (int t = 0; t < 10; ++t) {
            tick.run(state, window);
            const int steps = sourceWatchCount(count);
            for (int s = 1; s <= steps; ++s)
                visited.insert((previous + s - 1) % count + 1);
            // Wraps within 1 to count. With 5 sounds and 2 steps the cursor goes to 2, then 4,
            // then (4 + 2 - 1) % 5 + 1 = 1, having visited 5 and 1.
            previous = (previous + steps - 1) % count + 1;
            EXPECT_EQ(tick.cursor(), previous) << count << " sounds, tick " << t;
        }
        // Ten ticks are enough because ten times the count per tick is at least the number of
        // sounds: 99 sounds are watched 11 at a time, which makes 110 visits.
        EXPECT_EQ(visited.size(), count) << count << " sounds";
    }
}

TEST(RefreshTick, AChangedSourceWaveMarksItsSpeechSoundNotCurrent)
{
    QTemporaryDir folder;
    const QString wave = folder.filePath(QStringLiteral("hello.wav"));
    QFile file(wave);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    file.close();
    const QDateTime stamp = QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30));
    // Setting the time needs an open file. ReadWrite keeps the four bytes, which WriteOnly would
    // cut off, and the earlier close makes sure that no pending write changes the time afterwards.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp.addMSecs(400), QFileDevice::FileModificationTime));
    file.close();

    BuilderState state;
    state.Project.setProjectPath(folder.filePath(QStringLiteral("p.vtp")));
    state.Project.markSaved();
    state.Project.markBuilt();
    SoundEntry speech = sound(1, "HELLO");
    speech.SrcName = wave;
    speech.SrcDateTime = stamp;  // as read back from a project file: whole seconds
    speech.CmpCurrent = kFlagTrue;
    // The sentence names the same wave but has no source time stored, and the third sound names a
    // file that does not exist. Neither may be reported as a changed source.
    SoundEntry sentence = sound(2, "S", SoundSentence);
    sentence.SrcName = wave;
    sentence.CmpCurrent = kFlagTrue;
    SoundEntry missing = sound(3, "GONE");
    missing.SrcName = folder.filePath(QStringLiteral("gone.wav"));
    missing.CmpCurrent = kFlagTrue;
    state.Project.appendSound(speech);
    state.Project.appendSound(sentence);
    state.Project.appendSound(missing);

    // The same second: not a change, even though the file's time has a fraction.
    EXPECT_FALSE(CheckSourceChanged(state, 1));
    EXPECT_FALSE(CheckSourceChanged(state, 2));
    EXPECT_FALSE(CheckSourceChanged(state, 3));
    // The list holds sounds 1 to 3, so 0 and 4 are just outside it and must be answered with
    // false.
    EXPECT_FALSE(CheckSourceChanged(state, 0));
    EXPECT_FALSE(CheckSourceChanged(state, 4));
    EXPECT_FALSE(isSet(state.Project.ProjectModified()));

    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp.addSecs(60), QFileDevice::FileModificationTime));
    file.close();

    RecordingView window;
    window.rows = 3;
    RefreshTick tick;
    // The project tells which sound changed; the list redraws its row from that.
    QList<int> soundsTold;
    // The listener is added right before the tick, so the list holds only what the tick itself
    // reports. Other kinds of change are filtered out, since the tick also alters the project's
    // flags.
    state.Project.addListener([&](ProjectChange change, int index) {
        if (change == ProjectChange::Sound)
            soundsTold << index;
    });
    tick.run(state, window);  // 3 sounds: 1 per tick, sound 1 first
    EXPECT_EQ(soundsTold, QList<int>{1});
    EXPECT_FALSE(isSet(state.Project.SoundList()[1].CmpCurrent));
    // The new file time has been stored with the sound. If it were not, the same change would be
    // found again on each later visit.
    EXPECT_EQ(state.Project.SoundList()[1].SrcDateTime.toSecsSinceEpoch(), stamp.addSecs(60).toSecsSinceEpoch());
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
    EXPECT_TRUE(isSet(state.Project.BuildOutOfDate()));
    // With three sounds a tick visits one, so the other two keep their flags.
    EXPECT_TRUE(isSet(state.Project.SoundList()[2].CmpCurrent));
    EXPECT_TRUE(isSet(state.Project.SoundList()[3].CmpCurrent));
    // The caption is set before the watch runs: it shows the change on the next tick.
    EXPECT_EQ(window.windowCaption, QStringLiteral("Vexmoor Phonaset 4 - p.vtp"));
    tick.run(state, window);
    EXPECT_EQ(window.windowCaption, QStringLiteral("Vexmoor Phonaset 4 - p.vtp*"));

    // Checked again, the new time is now the sound's own.
    EXPECT_FALSE(CheckSourceChanged(state, 1));
}

// A source time as an open reads it from the project file.
QDateTime readSourceTime(const QByteArray& text)
{
    // The time goes through the real reader and is not built as a QDateTime here, because the test
    // is about which of the two moments the reading settles on.
    const ProjectReadResult read = ReadProjectFile("[Sound]\r\nSrcDateTime\r\n" + text + "\r\n[EndSound]\r\n",
                                                   QStringLiteral("/p/p.vtp"), QString());
    // The records are counted from 1, so an upper bound of 1 means exactly one sound was read. Any
    // other outcome gives an invalid QDateTime.
    return read.ok() && read->records.Sounds.upperBound() == 1 ? read->records.Sounds[1].SrcDateTime : QDateTime();
}

// The project file keeps a source's time as the local clock's text. In the hour that repeats when summer time
// ends that text stands for two moments: a wave at either is the sound's own, whichever moment a conversion
// made before the project was read leant to, and a wave at another clock time is a change.
TEST(RefreshTick, AWaveInTheRepeatedHourIsTheSoundsOwnAtEitherMoment)
{
    // The zone is fixed for the whole test, since the repeated hour depends on the zone's own
    // rules, and it has to be in place before the first local time is converted.
    const ScopedTimeZone berlin("Europe/Berlin");
    QTemporaryDir folder;
    const QString wave = folder.filePath(QStringLiteral("hello.wav"));
    QFile file(wave);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    struct Row {
        const char* name;
        qint64 waveTime;
        bool changed;
        const char* storedAfter;
    };
    // The two moments of 02:30 lie an hour apart, and both are the sound's own. The last two rows
    // are again just one hour away from one of them but show 03:30 and 01:30, so a check that
    // simply forgave a difference of one hour would miss these changes.
    const Row rows[] = {
        {"summer time", kBerlinRepeatedSummer, false, "#2024-10-27 02:30:00#"},
        {"winter time", kBerlinRepeatedWinter, false, "#2024-10-27 02:30:00#"},
        {"an hour after winter time", kBerlinRepeatedWinter + 3600, true, "#2024-10-27 03:30:00#"},
        {"an hour before summer time", kBerlinRepeatedSummer - 3600, true, "#2024-10-27 01:30:00#"},
    };
    // Local times converted just before the read: the day before is summer time, the day after winter time.
    const QDate convertedBefore[] = {QDate(2024, 10, 26), QDate(2024, 10, 28)};
    for (const Row& row : rows) {
        for (const QDate& before : convertedBefore) {
            SCOPED_TRACE(std::string(row.name) + ", read after a conversion on " + before.toString().toStdString());
            const timespec times[2] = {{row.waveTime, 0}, {row.waveTime, 0}};
            // The time is given as seconds since the epoch, so placing the wave at one of the two
            // moments involves no local time that could be read either way. The second entry of
            // the array is the modification time.
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(wave).constData(), times, 0), 0);
            // The conversion itself is what matters, and the comparison only makes use of it. It
            // has to stay ahead of the read below, which must give the same result whether summer
            // or winter time was converted last.
            ASSERT_NE(QDateTime(before, QTime(2, 30)).toSecsSinceEpoch(), 0);

            BuilderState state;
            state.Project.setProjectPath(folder.filePath(QStringLiteral("p.vtp")));
            SoundEntry speech = sound(1, "HELLO");
            speech.SrcName = wave;
            speech.SrcDateTime = readSourceTime("#2024-10-27 02:30:00#");
            speech.CmpCurrent = kFlagTrue;
            state.Project.appendSound(speech);
            // The flags are cleared after the append, so the ones checked below were set by
            // CheckSourceChanged.
            state.Project.markSaved();
            state.Project.markBuilt();

            EXPECT_EQ(CheckSourceChanged(state, 1), row.changed);
            const SoundEntry& checked = state.Project.SoundList()[1];
            EXPECT_EQ(isSet(state.Project.ProjectModified()), row.changed);
            EXPECT_EQ(isSet(checked.CmpCurrent), !row.changed);
            EXPECT_EQ(FormatProjectDate(checked.SrcDateTime), QLatin1String(row.storedAfter));
            // What the tick stored is the wave's own from then on.
            EXPECT_FALSE(CheckSourceChanged(state, 1));
        }
    }
}

TEST(RefreshTick, CaptionNamesTheProjectFileAndMarksUnsavedChanges)
{
    BuilderState state;
    RecordingView window;
    RefreshTick tick;

    tick.run(state, window);
    EXPECT_EQ(window.windowCaption, QStringLiteral("Vexmoor Phonaset 4"));
    // No write at all means that RecordingView already starts with this caption and that the tick
    // compares before it assigns.
    EXPECT_EQ(window.captionWrites, 0);  // assigned only when it differs

    // The blank in the folder and the second dot in the name check that the caption shows the
    // whole file name with its extension and nothing of the folder.
    state.Project.setProjectPath(QStringLiteral("/home/user/Talk Demo/DEMO.Final.vtp"));
    state.Project.markSaved();
    tick.run(state, window);
    EXPECT_EQ(window.windowCaption, QStringLiteral("Vexmoor Phonaset 4 - DEMO.Final.vtp"));
    state.Project.markUnsaved();
    tick.run(state, window);
    EXPECT_EQ(window.windowCaption, QStringLiteral("Vexmoor Phonaset 4 - DEMO.Final.vtp*"));
    tick.run(state, window);
    // Three ticks have run since the path was set: one wrote the name, one added the star, and the
    // last found nothing to change.
    EXPECT_EQ(window.captionWrites, 2);
    state.Project.markSaved();
    tick.run(state, window);
    EXPECT_EQ(window.windowCaption, QStringLiteral("Vexmoor Phonaset 4 - DEMO.Final.vtp"));
}

TEST(RefreshTick, CountsTheBoardTimeOutDownToZero)
{
    BuilderState state;
    RecordingView window;
    RefreshTick tick;
    state.TimeoutTicks = 2;
    tick.run(state, window);
    EXPECT_EQ(state.TimeoutTicks, 1);
    // The third tick starts from zero and has to stay there: the count goes 2, 1, 0, 0.
    tick.run(state, window);
    tick.run(state, window);
    EXPECT_EQ(state.TimeoutTicks, 0);
}

TEST(RefreshTick, EnablesCommandsAndFramesFromTheProjectState)
{
    BuilderState state;
    RecordingView window;
    RefreshTick tick;
    tick.run(state, window);
    EXPECT_FALSE(window.toolEnabled.at(QStringLiteral("Save")));
    EXPECT_FALSE(window.toolEnabled.count(QStringLiteral("New")));  // never touched
    EXPECT_FALSE(window.projectFrame);
    EXPECT_FALSE(window.soundFrame);

    state.Project.setProjectPath(QStringLiteral("/p/x.vtp"));
    // With the focus in a text box Cut goes off although the project is open, while Save follows
    // the project alone.
    window.focused = true;
    tick.run(state, window);
    EXPECT_TRUE(window.toolEnabled.at(QStringLiteral("Save")));
    EXPECT_FALSE(window.toolEnabled.at(QStringLiteral("Cut")));
    EXPECT_TRUE(window.projectFrame);
}

TEST(RefreshTick, ShowsTheDescriptionOfTheOneSelectedSound)
{
    BuilderState state;
    state.Project.setProjectPath(QStringLiteral("/p/x.vtp"));
    // The handles 7, 9, 11 and 12 differ from the rows 1 to 4 on purpose, so using a row where a
    // handle belongs shows up: selecting row 2 must give handle 9.
    state.Project.appendSound(sound(7, "HELLO", SoundSpeech, QStringLiteral("first words")));
    SoundEntry second = sound(9, "HELLO", SoundSentence, QStringLiteral("HELLO SIL100"));
    // The second HELLO has a sub-label, which the caption adds in brackets. The first has none
    // set, and its caption shows the label alone.
    second.SubLabel = 2;
    state.Project.appendSound(second);
    state.Project.appendSound(sound(11, "TUNE", SoundMidi));
    state.Project.appendSound(sound(12, "VOICE", SoundVoiceOver));
    RecordingView window;
    window.rows = 4;
    // The frame starts disabled, so finding it enabled later proves that the tick did it.
    window.soundFrame = false;
    RefreshTick tick;

    window.selected = {2};
    tick.run(state, window);
    EXPECT_EQ(state.ShownSoundHandle, 9);
    EXPECT_EQ(window.soundText, QStringLiteral("HELLO SIL100"));
    EXPECT_EQ(window.frameCaption, QStringLiteral("Sentence Definition - 'HELLO (2)' "));
    EXPECT_TRUE(window.soundFrame);

    // The same sound stays: the box is not written again (the user may be typing in it).
    tick.run(state, window);
    EXPECT_EQ(window.soundTextWrites, 1);

    // The words before the label depend on the sound's type. The blank after the closing quote
    // belongs to the caption.
    const std::vector<std::pair<int, QString>> captions = {
        {1, QStringLiteral("Sound Comment - 'HELLO' ")},
        {3, QStringLiteral("Midi Comment - 'TUNE' ")},
        {4, QStringLiteral("Voice-Over Comment - 'VOICE' ")},
    };
    for (const auto& [row, caption] : captions) {
        window.selected = {row};
        tick.run(state, window);
        EXPECT_EQ(window.frameCaption, caption);
    }

    // Two rows: the box is emptied and disabled.
    window.selected = {1, 2};
    tick.run(state, window);
    // No handle is -1, so the next single selection counts as a new sound and its text is written
    // again.
    EXPECT_EQ(state.ShownSoundHandle, -1);
    EXPECT_EQ(window.soundText, QString());
    EXPECT_EQ(window.frameCaption, QString());
    EXPECT_FALSE(window.soundFrame);

    // One again: its comment and label come back.
    window.selected = {1};
    tick.run(state, window);
    EXPECT_EQ(window.soundText, QStringLiteral("first words"));
    EXPECT_EQ(window.frameCaption, QStringLiteral("Sound Comment - 'HELLO' "));
    EXPECT_TRUE(window.soundFrame);
}

TEST(RefreshTick, LeavesTheDescriptionAloneWhileTheListIsRebuilt)
{
    BuilderState state;
    state.Project.setProjectPath(QStringLiteral("/p/x.vtp"));
    state.Project.appendSound(sound(1, "A", SoundSpeech, QStringLiteral("a")));
    state.Project.appendSound(sound(2, "B", SoundSpeech, QStringLiteral("b")));
    RecordingView window;
    window.rows = 1;  // one row short
    // Row 1 exists and is selected, so only the difference between one row and two sounds can hold
    // the tick back. While rows are missing, a row number is no reliable guide to its sound.
    window.selected = {1};
    RefreshTick tick;
    tick.run(state, window);
    EXPECT_EQ(state.ShownSoundHandle, -1);
    EXPECT_EQ(window.soundTextWrites, 0);
}

}  // namespace
