/*
 * Runs the project commands (save, save as, open, new, recent projects, the question about
 * changes) against real files in a temporary folder. A scripted user interface gives the answers
 * queued beforehand and keeps the calls made to it, and a recording view counts list rebuilds and
 * follows the busy pointer. A typical test saves a small first project, clears the recorded calls,
 * runs one command, and then checks the state, the files and the boxes. Answers have to be queued
 * before the command that asks for them. Many tests check that a command that fails or is
 * cancelled leaves the open project as it was.
 */
#include "support/ProjectSetup.h"
#include "builder/document/ProjectCommands.h"
#include "builder/document/ProjectFile.h"
#include "builder/document/ProjectFolders.h"
#include "support/FullDisk.h"
#include "support/ScriptedHousekeepingDialogs.h"
#include "support/ScriptedUserInterface.h"
#include "support/WaveFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;
using platform::ScriptedUserInterface;

namespace {

// Set as the state's version and passed to the reader and writer, so files made here count as made
// by the current release; a file with another version brings a warning on opening.
const QString kVersion = QStringLiteral("Phonaset 4 (4.0.0) 2026 Vexmoor");

// Keeps what the commands tell the view, so the tests can check it without a window.
class RecordingHost : public NullBuilderView {
public:
    void showProjectDescription(const QString& text) override { shownDescriptions.append(text); }
    void rebuildSoundList() override { ++rebuilds; }
    void setToolCaption(const QString& name, const QString& caption) override
    {
        // Slots 1 to 5 belong to the recent-project entries; slot 0 takes whatever is set for
        // other tools.
        captions[recentNumber(name)] = caption;
    }
    void setToolVisible(const QString& name, bool visible) override { visibleTools[recentNumber(name)] = visible; }
    // Counts up and down instead of storing a flag, so a busy call without its matching end leaves
    // a value other than 0.
    void setBusyPointer(bool busy) override { depth += busy ? 1 : -1; }
    // Handed to NewProject as the step that fills the instrument list. It empties the list and
    // adds one standard instrument at the end, so a count of 1 afterwards shows that it ran.
    static platform::Status resetInstrumentList(BuilderState& state)
    {
        state.Project.setInstrumentList({});
        InstrumentEntry standard;
        standard.Path = QStringLiteral("std/piano.zon");
        standard.Standard = kFlagTrue;
        state.Project.insertInstrument(state.Project.InstrumentList().upperBound() + 1, standard);
        return {};
    }
    // "FileList" + n gives n; any other tool 0.
    static int recentNumber(const QString& tool)
    {
        // The prefix has eight characters, so "FileList3" leaves "3" and gives 3.
        return tool.startsWith(QLatin1String("FileList")) ? tool.mid(8).toInt() : 0;
    }

    QStringList shownDescriptions;
    int rebuilds = 0;
    // 0 means the normal pointer is showing.
    int depth = 0;
    QString captions[6];
    bool visibleTools[6] = {};
};

// Writes down whether the hourglass was up when each message box showed.
class PointerWatchingUi : public ScriptedUserInterface {
public:
    explicit PointerWatchingUi(const RecordingHost& host) : m_host(host) {}
    using ScriptedUserInterface::message;
    // Notes the depth before passing the request on, so it is the pointer's state at the moment
    // the box would appear.
    MessageAnswer message(const platform::MessageRequest& request) override
    {
        pointerDepths.push_back(m_host.depth);
        return ScriptedUserInterface::message(request);
    }
    // One entry for each box, in the order of the messages. Clearing the recorded calls does not
    // empty it.
    std::vector<int> pointerDepths;

private:
    const RecordingHost& m_host;
};

// A file that cannot be opened gives empty bytes, just as an empty file does, so compare the
// result with content that is not empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT here leaves only this helper; the calling test goes on. The bytes reach the disk
// when the QFile closes at the end.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Sounds are current by default, so that a command that takes the mark away can be noticed.
SoundEntry sound(qint32 handle, const QString& label, bool current = true)
{
    SoundEntry s;
    s.Handle = handle;
    s.LabelName = label;
    s.CmpCurrent = toFlag(current);
    s.CmpRate = 8000;
    return s;
}

class ProjectCommands : public ::testing::Test {
protected:
    // The temporary folder becomes the last project folder, which is where the open dialog starts.
    void SetUp() override
    {
        m_state.VersionText = kVersion;
        m_state.Settings.LastProjectDir = m_dir.path();
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // An open project "First.vtp" with two sounds, saved and unmodified.
    void openFirstProject()
    {
        m_state.Project.setProjectPath(path(QStringLiteral("First.vtp")));
        m_state.Project.appendSound(sound(1, QStringLiteral("ONE")));
        m_state.Project.appendSound(sound(2, QStringLiteral("TWO")));
        m_state.Project.setProjectDescription(QStringLiteral("first"));
        // Saving for real clears the modified mark and puts the path at the top of the recent
        // projects; several tests rely on both.
        ASSERT_TRUE(SaveProject(m_state, m_ui, m_host, false));
        // Drops the calls of the setup, so index 0 in a test is that test's own first call.
        m_ui.clear();
    }

    QTemporaryDir m_dir;
    BuilderState m_state;
    RecordingHost m_host;
    ScriptedHousekeepingDialogs m_housekeeping;
    // Declared after the view because it keeps a reference to it; members are built in the order
    // of their declaration.
    PointerWatchingUi m_ui{m_host};
};

}  // namespace

TEST_F(ProjectCommands, SaveWritesTheFileAndClearsModified)
{
    openFirstProject();
    // The setup has already saved once, so the mark is set again to show that this save clears it.
    m_state.Project.markModified();
    ASSERT_TRUE(SaveProject(m_state, m_ui, m_host, false));
    EXPECT_EQ(m_state.Project.ProjectModified(), kFlagFalse);
    // Read back from the disk, which shows that the file holds the sounds and description and not
    // only that the save reported success.
    const ProjectReadResult back = ReadProjectFile(readFile(m_state.Project.ProjectPath()), m_state.Project.ProjectPath(), kVersion);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->records.Sounds.upperBound(), 2);
    EXPECT_EQ(back->records.Description, QStringLiteral("first"));
    EXPECT_EQ(m_state.Settings.RecentProjects[1], m_state.Project.ProjectPath());
    EXPECT_EQ(m_host.depth, 0);  // the pointer is restored
}

