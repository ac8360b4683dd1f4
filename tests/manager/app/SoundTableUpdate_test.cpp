/*
 * Runs the building and downloading of a sound table against real child processes, with a view and
 * a user interface that record what they are shown. Refresh() picks a new temporary base name,
 * writes a response file, runs zordata and reads the labels from the header it made. Download()
 * hands the hex output to zorloader, so it needs a successful Refresh() first. Cancel() ends a
 * running program, or closes the dialog when none runs. The programs leave their arguments in
 * record files, which the tests compare. The last tests cover UpdateSoundTable(), which asks for
 * the project, keeps its folder in the settings and shows the dialog.
 */
#include "manager/app/CAppSettings.h"
#include "manager/app/SoundTableFixture.h"
#include "platform/IniFile.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedUserInterface.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <sys/types.h>

namespace {

using platform::MessageIcon;
using platform::ScriptedUserInterface;

// Parts of the message box texts, joined as they stand. Their line feeds matter: kDownloadFailed
// ends with one and kTryAgain begins with one, which puts an empty line between the two.
const QString kBuildFailed = "Build failed, see status text on the top for a possible reason.\n";
const QString kDownloadFailed = "Download failed, see status text on the top for a possible reason.\n";
const QString kSystemError = "\nThe following system error occurred:\n";
const QString kTryAgain = "\nYou may check connection and settings and try again.";
const QString kOutdated = "Project file seems outdated, please open and build.";
// The header after a build that failed or was cancelled: it no longer says the build runs.
const QString kNotBuiltHeader = "Sound table \"demo\" was not built.";
// The first flag tells a build that worked from one that did not; the other two are on again in
// both cases once the run is over. The focus goes to Download only when there is an output to
// download.
const SoundTableButtons kRunning{false, false, false, SoundTableFocus::Cancel};
const SoundTableButtons kBuilt{true, true, true, SoundTableFocus::Download};
const SoundTableButtons kNotBuilt{false, true, true, SoundTableFocus::Cancel};

class SoundTableUpdateTest : public SoundTableFolderTest {
protected:
    // The base fixture's SetUp() goes first, because setup() names the project and folders that
    // fixture provides.
    void SetUp() override
    {
        SoundTableFolderTest::SetUp();
        update = std::make_unique<SoundTableUpdate>(setup(), view, ui);
    }

    // The one message box so far, as "title|text", or what went wrong.
    QString failureMessage() const
    {
        const auto boxes = ui.messages();
        // A wrong count goes into the returned text, such as "2 message boxes", so the caller's
        // comparison fails with the reason in sight. An ASSERT cannot be used here, since it
        // returns without a value, and boxes[0] must not be read when there is no box.
        if (boxes.size() != 1)
            return QString("%1 message boxes").arg(boxes.size());
        EXPECT_EQ(boxes[0].icon, MessageIcon::Critical);
        return boxes[0].title + '|' + boxes[0].text;
    }

