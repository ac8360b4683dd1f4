/*
 * Follows instrument files from their text to the project's list and on to the editor that changes
 * it. Zone files written to a temporary folder are read into programs and note ranges, inserting
 * an instrument unchecks overlapping ones, and the editor adds, moves and removes entries with
 * scripted answers. List entries count from 1 while the editor's rows and selection vectors count
 * from 0. A new instrument goes to the top, so files added one after another end up in reverse
 * order.
 */
#include "builder/document/ProjectFile.h"
#include "builder/encoding/InstrumentEditor.h"
#include "builder/encoding/InstrumentList.h"
#include "support/ScriptedUserInterface.h"
#include "support/UnfitFileNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <utility>

using platform::MessageAnswer;

namespace {

// Creates or replaces a file and reports whether the whole text was taken.
bool writeZone(const QString& path, const QByteArray& text)
{
    // The standard sets put their files in sub-folders, and opening a file does not create its
    // folder.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

TEST(NextNumber, SkipsToTheNextDigitRunAndMovesPastIt)
{
    const QString text = QStringLiteral("abc 12 x7");
    qsizetype position = 1;
    // Positions count from 1. In "abc 12 x7" the digits of 12 stand at 5 and 6, so the position
    // moves to 7; the 7 stands at 9 and moves it to 10, past the end. From there the result is 0,
    // the same as for a number that really is 0.
    EXPECT_EQ(NextNumber(text, position), 12);
    EXPECT_EQ(position, 7);
    EXPECT_EQ(NextNumber(text, position), 7);
    EXPECT_EQ(position, 10);
    EXPECT_EQ(NextNumber(text, position), 0);

    struct Case {
        const char* text;
        int value;
    };
    // A minus sign is skipped like any other non-digit, and a decimal point ends the run, so
    // "3.75" gives 3. 4294967297 is 2^32 + 1, which would come out as 1 if it wrapped round in 32
    // bits.
    const Case cases[] = {{"", 0},
                          {"no digits", 0},
                          {"007", 7},
                          {"-5", 5},
                          {"3.75", 3},
                          // A run longer than any note or program saturates instead of wrapping round.
                          {"99999999999999999999999", std::numeric_limits<int>::max()},
                          {"4294967297", std::numeric_limits<int>::max()}};
    for (const Case& c : cases) {
        qsizetype at = 1;
        EXPECT_EQ(NextNumber(QLatin1String(c.text), at), c.value) << c.text;
    }
}

// Base for the tests that need zone files on disk and a project list to hold them. Its helpers
// only write files and add entries; the overlap check runs when a test calls InsertInstrument,
// ResolveInstrumentConflicts or a function that uses them.
class ZoneFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // A custom instrument file of the given zone text, appended check-marked unless told otherwise.
    QString zone(const QString& name, const QByteArray& text)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(writeZone(path, text));
        return path;
    }
    void add(const QString& path, bool checked = true)
    {
        // Inserting one past the last entry appends. No overlap check runs here, so entries that
        // cover the same note can both stay checked.
        state.Project.insertInstrument(state.Project.InstrumentList().upperBound() + 1, {path, toFlag(checked), kFlagFalse});
    }
    // The marks in list order, counted from 0: checks()[0] belongs to entry 1.
    std::vector<bool> checks() const
    {
        std::vector<bool> marks;
        for (const InstrumentEntry& entry : state.Project.InstrumentList())
            marks.push_back(isSet(entry.Checked));
        return marks;
    }
    // A chip library `name` in the test folder, the one the settings name, whose standard instrument folder
    // (`standardFolder` below it) holds the given files. Returns that folder with a trailing slash.
    QString useLibrary(const QString& name, const QString& standardFolder,
                       std::initializer_list<std::pair<QString, QByteArray>> files)
    {
        state.Settings.KT7Path = m_folder.filePath(name);
        const QString folder = state.Settings.KT7Path + QLatin1Char('/') + standardFolder + QLatin1Char('/');
        for (const auto& [path, text] : files)
            EXPECT_TRUE(writeZone(folder + path, text)) << path.toStdString();
        return folder;
    }
    // The paths as the entries store them: relative to the standard folder for standard
    // instruments, full paths for custom ones.
    QStringList paths() const
    {
        QStringList all;
        for (const InstrumentEntry& entry : state.Project.InstrumentList())
            all << entry.Path;
        return all;
    }

    QTemporaryDir m_folder;
    BuilderState state;
};

