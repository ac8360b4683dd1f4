/*
 * Checks the commands that work on the sound list: copy, cut and paste, check marks, sorting,
 * moving, standard silences and selecting. A test opens an empty project, adds sounds, marks rows
 * with select() or directly in the view, runs a command and reads back labels, rows, flags, files
 * and messages. Sounds count from 1, and the row after the last sound is a blank one that stands
 * for the end of the list. The clipboard lives in the same state as the project but outlasts
 * openProject(), which lets a test carry sounds from one project folder to another.
 */
#include "SoundCommandFixture.h"
#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "builder/document/SoundListCommands.h"
#include "builder/encoding/EncodingForms.h"
#include "support/RecordingView.h"
#include "support/ScriptedEncodingDialogs.h"
#include "support/ScriptedSoundDialogs.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::MessageAnswer;
using platform::ScriptedUserInterface;

namespace {

// Makes the parent folder first, since QFile does not, and compares the count with the full size
// so that a short write also returns false.
bool writeListFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(SplitPath(path, QStringLiteral("100")));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, so comparing the result with non-empty text also
// proves that the file exists.
QByteArray readListFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SoundListCommandsTest : public SoundCommandFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because openProject() works on the state and folder it
        // prepares. If the second folder could not be made, the assertion leaves before a project
        // is opened.
        SoundCommandFixture::SetUp();
        ASSERT_TRUE(m_second.isValid());
        openProject(m_folder);
    }

    // Switches to an empty project in `folder`; the clipboard stays.
    void openProject(const QTemporaryDir& folder)
    {
        // The path has to be set before the folders are created, because the project's folders
        // depend on it.
        m_state.Project.setProjectPath(folder.filePath(QStringLiteral("p.vtp")));
        m_state.Project.setSoundList({});
        // With 0 as the last Handle taken, the first sound added gets 1. The tests count on this,
        // for example when three sounds hold 1 to 3 and a new one must get 4.
        m_state.Project.noteHandleTaken(1 - 1);
        // Both marks come after the path and list are replaced, so a modified flag found later
        // stems from what the test did.
        m_state.Project.markSaved();
        m_state.Project.markBuilt();
        ProjectFolders::CreateProjectFolders(m_state);
        m_view.selected.clear();
    }

    // Each sound has a source wave of its label's name.
    int addSound(const QString& label, SoundType type = SoundSpeech)
    {
        // The qualified name reaches the fixture's version, which this one hides.
        return SoundCommandFixture::addSound(label, type, QStringLiteral("/waves/") + label + QStringLiteral(".wav"));
    }

    // Gives sound `index` lip-sync data in the project's folder.
    QString giveSync(int index, const QByteArray& bytes)
    {
        // The name fits the label and number the sound has now. A later paste can rename the file,
        // and the returned path then lets a test check that the old name is gone.
        const QString path = ProjectFolders::SyncFileName(m_state, index);
        EXPECT_TRUE(writeListFile(path, bytes));
        m_state.Project.noteSound(index)->SyncName = path;
        return path;
    }

    // Call this after the sounds are added, as the row count is taken from the list: three sounds
    // give four rows, with row 4 the blank one.
    void select(std::initializer_list<int> rows)
    {
        m_view.rows = m_state.Project.SoundList().upperBound() + 1;
        m_view.selected = QSet<int>(rows);
    }

    QList<int> selectedRows() const
    {
        // QSet keeps no order, so the rows are sorted before they are compared.
        QList<int> rows = m_view.selected.values();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    QTemporaryDir m_second;
};