// A save that cannot write a text must fail without touching the file that is there. The box names
// the sound by number and label, so the user can find it.
TEST_F(ProjectCommands, FailedSaveKeepsTheOldFileAndTheModifiedMark)
{
    openFirstProject();
    const QByteArray before = readFile(m_state.Project.ProjectPath());
    // The snowman has no place in the project file's code page, so writing this comment fails.
    m_state.Project.noteSound(1)->Comment = QStringLiteral("snowman \u2603");
    m_state.Project.markModified();
    EXPECT_FALSE(SaveProject(m_state, m_ui, m_host, false));
    EXPECT_EQ(readFile(m_state.Project.ProjectPath()), before);
    EXPECT_EQ(m_state.Project.ProjectModified(), kFlagTrue);
    const auto boxes = m_ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Save project"));
    EXPECT_EQ(boxes[0].icon, MessageIcon::Critical);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Error saving the project!\r\nSound 1 'ONE'")));
    EXPECT_EQ(m_host.depth, 0);
    // The setup made exactly one file, First.vtp, so a second one would be a leftover of the
    // failed save.
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).size() == 1) << "no temporary file is left";
}

TEST_F(ProjectCommands, SaveIntoAMissingFolderFailsNamingTheFileAndTheReason)
{
    openFirstProject();
    m_state.Project.setProjectPath(path(QStringLiteral("gone/First.vtp")));
    EXPECT_FALSE(SaveProject(m_state, m_ui, m_host, false));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].title, QStringLiteral("Save project"));
    EXPECT_EQ(m_ui.messages()[0].text,
              QStringLiteral("Error saving the project!\r\nCannot write %1: No such file or directory")
                  .arg(m_state.Project.ProjectPath()));
    // The test does not mark the project itself: after the path has changed and the save has
    // failed, it must count as modified.
    EXPECT_EQ(m_state.Project.ProjectModified(), kFlagTrue);
}

// Goes through three answers in turn: cancel, the same path, and a path in another letter case.
// Each step starts from the state the one before it left.
TEST_F(ProjectCommands, SaveAs)
{
    openFirstProject();
    // Cancel: nothing changes.
    m_ui.answerSaveFile(QString());
    EXPECT_FALSE(SaveProject(m_state, m_ui, m_host, true));
    EXPECT_EQ(m_state.Project.SoundList()[1].CmpCurrent, kFlagTrue);
    const auto dialog = m_ui.calls().at(0);
    EXPECT_EQ(dialog.title, QStringLiteral("Save project as..."));

    // The same path keeps the sounds current.
    m_ui.answerSaveFile(m_state.Project.ProjectPath());
    // Saving onto its own path does not move the project, so the sounds keep their mark.
    EXPECT_TRUE(SaveProject(m_state, m_ui, m_host, true));
    EXPECT_EQ(m_state.Project.SoundList()[1].CmpCurrent, kFlagTrue);

    // A path that differs only in letter case makes every sound not current.
    const int rebuilds = m_host.rebuilds;
    m_ui.answerSaveFile(path(QStringLiteral("FIRST.vtp")));
    EXPECT_TRUE(SaveProject(m_state, m_ui, m_host, true));
    EXPECT_EQ(m_state.Project.ProjectPath(), path(QStringLiteral("FIRST.vtp")));
    // Paths are compared letter by letter here, so First.vtp and FIRST.vtp are two projects. The
    // sounds lose their mark and the list is rebuilt once to show it.
    EXPECT_EQ(m_state.Project.SoundList()[1].CmpCurrent, kFlagFalse);
    EXPECT_EQ(m_state.Project.SoundList()[2].CmpCurrent, kFlagFalse);
    EXPECT_EQ(m_host.rebuilds, rebuilds + 1);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("FIRST.vtp"))));
}

