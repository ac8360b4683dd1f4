/*
 * Checks the window logic of the builder that works on plain values, without creating a window:
 * project paths from arguments, check marks, the wave editor's file, the layout and the version
 * text. The path tests set up real files in a temporary folder, because a path is accepted only if
 * a project file exists there. The check mark and wave editor tests fill a BuilderState in memory,
 * run one function on it and compare the returned value or the sounds' flags. Sounds are counted
 * from 1, so the first one appended is SoundList()[1].
 */
#include "builder/document/BuilderState.h"
#include "builder/window/CommandLine.h"
#include "builder/window/MainLayout.h"
#include "builder/window/SoundListEvents.h"
#include "builder/window/Version.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/PrintQString.h"

namespace {

// Leaves an empty file at the path, emptying one that is already there. ASSERT_TRUE can stand here
// only because the helper returns void, and a failure ends just this helper: the calling test goes
// on and fails later where it misses the file.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
}

// --- Command line ------------------------------------------------------------------------------------

TEST(CommandLine, OpensAnExistingProjectFileGivenInAnyOfItsForms)
{
    QTemporaryDir root;
    // The blank in the folder's name puts one into each expected path, so cutting a completed path
    // at a blank would fail even the rows whose file name has none.
    const QString cwd = root.filePath(QStringLiteral("Work Folder"));
    ASSERT_TRUE(QDir().mkpath(cwd + QStringLiteral("/sub")));
    touch(cwd + QStringLiteral("/Demo.vtp"));
    touch(cwd + QStringLiteral("/LOUD.VTP"));
    touch(cwd + QStringLiteral("/sub/My Talk.Vtp"));
    touch(cwd + QStringLiteral("/notes.txt"));
    touch(cwd + QStringLiteral("/demo.vtp.bak"));
    // A folder with the project extension shows that existing and ending in .vtp is not enough:
    // the path must name a file.
    ASSERT_TRUE(QDir().mkpath(cwd + QStringLiteral("/folder.vtp")));

    struct Row {
        const char* name;
        QStringList arguments;
        QString expected;  // empty: nothing is opened
    };
    // The two arguments sub/My and Talk.Vtp must give the same path as the single argument "sub/My
    // Talk.Vtp", so the text has to join them with a blank. A leading quote is dropped even
    // without its partner, while a lone trailing quote stays part of the name and so finds no
    // file. The row with the wrong case needs a file system that tells Demo.vtp from demo.vtp.
    const std::vector<Row> rows = {
        {"relative", {QStringLiteral("Demo.vtp")}, cwd + QStringLiteral("/Demo.vtp")},
        {"quoted relative", {QStringLiteral("\"Demo.vtp\"")}, cwd + QStringLiteral("/Demo.vtp")},
        {"absolute", {cwd + QStringLiteral("/Demo.vtp")}, cwd + QStringLiteral("/Demo.vtp")},
        {"upper-case extension keeps its case", {QStringLiteral("LOUD.VTP")}, cwd + QStringLiteral("/LOUD.VTP")},
        {"dot segments", {QStringLiteral("./sub/../Demo.vtp")}, cwd + QStringLiteral("/Demo.vtp")},
        {"blanks in one argument", {QStringLiteral("sub/My Talk.Vtp")}, cwd + QStringLiteral("/sub/My Talk.Vtp")},
        {"blanks split into arguments",
         {QStringLiteral("sub/My"), QStringLiteral("Talk.Vtp")},
         cwd + QStringLiteral("/sub/My Talk.Vtp")},
        {"quoted with blanks", {QStringLiteral("\"sub/My Talk.Vtp\"")}, cwd + QStringLiteral("/sub/My Talk.Vtp")},
        {"leading quote only", {QStringLiteral("\"Demo.vtp")}, cwd + QStringLiteral("/Demo.vtp")},
        {"trailing quote only stays", {QStringLiteral("Demo.vtp\"")}, QString()},
        {"wrong case of the name", {QStringLiteral("demo.vtp")}, QString()},
        {"other extension", {QStringLiteral("notes.txt")}, QString()},
        {"extension not last", {QStringLiteral("demo.vtp.bak")}, QString()},
        {"a folder", {QStringLiteral("folder.vtp")}, QString()},
        {"missing", {QStringLiteral("nothere.vtp")}, QString()},
        {"empty", {}, QString()},
        {"empty quotes", {QStringLiteral("\"\"")}, QString()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(commandLineProject(commandLineText(row.arguments), cwd), row.expected) << row.name;
}

TEST(CommandLine, CompletesThePathTheSecondInstanceForwards)
{
    // Completing works on the text: the quotes go, then the given folder is put in front of a
    // relative path. The result does not depend on the file being there, unlike that of
    // commandLineProject.
    EXPECT_EQ(completeCommandLinePath(QStringLiteral("\"a b/P.vtp\""), QStringLiteral("/home/u")),
              QStringLiteral("/home/u/a b/P.vtp"));
    EXPECT_EQ(completeCommandLinePath(QStringLiteral("/x/Y.VTP"), QStringLiteral("/home/u")),
              QStringLiteral("/x/Y.VTP"));
    // An empty text stays empty. Putting the folder in front would turn "no file given" into the
    // path /home/u.
    EXPECT_EQ(completeCommandLinePath(QString(), QStringLiteral("/home/u")), QString());
}

TEST(CommandLine, AForwardedTextOpensOnlyAnExistingProjectFile)
{
    QTemporaryDir root;
    const QString project = root.filePath(QStringLiteral("Talk.VTP"));
    const QString other = root.filePath(QStringLiteral("talk.wav"));
    touch(project);
    touch(other);
    EXPECT_EQ(forwardedProject(project), project);
    EXPECT_EQ(forwardedProject(other), QString());
    EXPECT_EQ(forwardedProject(root.filePath(QStringLiteral("gone.vtp"))), QString());
    EXPECT_EQ(forwardedProject(QStringLiteral("Talk.VTP")), QString());  // relative: whose folder?
    EXPECT_EQ(forwardedProject(QString()), QString());
    // Quotes are already removed when completeCommandLinePath makes the path, so here a quote
    // counts as a character of the name, and the text names no file.
    EXPECT_EQ(forwardedProject(QStringLiteral("\"") + project + QStringLiteral("\"")), QString());
}

// --- Check marks -------------------------------------------------------------------------------------

BuilderState soundsLabelled(std::initializer_list<const char*> labels)
{
    // Handles are given out from 1 in the order of the labels, so handle and list index are the
    // same number and a test can use one for both.
    BuilderState state;
    int handle = 0;
    for (const char* label : labels) {
        SoundEntry sound;
        sound.Handle = ++handle;
        sound.LabelName = QString::fromLatin1(label);
        state.Project.appendSound(sound);
    }
    state.Project.setProjectPath(QStringLiteral("/p/x.vtp"));
    // Both flags are cleared after the last append, so the returned state counts as saved and
    // built. TheBlankRowIsIgnored relies on this when it expects an unmodified project.
    state.Project.markSaved();
    state.Project.markBuilt();
    return state;
}

TEST(CheckMarks, CheckingASoundUnchecksTheOthersOfItsLabel)
{
    // HELLO stands at 1, 3 and 5. Checking 3 must clear 1 and 5, and leave BYE at 2 and the
    // lower-case hello at 4 as they were.
    BuilderState state = soundsLabelled({"HELLO", "BYE", "HELLO", "hello", "HELLO"});
    state.Project.noteSound(1)->Checked = kFlagTrue;
    state.Project.noteSound(2)->Checked = kFlagTrue;
    state.Project.noteSound(4)->Checked = kFlagTrue;
    state.Project.noteSound(5)->Checked = 1;  // a flag read from a file may hold 1

    const QList<int> unchecked = applySoundCheckClick(state, 3, true);
    // The result lists the sounds that lost their mark, without the clicked one. Sound 5 has to be
    // in it although its flag held 1, so the test for a set flag may not compare with kFlagTrue.
    EXPECT_EQ(unchecked, (QList<int>{1, 5}));
    EXPECT_TRUE(isSet(state.Project.SoundList()[3].Checked));
    EXPECT_FALSE(isSet(state.Project.SoundList()[1].Checked));
    EXPECT_FALSE(isSet(state.Project.SoundList()[5].Checked));
    EXPECT_TRUE(isSet(state.Project.SoundList()[2].Checked));
    EXPECT_TRUE(isSet(state.Project.SoundList()[4].Checked));  // "hello" is another label
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
    EXPECT_TRUE(isSet(state.Project.BuildOutOfDate()));
}

TEST(CheckMarks, UncheckingChangesNoOtherSound)
{
    BuilderState state = soundsLabelled({"A", "A"});
    state.Project.noteSound(1)->Checked = kFlagTrue;
    state.Project.noteSound(2)->Checked = kFlagTrue;
    EXPECT_TRUE(applySoundCheckClick(state, 1, false).isEmpty());
    EXPECT_FALSE(isSet(state.Project.SoundList()[1].Checked));
    EXPECT_TRUE(isSet(state.Project.SoundList()[2].Checked));
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
}

TEST(CheckMarks, TheBlankRowIsIgnored)
{
    BuilderState state = soundsLabelled({"A"});
    // With one sound the valid index is 1, so 2 is the row behind the last sound and 0 lies before
    // the first. Neither may touch a sound or mark the project as changed.
    EXPECT_TRUE(applySoundCheckClick(state, 2, true).isEmpty());
    EXPECT_TRUE(applySoundCheckClick(state, 0, true).isEmpty());
    EXPECT_FALSE(isSet(state.Project.ProjectModified()));
}

// --- Wave editor -------------------------------------------------------------------------------------

TEST(WaveEditor, OpensTheFileOfTheOneSelectedSound)
{
    BuilderState state;
    auto add = [&state](SoundType type, const char* src, const char* sim, bool current) {
        SoundEntry sound;
        sound.Type = type;
        sound.SrcName = QString::fromLatin1(src);
        sound.SimName = QString::fromLatin1(sim);
        sound.CmpCurrent = toFlag(current);
        state.Project.appendSound(sound);
    };
    add(SoundSpeech, "/w/a.wav", "/s/a.wav", false);
    add(SoundVoiceOver, "/w/v.wav", "/s/v.wav", true);
    add(SoundMidi, "/w/m.mid", "/s/m.wav", true);
    add(SoundMidi, "/w/n.mid", "/s/n.wav", false);
    add(SoundSentence, "", "", false);

    using T = EditorTrigger;
    struct Row {
        int count;
        int first;
        T trigger;
        // The two ways of opening nothing are kept apart: std::nullopt is no value at all, while
        // an empty QString is a value without a file name. The comparison is between optionals, so
        // mixing them up fails.
        std::optional<QString> expected;
    };
    // Speech and voice-over sounds give their SrcName, even when CmpCurrent is not set, as for
    // sound 1. A MIDI sound gives its SimName, but only while current: sound 3 opens /s/m.wav,
    // sound 4 has nothing to open. That case and the sentence answer a double click with
    // std::nullopt and the command with an empty name.
    const std::vector<Row> rows = {
        {1, 1, T::DoubleClick, QStringLiteral("/w/a.wav")},
        {1, 2, T::EditCommand, QStringLiteral("/w/v.wav")},
        {1, 3, T::DoubleClick, QStringLiteral("/s/m.wav")},
        {1, 4, T::DoubleClick, std::nullopt},
        {1, 4, T::EditCommand, QString()},
        {1, 5, T::DoubleClick, std::nullopt},
        {1, 5, T::EditCommand, QString()},
        {0, 0, T::DoubleClick, QString()},
        {2, 1, T::EditCommand, QString()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(waveEditorFile(state, row.count, row.first, row.trigger), row.expected)
            << row.count << " selected from " << row.first;
}

TEST(WaveEditor, NothingStartsWithoutAnEditor) { EXPECT_FALSE(RunWeditor(QString(), QStringLiteral("/w/a.wav"))); }

// --- Layout --------------------------------------------------------------------------------------------

TEST(MainLayout, KeepsTheDesignArrangementAsTheWindowGrows)
{
    const MainLayout layout = MainLayout::builderDesign();
    const QSize design = layout.designSize();

    const MainLayoutRects atDesign = layout.arrange(design);
    // QRect takes left, top, width and height, so the list covers columns 8 to 536 and shares its
    // last column with the two frames that start at 536.
    EXPECT_EQ(atDesign.fileList, QRect(8, 4, 529, 401));
    EXPECT_EQ(atDesign.project, QRect(536, 4, 257, 201));
    EXPECT_EQ(atDesign.sound, QRect(536, 220, 257, 185));

    // 200 pixels wider and 100 higher: each side takes half the width, the list all the height, and the
    // sound frame starts at the same fraction of the list's height.
    const MainLayoutRects grown = layout.arrange(design + QSize(200, 100));
    EXPECT_EQ(grown.fileList, QRect(8, 4, 629, 501));
    EXPECT_EQ(grown.project.left(), 636);
    EXPECT_EQ(grown.project.width(), 357);
    EXPECT_EQ(grown.sound.left(), 636);
    EXPECT_EQ(grown.sound.width(), 357);
    // The design fraction is 216 / 401, about 0.539, which puts the frame about 270 pixels below
    // the list's top when the list is 501 high. The tolerance of 0.002 is about one pixel at that
    // height and leaves room for rounding.
    EXPECT_NEAR(double(grown.sound.top() - 4) / 501, double(220 - 4) / 401, 0.002);
    EXPECT_EQ(grown.sound.bottom(), grown.fileList.bottom());
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1. In the design the
    // frame above ends at row 204 and the sound frame starts at 220, which leaves 15 free rows.
    EXPECT_EQ(grown.sound.top() - grown.project.bottom() - 1, 220 - 205);  // the gap stays

    // Below the design size nothing shrinks.
    const MainLayoutRects small = layout.arrange(QSize(300, 200));
    EXPECT_EQ(small.fileList, atDesign.fileList);
    EXPECT_EQ(small.project, atDesign.project);
    EXPECT_EQ(small.sound, atDesign.sound);
}

TEST(Version, TheVersionTextStartsWithProductAndVersion)
{
    EXPECT_TRUE(MakeVersionText(4, 1, 7).startsWith(QStringLiteral("Phonaset 4 (4.1.7)")));
    // The comparison stops at the bracket, so it holds whatever numbers the builder itself
    // carries.
    EXPECT_TRUE(BuilderVersionText().startsWith(QStringLiteral("Phonaset 4 (")));
}

}  // namespace