TEST_F(SoundListCommandsTest, CopyAndPasteInFrontMakesANewSoundWithItsOwnLipSync)
{
    const int hello = addSound(QStringLiteral("HELLO"));
    const SoundEdit originalEdit = m_state.Project.noteSound(hello);
    SoundEntry& original = *originalEdit;
    original.Checked = kFlagTrue;
    original.CmpCurrent = kFlagTrue;
    // Version and size are set to something other than 0 so that their reset in the pasted copy
    // can be seen.
    original.Version = 3;
    original.CmpSize = 900;
    const QString sync = giveSync(hello, "mouth");

    select({1});
    CopySounds(context());
    ASSERT_EQ(m_state.SoundClipboard.upperBound(), 1);
    // The mark for current compiled data is already dropped on the clipboard, not first at the
    // paste.
    EXPECT_FALSE(isSet(m_state.SoundClipboard[1].CmpCurrent));

    select({1});
    PasteSounds(context());
    // The pasted sound joins the label last.
    ASSERT_EQ(labels(), (QStringList{"'HELLO (2)'", "'HELLO (1)'"}));
    const SoundEntry& copy = m_state.Project.SoundList()[1];
    // Handle 1 is still held by the original, so the paste is a new sound: it takes 2, moves the
    // counter to 3 and starts without version, size or check mark.
    EXPECT_EQ(copy.Handle, 2);
    EXPECT_EQ(m_state.Project.NextHandle(), 3);
    EXPECT_EQ(copy.Version, 0);
    EXPECT_FALSE(isSet(copy.Checked));
    EXPECT_FALSE(isSet(copy.CmpCurrent));
    EXPECT_EQ(copy.CmpSize, 0);
    EXPECT_TRUE(isSet(m_state.Project.SoundList()[2].Checked));
    // The two sounds must not share a lip-sync file, though both files hold the same bytes.
    EXPECT_NE(copy.SyncName, m_state.Project.SoundList()[2].SyncName);
    EXPECT_EQ(readListFile(copy.SyncName), "mouth");
    EXPECT_EQ(readListFile(m_state.Project.SoundList()[2].SyncName), "mouth");
    EXPECT_FALSE(QFile::exists(sync));  // the original's file took the name of HELLO (1)
    // The sound that was selected is now below the pasted one and still selected.
    EXPECT_EQ(selectedRows(), QList<int>{2});
    EXPECT_TRUE(isSet(m_state.Project.ProjectModified()));
}

TEST_F(SoundListCommandsTest, CutAndPasteKeepsTheSoundAndASecondPasteMakesANewOne)
{
    addSound(QStringLiteral("A"));
    const int b = addSound(QStringLiteral("B"));
    addSound(QStringLiteral("C"));
    const SoundEdit cutEdit = m_state.Project.noteSound(b);
    SoundEntry& cut = *cutEdit;
    cut.Version = 4;
    cut.Checked = kFlagTrue;
    cut.CmpCurrent = kFlagTrue;
    giveSync(b, "lips");

    select({2});
    CutSounds(context());
    EXPECT_EQ(labels(), (QStringList{"'A'", "'C'"}));
    // The selection stays on row 2, where C has moved up into the place of B.
    EXPECT_EQ(selectedRows(), QList<int>{2});

    // The blank row: to the end.
    select({3});
    PasteSounds(context());
    ASSERT_EQ(labels(), (QStringList{"'A'", "'C'", "'B'"}));
    const SoundEntry& back = m_state.Project.SoundList()[3];
    // The cut took Handle 2 out of the project, so it is free and the sound returns as itself,
    // with its version and check mark. The compiled data still has to be made again.
    EXPECT_EQ(back.Handle, 2);
    EXPECT_EQ(back.Version, 4);
    EXPECT_TRUE(isSet(back.Checked));
    EXPECT_FALSE(isSet(back.CmpCurrent));
    EXPECT_EQ(readListFile(back.SyncName), "lips");

    // Handle 2 is in use again after the first paste, so this one makes a new sound with the next
    // Handle, 4. It stands above the other B yet gets number 2, because numbers follow the order
    // of joining the label.
    select({1});
    PasteSounds(context());
    ASSERT_EQ(labels(), (QStringList{"'B (2)'", "'A'", "'C'", "'B (1)'"}));
    EXPECT_EQ(m_state.Project.SoundList()[1].Handle, 4);
    EXPECT_EQ(m_state.Project.SoundList()[1].Version, 0);
    EXPECT_EQ(readListFile(m_state.Project.SoundList()[1].SyncName), "lips");
    EXPECT_EQ(readListFile(m_state.Project.SoundList()[4].SyncName), "lips");
    EXPECT_NE(m_state.Project.SoundList()[1].SyncName, m_state.Project.SoundList()[4].SyncName);
}