// Texts in a project file stand between double quotes, so a path with a quote in it could not be
// read back. It is refused before the project's path changes and before a file is made.
TEST_F(ProjectCommands, SaveAsRefusesAPathAProjectFileCannotHold)
{
    openFirstProject();
    m_ui.answerSaveFile(path(QStringLiteral("say \"hi\".vtp")));
    EXPECT_FALSE(SaveProject(m_state, m_ui, m_host, true));
    EXPECT_EQ(m_state.Project.ProjectPath(), path(QStringLiteral("First.vtp")));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_TRUE(m_ui.messages()[0].text.contains(QStringLiteral("double quote or a line break")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("say \"hi\".vtp"))));
}

TEST_F(ProjectCommands, OpenReadsTheProject)
{
    const QString file = path(QStringLiteral("Other.vtp"));
    // A second state serves only to produce the file; the one under test has to get everything by
    // reading it.
    BuilderState other;
    other.Project.appendSound(sound(40, QStringLiteral("FORTY")));
    // Its recording is where the project says, as it was when the project was saved.
    const SoundEdit fortyEdit = other.Project.noteSound(1);
    SoundEntry& forty = *fortyEdit;
    forty.SrcName = path(QStringLiteral("forty.wav"));
    // The rate, length and time stored below are those of this recording, so opening finds nothing
    // changed and asks nothing, as the empty list of calls at the end shows.
    ASSERT_TRUE(writeWave(forty.SrcName, 22050, 100));
    forty.SrcSampleRate = 22050;
    forty.SrcSize = 100;
    forty.SrcDateTime = SourceFileTime(forty.SrcName);
    const ProjectWriteResult written =
        WriteProjectFile(other.Project.Build(), other.Project.SoundList(), other.Project.InstrumentList(), QStringLiteral("desc"), file, kVersion);
    writeFile(file, (*written));

    openFirstProject();
    // The sound clipboard is not part of a project and has to survive the opening of another one.
    m_state.SoundClipboard.append(sound(9, QStringLiteral("CLIP")));
    QString chosen = file;
    ASSERT_TRUE(OpenProject(m_state, m_ui, m_host, m_housekeeping, chosen));
    EXPECT_EQ(m_state.Project.ProjectPath(), file);
    ASSERT_EQ(m_state.Project.SoundList().upperBound(), 1);
    EXPECT_EQ(m_state.Project.SoundList()[1].LabelName, QStringLiteral("FORTY"));
    // The next handle is one above the highest in the file: 40 gives 41.
    EXPECT_EQ(m_state.Project.NextHandle(), 41);
    EXPECT_EQ(m_state.Project.ProjectDescription(), QStringLiteral("desc"));
    EXPECT_EQ(m_host.shownDescriptions.last(), QStringLiteral("desc"));
    EXPECT_EQ(m_state.Project.ProjectModified(), kFlagFalse);
    // A freshly opened project has no changes to save, yet its build counts as out of date.
    EXPECT_EQ(m_state.Project.BuildOutOfDate(), kFlagTrue);
    EXPECT_EQ(m_state.SoundClipboard.upperBound(), 1);
    EXPECT_EQ(m_state.Settings.RecentProjects[1], file);
    // The project opened before moves down one place.
    EXPECT_EQ(m_state.Settings.RecentProjects[2], path(QStringLiteral("First.vtp")));
    EXPECT_TRUE(m_ui.calls().empty());
}