TEST_F(ZoneFiles, ZonesAreReadFromTheTwoLinesAfterEachZoneLine)
{
    const ZoneFile read = ReadZoneFile(zone(QStringLiteral("a.zon"),
                                            "; comment\r\nZone one\r\nprogram = 5\r\nnotes 10 to 20\r\nother 9\r\n"
                                            "zONE\nx 128\n127-0\n"));
    ASSERT_TRUE(read.complete);
    // The zone word counts in any letter case and with text after it. The line below gives the
    // program and the next one both notes; "other 9" comes after those two and is ignored.
    ASSERT_EQ(read.zones.size(), 2u);
    EXPECT_EQ(read.zones[0].program, 5);
    EXPECT_EQ(read.zones[0].lowNote, 10);
    EXPECT_EQ(read.zones[0].highNote, 20);
    // 128 is the highest program accepted. In "127-0" the hyphen only separates, so the notes are
    // 127 and 0, and a range that runs backwards is still a valid zone.
    EXPECT_EQ(read.zones[1].program, 128);
    EXPECT_EQ(read.zones[1].lowNote, 127);
    EXPECT_EQ(read.zones[1].highNote, 0);

    // Out of the map, cut off, or missing: reading stops there, the zones before it kept.
    const std::pair<QByteArray, size_t> broken[] = {
        {"ZONE\n1\n2 3\nZONE\n129\n0 1\n", 1}, {"ZONE\n1\n2 128\n", 0}, {"ZONE\n1\n2 3\nZONE\n4\n", 1}};
    // The first text keeps one zone because program 129 is too high, the second keeps none because
    // note 128 is, and the third keeps one because the file ends before the second zone's notes.
    for (const auto& [text, kept] : broken) {
        const ZoneFile partial = ReadZoneFile(zone(QStringLiteral("b.zon"), text));
        EXPECT_FALSE(partial.complete) << text.toStdString();
        EXPECT_EQ(partial.zones.size(), kept) << text.toStdString();
    }
    EXPECT_FALSE(ReadZoneFile(m_folder.filePath(QStringLiteral("none.zon"))).complete);
}

TEST_F(ZoneFiles, AZoneFileReadOnlyInPartSaysWhyAndNamesTheFile)
{
    const QString cut = zone(QStringLiteral("cut.zon"), "ZONE\n1\n2 3\nZONE\n4\n");
    const QString outside = zone(QStringLiteral("outside.zon"), "ZONE\n1\n2 128\n");
    const QString missing = m_folder.filePath(QStringLiteral("none.zon"));
    // The expected texts are compared as beginnings: for the missing file the system's own reason
    // follows the colon.
    const std::pair<QString, QString> cases[] = {
        {cut, cut + QStringLiteral(" ends inside a zone")},
        {outside, outside + QStringLiteral(" is damaged: a zone names a program above 128 or a note above 127")},
        {missing, QStringLiteral("unable to read ") + missing + QStringLiteral(": ")},
    };
    for (const auto& [path, text] : cases) {
        const platform::Status complete = ReadZoneFile(path).complete;
        EXPECT_FALSE(complete.ok()) << path.toStdString();
        EXPECT_TRUE(complete.error().startsWith(text)) << complete.error().toStdString();
    }
}

TEST_F(ZoneFiles, AnInsertedInstrumentUnchecksTheOthersThatShareANoteOfAProgram)
{
    add(zone(QStringLiteral("wide.zon"), "ZONE\n0\n50 70\n"));           // program 0, notes 50 to 70
    add(zone(QStringLiteral("other program.zon"), "ZONE\n1\n60 60\n"));  // the same note of program 1
    add(zone(QStringLiteral("backwards.zon"), "ZONE\n0\n70 50\n"));      // covers nothing
    add(zone(QStringLiteral("unchecked.zon"), "ZONE\n0\n60 60\n"), false);
    add(zone(QStringLiteral("touching.zon"), "zone\n0\n61 61\nZONE\n0\n60 60\n"));
    // The new file lands in entry 1 and pushes the others down by one. Of those, wide is unchecked
    // because 50 to 70 includes 60, and touching because of its second zone, although its first
    // covers just 61.
    InsertInstrument(state, zone(QStringLiteral("middle c.zon"), "ZONE\n0\n60 60\n"), false);
    EXPECT_EQ(paths().first(), m_folder.filePath(QStringLiteral("middle c.zon")));
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, true, true, false, false}));

    // Check marks set by hand are not checked; the next insertion resolves only its own zones.
    state.Project.setInstrumentChecked(2, true);
    // Entry 4 is the backwards file, which covers no note, so nothing is unchecked and the result
    // is false. Entry 2 keeps its mark although it overlaps entry 1, because that pair is not
    // compared.
    EXPECT_FALSE(ResolveInstrumentConflicts(state, 4));
    EXPECT_TRUE(isSet(state.Project.InstrumentList()[2].Checked));
}