TEST_F(SoundListCommandsTest, APastedSoundIsUncheckedWhenItsLabelHasACheckedSound)
{
    const int a = addSound(QStringLiteral("A"));
    m_state.Project.noteSound(a)->Checked = kFlagTrue;
    select({a});
    CutSounds(context());
    // A new recording takes the label, checked as the first of it.
    const int fresh = addSound(QStringLiteral("A"));
    m_state.Project.noteSound(fresh)->Checked = kFlagTrue;
    addSound(QStringLiteral("B"));

    // Row 3 is the blank row after A and B. Handle 1 is free, so the cut sound comes back as
    // itself, and its mark is lost just because the other A is checked.
    select({3});
    PasteSounds(context());
    ASSERT_EQ(labels(), (QStringList{"'A (1)'", "'B'", "'A (2)'"}));
    EXPECT_TRUE(isSet(m_state.Project.SoundList()[1].Checked));
    EXPECT_FALSE(isSet(m_state.Project.SoundList()[3].Checked));

    // Alone with its label, a cut sound keeps its check mark.
    m_state.Project.noteSound(1)->Checked = kFlagFalse;
    // The paste above took the clipboard sound's own Handle. With 99, which no sound here has, the
    // next paste counts again as a returning sound rather than a new, unchecked one.
    m_state.SoundClipboard[1].Handle = 99;
    select({4});
    PasteSounds(context());
    EXPECT_TRUE(isSet(m_state.Project.SoundList()[4].Checked));
}