// A file that breaks off part way must change nothing: path, sounds, recent projects and the shown
// list stay as they were.
TEST_F(ProjectCommands, FailedOpenLeavesTheOpenProject)
{
    openFirstProject();
    const auto recentBefore = m_state.Settings.RecentProjects;
    const int rebuilds = m_host.rebuilds;
    const QString bad = path(QStringLiteral("Bad.vtp"));
    // The text ends after the field name Version on its sixth line, with no value following. That
    // is the line the message names.
    writeFile(bad, "[Copyright]\r\n\"Phonaset 4 (4.0.0)\"\r\n[Sound]\r\nHandle\r\n5\r\nVersion\r\n");

    QString chosen = bad;
    EXPECT_FALSE(OpenProject(m_state, m_ui, m_host, m_housekeeping, chosen));
    EXPECT_EQ(m_state.Project.ProjectPath(), path(QStringLiteral("First.vtp")));
    ASSERT_EQ(m_state.Project.SoundList().upperBound(), 2);
    EXPECT_EQ(m_state.Project.SoundList()[2].LabelName, QStringLiteral("TWO"));
    EXPECT_EQ(m_state.Settings.RecentProjects, recentBefore);
    EXPECT_EQ(m_host.rebuilds, rebuilds);
    EXPECT_EQ(m_host.depth, 0);
    const auto boxes = m_ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Load project"));
    EXPECT_EQ(boxes[0].icon, MessageIcon::Critical);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Error loading the project!\r\nLine 6: the file ends before the value of Version."));
}

TEST_F(ProjectCommands, OpenOfAMissingFileShowsTheLoadBox)
{
    QString chosen = path(QStringLiteral("missing.vtp"));
    EXPECT_FALSE(OpenProject(m_state, m_ui, m_host, m_housekeeping, chosen));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text,
              QStringLiteral("Error loading the project!\r\n%1: No such file or directory").arg(chosen));
    // No project was open before, and the failed attempt does not leave the missing file's path
    // behind.
    EXPECT_TRUE(m_state.Project.ProjectPath().isEmpty());
}

// A project file whose read fails after a whole sound is no project of one sound, which a save would then put
// over the file: the open fails with the system's reason and the open project stays.
TEST_F(ProjectCommands, OpenWithAFailingReadPartWayShowsTheLoadBox)
{
    const QString file = path(QStringLiteral("Other.vtp"));
    BuilderState other;
    other.Project.appendSound(sound(40, QStringLiteral("FORTY")));
    other.Project.appendSound(sound(41, QStringLiteral("FORTYONE")));
    const ProjectWriteResult written = WriteProjectFile(other.Project.Build(), other.Project.SoundList(),
                                                        other.Project.InstrumentList(), QString(), file, kVersion);
    ASSERT_TRUE(written.ok());
    writeFile(file, *written);
    // Finds the byte just after the first complete sound. The sizeof counts the literal's closing
    // zero, hence the minus one: 12 bytes are added.
    const qsizetype firstSoundEnd = written->indexOf("[EndSound]\r\n") + qsizetype(sizeof "[EndSound]\r\n") - 1;
    openFirstProject();

    // Set up last, when both project files are written, so that only the reading of this one
    // fails.
    ScopedFailingRead failing(file, firstSoundEnd);
    // Where a failing read cannot be arranged on the system, the test is skipped instead of
    // failing.
    if (!failing.error().isEmpty())
        GTEST_SKIP() << failing.error().toStdString();
    QString chosen = file;
    EXPECT_FALSE(OpenProject(m_state, m_ui, m_host, m_housekeeping, chosen));
    EXPECT_EQ(m_state.Project.ProjectPath(), path(QStringLiteral("First.vtp")));
    EXPECT_EQ(m_state.Project.SoundList().upperBound(), 2);
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].title, QStringLiteral("Load project"));
    EXPECT_EQ(m_ui.messages()[0].text,
              QStringLiteral("Error loading the project!\r\n%1: Input/output error").arg(file));
}

// Opening still succeeds, but both sounds lose the current mark the file gives them, and there is
// one warning for the project, not one for each sound.
TEST_F(ProjectCommands, OpenOfAnotherVersionWarnsOnce)
{
    const QString file = path(QStringLiteral("Old.vtp"));
    writeFile(file,
              "[Copyright]\r\n\"Phonaset 4 (4.1.2) 2027 Vexmoor\"\r\n[Sound]\r\nType\r\n1\r\nCmpCurrent\r\n#TRUE#\r\n"
              "[EndSound]\r\n[Sound]\r\nType\r\n1\r\nCmpCurrent\r\n#TRUE#\r\n[EndSound]\r\n");
    QString chosen = file;
    ASSERT_TRUE(OpenProject(m_state, m_ui, m_host, m_housekeeping, chosen));
    const auto boxes = m_ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Project error"));
    EXPECT_EQ(boxes[0].icon, MessageIcon::Critical);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Warning: this project version does not match current release of Phonaset, "
                                            "all files must be recompressed."));
    EXPECT_EQ(m_state.Project.SoundList()[1].CmpCurrent, kFlagFalse);
    EXPECT_EQ(m_state.Project.SoundList()[2].CmpCurrent, kFlagFalse);
}

