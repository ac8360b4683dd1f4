/*
 * Runs BuilderApplication from start-up to close without a real window: a recording view lists
 * each call made on it, and scripted dialogs and message boxes answer for the user. The tests set
 * up files and state, call startUp(), runCommand(), refresh() or requestClose(), and compare the
 * view's events, the BuilderState and the settings file. CommandBusy is the shared guard: while it
 * is set, commands, closing and forwarded projects are dropped. Much of what the user sees, such
 * as the caption and the enabled tools, follows only at the next refresh(). The last test repeats
 * start-up and close on a full disk.
 */
#include "builder/document/BuilderState.h"
#include "builder/document/ProjectFile.h"
#include "builder/encoding/EncodingDialogs.h"
#include "builder/window/BuilderApplication.h"
#include "builder/window/Version.h"
#include "builder/window/settings/BuilderSettings.h"
#include "platform/IniFile.h"
#include "support/BuilderTestPlaces.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/TestBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <gtest/gtest.h>

#include "support/PrintQString.h"

namespace {

using platform::MessageAnswer;

// The builder started and closed without a window: a recording view, a scripted user and scripted dialogs.
class BuilderApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The view only passes on a request to close. The hook asks the application, as a window
        // would, and m_closed keeps the answer.
        m_view.onClose = [this] { m_closed = m_application->requestClose(); };
    }

    BuilderState& state() { return m_application->state(); }

    bool startUp(const QStringList& arguments = {})
    {
        // m_key identifies the running instance. It is new for each test, so a builder from
        // another test or process is not taken for the first instance.
        return m_application->startUp(arguments, m_folder.path(), m_key);
    }

    // Writes an empty project with the given description into the test's folder. WriteProjectFile
    // hands back the bytes in its result and this method puts them into the file. Failures are
    // recorded with EXPECT, since the method returns a value.
    QString writeProject(const QString& name, const QString& description)
    {
        const QString path = m_folder.filePath(name);
        const ProjectWriteResult written =
            WriteProjectFile(BuildSettings{}, SoundArray{}, InstrumentArray{}, description, path, BuilderVersionText());
        EXPECT_TRUE(written.ok()) << qPrintable(written.error());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((*written));
        return path;
    }

    // Gives the whole settings file for comparing before and after, or an empty array when it
    // cannot be opened.
    QByteArray settingsBytes() const
    {
        QFile file(m_places.settingsFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The default "<absent>" tells a missing key from one that is there with an empty value.
    QString stored(const char* section, const char* key) const
    {
        return platform::IniFile::readString(m_places.settingsFile, section, key, "<absent>");
    }

    QTemporaryDir m_folder;
    QString m_key = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The members are initialised in this order, and each needs the ones above it: the places come
    // from the folder, the builder from the places, and the references and the pointer below lead
    // into the builder.
    SettingsPlaces m_places = builderPlacesIn(m_folder);
    TestBuilder m_builder{m_places};
    platform::ScriptedUserInterface& m_ui = m_builder.ui;
    ScriptedWindowDialogs& m_dialogs = m_builder.windowDialogs;
    RecordingView& m_view = m_builder.view;
    BuilderApplication* m_application = &m_builder.application;
    bool m_closed = false;
};

TEST_F(BuilderApplicationTest, StartsUpInOrderWithCommandsDroppedUntilTheEnd)
{
    const QString project = writeProject(QStringLiteral("Demo Talk.VTP"), QStringLiteral("About the demo"));
    QFile recent(m_places.settingsFile);
    ASSERT_TRUE(recent.open(QIODevice::WriteOnly));
    // RecentFile1 names a project that exists and RecentFile2 one that does not, so the expected
    // events show FileList1 alone.
    recent.write("[Vexmoor]\r\nCopyright=" + BuilderVersionText().toLatin1() + "\r\n[Configuration]\r\nRecentFile1="
                 + project.toUtf8() + "\r\nRecentFile2=" + m_folder.filePath("gone.vtp").toUtf8() + "\r\n");
    recent.close();

    // The compression dialog is reset after the window is shown and before the project is opened, while
    // commands are still dropped: the first event to see its defaults back follows showCentered.
    m_application->encodingForms().compression.methodIndex = -1;
    qsizetype resetSeenAt = -1;
    bool resetInOrder = false;
    QStringList busyAt;
    // The view has already added the event to its list when this runs, so size() - 1 is the
    // event's own index. The first event that finds the compression settings at their defaults
    // fixes resetSeenAt, and the state at that moment is judged once.
    m_view.onEvent = [this, &busyAt, &resetSeenAt, &resetInOrder](const QString& event) {
        if (isSet(state().CommandBusy))
            busyAt << event;
        if (resetSeenAt < 0 && m_application->encodingForms().compression == CompressionSettings{}) {
            resetSeenAt = m_view.events.size() - 1;
            resetInOrder = m_view.shown && state().Project.ProjectPath().isEmpty() && isSet(state().CommandBusy)
                           && !state().Settings.LastProjectDir.isEmpty();
        }
    };
    // CommandBusy is not yet set, so this goes through and accounts for the single about request
    // checked below.
    EXPECT_TRUE(m_application->runCommand(QStringLiteral("About")));
    // A sound in the list and one in the clipboard, left there for the start-up to clear.
    state().Project.appendSound(SoundEntry{});
    state().SoundClipboard.append(SoundEntry{});

    // The argument comes in quotes and without a folder. It opens only if the quotes are taken off
    // and the name is resolved against the folder passed to startUp().
    ASSERT_TRUE(startUp({QStringLiteral("\"Demo Talk.VTP\"")}));

    const QStringList expected = {
        QStringLiteral("setToolCaption Tips"),
        QStringLiteral("showProjectDescription"),  // "    --- No Project ---"
        QStringLiteral("showSoundText"),
        QStringLiteral("setToolCaption FileList1"),
        QStringLiteral("setToolVisible FileList1"),
        QStringLiteral("setToolChecked ViewSize"),
        QStringLiteral("setToolChecked ViewRate"),
        QStringLiteral("setToolChecked ViewDuration"),
        QStringLiteral("showSizeColumn"),
        QStringLiteral("showCentered"),
        QStringLiteral("rebuildSoundList"),  // emptied
        QStringLiteral("setCaption"),
        // The command-line project.
        QStringLiteral("setToolCaption FileList1"),
        QStringLiteral("setToolVisible FileList1"),
        QStringLiteral("showProjectDescription"),
        QStringLiteral("rebuildSoundList"),
    };
    // The recent-project tools 2 to 5 move down when the project is opened.
    QStringList events = m_view.events;
    // Drops the calls for the recent-project tools 2 to 5 and keeps the rest: "setToolCaption
    // FileList2" goes, "setToolCaption FileList1" stays.
    events.removeIf([](const QString& event) {
        return event.startsWith(QLatin1String("setTool"))
               && (event.endsWith(QLatin1Char('2')) || event.endsWith(QLatin1Char('3'))
                   || event.endsWith(QLatin1Char('4')) || event.endsWith(QLatin1Char('5')));
    });
    EXPECT_EQ(events, expected);
    EXPECT_EQ(busyAt, m_view.events);  // every step ran with commands dropped
    EXPECT_TRUE(resetInOrder);
    // An assertion, because the next line reads the event before this index; 0 or -1 would reach
    // outside the list.
    ASSERT_GT(resetSeenAt, 0);
    EXPECT_EQ(m_view.events[resetSeenAt - 1], QStringLiteral("showCentered"));

    EXPECT_EQ(state().VersionText, BuilderVersionText());
    EXPECT_EQ(m_view.toolCaptions.at(QStringLiteral("Tips")), state().VersionText);
    // Still without the project's name, which the refresh below adds.
    EXPECT_EQ(m_view.windowCaption, QStringLiteral("Vexmoor Phonaset 4"));
    EXPECT_FALSE(m_view.toolChecked.at(QStringLiteral("ViewRate")));
    EXPECT_TRUE(m_view.toolChecked.at(QStringLiteral("ViewSize")));
    EXPECT_EQ(m_view.sizeColumn, SizeView::Size);
    EXPECT_TRUE(state().Project.SoundList().isEmpty());
    EXPECT_TRUE(state().SoundClipboard.isEmpty());
    EXPECT_EQ(m_view.busyDepth, 0);

    EXPECT_EQ(state().Project.ProjectPath(), project);
    EXPECT_EQ(m_view.projectDescription, QStringLiteral("About the demo"));
    EXPECT_FALSE(isSet(state().Project.ProjectModified()));
    // A project just opened has no unsaved changes but still counts as not built.
    EXPECT_TRUE(isSet(state().Project.BuildOutOfDate()));
    EXPECT_FALSE(isSet(state().BoardLoaded));
    EXPECT_FALSE(isSet(state().CommandBusy));
    EXPECT_TRUE(m_application->refreshTimer().isActive());
    EXPECT_EQ(m_application->refreshTimer().interval(), 300);
    EXPECT_TRUE(m_ui.calls().empty());
    EXPECT_EQ(m_dialogs.aboutRequests, 1);  // clicked before the start-up, when nothing held commands back

    m_application->refresh();
    EXPECT_EQ(m_view.windowCaption, QStringLiteral("Vexmoor Phonaset 4 - Demo Talk.VTP"));
    EXPECT_TRUE(m_view.projectFrame);
    EXPECT_TRUE(m_view.toolEnabled.at(QStringLiteral("Save")));
}

TEST_F(BuilderApplicationTest, CreatesTheSettingsFileAndShowsOnlyRecentProjectsThatExist)
{
    ASSERT_FALSE(QFile::exists(m_places.settingsFile));
    // Noted at the moment the window is shown, since a check after startUp() could not tell
    // whether the file was made before or after that.
    bool settingsAtShow = false;
    m_view.onEvent = [this, &settingsAtShow](const QString& event) {
        if (event == QLatin1String("showCentered"))
            settingsAtShow = QFile::exists(m_places.settingsFile);
    };
    ASSERT_TRUE(startUp());
    EXPECT_TRUE(settingsAtShow);
    EXPECT_EQ(stored("Configuration", "ComRate"), QStringLiteral("57600"));
    EXPECT_TRUE(m_view.toolVisible.empty());  // no recent projects
    EXPECT_EQ(m_view.projectDescription, QStringLiteral("    --- No Project ---"));
    // The placeholder is held as the project's description too, so the text box and the project
    // agree from the start.
    EXPECT_EQ(state().Project.ProjectDescription(), QStringLiteral("    --- No Project ---"));
    EXPECT_TRUE(m_view.soundFrame);

    m_application->refresh();
    EXPECT_FALSE(m_view.toolEnabled.at(QStringLiteral("Save")));
    EXPECT_FALSE(m_view.projectFrame);
    EXPECT_FALSE(m_view.soundFrame);
    EXPECT_FALSE(m_view.toolEnabled.count(QStringLiteral("New")));  // never touched
}

TEST_F(BuilderApplicationTest, ACommandLineThatNamesNoProjectIsIgnored)
{
    // One name has a file but the wrong extension, the other the right extension but no file. Each
    // misses one condition for being opened.
    writeProject(QStringLiteral("demo.txt"), QString());
    for (const char* argument : {"demo.txt", "missing.vtp"}) {
        TestBuilder builder(m_places);
        const BuilderState& state = builder.state();
        // A key of its own keeps each builder from being taken for a second instance, which would
        // make startUp() return false.
        ASSERT_TRUE(builder.application.startUp({QString::fromLatin1(argument)}, m_folder.path(),
                                                QUuid::createUuid().toString(QUuid::WithoutBraces)));
        EXPECT_TRUE(state.Project.ProjectPath().isEmpty()) << argument;
        // The one rebuild is the start-up's own, which empties the list; opening a project would
        // add a second.
        EXPECT_EQ(builder.view.rebuilds, 1) << argument;
        EXPECT_TRUE(builder.ui.calls().empty()) << argument;
    }
}

TEST_F(BuilderApplicationTest, ASecondInstanceHandsOverItsCommandLineAndEndsWithoutTouchingAnything)
{
    ASSERT_TRUE(startUp());
    writeProject(QStringLiteral("Sent.vtp"), QStringLiteral("sent"));

    // The second builder gets a settings file of its own, so that its absence afterwards proves
    // that nothing was written. With the shared file, a write could go unnoticed.
    SettingsPlaces places = m_places;
    places.settingsFile = m_folder.filePath(QStringLiteral("second.ini"));
    TestBuilder second(places);
    // The same key as the running builder makes this the second instance, and false tells the
    // caller to end.
    EXPECT_FALSE(second.application.startUp({QStringLiteral("Sent.vtp")}, m_folder.path(), m_key));
    EXPECT_TRUE(second.view.events.isEmpty());
    EXPECT_FALSE(second.view.shown);
    EXPECT_FALSE(QFile::exists(places.settingsFile));
    EXPECT_FALSE(second.application.refreshTimer().isActive());
    // A message from this very process is the running instance's own: it is not acted on.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view.broughtToFront, 0);
    EXPECT_TRUE(state().Project.ProjectPath().isEmpty());
}

TEST_F(BuilderApplicationTest, AForwardedProjectIsOpenedOnlyWhenNothingRuns)
{
    ASSERT_TRUE(startUp());
    const QString project = writeProject(QStringLiteral("Sent.vtp"), QStringLiteral("sent"));
    // Merely a process number that differs from this process's own.
    const qint64 other = QCoreApplication::applicationPid() + 1;

    // One forwarded message with its expected effect: front is how often the window is raised, and
    // opens tells whether the project is loaded.
    struct Row {
        const char* name;
        qint64 sender;
        const char* identity;
        QString message;
        bool busy;
        int front;
        bool opens;
    };
    // The first three rows are dropped before the window is raised. The next two raise it but open
    // nothing, as the text is not a full path to a project. The identities "phonaset" and
    // "PhonaSet4" are both accepted, "parlex" is not.
    const Row rows[] = {
        {"busy", other, "phonaset", project, true, 0, false},
        {"own message", QCoreApplication::applicationPid(), "phonaset", project, false, 0, false},
        {"foreign identity", other, "parlex", project, false, 0, false},
        {"not a project", other, "phonaset", m_folder.filePath(QStringLiteral("notes.txt")), false, 1, false},
        {"relative path", other, "phonaset", QStringLiteral("Sent.vtp"), false, 1, false},
        {"project", other, "PhonaSet4", project, false, 1, true},
    };
    for (const Row& row : rows) {
        // The rows share one application, so the path, the count and the flag are set afresh for
        // each.
        state().Project.setProjectPath(QString());
        m_view.broughtToFront = 0;
        state().CommandBusy = toFlag(row.busy);
        m_application->forwardedMessage(row.sender, QString::fromLatin1(row.identity), row.message);
        EXPECT_EQ(m_view.broughtToFront, row.front) << row.name;
        EXPECT_EQ(state().Project.ProjectPath(), row.opens ? project : QString()) << row.name;
        // Opening a project must leave the flag as it found it, or later commands would be
        // dropped.
        EXPECT_EQ(isSet(state().CommandBusy), row.busy) << row.name;
    }
    // The description comes from the last row, the one that opens the project.
    EXPECT_EQ(m_view.projectDescription, QStringLiteral("sent"));
}

TEST_F(BuilderApplicationTest, ACancelledCloseStillWritesTheExitKeys)
{
    ASSERT_TRUE(startUp());
    state().Project.setProjectPath(m_folder.filePath(QStringLiteral("kept.vtp")));
    state().Settings.LastProject = state().Project.ProjectPath();
    state().Settings.LastWavPath = m_folder.filePath(QStringLiteral("waves"));
    state().Settings.RecentProjects[1] = state().Project.ProjectPath();
    state().Settings.DosWindows = kFlagTrue;
    // The unsaved change is what brings up the question that Cancel answers.
    state().Project.markUnsaved();

    m_ui.answerMessage(MessageAnswer::Cancel);
    EXPECT_FALSE(m_application->requestClose());
    ASSERT_EQ(m_ui.messages().size(), std::size_t(1));
    EXPECT_EQ(m_ui.messages()[0].title, QStringLiteral("Project modified"));

    // Read after the refused close: the exit keys are written whether or not the user goes on to
    // leave.
    const QString text = QString::fromLatin1(settingsBytes());
    EXPECT_TRUE(text.contains(QStringLiteral("LastProject=") + state().Project.ProjectPath())) << qPrintable(text);
    // RecentProjects counts from 1, so entry 1 is stored as RecentFile1.
    EXPECT_TRUE(text.contains(QStringLiteral("RecentFile1=") + state().Project.ProjectPath())) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("LastWavPath=") + state().Settings.LastWavPath)) << qPrintable(text);
    // A set flag is stored as -1, not 1.
    EXPECT_EQ(stored("Advanced", "DosWindows"), QStringLiteral("-1"));
    EXPECT_FALSE(isSet(state().CommandBusy));
    EXPECT_TRUE(m_application->refreshTimer().isActive());  // the builder goes on
}