TEST_F(SoundListCommandsTest, PastesAtTheSelectedRowOrAtTheEnd)
{
    struct Row {
        const char* name;
        QSet<int> selected;
        QStringList order;
        int selectedAfter;
    };
    // Two sounds go in front of the selected row, so the selection moves down by two: row 3
    // becomes 5 and blank row 4 becomes 6. With nothing selected the paste acts as on the blank
    // row.
    const Row rows[] = {
        {"row 3", {3}, {"'S1'", "'S2'", "'X'", "'Y'", "'S3'"}, 5},
        {"blank row", {4}, {"'S1'", "'S2'", "'S3'", "'X'", "'Y'"}, 6},
        {"nothing selected", {}, {"'S1'", "'S2'", "'S3'", "'X'", "'Y'"}, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openProject(m_folder);
        // Opening a project leaves the clipboard alone, so without this the second row would paste
        // four sounds.
        m_state.SoundClipboard.clear();
        for (const char* label : {"S1", "S2", "S3"})
            addSound(QString::fromLatin1(label));
        for (const char* label : {"X", "Y"}) {
            SoundEntry clip;
            // The growing clipboard makes the Handles differ, and starting at 50 keeps them clear
            // of 1 to 3, which S1 to S3 hold.
            clip.Handle = 50 + int(m_state.SoundClipboard.upperBound());
            clip.LabelName = QString::fromLatin1(label);
            m_state.SoundClipboard.append(clip);
        }
        m_view.rows = 4;
        m_view.selected = row.selected;
        PasteSounds(context());
        EXPECT_EQ(labels(), row.order);
        EXPECT_EQ(selectedRows(), QList<int>{row.selectedAfter});
    }
}

TEST_F(SoundListCommandsTest, TheClipboardCarriesSoundsToAnotherProjectAndBack)
{
    const int hello = addSound(QStringLiteral("HELLO"));
    // A Handle far above those of the second project shows whether the paste keeps it. The
    // simulation and compiled names are filled in so that their clearing can be seen.
    m_state.Project.noteSound(hello)->Handle = 40;
    m_state.Project.noteSound(hello)->SimName = ProjectFolders::SimFileName(m_state, hello);
    m_state.Project.noteSound(hello)->CmpName = ProjectFolders::EncodedFolder(m_state) + QStringLiteral("/x.kzb");
    const QString sync = giveSync(hello, "talk");
    select({1});
    CopySounds(context());

    openProject(m_second);
    addSound(QStringLiteral("OTHER"));
    select({2});
    PasteSounds(context());
    // The first paste pushed the selection down to the new blank row, so this one goes to the end
    // as well.
    PasteSounds(context());
    ASSERT_EQ(labels(), (QStringList{"'OTHER'", "'HELLO (1)'", "'HELLO (2)'"}));
    // The first paste took the free Handle and the counter went past it; the second made a new sound.
    EXPECT_EQ(m_state.Project.SoundList()[2].Handle, 40);
    EXPECT_EQ(m_state.Project.SoundList()[3].Handle, 41);
    EXPECT_EQ(m_state.Project.NextHandle(), 42);
    for (int i : {2, 3}) {
        const SoundEntry& pasted = m_state.Project.SoundList()[i];
        // The lip-sync file must lie in this project's folder, not point back into the first one.
        // The simulation and compiled names do not come along.
        EXPECT_EQ(SplitPath(pasted.SyncName, QStringLiteral("100")), ProjectFolders::EncodedFolder(m_state));
        EXPECT_EQ(readListFile(pasted.SyncName), "talk");
        EXPECT_TRUE(pasted.SimName.isEmpty());
        EXPECT_TRUE(pasted.CmpName.isEmpty());
    }
    EXPECT_EQ(readListFile(sync), "talk");  // the first project's file stays where it was

    select({1});
    CopySounds(context());
    // Reopening the first folder empties the list but not the clipboard, so OTHER makes the way
    // back into a project that holds FIRST alone.
    openProject(m_folder);
    addSound(QStringLiteral("FIRST"));
    select({2});
    PasteSounds(context());
    EXPECT_EQ(labels(), (QStringList{"'FIRST'", "'OTHER'"}));
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(SoundListCommandsTest, AFailedLipSyncCopyIsReported)
{
    const int hello = addSound(QStringLiteral("HELLO"));
    giveSync(hello, "talk");
    select({1});
    CopySounds(context());

    openProject(m_second);
    // The encoded folder's place is taken by a file, so nothing can be copied into it.
    QDir(ProjectFolders::EncodedFolder(m_state)).removeRecursively();
    ASSERT_TRUE(writeListFile(ProjectFolders::EncodedFolder(m_state), "in the way"));
    select({1});
    PasteSounds(context());
    ASSERT_EQ(m_state.Project.SoundList().upperBound(), 1);
    // The sound is pasted even though its file is not, and the name stays empty so that it does
    // not point to a file that is not there.
    EXPECT_TRUE(m_state.Project.SoundList()[1].SyncName.isEmpty());
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, QStringLiteral("The lip-sync data of sound 'HELLO' could not be copied; the "
                                                      "pasted sound has no lip-sync data."));
}

TEST_F(SoundListCommandsTest, APasteGoesOnPastALostLipSyncCopyAndStopsWhenNoHandleIsLeft)
{
    giveSync(addSound(QStringLiteral("HELLO")), "talk");
    addSound(QStringLiteral("BYE"));
    select({1, 2});
    CopySounds(context());

    openProject(m_second);
    QDir(ProjectFolders::EncodedFolder(m_state)).removeRecursively();
    ASSERT_TRUE(writeListFile(ProjectFolders::EncodedFolder(m_state), "in the way"));
    // Opening the project cleared the selection, so both sounds go to the end. HELLO loses its
    // lip-sync data, BYE has none to copy, and so there is one message for two pasted sounds.
    PasteSounds(context());
    EXPECT_EQ(labels(), (QStringList{"'HELLO'", "'BYE'"}));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].title, kProgramTitle);
    EXPECT_EQ(m_ui.messages()[0].icon, platform::MessageIcon::Exclamation);

    // Both Handles are taken now: the next paste needs new ones, and there are none.
    m_ui.clear();
    // Marking 32766 as taken uses up the range of Handles. The project is then marked saved so
    // that the last check can show that a refused paste changes nothing.
    m_state.Project.noteHandleTaken(32766);
    m_state.Project.markSaved();
    PasteSounds(context());
    EXPECT_EQ(labels(), (QStringList{"'HELLO'", "'BYE'"}));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].title, kProgramTitle);
    EXPECT_TRUE(
        m_ui.messages()[0].text.startsWith(QStringLiteral("This project holds as many sounds as it can ever number")));
    EXPECT_EQ(m_ui.messages()[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_FALSE(isSet(m_state.Project.ProjectModified()));
}

TEST_F(SoundListCommandsTest, CheckingLeavesOneCheckedSoundPerLabel)
{
    for (const char* label : {"A", "B", "A", "A"})
        addSound(QString::fromLatin1(label));
    m_state.Project.noteSound(1)->Checked = kFlagTrue;
    m_state.Project.noteSound(2)->Checked = kFlagTrue;
    // Rows 3 and 4 both carry label A. Checking 3 takes the mark from 1, and checking 4 takes it
    // from 3, so the last selected one wins; B keeps its own mark.
    select({3, 4});
    CheckSounds(m_state, m_view);
    QList<bool> checked;
    for (const SoundEntry& sound : m_state.Project.SoundList())
        checked << isSet(sound.Checked);
    EXPECT_EQ(checked, (QList<bool>{false, true, false, true}));
    EXPECT_TRUE(isSet(m_state.Project.ProjectModified()));

    // Removing a mark does not pass it on: B is left without a checked sound, and sound 4, outside
    // the selection, keeps its mark.
    select({2, 3});
    UncheckSounds(m_state, m_view);
    EXPECT_FALSE(isSet(m_state.Project.SoundList()[2].Checked));
    EXPECT_TRUE(isSet(m_state.Project.SoundList()[4].Checked));
}

TEST_F(SoundListCommandsTest, LabelsCompareByLettersThenNumbers)
{
    struct Row {
        const char* first;
        const char* second;
        // -1 means that the first label may stay in front, which includes a tie; 0 means that the
        // second must come before it.
        int result;
    };
    // Pairs given in both orders tell a tie from a real difference: X01 and X1 give -1 either way,
    // as leading zeros do not count, while A9 and A10 give -1 and then 0. Case is ignored, and a
    // label that ends early comes first. The last pair holds numbers beyond the range of a 64-bit
    // integer.
    const Row rows[] = {
        {"AB", "A_B", -1},
        {"A_B", "AB", 0},
        {"X01", "X1", -1},
        {"X1", "X01", -1},
        {"snd2", "SND10", -1},
        {"SND10", "snd2", 0},
        {"A9", "A10", -1},
        {"A10", "A9", 0},
        {"A1B", "AB", -1},
        {"AB", "A1B", 0},
        {"A", "A1", -1},
        {"A1", "A", 0},
        {"", "A", -1},
        {"A", "", 0},
        {"_", "", -1},
        {"B", "a", 0},
        {"X99999999999999999999", "X100000000000000000000", -1},
    };
    for (const Row& row : rows) {
        // The std::string is needed because two plain char pointers cannot be joined with +.
        SCOPED_TRACE(std::string(row.first) + " / " + row.second);
        EXPECT_EQ(CompareLabels(QString::fromLatin1(row.first), QString::fromLatin1(row.second)), row.result);
    }
}

TEST_F(SoundListCommandsTest, SortingOrdersByLabelThenNumberWithSentencesLast)
{
    struct Sound {
        const char* label;
        SoundType type;
    };
    struct Row {
        const char* name;
        std::vector<Sound> sounds;
        QStringList order;
    };
    // Sentences go after the other types whatever their label: S would otherwise stand before
    // snd2. Inside each group the label decides first, and sounds of the same label follow by
    // their number.
    const Row rows[] = {
        {"natural order",
         {{"SND10", SoundSpeech}, {"S", SoundSentence}, {"snd2", SoundMidi}, {"Snd_1", SoundVoiceOver}},
         {"'Snd_1'", "'snd2'", "'SND10'", "'S'"}},
        {"label before number",
         {{"A10", SoundSpeech}, {"A1", SoundSpeech}, {"A9", SoundSpeech}, {"A", SoundSpeech}},
         {"'A'", "'A1'", "'A9'", "'A10'"}},
        {"numbers of one label",
         {{"S2", SoundSentence}, {"S1", SoundSentence}, {"S1", SoundSentence}, {"Z", SoundSpeech}},
         {"'Z'", "'S1 (1)'", "'S1 (2)'", "'S2'"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openProject(m_folder);
        for (const Sound& sound : row.sounds)
            addSound(QString::fromLatin1(sound.label), sound.type);
        // Clears the flag so that the check after the sort speaks of the sort alone.
        m_state.Project.markSaved();
        SortByLabel(m_state, m_view);
        EXPECT_EQ(labels(), row.order);
        EXPECT_EQ(selectedRows(), QList<int>{1});
        EXPECT_TRUE(isSet(m_state.Project.ProjectModified()));
    }

    // Ten sounds of label A after nine of label A9: the numbers are not read as part of the label.
    openProject(m_folder);
    for (int i = 0; i < 12; ++i)
        addSound(QStringLiteral("A9"));
    addSound(QStringLiteral("A10"));
    for (int i = 0; i < 10; ++i)
        addSound(QStringLiteral("A"));
    addSound(QStringLiteral("A1"));
    SortByLabel(m_state, m_view);
    const QStringList sorted = labels();
    // Positions count from 0 here: ten A sounds fill 0 to 9, A1 is at 10, twelve A9 sounds fill 11
    // to 22, and A10 ends the list at 23.
    EXPECT_EQ(sorted.indexOf(QStringLiteral("'A (10)'")), 9);
    EXPECT_EQ(sorted.indexOf(QStringLiteral("'A1'")), 10);
    EXPECT_EQ(sorted.indexOf(QStringLiteral("'A9 (12)'")), 22);
    EXPECT_EQ(sorted.last(), QStringLiteral("'A10'"));
}

TEST_F(SoundListCommandsTest, SortingOneSoundChangesNothing)
{
    addSound(QStringLiteral("ONLY"));
    SortByLabel(m_state, m_view);
    EXPECT_FALSE(isSet(m_state.Project.ProjectModified()));
    // With nothing to reorder the view is not rebuilt, and the busy depth must be back at 0 so
    // that the view is not left in its busy state.
    EXPECT_EQ(m_view.rebuilds, 0);
    EXPECT_EQ(m_view.busyDepth, 0);
}

TEST_F(SoundListCommandsTest, MovesShiftTheSelectedBlockButNotPastAnEnd)
{
    struct Row {
        const char* name;
        QSet<int> selected;
        bool up;
        QStringList order;
        QList<int> selectedAfter;
    };
    // A selected sound at the end it would move towards holds the whole selection still: with {1,
    // 3} going up, row 3 stays too. The blank row does not hold it back: with {3, 5} going down, C
    // moves to row 4 and the blank row stays at 5.
    const Row rows[] = {
        {"block up", {2, 3}, true, {"'B'", "'C'", "'A'", "'D'"}, {1, 2}},
        {"block down", {2, 3}, false, {"'A'", "'D'", "'B'", "'C'"}, {3, 4}},
        {"first sound up", {1, 3}, true, {"'A'", "'B'", "'C'", "'D'"}, {1, 3}},
        {"last sound down", {2, 4}, false, {"'A'", "'B'", "'C'", "'D'"}, {2, 4}},
        {"blank row down", {3, 5}, false, {"'A'", "'B'", "'D'", "'C'"}, {4, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        openProject(m_folder);
        for (const char* label : {"A", "B", "C", "D"})
            addSound(QString::fromLatin1(label));
        m_view.selected = row.selected;
        if (row.up)
            MoveSelectionUp(m_state, m_view);
        else
            MoveSelectionDown(m_state, m_view);
        EXPECT_EQ(labels(), row.order);
        EXPECT_EQ(selectedRows(), row.selectedAfter);
        // This is expected for the rows whose order stays the same too.
        EXPECT_TRUE(isSet(m_state.Project.ProjectModified()));
    }
}

TEST_F(SoundListCommandsTest, StandardSilencesAreTenSentencesUpToARefusal)
{
    AddStandardSilences(context());
    ASSERT_EQ(m_state.Project.SoundList().upperBound(), 10);
    EXPECT_EQ(m_state.Project.SoundList()[1].LabelName, QStringLiteral("msg_sil20"));
    // The spaces are part of the comment and are compared exactly: three after $20, one after $100
    // and $400.
    EXPECT_EQ(m_state.Project.SoundList()[1].Comment, QStringLiteral("$20   #20 msec"));
    EXPECT_EQ(m_state.Project.SoundList()[4].Comment, QStringLiteral("$100 #100 msec"));
    EXPECT_EQ(m_state.Project.SoundList()[7].Comment, QStringLiteral("$400 #400 msec"));
    EXPECT_EQ(m_state.Project.SoundList()[10].LabelName, QStringLiteral("msg_sil3200"));
    EXPECT_EQ(m_state.Project.SoundList()[10].Type, SoundSentence);

    // Adding them again: the second duplicate is refused, the first one stays.
    m_ui.answerMessage(MessageAnswer::Ok);
    m_ui.answerMessage(MessageAnswer::Cancel);
    AddStandardSilences(context());
    EXPECT_EQ(m_state.Project.SoundList().upperBound(), 11);
    EXPECT_EQ(m_ui.messages().size(), 2u);
}

TEST_F(SoundListCommandsTest, SelectAllTakesTheBlankRowToo)
{
    addSound(QStringLiteral("A"));
    addSound(QStringLiteral("B"));
    // The command is given the view alone, so the range comes from the view's rows and not from
    // the sound list: two sounds give rows 1 to 3.
    SelectAllSounds(m_view, true);
    EXPECT_EQ(selectedRows(), (QList<int>{1, 2, 3}));
    SelectAllSounds(m_view, false);
    EXPECT_TRUE(selectedRows().isEmpty());
}

}  // namespace