TEST_F(ProjectCommands, OpenByDialog)
{
    openFirstProject();
    // An empty path makes the command ask with a dialog; a path given beforehand is opened
    // directly.
    QString chosen;
    m_ui.answerOpenFiles({});
    // An empty answer is a cancel. The path stays empty, so the second call below asks again.
    EXPECT_FALSE(OpenProject(m_state, m_ui, m_host, m_housekeeping, chosen));
    EXPECT_EQ(m_ui.calls().at(0).title, QStringLiteral("Open project"));
    EXPECT_EQ(m_ui.calls().at(0).text, m_dir.path());  // initial folder: LastProjectDir

    QDir(m_dir.path()).mkdir(QStringLiteral("sub"));
    const QString file = path(QStringLiteral("sub/Second.vtp"));
    writeFile(file, "[Description]\r\n\"two\"\r\n");
    m_ui.answerOpenFiles({file});
    ASSERT_TRUE(OpenProject(m_state, m_ui, m_host, m_housekeeping, chosen));
    // The chosen path comes back to the caller through the argument, and its folder becomes the
    // next starting folder.
    EXPECT_EQ(chosen, file);
    EXPECT_EQ(m_state.Settings.LastProjectDir, path(QStringLiteral("sub")));
    // The file holds only a description, so the two sounds of the first project must be gone.
    EXPECT_EQ(m_state.Project.SoundList().upperBound(), 0);
}

// The result says whether the caller must stop: true after Cancel or a failed save, false when
// there is nothing to save, after No, and after a save that worked.
TEST_F(ProjectCommands, AskSaveChanges)
{
    openFirstProject();
    EXPECT_FALSE(AskSaveChanges(m_state, m_ui, m_host));  // not modified: no question
    EXPECT_TRUE(m_ui.calls().empty());

    m_state.Project.markModified();
    m_ui.answerMessage(MessageAnswer::Cancel);
    EXPECT_TRUE(AskSaveChanges(m_state, m_ui, m_host));
    const auto box = m_ui.messages().at(0);
    EXPECT_EQ(box.title, QStringLiteral("Project modified"));
    EXPECT_EQ(box.text, QStringLiteral("The project 'First.vtp' has been modified.\r\nWould you like to save it?"));
    EXPECT_EQ(box.icon, MessageIcon::Exclamation);
    EXPECT_EQ(box.buttons, MessageButtons::YesNoCancel);

    m_ui.answerMessage(MessageAnswer::No);
    EXPECT_FALSE(AskSaveChanges(m_state, m_ui, m_host));
    // No throws nothing away by itself: the project stays modified, and the caller decides what
    // happens next.
    EXPECT_EQ(m_state.Project.ProjectModified(), kFlagTrue);

    m_ui.answerMessage(MessageAnswer::Yes);
    EXPECT_FALSE(AskSaveChanges(m_state, m_ui, m_host));
    EXPECT_EQ(m_state.Project.ProjectModified(), kFlagFalse);

    // Yes with a save that fails: the caller must stop.
    m_state.Project.markModified();
    // A double quote cannot stand in a project file's text, so this label makes the save fail.
    m_state.Project.noteSound(1)->LabelName = QStringLiteral("A\"B");
    m_ui.answerMessage(MessageAnswer::Yes);
    EXPECT_TRUE(AskSaveChanges(m_state, m_ui, m_host));
}

// The list has five places, numbered from 1, with the newest first.
TEST_F(ProjectCommands, RecentProjects)
{
    const QStringList paths = {"/p/one.vtp", "/p/two.vtp", "/p/three.vtp", "/p/four.vtp", "/p/five.vtp"};
    for (const QString& p : paths)
        AddRecentProject(m_state, m_host, p);
    // A reference, so the checks further down see each later change.
    auto& recent = m_state.Settings.RecentProjects;
    EXPECT_EQ(recent[1], QStringLiteral("/p/five.vtp"));
    EXPECT_EQ(recent[5], QStringLiteral("/p/one.vtp"));

    // Again: moved to the top, no second copy.
    AddRecentProject(m_state, m_host, QStringLiteral("/p/THREE.vtp"));
    // The entry is matched without regard to letter case, and the new spelling replaces the old.
    // The entries that stood above it move down one place, and those below it stay.
    EXPECT_EQ(recent[1], QStringLiteral("/p/THREE.vtp"));
    EXPECT_EQ(recent[2], QStringLiteral("/p/five.vtp"));
    EXPECT_EQ(recent[3], QStringLiteral("/p/four.vtp"));
    EXPECT_EQ(recent[4], QStringLiteral("/p/two.vtp"));
    EXPECT_EQ(recent[5], QStringLiteral("/p/one.vtp"));

    // A sixth pushes the oldest out.
    AddRecentProject(m_state, m_host, QStringLiteral("/p/six.vtp"));
    EXPECT_EQ(recent[1], QStringLiteral("/p/six.vtp"));
    // The list was THREE, five, four, two, one. With six in front, one drops out and two becomes
    // the last.
    EXPECT_EQ(recent[5], QStringLiteral("/p/two.vtp"));
    EXPECT_EQ(m_state.Settings.LastProject, QStringLiteral("/p/six.vtp"));
    EXPECT_EQ(m_state.Settings.LastProjectDir, QStringLiteral("/p"));
    EXPECT_EQ(m_host.captions[1], QStringLiteral("&1 - .../p/six.vtp"));
    EXPECT_TRUE(m_host.visibleTools[5]);

    const QString longPath = QStringLiteral("/very/long/folder/name/that/goes/on/and/on/project.vtp");
    // The path has 54 characters and its last 40 are kept, so the cut can fall inside a folder
    // name: the caption goes on with "der/name/that". The short path above gets the dots too.
    EXPECT_EQ(RecentProjectCaption(2, longPath), QStringLiteral("&2 - ...") + longPath.right(40));
}