TEST_F(ZoneFiles, ZoneValuesOutsideTheMapEndTheCheckInAnyFile)
{
    const QString plain = zone(QStringLiteral("plain.zon"), "ZONE\n0\n60 60\n");
    // The new instrument's own zones out of range: nothing is cleared.
    add(plain);
    // The first zone alone would uncheck plain. The program in the second is out of range, and a
    // new file that cannot be read whole clears no mark at all.
    InsertInstrument(state, zone(QStringLiteral("huge.zon"), "ZONE\n0\n60 60\nZONE\n4000000000\n0 1\n"), false);
    EXPECT_EQ(checks(), (std::vector<bool>{true, true}));

    // Another file out of range: its zones before that point count, and no later entry is looked at.
    state.Project.setInstrumentList({});
    add(zone(QStringLiteral("first.zon"), "ZONE\n0\n60 60\nZONE\n0\n10 300\n"));
    add(plain);
    // The list is now new, first, plain. The first zone of entry 2 matches note 60 and costs it
    // its mark; its second zone, with note 300, then ends the check before plain, which keeps its
    // mark despite the same note.
    InsertInstrument(state, zone(QStringLiteral("new.zon"), "ZONE\n0\n60 60\n"), false);
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, true}));

    state.Project.setInstrumentList({});
    add(zone(QStringLiteral("too high.zon"), "ZONE\n200\n60 60\n"));
    add(plain);
    // Here the very first zone of entry 2 is out of range, so the check ends with no mark cleared,
    // and plain is again not reached.
    InsertInstrument(state, zone(QStringLiteral("new2.zon"), "ZONE\n0\n60 60\n"), false);
    EXPECT_EQ(checks(), (std::vector<bool>{true, true, true}));
}

TEST_F(ZoneFiles, TheStandardSetIsReadInNameOrderFromFoldersInAnyLetterCase)
{
    // Upper and lower case are mixed in the folder names, the sub-folders and one file ending, so
    // a search by exact spelling would miss files on a case-sensitive system. The .txt file holds
    // a valid zone but must be left out because of its ending.
    const QString folder = useLibrary(QStringLiteral("lib"), QStringLiteral("Data/MUSIC/instruments"),
                                      {{QStringLiteral("b_strings/violin.zon"), "ZONE\n40\n60 60\n"},
                                       {QStringLiteral("A_piano/Upright.ZON"), "ZONE\n0\n60 61\n"},
                                       {QStringLiteral("A_piano/grand.zon"), "ZONE\n0\n60 60\n"},
                                       {QStringLiteral("A_piano/readme.txt"), "ZONE\n0\n60 60\n"}});
    const QString library = state.Settings.KT7Path;
    add(zone(QStringLiteral("old.zon"), "ZONE\n9\n1 1\n"));
    // The reset replaces the list, so old.zon is gone. Files are visited as grand, Upright,
    // violin, with letter case ignored; Upright covers 60 to 61 and therefore unchecks grand,
    // which was inserted before it.
    EXPECT_TRUE(ResetInstrumentList(state).ok());
    // Each insertion goes to the top; of two overlapping instruments the one found last stays checked.
    EXPECT_EQ(paths(), (QStringList{QStringLiteral("b_strings/violin.zon"), QStringLiteral("A_piano/Upright.ZON"),
                                    QStringLiteral("A_piano/grand.zon")}));
    EXPECT_EQ(checks(), (std::vector<bool>{true, true, false}));
    for (const InstrumentEntry& entry : state.Project.InstrumentList())
        EXPECT_TRUE(isSet(entry.Standard));
    // The path is built with the folder spelling found on disk, not with a fixed one.
    EXPECT_EQ(InstrumentFilePath(library, state.Project.InstrumentList()[3]), folder + QStringLiteral("A_piano/grand.zon"));
    // A project written on Windows names the sub-folder with a backslash.
    EXPECT_EQ(InstrumentFilePath(library, {QStringLiteral("b_strings\\violin.zon"), kFlagTrue, kFlagTrue}),
              folder + QStringLiteral("b_strings/violin.zon"));

    // No library path, or one that leads nowhere, is not an error for the reset: it succeeds and
    // leaves an empty list.
    for (const QString& missing : {QString(), m_folder.filePath(QStringLiteral("nowhere"))}) {
        state.Settings.KT7Path = missing;
        EXPECT_TRUE(ResetInstrumentList(state).ok());
        EXPECT_TRUE(state.Project.InstrumentList().isEmpty());
    }
}