    // The update works on view and ui themselves, not on copies, so it is declared after them and
    // destroyed before them. Assigning a new RecordingSoundTableView to view empties the record
    // while the update goes on writing to the same object.
    RecordingSoundTableView view;
    ScriptedUserInterface ui;
    std::unique_ptr<SoundTableUpdate> update;
};

TEST_F(SoundTableUpdateTest, BuildsFromTheProjectOutputsAndListsTheHeaderLabels)
{
    update->Refresh();

    // The base is a path without an extension; the response file, header and hex output are this
    // path with .rsp, .h and .hex added.
    const QString base = update->TempBase();
    ASSERT_TRUE(base.startsWith(tempFolder + "/snd")) << base.toStdString();
    EXPECT_EQ(view.header, "Processing sound table \"demo\"...");
    // The program's progress lines become the status, blank ones and the counter's carriage returns dropped.
    EXPECT_EQ(view.statuses,
              (QStringList{"Running sound table builder...", "Sound table builder (stand-in)", "Converting 10%",
                           "Converting 50%", "Converting 100%", "Done.", "Sound table built successfully."}));
    EXPECT_EQ(view.labels, (QList<HeaderLabel>{{"1", "SND_HELLO"}, {"2", "SND_BYE"}}));
    // Exactly two button states are expected, one as the build starts and one as it ends.
    EXPECT_EQ(view.buttons, (std::vector<SoundTableButtons>{kRunning, kBuilt}));
    EXPECT_EQ(update->HexPath(), base + ".hex");
    EXPECT_TRUE(ui.calls().empty());

    // One argument with the response file, run in the program folder, no shell in between.
    EXPECT_EQ(recorded("zordata").mid(0, 2), (QStringList{"@" + base + ".rsp", "cwd " + programFolder}));
    // Windows-1252 with CR LF; the builder's capitals are kept.
    QByteArray projectFolderBytes = projectFolder.toLatin1();
    // The -o line carries the base without an extension. The header and the object module follow
    // in quotes, one to a line, so blanks in a folder name do not split a path.
    EXPECT_EQ(read(base + ".rsp"), "-o " + base.toLatin1() + "\r\n\"" + projectFolderBytes + "/DEMO.H\"\r\n\""
                                       + projectFolderBytes + "/DEMO.MCO\"\r\n");
    EXPECT_EQ(tempFiles().size(), 4);  // the name's own .tmp, .rsp, .h, .hex

    // Building again first removes the set of the build before.
    update->Refresh();
    // A new base alone would not show that the old files are gone, so the folder is also searched
    // for the old name, and the count must still be 4, not 8.
    EXPECT_NE(update->TempBase(), base);
    EXPECT_EQ(tempFiles().filter(QFileInfo(base).fileName()), QStringList());
    EXPECT_EQ(tempFiles().size(), 4);
}

TEST_F(SoundTableUpdateTest, DownloadsTheHexOutputOnThePortAndCleansUp)
{
    // Each speed needs its own update and build, because a successful download removes the
    // temporary files, the hex output among them.
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow transfers" : "fast transfers");
        // Without this the second pass could compare the arguments the first one recorded.
        QFile::remove(record("zorloader"));
        view = RecordingSoundTableView();
        SoundTableUpdate update(setup(), view, ui);
        update.Refresh();
        const QString hex = update.HexPath();
        ASSERT_FALSE(hex.isEmpty());

        update.Download(slow);

        QStringList arguments{"-p", port, "-c", hex};
        if (slow)
            arguments << "-nofast";
        EXPECT_EQ(recorded("zorloader"), arguments);
        EXPECT_EQ(view.header, "Downloading sound table to \"" + port + "\"...");
        // The build's status lines come first in the same list, so the comparison starts at the
        // download's first line.
        EXPECT_EQ(view.statuses.mid(view.statuses.indexOf("Connection...")),
                  (QStringList{"Connection...", "Connecting to " + port, "Writing 0%", "Writing 100%", "Done.",
                               "Sound table downloaded successfully."}));
        EXPECT_EQ(view.closes, std::vector<SoundTableClose>{SoundTableClose::Ok});
        // Nothing may remain, the response file and the header included, although only the hex
        // output was needed for the download.
        EXPECT_EQ(tempFiles(), QStringList());
    }
    EXPECT_FALSE(injected());
    EXPECT_TRUE(ui.calls().empty());
}