TEST_F(ProjectCommands, OpenRecentProjectOfAMissingFile)
{
    AddRecentProject(m_state, m_host, path(QStringLiteral("gone.vtp")));
    OpenRecentProject(m_state, m_ui, m_host, m_housekeeping, 1);
    const auto boxes = m_ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Project error"));
    EXPECT_EQ(boxes[0].icon, MessageIcon::Critical);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("The file '") + path(QStringLiteral("gone.vtp")) + QStringLiteral("' doesn't exist!"));
    // The entry stays in the list although its file is missing.
    EXPECT_EQ(m_state.Settings.RecentProjects[1], path(QStringLiteral("gone.vtp")));
}

// Follows a new project from the dialog to the file, starting from leftovers on the disk and in
// the state, so that a step that forgets to clear something shows.
TEST_F(ProjectCommands, NewMakesTheFoldersAndWritesTheProject)
{
    const QString file = path(QStringLiteral("Fresh.vtp"));
    // The two working folders take their names from the project file without its extension, here
    // Fresh_sim and Fresh_cmp.
    QDir(m_dir.path()).mkpath(QStringLiteral("Fresh_sim"));
    QDir(m_dir.path()).mkpath(QStringLiteral("Fresh_cmp"));
    writeFile(path(QStringLiteral("Fresh_sim/old.wav")), "x");
    writeFile(path(QStringLiteral("Fresh_cmp/old.mca")), "x");
    writeFile(path(QStringLiteral("Fresh_cmp/old.kzb")), "x");
    writeFile(path(QStringLiteral("Fresh_cmp/keep.sync")), "x");
    // An option and a sound of the previous project, both of which have to be gone afterwards.
    SetBuildOption(m_state.Project, &BuildSettings::TopDown, kFlagTrue);
    m_state.Project.appendSound(sound(3, QStringLiteral("X")));

    m_ui.answerOpenFiles({file});
    NewProject(m_state, m_ui, m_host, RecordingHost::resetInstrumentList);

    EXPECT_EQ(m_ui.calls().at(0).title, QStringLiteral("Create New Project"));
    EXPECT_EQ(m_state.Project.ProjectPath(), file);
    // The project's folder becomes the current folder of the whole process, not only of this test.
    EXPECT_EQ(QDir::currentPath(), m_dir.path());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Fresh_sim/old.wav"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Fresh_cmp/old.mca"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Fresh_cmp/old.kzb"))));
    // Only files of certain kinds are cleared out; others in the same folder stay.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Fresh_cmp/keep.sync"))));
    EXPECT_EQ(m_state.Project.SoundList().upperBound(), 0);
    EXPECT_EQ(m_state.Project.NextHandle(), 1);
    EXPECT_EQ(m_state.Project.Build().TopDown, kFlagFalse);
    EXPECT_EQ(m_state.Project.InstrumentList().upperBound(), 1);
    EXPECT_EQ(m_state.Project.ProjectModified(), kFlagFalse);
    EXPECT_EQ(m_state.Project.BuildOutOfDate(), kFlagTrue);
    EXPECT_EQ(m_state.Settings.LastWavPath, m_dir.path());

    const QStringList lines = m_state.Project.ProjectDescription().split(QStringLiteral("\r\n"));
    // The description ends with two line breaks after the second rule, so the split gives six
    // lines of text and two empty ones.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QString(26, QLatin1Char('-')));
    EXPECT_EQ(lines[1], QStringLiteral(" Project: Fresh.vtp"));
    EXPECT_EQ(lines[2], QStringLiteral(" Release: 0.0"));
    // Only the start is compared, because what follows depends on when the test runs.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral(" Created: ")));
    EXPECT_EQ(
        lines[4],
        QStringLiteral(" PH4  : %1.%2.%3").arg(PHON_VERSION_MAJOR).arg(PHON_VERSION_MINOR).arg(PHON_VERSION_PATCH));
    EXPECT_EQ(lines[5], QString(26, QLatin1Char('-')));
    EXPECT_EQ(lines[6], QString());
    EXPECT_EQ(lines[7], QString());

    const ProjectReadResult back = ReadProjectFile(readFile(file), file, kVersion);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->records.Description, m_state.Project.ProjectDescription());
    EXPECT_EQ(back->records.Instruments.upperBound(), 1);
}