// Starts the editor tests from four entries a, b, c and d that cover the same note of program 0.
// Entry 2 is turned into a standard instrument, entry 3 is unchecked, and the project counts as
// saved and built.
class InstrumentEditorTest : public ZoneFiles {
protected:
    void SetUp() override
    {
        ZoneFiles::SetUp();
        for (const char* name : {"a.zon", "b.zon", "c.zon", "d.zon"})
            add(zone(QLatin1String(name), "ZONE\n0\n1 1\n"), true);
        // The list is copied, changed and set back as a whole, because a standard entry needs its
        // flag and a relative path together.
        InstrumentArray instruments = state.Project.InstrumentList();
        instruments[2].Standard = kFlagTrue;
        instruments[2].Path = QStringLiteral("piano/b.zon");
        instruments[3].Checked = kFlagFalse;
        state.Project.setInstrumentList(instruments);
        // Filling the list above counts as a change to the project. Resetting both states here
        // means that a modified or out-of-date flag seen later comes from the editor.
        state.Project.markSaved();
        state.Project.markBuilt();
    }
    // File names without folders, so that the expected orders need not repeat the temporary folder
    // or tell standard from custom entries.
    QStringList names() const
    {
        QStringList all;
        for (const QString& path : paths())
            all << QFileInfo(path).fileName();
        return all;
    }

    // Answers are queued before the call that asks; an open-files question with no answer left
    // counts as cancelled.
    platform::ScriptedUserInterface ui;
};

TEST_F(InstrumentEditorTest, RowsShowTheListAndMovesKeepTheSelection)
{
    InstrumentEditor editor(state, ui);
    EXPECT_EQ(editor.rowTexts(),
              (QStringList{m_folder.filePath(QStringLiteral("a.zon")), QStringLiteral("[STANDARD]/piano/b.zon"),
                           m_folder.filePath(QStringLiteral("c.zon")), m_folder.filePath(QStringLiteral("d.zon"))}));
    EXPECT_EQ(editor.rowChecks(), (std::vector<bool>{true, true, false, true}));

    // The vector has one mark per row and is changed in place, so that the selection follows the
    // instruments: with b and c selected, moving up gives b, c, a, d and the marks go from rows 1
    // and 2 to rows 0 and 1.
    std::vector<bool> selected{false, true, true, false};
    editor.moveUp(selected);
    EXPECT_EQ(names(), (QStringList{"b.zon", "c.zon", "a.zon", "d.zon"}));
    EXPECT_EQ(selected, (std::vector<bool>{true, true, false, false}));
    // The block stops as a whole at the edge. If c alone could still move, it would pass b and the
    // selected rows would change their order.
    editor.moveUp(selected);  // the first row is selected: nothing moves
    EXPECT_EQ(names(), (QStringList{"b.zon", "c.zon", "a.zon", "d.zon"}));
    // The first step takes b and c past a, the second past d, which puts them in the last two
    // rows.
    editor.moveDown(selected);
    editor.moveDown(selected);
    EXPECT_EQ(names(), (QStringList{"a.zon", "d.zon", "b.zon", "c.zon"}));
    EXPECT_EQ(selected, (std::vector<bool>{false, false, true, true}));
    editor.moveDown(selected);  // the last row is selected: nothing moves
    EXPECT_EQ(names(), (QStringList{"a.zon", "d.zon", "b.zon", "c.zon"}));

    // Row 3 counts from 0 and is c by now; b in row 2 keeps its mark.
    editor.setChecked(3, false);
    EXPECT_EQ(editor.rowChecks(), (std::vector<bool>{true, true, true, false}));
}