TEST_F(SoundTableUpdateTest, AProjectWithoutACurrentObjectModuleIsNotBuilt)
{
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // An object module one second older than the project is already too old. All three cases give
    // the same status, a missing project included.
    const Case cases[] = {
        {"object module missing", [&] { QFile::remove(object); }},
        {"object module older than the project",
         [&] { setModified(object, QFileInfo(project).lastModified().addSecs(-1)); }},
        {"project missing", [&] { QFile::remove(project); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case removes or ages a file, so the whole project is made anew before the next
        // change.
        makeBuiltProject();
        c.change();
        SoundTableUpdate update(setup(), view, ui);

        update.Refresh();

        EXPECT_EQ(view.status(), kOutdated);
        EXPECT_EQ(view.header, kNotBuiltHeader);
        EXPECT_EQ(failureMessage(), "Error|" + kBuildFailed);
        EXPECT_EQ(view.buttons.back(), kNotBuilt);
        EXPECT_TRUE(update.HexPath().isEmpty());
        // An empty record shows that the check comes before the builder is started.
        EXPECT_EQ(recorded("zordata"), QStringList());
        ui.clear();
        view = RecordingSoundTableView();
    }
}

TEST_F(SoundTableUpdateTest, ABuildFailsWhenTheProgramFailsOrLeavesNoOutput)
{
    struct Case {
        const char* mode;
        QString status;
        // Whether the box adds the system's error text. Only the crash has one; in the other cases
        // the status line alone gives the reason.
        bool systemText;
    };
    const Case cases[] = {
        // Its last line stays; a non-zero code has no system text.
        {"fail", "Error: object module damaged", false},
        {"nohex", "Sound table build failed, no output file.", false},
        {"crash", "Writing sound table", true},
        // The status names the program and the folder it was looked for in.
        {"missing", "The program \"zordata\" was not found in the folder \"" + programFolder + "\".", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The variable lasts for one pass of the loop, so a mode never carries over into the next
        // case.
        ScopedEnv mode("ZORDATA_MODE", c.mode);
        // The program is not put back afterwards, so this case has to stay the last one in the
        // table.
        if (QString(c.mode) == "missing")
            QFile::remove(programFolder + "/zordata");
        ui.clear();
        view = RecordingSoundTableView();

        update->Refresh();

        EXPECT_EQ(view.status(), c.status);
        EXPECT_EQ(view.header, kNotBuiltHeader);
        const QString message = failureMessage();
        // Only the beginning is compared, because the system's own text may follow it in the crash
        // case.
        EXPECT_TRUE(message.startsWith("Error|" + kBuildFailed)) << message.toStdString();
        EXPECT_EQ(message.contains(kSystemError), c.systemText) << message.toStdString();
        EXPECT_EQ(view.buttons.back(), kNotBuilt);
        EXPECT_TRUE(update->HexPath().isEmpty());
    }
}

// The header the program made, read part-way: no shorter list of labels; the box names the file and the
// system's reason after the status the build keeps.
TEST_F(SoundTableUpdateTest, AFailingReadOfTheProcessedHeaderIsToldWithTheFileAndTheReason)
{
    // Declared outside the hook so that the failing read stays in force after the status call
    // returns, until the header is read, and can still be asked for its error below.
    std::unique_ptr<ScopedFailingRead> failing;
    // The temporary name is made as the build starts, before the program writes the header.
    view.onStatus = [&](const QString& status) {
        if (status == "Running sound table builder...")
            failing = std::make_unique<ScopedFailingRead>(update->TempBase() + ".h", 20);
    };

    update->Refresh();

    // A null pointer means the start status never came, so nothing was tested and the test fails.
    // An error text means the failing read could not be set up on this system, which only skips
    // the test.
    ASSERT_TRUE(failing);
    if (!failing->error().isEmpty())
        GTEST_SKIP() << failing->error().toStdString();
    EXPECT_EQ(view.status(), "Could not open processed sound table.");
    EXPECT_EQ(failureMessage(),
              "Error|" + kBuildFailed + kSystemError + update->TempBase() + ".h: Input/output error");
    // The labels read before the failure must not reach the view, where a part of the list would
    // look like the whole.
    EXPECT_TRUE(view.labels.isEmpty());
    EXPECT_EQ(view.buttons.back(), kNotBuilt);
}

TEST_F(SoundTableUpdateTest, TheLoaderGetsThePathOfAPortNamedUnderDev)
{
    QFile::remove(record("zorloader"));
    // "null" serves as a bare port name because /dev/null exists without any serial hardware; the
    // loader has to get the full path "/dev/null".
    SoundTableUpdate update({project, programFolder, "null"}, view, ui);
    update.Refresh();
    ASSERT_FALSE(update.HexPath().isEmpty());
    update.Download(false);
    EXPECT_EQ(recorded("zorloader").mid(0, 2), (QStringList{"-p", "/dev/null"}));
    EXPECT_EQ(view.status(), "Sound table downloaded successfully.");
}

TEST_F(SoundTableUpdateTest, AProgramThatClosesItsOutputEarlyIsWaitedFor)
{
    // The end of the output is not the end of the program. A build that took it as such could look
    // for the header and the hex output before they are written, and fail or list fewer than the
    // two labels.
    ScopedEnv mode("ZORDATA_MODE", "closeearly");
    update->Refresh();
    EXPECT_EQ(view.status(), "Sound table built successfully.");
    EXPECT_EQ(view.labels.size(), 2);
}

TEST_F(SoundTableUpdateTest, AFailedDownloadKeepsTheDialogAndItsFiles)
{
    update->Refresh();
    ScopedEnv mode("ZORLOADER_MODE", "fail");

    update->Download(false);

    // The loader's last line stays as the status, so the reason it gave is not replaced by a
    // general text.
    EXPECT_EQ(view.status(), "No answer from the module.");
    EXPECT_EQ(view.header, "Sound table was not downloaded to \"" + port + "\".");
    EXPECT_EQ(failureMessage(), "Error|" + kDownloadFailed + kTryAgain);
    // The buttons return to the state after a build, not to kNotBuilt: the hex output is still
    // there, so the download can be tried again without building.
    EXPECT_EQ(view.buttons.back(), kBuilt);
    EXPECT_TRUE(view.closes.empty());
    EXPECT_TRUE(QFile::exists(update->HexPath()));
}

TEST_F(SoundTableUpdateTest, CancelEndsTheRunningProgramQuietlyAndASecondCancelCloses)
{
    ScopedEnv mode("ZORDATA_MODE", "hang");
    // Refresh() returns only when the run is over, so the Cancel has to come from inside it. The
    // status hook calls it while the program is known to be waiting.
    view.onStatus = [&](const QString& status) {
        if (status == "Waiting...")
            update->Cancel();
    };

    update->Refresh();

    EXPECT_EQ(view.status(), "Operation has been canceled.");
    EXPECT_EQ(view.header, kNotBuiltHeader);
    // The user asked for this end, so unlike a failed build it shows no message box.
    EXPECT_TRUE(ui.calls().empty());
    EXPECT_EQ(view.buttons.back(), kNotBuilt);
    EXPECT_TRUE(view.closes.empty());
    EXPECT_FALSE(update->IsRunning());
    // The program is gone, not left sleeping.
    const QStringList pid = recorded("zordata").filter(QRegularExpression("^pid "));
    ASSERT_EQ(pid.size(), 1);
    // Signal 0 sends nothing and only asks whether the process exists. A process that has ended
    // but was not yet waited for would still be found, so this also shows that it was reaped.
    // mid(4) drops "pid " from the recorded line.
    EXPECT_NE(::kill(pid[0].mid(4).toInt(), 0), 0);
    // The files are still there after the first Cancel; otherwise the check below that they are
    // gone would prove nothing.
    ASSERT_FALSE(tempFiles().isEmpty());

    // No program runs any more, so this call closes the dialog and removes the files.
    update->Cancel();
    EXPECT_EQ(view.closes, std::vector<SoundTableClose>{SoundTableClose::Cancel});
    EXPECT_EQ(tempFiles(), QStringList());
}

TEST_F(SoundTableUpdateTest, CancelAfterTheFiftyPercentLineEndsTheRunHoweverItArrives)
{
    // The program pauses five seconds after that line: a Cancel that is lost lets it finish its outputs.
    ScopedEnv mode("ZORDATA_MODE", "slow");
    struct Case {
        const char* name;
        std::function<void(SoundTableUpdate&)> deliver;
    };
    const Case cases[] = {
        {"within the line's report", [](SoundTableUpdate& update) { update.Cancel(); }},
        {"as a posted event, like a click",
         [](SoundTableUpdate& update) {
             // A queued call runs only when events are processed, so Refresh() has to keep
             // handling them while it waits for the program. The timer case depends on that as
             // well.
             QMetaObject::invokeMethod(
                 qApp, [&update] { update.Cancel(); }, Qt::QueuedConnection);
         }},
        {"from a timer, like an accessibility press",
         [](SoundTableUpdate& update) { QTimer::singleShot(1, qApp, [&update] { update.Cancel(); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record must hold this pass's process id alone, since exactly one is expected below.
        QFile::remove(record("zordata"));
        view = RecordingSoundTableView();
        SoundTableUpdate update(setup(), view, ui);
        // Set after view was replaced, because the assignment above drops the hook of the pass
        // before, along with that pass's update.
        view.onStatus = [&](const QString& status) {
            if (status == "Converting 50%")
                c.deliver(update);
        };

        update.Refresh();

        EXPECT_EQ(view.status(), "Operation has been canceled.");
        // Neither the next progress line nor the hex output may appear, which shows that the
        // program was stopped during its pause and did not run to its end.
        EXPECT_FALSE(view.statuses.contains("Converting 100%")) << view.statuses.join('|').toStdString();
        EXPECT_TRUE(update.HexPath().isEmpty());
        EXPECT_FALSE(QFile::exists(update.TempBase() + ".hex"));
        EXPECT_EQ(view.buttons.back(), kNotBuilt);
        const QStringList pid = recorded("zordata").filter(QRegularExpression("^pid "));
        ASSERT_EQ(pid.size(), 1);
        EXPECT_NE(::kill(pid[0].mid(4).toInt(), 0), 0);
    }
    EXPECT_TRUE(ui.calls().empty());
}

TEST_F(SoundTableUpdateTest, APathTheResponseFileCannotHoldIsRefused)
{
    struct Case {
        const char* name;
        QString folder;
        QString reason;
    };
    // The response file puts each path in quotes on a line of its own, so a quote or a line break
    // inside a path would end it early. The Ω has no byte in Windows-1252, so it could not be
    // written at all.
    const Case cases[] = {
        {"double quote", "a\"b", "it holds a double quote or a line break."},
        {"line break", "a\nb", "it holds a double quote or a line break."},
        {"outside Windows-1252", QString::fromUtf8("Ωmega"),
         QString::fromUtf8("it holds the character \"Ω\", which its response file cannot hold.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = m_dir.filePath(c.folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& file : {project, header, object})
            ASSERT_TRUE(QFile::copy(file, folder + '/' + QFileInfo(file).fileName()));
        // The copies need not keep the order of the original times. With the object module one
        // second newer than the project, the build gets past the outdated check and reaches the
        // check of the paths.
        setModified(folder + "/DEMO.MCO", QFileInfo(folder + "/demo.vtp").lastModified().addSecs(1));
        ui.clear();
        view = RecordingSoundTableView();
        SoundTableUpdate update({folder + "/demo.vtp", programFolder, port}, view, ui);

        update.Refresh();

        // The header's path is named because it is the first of the two in the response file; the
        // same folder would spoil the object module's path too.
        EXPECT_EQ(view.status(),
                  "The path \"" + folder + "/DEMO.H\" cannot be passed to the sound table builder: " + c.reason);
        EXPECT_EQ(failureMessage(), "Error|" + kBuildFailed);
        EXPECT_EQ(recorded("zordata"), QStringList());
    }
}

TEST_F(SoundTableUpdateTest, OpensOnlyAProjectFileInTheBuilderAndTellsWhenItCannot)
{
    struct Case {
        const char* path;
        bool desktopOpens;
        bool handedToDesktop;
        bool told;
    };
    // The extension decides, in any capitals. "/p/vtp" has none and is refused, and so is a
    // script, which the desktop might run instead of opening.
    const Case cases[] = {
        {"/p/demo.vtp", true, true, false},  {"/p/DEMO.VTP", true, true, false},
        {"/p/run.sh", true, false, true},    {"/p/vtp", true, false, true},
        {"/p/demo.vtp", false, true, true},  // no program on the desktop takes project files
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.desktopOpens ? "" : " without a handler"));
        ui.clear();
        ui.setDesktopOpens(c.desktopOpens);
        // No build is needed before this call, and the paths need not exist for it to hand them
        // on.
        SoundTableUpdate(SoundTableSetup{c.path, programFolder, port}, view, ui).OpenInBuilder();
        auto calls = ui.calls();
        if (c.handedToDesktop) {
            ASSERT_FALSE(calls.empty());
            EXPECT_EQ(calls[0].kind, ScriptedUserInterface::Kind::OpenUrl);
            EXPECT_EQ(calls[0].text, QUrl::fromLocalFile(c.path).toString());
            // With the desktop call checked and removed, the warning, if there is one, is at index
            // 0 in every case.
            calls.erase(calls.begin());
        }
        ASSERT_EQ(calls.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(calls[0].kind, ScriptedUserInterface::Kind::Message);
            EXPECT_EQ(calls[0].title, "Warning");
            EXPECT_EQ(calls[0].text, QString("The project file '%1' could not be opened.").arg(c.path));
            EXPECT_EQ(calls[0].icon, MessageIcon::Exclamation);
        }
    }
}

// Keeps each setup it is given and returns at once, so the command can be tested without a dialog
// that waits for input.
class RecordingSoundTableDialog : public SoundTableDialog {
public:
    SoundTableClose run(const SoundTableSetup& setup) override
    {
        runs.push_back(setup);
        return SoundTableClose::Cancel;
    }
    std::vector<SoundTableSetup> runs;
};

TEST_F(SoundTableUpdateTest, TheCommandAsksForAProjectAndShowsTheDialogWithIt)
{
    const QString program = programFolder + "/parlex-gui";
    ASSERT_TRUE(write(program, "program"));
    ScopedEnv settingsFile(kSettingsFileVariable, m_dir.filePath("parlex-gui.ini").toUtf8());
    // The settings get the path of the program file; the folder that holds it has to reach the
    // dialog as programFolder.
    CAppSettings settings(program);
    ASSERT_TRUE(settings.SetComPort(port));
    RecordingSoundTableDialog dialog;

    // An empty answer is a cancelled file dialog, after which the sound table dialog must not be
    // shown.
    ui.answerOpenFiles({});
    UpdateSoundTable(ui, dialog, settings);
    EXPECT_TRUE(dialog.runs.empty());

    ui.answerOpenFiles({project});
    UpdateSoundTable(ui, dialog, settings);
    ASSERT_EQ(dialog.runs.size(), 1u);
    EXPECT_EQ(dialog.runs[0].projectPath, project);
    EXPECT_EQ(dialog.runs[0].programFolder, programFolder);
    EXPECT_EQ(dialog.runs[0].port, port);
    EXPECT_EQ(ui.calls()[0].title, "Update Sound Table");
    EXPECT_EQ(ui.calls()[0].fields.value("filter").toString(), "Phonaset Project (*.vtp)");
}

// The project dialog starts in the folder of the project the command was last given, which the settings file
// keeps; before that, and once that folder is gone, in the user's home, never in the process's current folder.
TEST_F(SoundTableUpdateTest, TheProjectDialogStartsWhereTheLastProjectWasElseAtHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // HOME points to an empty folder made for this test, so the expected start folder does not
    // depend on the user who runs it.
    const ScopedEnv homeVariable("HOME", QFile::encodeName(home.path()));
    ScopedEnv settingsFile(kSettingsFileVariable, m_dir.filePath("parlex-gui.ini").toUtf8());
    CAppSettings settings(programFolder + "/parlex-gui");
    RecordingSoundTableDialog dialog;
    // Gives the start folder of the first file dialog since ui was last cleared, so each step
    // below has to clear ui before it runs the command.
    const auto startFolder = [this] {
        for (const auto& call : ui.calls())
            if (call.kind == ScriptedUserInterface::Kind::OpenFiles)
                return call.text;
        return QStringLiteral("<no file dialog>");
    };
    // Reads the file itself rather than asking settings, which shows that the folder was really
    // written. "<absent>" tells a missing key from an empty value.
    const auto keptSetting = [&settings] {
        return platform::IniFile::readString(settings.SettingsFilePath(), kSettingsSection, kSoundTableFolderKey,
                                             "<absent>");
    };

    ui.answerOpenFiles({project});
    UpdateSoundTable(ui, dialog, settings);
    EXPECT_EQ(startFolder(), home.path());
    EXPECT_EQ(keptSetting(), projectFolder);

    ui.clear();
    ui.answerOpenFiles({});
    UpdateSoundTable(ui, dialog, settings);
    EXPECT_EQ(startFolder(), projectFolder);
    EXPECT_EQ(keptSetting(), projectFolder);  // a cancelled dialog keeps no other folder

    // A kept folder that is gone starts the dialog at home.
    const QString gone = m_dir.filePath("gone");
    ASSERT_TRUE(settings.SetSoundTableFolder(gone));
    ui.clear();
    UpdateSoundTable(ui, dialog, settings);
    EXPECT_EQ(startFolder(), home.path());
    EXPECT_EQ(ui.messages().size(), 0u);
}

// The settings file on a full disk cannot keep the project's folder: that is told with the file and the
// system's reason, and the dialog is shown with the project all the same.
TEST_F(SoundTableUpdateTest, AProjectFolderTheFullDiskCannotKeepIsTold)
{
    SCOPED_TRACE(ScopedFullDisk::road());
    ScopedFullDisk disk;
    ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
    const QString file = disk.path() + "/parlex-gui.ini";
    CAppSettings settings(programFolder + "/parlex-gui", file);
    // Writing the port while there is still room gives the file some content, which the failed
    // write later on could damage.
    ASSERT_TRUE(settings.SetComPort(port));
    const QByteArray before = FileBytes(file);
    ASSERT_TRUE(disk.fill()) << disk.error().toStdString();
    RecordingSoundTableDialog dialog;

    ui.answerOpenFiles({project});
    UpdateSoundTable(ui, dialog, settings);
    ASSERT_EQ(dialog.runs.size(), 1u);
    EXPECT_EQ(dialog.runs[0].projectPath, project);
    EXPECT_EQ(failureMessage(), QString("Error|The folder of the project could not be kept in the settings file.\n\n"
                                        "Cannot write %1: No space left on device")
                                    .arg(file));
    // The failed write must leave the old settings byte for byte as they were, and no half-written
    // file beside them.
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(EveryFileIn(disk.path()), QStringList{"parlex-gui.ini"});
}

}  // namespace