// A failure while the instruments are filled in is shown to the user but does not stop the
// command: the project is still made and saved.
TEST_F(ProjectCommands, NewTellsOfAStandardInstrumentItLeftOutAndStillWritesTheProject)
{
    const QString file = path(QStringLiteral("Fresh.vtp"));
    m_ui.answerOpenFiles({file});
    NewProject(m_state, m_ui, m_host, [](BuilderState& state) -> platform::Status {
        EXPECT_TRUE(RecordingHost::resetInstrumentList(state).ok());
        // The first text becomes the title of the box, the second its message.
        return platform::fail(QStringLiteral("Wrong file name"), QStringLiteral("left out"));
    });
    const auto boxes = m_ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Wrong file name"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("left out"));
    EXPECT_EQ(boxes[0].icon, MessageIcon::Critical);
    EXPECT_EQ(m_state.Project.ProjectPath(), file);
    EXPECT_EQ(m_state.Project.InstrumentList().upperBound(), 1);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(m_state.Project.ProjectModified(), kFlagFalse);
}

// Cancelling the question about replacing must spare both sides: the file on the disk and the
// project that is open.
TEST_F(ProjectCommands, NewOverAnExistingFileCanBeCancelled)
{
    openFirstProject();
    const QString existing = path(QStringLiteral("Taken.vtp"));
    writeFile(existing, "keep me");
    m_ui.answerOpenFiles({existing});
    m_ui.answerMessage(MessageAnswer::Cancel);
    NewProject(m_state, m_ui, m_host, RecordingHost::resetInstrumentList);
    const auto boxes = m_ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Vexmoor Phonaset 4"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Project File Already Exists, Replace?"));
    EXPECT_EQ(boxes[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(boxes[0].icon, MessageIcon::Exclamation);
    EXPECT_EQ(m_state.Project.ProjectPath(), path(QStringLiteral("First.vtp")));
    EXPECT_EQ(m_state.Project.SoundList().upperBound(), 2);
    EXPECT_EQ(readFile(existing), QByteArray("keep me"));
}

TEST_F(ProjectCommands, NewAndSaveAsGiveATypedNameWithoutExtensionTheProjectsOne)
{
    struct Case {
        const char* folder;
        const char* typed;
        const char* file;
    };
    // The third case has a dot in the folder name, which must not be taken for an extension. The
    // second shows that an extension already typed keeps its letter case.
    const Case cases[] = {
        {"", "Second", "Second.vtp"}, {"", "Third.VTP", "Third.VTP"}, {"v1.2/", "Fourth", "Fourth.vtp"}};
    QDir(m_dir.path()).mkpath(QStringLiteral("v1.2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString folder = QString::fromLatin1(c.folder);
        m_ui.answerOpenFiles({path(folder + QString::fromLatin1(c.typed))});
        NewProject(m_state, m_ui, m_host);
        EXPECT_EQ(m_state.Project.ProjectPath(), path(folder + QString::fromLatin1(c.file)));
        EXPECT_TRUE(QFile::exists(m_state.Project.ProjectPath()));

        // Save As gets the same typed name with "copy " in front, so its target differs from the
        // file just made.
        m_ui.answerSaveFile(path(folder + QStringLiteral("copy ") + QString::fromLatin1(c.typed)));
        ASSERT_TRUE(SaveProject(m_state, m_ui, m_host, true));
        EXPECT_EQ(m_state.Project.ProjectPath(), path(folder + QStringLiteral("copy ") + QString::fromLatin1(c.file)));
        EXPECT_TRUE(QFile::exists(m_state.Project.ProjectPath()));
    }
    // The name as typed, without an extension, must not exist beside the real file.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Second"))));
    // The dialogs add it too, so their own replace question names the file that is written.
    EXPECT_EQ(m_ui.calls().at(0).fields.value(QStringLiteral("defaultSuffix")).toString(), QStringLiteral("vtp"));
    // Calls 0 and 1 are the dialogs of the first case: New, then Save As.
    EXPECT_EQ(m_ui.calls().at(1).fields.value(QStringLiteral("defaultSuffix")).toString(), QStringLiteral("vtp"));
}

// The check for an existing file uses the completed name. "Taken" as typed does not exist, so a
// check made before the extension is added would replace Taken.vtp without asking.
TEST_F(ProjectCommands, NewAsksBeforeReplacingTheFileTheTypedNameComesTo)
{
    writeFile(path(QStringLiteral("Taken.vtp")), "keep me");
    m_ui.answerOpenFiles({path(QStringLiteral("Taken"))});
    m_ui.answerMessage(MessageAnswer::Cancel);
    NewProject(m_state, m_ui, m_host);
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_EQ(m_ui.messages()[0].text, QStringLiteral("Project File Already Exists, Replace?"));
    EXPECT_EQ(readFile(path(QStringLiteral("Taken.vtp"))), QByteArray("keep me"));
}

// Save As has to take the new path back when the write fails. Both cases use one open project, so
// the second also starts from what the first left.
TEST_F(ProjectCommands, ARefusedSaveAsLeavesTheProjectWhereAndAsItWas)
{
    struct Case {
        const char* name;
        const char* target;
        const char* comment;
    };
    const Case cases[] = {
        {"a text the code page cannot hold", "Elsewhere.vtp", "snowman \u2603"},
        {"a folder that is not there", "gone/Elsewhere.vtp", ""},
    };
    openFirstProject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case has an empty comment, which removes the snowman, so that only the
        // missing folder can make it fail.
        m_state.Project.noteSound(1)->Comment = QString::fromUtf8(c.comment);
        const int rebuilds = m_host.rebuilds;
        m_ui.answerSaveFile(path(QString::fromLatin1(c.target)));
        EXPECT_FALSE(SaveProject(m_state, m_ui, m_host, true));
        EXPECT_EQ(m_state.Project.ProjectPath(), path(QStringLiteral("First.vtp")));
        EXPECT_EQ(m_state.Project.SoundList()[1].CmpCurrent, kFlagTrue);
        EXPECT_EQ(m_state.Project.SoundList()[2].CmpCurrent, kFlagTrue);
        EXPECT_EQ(m_state.Settings.RecentProjects[1], path(QStringLiteral("First.vtp")));
        // A list redrawn for the new path is redrawn again as it was.
        EXPECT_EQ((m_host.rebuilds - rebuilds) % 2, 0);
        EXPECT_FALSE(QFile::exists(path(QString::fromLatin1(c.target))));
        ASSERT_FALSE(m_ui.messages().empty());
        // The boxes are not cleared between the cases, so the newest one is looked at.
        EXPECT_EQ(m_ui.messages().back().title, QStringLiteral("Save project"));
    }
}

// A box shown under the hourglass would look as if the program were still working, so each command
// has to restore the pointer before it reports.
TEST_F(ProjectCommands, ErrorBoxesShowWithTheNormalPointer)
{
    openFirstProject();
    const QString folder = path(QStringLiteral("Folder.vtp"));
    QDir(m_dir.path()).mkpath(QStringLiteral("Folder.vtp"));
    // Version needs a number, so the text abc makes the file unreadable as a project.
    writeFile(path(QStringLiteral("Text.vtp")), "[Sound]\r\nVersion\r\nabc\r\n[EndSound]\r\n");

    QString missing = path(QStringLiteral("missing.vtp"));
    EXPECT_FALSE(OpenProject(m_state, m_ui, m_host, m_housekeeping, missing));
    QString damaged = path(QStringLiteral("Text.vtp"));
    EXPECT_FALSE(OpenProject(m_state, m_ui, m_host, m_housekeeping, damaged));
    m_state.Project.noteSound(1)->Comment = QStringLiteral("snowman \u2603");
    EXPECT_FALSE(SaveProject(m_state, m_ui, m_host, false));
    // The failed save leaves the project modified, so New first asks about the changes. This
    // answer is for that question, the next for the dialog.
    m_ui.answerMessage(MessageAnswer::No);  // drop the changes
    m_ui.answerOpenFiles({folder});         // a folder cannot be written as a file
    NewProject(m_state, m_ui, m_host);

    // Missing file, damaged file, failed save, the question about changes, and the failed save of
    // the new project. The count is fixed first because the loop reads both lists by the same
    // index.
    ASSERT_EQ(m_ui.messages().size(), 5u);
    EXPECT_EQ(m_ui.messages().back().title, QStringLiteral("Save project"));
    for (std::size_t i = 0; i < m_ui.pointerDepths.size(); ++i)
        EXPECT_EQ(m_ui.pointerDepths[i], 0) << "message " << i << ": " << m_ui.messages()[i].title.toStdString();
    EXPECT_EQ(m_host.depth, 0);
}