TEST_F(BuilderApplicationTest, ClosingIsRefusedWhileACommandRunsExceptByExit)
{
    ASSERT_TRUE(startUp());
    const QByteArray settingsBefore = settingsBytes();

    state().CommandBusy = kFlagTrue;
    // Refused without a question, without a write and with the timer still running, as the next
    // three checks show.
    EXPECT_FALSE(m_application->requestClose());
    EXPECT_TRUE(m_ui.calls().empty());
    EXPECT_EQ(settingsBytes(), settingsBefore);
    EXPECT_TRUE(m_application->refreshTimer().isActive());

    state().CommandBusy = kFlagFalse;
    // Exit asks the view to close, and the view's hook calls requestClose() while the Exit command
    // is still being carried out. This close has to pass where the one above was refused.
    EXPECT_TRUE(m_application->runCommand(QStringLiteral("Exit")));
    EXPECT_EQ(m_view.closeRequests, 1);
    EXPECT_TRUE(m_closed);
    EXPECT_FALSE(m_application->refreshTimer().isActive());
    EXPECT_FALSE(isSet(state().CommandBusy));
}

TEST_F(BuilderApplicationTest, OptionsShowsTheSettingsAndOkWritesThemAtOnce)
{
    ASSERT_TRUE(startUp());
    QFile editorFile(m_folder.filePath(QStringLiteral("editor")));
    ASSERT_TRUE(editorFile.open(QIODevice::WriteOnly));
    editorFile.close();
    state().Settings.ComPort = 3;
    state().Settings.ComRate = 9600;
    state().Settings.ComDevices[3] = QStringLiteral("/dev/ttyUSB0");
    // Backup and Startup start at 1 so that the zeros which OK writes can be told from values that
    // were there before.
    ASSERT_TRUE(platform::IniFile::writeString(m_places.settingsFile, "Configuration", "Backup", "1"));
    ASSERT_TRUE(platform::IniFile::writeString(m_places.settingsFile, "Configuration", "Startup", "1"));
    // Taken after the two direct writes, so that it is the state Cancel must leave alone.
    const QByteArray before = settingsBytes();

    OptionsValues chosen;
    chosen.comPort = 2;
    chosen.comRate = 115200;
    chosen.kt7Path = m_folder.path();
    chosen.wavEditor = editorFile.fileName();
    chosen.comDevices[2] = QStringLiteral("/dev/ttyACM0");

    // Cancel: nothing changes, in memory or in the file.
    m_dialogs.answerOptions(DialogButton::Cancel, chosen);
    EXPECT_TRUE(m_application->runCommand(QStringLiteral("Options")));
    ASSERT_EQ(m_dialogs.optionsRequests.size(), std::size_t(1));
    const OptionsDialogInput& shown = m_dialogs.optionsRequests[0];
    EXPECT_EQ(shown.values.comPort, 3);
    EXPECT_EQ(shown.values.comRate, 9600);
    EXPECT_EQ(shown.values.comDevices[3], QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(shown.programFolder, m_places.programFolder);
    EXPECT_EQ(shown.registryFile, m_places.registryFile);
    EXPECT_EQ(state().Settings.ComPort, 3);
    EXPECT_EQ(settingsBytes(), before);

    m_dialogs.answerOptions(DialogButton::Ok, chosen);
    EXPECT_TRUE(m_application->runCommand(QStringLiteral("Options")));
    EXPECT_EQ(stored("Configuration", "ComPort"), QStringLiteral("2"));
    EXPECT_EQ(stored("Configuration", "ComRate"), QStringLiteral("115200"));
    EXPECT_EQ(stored("Configuration", "KT7Path"), m_folder.path());
    EXPECT_EQ(stored("Configuration", "WavEditor"), chosen.wavEditor);
    EXPECT_EQ(stored("Configuration", "Backup"), QStringLiteral("0"));
    EXPECT_EQ(stored("Configuration", "Startup"), QStringLiteral("0"));
    EXPECT_EQ(state().Settings.ComPort, 2);
    EXPECT_EQ(state().Settings.ComRate, 115200);
    EXPECT_EQ(state().Settings.WavEditor, chosen.wavEditor);
    // The device chosen for a number goes to that number's key; a number the dialog left keeps its device.
    EXPECT_EQ(stored("Configuration", "ComDevice2"), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(state().Settings.comPortDevice(), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(state().Settings.ComDevices[3], QStringLiteral("/dev/ttyUSB0"));
    // The file still has the device it got at start-up, because /dev/ttyUSB0 was set in memory
    // alone and the dialog left number 3 empty.
    EXPECT_EQ(stored("Configuration", "ComDevice3"), QStringLiteral("/dev/ttyS2"));
    EXPECT_TRUE(m_ui.calls().empty());
    // Counts dialogs that came up with no scripted answer.
    EXPECT_EQ(m_dialogs.unanswered, 0);

    // The wave editor commands follow at the next tick.
    m_application->refresh();
    EXPECT_TRUE(m_view.toolEnabled.at(QStringLiteral("WaveEditor")));
}

// Space alternates the selected sounds between all unchecked and all checked, also when two of them share a
// label (only one of those can stay checked).
TEST_F(BuilderApplicationTest, SpaceUnchecksTheSelectedSoundsWhenOneIsCheckedElseChecksThem)
{
    ASSERT_TRUE(startUp());
    state().Project.setProjectPath(m_folder.filePath(QStringLiteral("p.vtp")));
    for (const char* label : {"A", "B", "A"}) {
        SoundEntry sound;
        sound.LabelName = QString::fromLatin1(label);
        state().Project.appendSound(sound);
    }
    m_view.rows = 3;
    // Draws the list as one mark per sound in order, x for checked and - for unchecked: "--x"
    // means that only the third is checked.
    auto checks = [this] {
        QString marks;
        for (const SoundEntry& sound : state().Project.SoundList())
            marks += isSet(sound.Checked) ? QLatin1Char('x') : QLatin1Char('-');
        return marks;
    };

    EXPECT_FALSE(m_application->toggleSelectedChecks());  // nothing selected
    // Sounds 1 and 3 are both labelled "A". Neither is checked, so both get checked in turn, and
    // checking the third takes the mark from the first: "--x". The next call finds one checked and
    // clears both: "---".
    m_view.selected = {1, 3};
    EXPECT_TRUE(m_application->toggleSelectedChecks());
    EXPECT_EQ(checks(), QStringLiteral("--x"));
    EXPECT_TRUE(m_application->toggleSelectedChecks());
    EXPECT_EQ(checks(), QStringLiteral("---"));
    m_view.selected = {2};
    EXPECT_TRUE(m_application->toggleSelectedChecks());
    EXPECT_EQ(checks(), QStringLiteral("-x-"));

    // Dropped like any command while another runs.
    state().CommandBusy = kFlagTrue;
    // The result false tells that nothing was done, as it does for an empty selection.
    EXPECT_FALSE(m_application->toggleSelectedChecks());
    EXPECT_EQ(checks(), QStringLiteral("-x-"));
    state().CommandBusy = kFlagFalse;
}

TEST_F(BuilderApplicationTest, TheDescriptionBoxesEditTheProjectAndTheShownSound)
{
    ASSERT_TRUE(startUp());
    // Without a project the project box's text is kept but nothing is marked.
    m_application->projectTextChanged(QStringLiteral("typed"));
    EXPECT_EQ(state().Project.ProjectDescription(), QStringLiteral("typed"));
    EXPECT_FALSE(isSet(state().Project.ProjectModified()));

    state().Project.setProjectPath(m_folder.filePath(QStringLiteral("p.vtp")));
    // A lone carriage return is a line end that the edits below would not produce, so it shows
    // whether the stored text was rewritten.
    state().Project.setProjectDescription(QStringLiteral("one\rtwo"));
    m_view.showProjectDescription(state().Project.ProjectDescription());
    m_application->projectTextChanged(m_view.projectShown);
    EXPECT_EQ(state().Project.ProjectDescription(), QStringLiteral("one\rtwo"));  // the program's own text stays
    EXPECT_TRUE(isSet(state().Project.ProjectModified()));
    // Line feeds typed in the box are stored as CR LF: "one\ntwo" becomes "one\r\ntwo".
    m_application->projectTextChanged(QStringLiteral("one\ntwo"));
    EXPECT_EQ(state().Project.ProjectDescription(), QStringLiteral("one\r\ntwo"));

    SoundEntry first;
    first.Handle = 4;
    first.Comment = QStringLiteral("a\r\nb");
    SoundEntry second;
    second.Handle = 5;
    state().Project.appendSound(first);
    state().Project.appendSound(second);
    // The edited sound is found by this handle and not by its place in the list: handle 4 belongs
    // to the first sound.
    state().ShownSoundHandle = 4;
    m_view.showSoundText(first.Comment);
    // Clears the mark left by the edits above, so that the next checks see the effect of the
    // sound's text alone.
    state().Project.markSaved();
    // The same text as the stored "a\r\nb" apart from the line ends, so it does not count as a
    // change.
    m_application->soundTextChanged(QStringLiteral("a\nb"));
    EXPECT_FALSE(isSet(state().Project.ProjectModified()));
    m_application->soundTextChanged(QStringLiteral("a\nb\nc"));
    // SoundList() is indexed from 1, so this is the first sound and the next line checks that the
    // second kept its empty comment.
    EXPECT_EQ(state().Project.SoundList()[1].Comment, QStringLiteral("a\r\nb\r\nc"));
    EXPECT_EQ(state().Project.SoundList()[2].Comment, QString());
    EXPECT_TRUE(isSet(state().Project.ProjectModified()));
}

}  // namespace

namespace {

TEST_F(BuilderApplicationTest, HelpContentsOpensTheUserGuideBesideTheProgram)
{
    ASSERT_TRUE(startUp());
    // Without the guide the user is told where it was looked for.
    EXPECT_TRUE(m_application->runCommand(QStringLiteral("HelpContents")));
    ASSERT_EQ(m_ui.messages().size(), 1u);
    EXPECT_TRUE(m_ui.messages()[0].text.contains(m_folder.filePath(QStringLiteral("Phonaset4.html"))));

    // An empty file is enough, since the command only hands its address on.
    QFile guide(m_folder.filePath(QStringLiteral("Phonaset4.html")));
    ASSERT_TRUE(guide.open(QIODevice::WriteOnly));
    guide.close();
    // Forgets the message about the missing guide, so that the single call counted below is the
    // opening of the address.
    m_ui.clear();
    EXPECT_TRUE(m_application->runCommand(QStringLiteral("HelpContents")));
    ASSERT_EQ(m_ui.calls().size(), 1u);
    EXPECT_EQ(m_ui.calls()[0].kind, platform::ScriptedUserInterface::Kind::OpenUrl);
    EXPECT_EQ(m_ui.calls()[0].text, QUrl::fromLocalFile(guide.fileName()).toString());
}


// The settings file on a disk that is full: the start-up that cannot make it and the close that cannot keep
// its keys say so, with the file and the system's reason, and the file that was there stays whole.
TEST(BuilderSettingsFullDisk, SettingsThatCannotBeWrittenAreToldAndTheOldFileStaysWhole)
{
    SCOPED_TRACE(ScopedFullDisk::road());
    ScopedFullDisk disk;
    ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
    QTemporaryDir folder;
    SettingsPlaces places = builderPlacesIn(folder);
    places.settingsFile = disk.path() + QStringLiteral("/ph4.ini");
    const QString noRoom = QStringLiteral("Cannot write %1: No space left on device").arg(places.settingsFile);
    {
        // In a scope of its own, so that this builder is gone before its settings file is removed
        // and the next one starts.
        TestBuilder kept(places);
        ASSERT_TRUE(kept.application.startUp({}, folder.path(), QUuid::createUuid().toString()));
        EXPECT_TRUE(kept.ui.messages().empty());
        const QByteArray before = FileBytes(places.settingsFile);
        ASSERT_FALSE(before.isEmpty());
        // Filled after the start-up, which needed room to create the settings file.
        ASSERT_TRUE(disk.fill()) << disk.error().toStdString();

        kept.state().Settings.LastWavPath = folder.filePath(QStringLiteral("waves"));
        // The close is accepted although the keys could not be stored; the user is told, but is
        // not kept in the program.
        EXPECT_TRUE(kept.application.requestClose());
        const auto boxes = kept.ui.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Vexmoor Phonaset 4"));
        EXPECT_EQ(boxes[0].text, noRoom);
        EXPECT_EQ(FileBytes(places.settingsFile), before);
    }
    QFile::remove(places.settingsFile);
    // Removing the file gave its room back, so the disk has to be filled again before the start-up
    // that is meant to fail to write.
    ASSERT_TRUE(disk.fill()) << disk.error().toStdString();
    TestBuilder fresh(places);
    // The builder starts even without a settings file; the failure shows only in the messages.
    ASSERT_TRUE(fresh.application.startUp({}, folder.path(), QUuid::createUuid().toString()));
    const auto boxes = fresh.ui.messages();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].title, QStringLiteral("Vexmoor Phonaset 4"));
    // Only the beginning is compared, as the box may say more after the reason.
    EXPECT_TRUE(boxes[0].text.startsWith(noRoom)) << qPrintable(boxes[0].text);
    // Neither an empty settings file nor a temporary one may stay behind.
    EXPECT_EQ(EveryFileIn(disk.path()), QStringList{});
}

}  // namespace