TEST_F(InstrumentEditorTest, RemovingAsksFirst)
{
    InstrumentEditor editor(state, ui);
    ui.answerMessage(MessageAnswer::No);
    // An answer of No must leave the list as it was, or the same selection would not remove a and
    // c in the next call.
    EXPECT_FALSE(editor.removeSelected({true, false, true, false}));
    ui.answerMessage(MessageAnswer::Yes);
    EXPECT_TRUE(editor.removeSelected({true, false, true, false}));
    EXPECT_EQ(names(), (QStringList{"b.zon", "d.zon"}));
    ui.answerMessage(MessageAnswer::No);
    EXPECT_FALSE(editor.removeAll());
    ui.answerMessage(MessageAnswer::Yes);
    EXPECT_TRUE(editor.removeAll());
    EXPECT_TRUE(state.Project.InstrumentList().isEmpty());
    // Each call asked once, whatever the answer: messages 0 and 1 belong to the selected rows, 2
    // and 3 to the whole list.
    ASSERT_EQ(ui.messages().size(), 4u);
    for (const auto& message : ui.messages()) {
        EXPECT_EQ(message.title, QStringLiteral("Remove Instruments"));
        EXPECT_EQ(message.buttons, platform::MessageButtons::YesNo);
    }
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Are you sure you want to remove selected items?"));
    EXPECT_EQ(ui.messages()[2].text, QStringLiteral("Are you sure you want to remove all items?"));
}

TEST_F(InstrumentEditorTest, AddingStandardAndCustomInstruments)
{
    InstrumentEditor editor(state, ui);
    // No library path has been set in this test, so the set is refused with a message. Unlike the
    // reset of a new project, the editor treats this as an error.
    EXPECT_FALSE(editor.addStandardSet());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Add Standard Set"));
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("Error: you must set the path to the Trellic Library\r\nbefore "
                                                    "adding the standard set. Use the File\\Options menu."));

    // The open dialog starts in the folder of the project file, which is why the project needs a
    // path before addCustom is called.
    state.Project.setProjectPath(m_folder.filePath(QStringLiteral("p.vtp")));
    const QString first = zone(QStringLiteral("x (1).zon"), "ZONE\n0\n1 1\n");
    const QString second = zone(QStringLiteral("y's.zon"), "ZONE\n3\n1 1\n");
    ui.answerOpenFiles({first, second});
    EXPECT_TRUE(editor.addCustom());
    const auto dialog = ui.calls().back();
    EXPECT_EQ(dialog.title, QStringLiteral("Add Instrument (.ZON) File"));
    EXPECT_EQ(dialog.text, m_folder.path());
    // Both files go to the top one after the other, so the second one chosen ends up first.
    EXPECT_EQ(paths().mid(0, 2), (QStringList{second, first}));
    // x (1) covers the note a uses; the standard b cannot be read without a library, which ends the check
    // before d, which uses the same note.
    EXPECT_EQ(checks(), (std::vector<bool>{true, true, false, true, false, true}));
    EXPECT_FALSE(editor.addCustom());  // cancelled
}

TEST_F(InstrumentEditorTest, CustomInstrumentsWhoseNamesTheProjectFileCannotHoldAreRefused)
{
    state.Project.setProjectPath(m_folder.filePath(QStringLiteral("p.vtp")));
    const QString good = zone(QStringLiteral("good.zon"), "ZONE\n5\n1 1\n");
    const QStringList before = paths();
    for (const UnfitFileName& name : kUnfitFileNames) {
        SCOPED_TRACE(name.what);
        const QString unfit = zone(name.stem + QStringLiteral(".zon"), "ZONE\n6\n1 1\n");
        // Drops the boxes of the name before, so that the count below is for this name alone.
        ui.clear();
        {
            InstrumentEditor editor(state, ui);
            // The good file stands after the unfit one on purpose: it must not be added either,
            // since the add ends at the first refusal.
            ui.answerOpenFiles({unfit, good});
            EXPECT_FALSE(editor.addCustom());
            // The list did not change, so closing with ok adds no second box and leaves both
            // project flags clear.
            editor.ok();
        }
        const auto boxes = ui.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Wrong file name"));
        EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Critical);
        EXPECT_EQ(boxes[0].text, UnfitFileNameText(unfit, name.holds));
        // The first refused file ends the add, as it ends an add of sounds.
        EXPECT_EQ(paths(), before);
        EXPECT_FALSE(isSet(state.Project.ProjectModified()));
        EXPECT_FALSE(isSet(state.Project.BuildOutOfDate()));
    }

    // A file before the refused one is added, and the project still saves.
    InstrumentEditor editor(state, ui);
    ui.answerOpenFiles({good, m_folder.filePath(kUnfitFileNames[0].stem + QStringLiteral(".zon"))});
    // The result is true as soon as one file was added, even though the next one was refused.
    EXPECT_TRUE(editor.addCustom());
    editor.ok();
    EXPECT_EQ(paths(), QStringList{good} + before);
    // Writing the project is the real proof: the names that got into the list are ones the project
    // file can hold.
    const ProjectWriteResult saved =
        WriteProjectFile({}, {}, state.Project.InstrumentList(), QString(), state.Project.ProjectPath(), QStringLiteral("v"));
    EXPECT_TRUE(saved.ok()) << saved.error().toStdString();
}

TEST_F(InstrumentEditorTest, StandardInstrumentsWhoseNamesTheProjectFileCannotHoldAreLeftOutAndTold)
{
    // The library's own folder is never stored, so its name may hold any character.
    const QString folder = useLibrary(QStringLiteral("라이브러리"), QStringLiteral("data/music/instruments"),
                                      {{QStringLiteral("piano/grand.zon"), "ZONE\n0\n60 60\n"},
                                       {QStringLiteral("piano/안녕.zon"), "ZONE\n1\n60 60\n"},
                                       {QStringLiteral("strings/say \"hi\".zon"), "ZONE\n2\n60 60\n"},
                                       {QStringLiteral("strings/violin.zon"), "ZONE\n40\n60 60\n"}});
    // Removes the four entries from SetUp, so that the list shows what the standard set alone
    // brings.
    state.Project.setInstrumentList({});
    state.Project.setProjectPath(m_folder.filePath(QStringLiteral("p.vtp")));

    InstrumentEditor editor(state, ui);
    // Two of the four files have names that cannot be stored. Unlike an add of custom files, the
    // set goes on after them and still counts as added.
    EXPECT_TRUE(editor.addStandardSet());
    EXPECT_EQ(paths(), (QStringList{QStringLiteral("strings/violin.zon"), QStringLiteral("piano/grand.zon")}));
    // The first file left out is told; the list still saves.
    const auto boxes = ui.messages();
    // One box for two files left out: piano comes before strings in name order, so the box names
    // the file in piano.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Wrong file name"));
    EXPECT_EQ(boxes[0].icon, platform::MessageIcon::Critical);
    const QString firstLeftOut =
        UnfitFileNameText(folder + QStringLiteral("piano/안녕.zon"), kUnfitFileNames[3].holds /* 안 */);
    EXPECT_EQ(boxes[0].text, firstLeftOut);
    const ProjectWriteResult saved =
        WriteProjectFile({}, {}, state.Project.InstrumentList(), QString(), state.Project.ProjectPath(), QStringLiteral("v"));
    EXPECT_TRUE(saved.ok()) << saved.error().toStdString();

    // A new project's standard set leaves them out the same way, and says so to the New command.
    const platform::Status reset = ResetInstrumentList(state);
    EXPECT_EQ(paths(), (QStringList{QStringLiteral("strings/violin.zon"), QStringLiteral("piano/grand.zon")}));
    EXPECT_EQ(reset.failure().title, QStringLiteral("Wrong file name"));
    EXPECT_EQ(reset.error(), firstLeftOut);
}

TEST_F(InstrumentEditorTest, OkTellsOfAChangedListAndCancelPutsTheCopyBack)
{
    {
        InstrumentEditor editor(state, ui);
        // Nothing was changed since the editor was opened, so ok gives no message and does not
        // mark the project.
        editor.ok();
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_FALSE(isSet(state.Project.ProjectModified()));
    }
    {
        InstrumentEditor editor(state, ui);
        std::vector<bool> selected{false, true, false, false};
        // A new order alone counts as a change; no instrument is added, removed or unchecked here.
        editor.moveUp(selected);
        editor.ok();
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Edit Instrument List"));
        EXPECT_EQ(ui.messages()[0].text, QStringLiteral("The instrument list has changed which may make some or "
                                                        "all\r\nof your simulation output files out-of-date."));
        EXPECT_TRUE(isSet(state.Project.ProjectModified()));
        EXPECT_TRUE(isSet(state.Project.BuildOutOfDate()));
    }
    const QStringList before = paths();
    // The editor keeps the list as it stood when it was opened and works on the project directly.
    // removeAll therefore empties the project's list at once, and cancel has to put the kept copy
    // back.
    InstrumentEditor editor(state, ui);
    ui.answerMessage(MessageAnswer::Yes);
    editor.removeAll();
    editor.cancel();
    EXPECT_EQ(paths(), before);
}

}  // namespace
