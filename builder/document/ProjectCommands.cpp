/*
 * Creates, opens and saves the project file and keeps the list of recent projects. New and Open
 * first offer to save a modified project, then replace the records in the shared state and redraw
 * the view from them; both saving commands, and New at its end, go through the same save. The
 * file's bytes are made in memory before the state changes, and they are written while unused
 * derived files are cleaned away. Error boxes come up only after the hourglass is released. A path
 * enters the recent list when its project has been opened, created or saved.
 */
#include "builder/document/ProjectCommands.h"

#include "builder/document/Helpers.h"
#include "builder/document/ProjectFile.h"
#include "builder/document/ProjectFolders.h"
#include "builder/document/ProjectHousekeeping.h"
#include "platform/LineEnd.h"
#include "platform/SaveFile.h"
#include "platform/TextLines.h"
#include "platform/UserInterface.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <future>
#include <optional>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

const QString kLoadTitle = QStringLiteral("Load project");
const QString kLoadError = QStringLiteral("Error loading the project!");
const QString kSaveTitle = QStringLiteral("Save project");
const QString kSaveError = QStringLiteral("Error saving the project!");
const QString kProjectErrorTitle = QStringLiteral("Project error");
const QString kVersionWarning =
    QStringLiteral("Warning: this project version does not match current release of Phonaset, all files must be "
                   "recompressed.");
const QString kModifiedTitle = QStringLiteral("Project modified");
const QString kOpenTitle = QStringLiteral("Open project");
const QString kSaveAsTitle = QStringLiteral("Save project as...");
const QString kNewTitle = QStringLiteral("Create New Project");
const QString kOpenFilter = QStringLiteral("Project files (*.vtp)");
const QString kSaveFilter = QStringLiteral("Project file (*.vtp)");
const QString kReplaceQuestion = QStringLiteral("Project File Already Exists, Replace?");
const QString kProjectSuffix = QStringLiteral("vtp");

// Recent projects sit in slots 1 to 5 of the settings, so slot 5 must exist; slot 0 is not used
// here.
constexpr int kRecentCount = 5;
constexpr int kRecentCaptionLength = 40;

QString folderOf(const QString& path) { return SplitPath(path, QStringLiteral("100")); }

// A typed name without an extension names a project file: Open, the command line and a forwarded path
// only take ".vtp" files.
QString withProjectSuffix(const QString& path)
{
    // Only a name with no extension is changed: "song" becomes "song.vtp", while "song.txt" stays
    // as typed.
    if (QFileInfo(path).suffix().isEmpty())
        return path + QLatin1Char('.') + kProjectSuffix;
    return path;
}

QString descriptionTemplate(const QString& projectPath)
{
    const QString rule(26, QLatin1Char('-'));
    const QString version =
        QStringLiteral("%1.%2.%3").arg(PHON_VERSION_MAJOR).arg(PHON_VERSION_MINOR).arg(PHON_VERSION_PATCH);
    return rule + kCrLf + QStringLiteral(" Project: ") + SplitPath(projectPath, QStringLiteral("011")) + kCrLf
           + QStringLiteral(" Release: 0.0") + kCrLf + QStringLiteral(" Created: ")
           + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) + kCrLf + QStringLiteral(" PH4  : ")
           + version + kCrLf + rule + kCrLf + kCrLf;
}

void removeMatching(const QString& folder, const QStringList& patterns)
{
    QDir dir(folder);
    // Looks at the files directly in the folder, hidden ones included, and does not go into
    // subfolders.
    for (const QString& name : dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);  // a file that cannot go stays
}

void setRecentProjectTool(BuilderView& view, int n, const QString& caption, bool visible)
{
    const QString tool = QStringLiteral("FileList") + QString::number(n);
    view.setToolCaption(tool, caption);
    view.setToolVisible(tool, visible);
}

}  // namespace

// Run on a path before the state or a file is touched, so that a refusal leaves the open project
// as it was.
platform::Status CheckProjectPath(const QString& path)
{
    if (path.contains(QLatin1Char('"')) || path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n')))
        return platform::fail(QStringLiteral("The path '%1' holds a double quote or a line break, which a project "
                                             "file cannot store. Please choose or rename the file or folder.")
                                  .arg(path));
    return {};
}

QString RecentProjectCaption(int n, const QString& path)
{
    // For n = 2 and a path of 50 characters this gives "&2 - ..." and the last 40; a shorter path
    // is shown whole but still after the dots. The path is joined on after arg(), so a "%1" in a
    // folder name stays as it is.
    return QStringLiteral("&%1 - ...").arg(n) + path.right(kRecentCaptionLength);
}

// Puts the path in slot 1, moves the others down and updates their tools. `path` must not refer to
// one of the slots themselves: they are shifted before it is stored, and the reference would then
// read another project.
void AddRecentProject(BuilderState& state, BuilderView& view, const QString& path)
{
    SettingsValues& settings = state.Settings;
    settings.LastProject = path;
    settings.LastProjectDir = folderOf(path);
    auto& recent = settings.RecentProjects;
    for (int i = 1; i <= kRecentCount; ++i) {
        // Takes an earlier entry of the same path out, ignoring letter case, so that it moves to
        // the front instead of showing twice. With A B C D E and C opened, the slots become A B D
        // E E here; the shift below overwrites the spare last one, and the result is C A B D E.
        if (recent[i].compare(path, Qt::CaseInsensitive) == 0) {
            for (int k = i; k < kRecentCount; ++k)
                recent[k] = recent[k + 1];
        }
    }
    // Runs from the last slot to the second, since going upwards would copy slot 1 into all of
    // them.
    for (int n = kRecentCount; n >= 2; --n) {
        recent[n] = recent[n - 1];
        setRecentProjectTool(view, n, RecentProjectCaption(n, recent[n]), !recent[n].isEmpty());
    }
    recent[1] = path;
    setRecentProjectTool(view, 1, RecentProjectCaption(1, path), true);
}

// True means that the caller must stop: the user cancelled, or chose to save and the save did not
// succeed. False means that the open project may be replaced, because it is unmodified, was saved,
// or is to be dropped.
bool AskSaveChanges(BuilderState& state, platform::UserInterface& ui, BuilderView& view)
{
    if (!isSet(state.Project.ProjectModified()))
        return false;
    const QString text = QStringLiteral("The project '") + SplitPath(state.Project.ProjectPath(), QStringLiteral("011"))
                         + QStringLiteral("' has been modified.") + kCrLf
                         + QStringLiteral("Would you like to save it?");
    switch (ui.message(kModifiedTitle, text, MessageIcon::Exclamation, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        return !SaveProject(state, ui, view, false);
    case MessageAnswer::No:
        return false;
    default:
        return true;
    }
}

// Returns true only when the file was written; a cancelled dialog, a refused path and a write
// error all give false. With `askName` unset, or when the same path is chosen again, it is a save
// in place.
bool SaveProject(BuilderState& state, platform::UserInterface& ui, BuilderView& view, bool askName)
{
    QString path = state.Project.ProjectPath();
    // The sounds as a project at a new path has them; a save in place writes the list as it is.
    SoundArray movedSounds;
    if (askName) {
        platform::FileDialogRequest request;
        request.title = kSaveAsTitle;
        request.filter = kSaveFilter;
        request.fileName = state.Project.ProjectPath();
        request.folder = folderOf(state.Project.ProjectPath());
        request.mustExist = false;
        request.defaultSuffix = kProjectSuffix;
        const QString chosen = ui.saveFile(request);
        if (chosen.isEmpty())
            return false;
        path = withProjectSuffix(chosen);
        if (const platform::Status storable = CheckProjectPath(path); !storable) {
            ui.showError(storable.failure(), kProgramTitle);
            return false;
        }
        // The derived files stay in the old project's folders: every sound must be encoded again.
        if (path != state.Project.ProjectPath()) {
            // The flags are cleared in a copy, so the open project's own list is untouched if
            // making the file fails.
            movedSounds = state.Project.SoundList();
            for (SoundEntry& sound : movedSounds)
                sound.CmpCurrent = kFlagFalse;
        }
    }

    BusyPointer busy(view);
    // The file is made before anything changes, and a project that cannot be written at a new path goes
    // back to where it was, as it was.
    const bool moving = path != state.Project.ProjectPath();
    // A save in place cleans the folders it has now: they are listed while the file is made.
    std::optional<DerivedFolderListing> listing;
    if (!moving)
        listing.emplace(state);
    const ProjectWriteResult written = WriteProjectFile(state.Project.Build(), moving ? movedSounds : state.Project.SoundList(),
                                                        state.Project.InstrumentList(), state.Project.ProjectDescription(), path,
                                                        state.VersionText);
    // From here the text itself is the outcome: if any is set, the save has failed, whether in
    // making the bytes, or in writing them.
    QString error = written.error();
    if (written.ok()) {
        const QString oldPath = state.Project.ProjectPath();
        if (moving) {
            state.Project.moveTo(path, movedSounds);
            view.rebuildSoundList();
        }
        // A move can list its folders only now, when the state already holds the new path.
        if (!listing)
            listing.emplace(state);
        // The file goes to disk while the unused files go: neither touches what the other does.
        std::future<platform::Status> saving =
            RunBeside([path = state.Project.ProjectPath(), &bytes = *written] { return platform::SaveWholeFile(path, bytes); });
        CleanUnusedFiles(state, *listing);
        // Waits for the writer, or runs the write here if no thread could be started. It must come
        // before the steps below, which depend on whether the file reached the disk.
        if (const platform::Status saved = saving.get(); !saved)
            error = saved.error();
        if (!error.isEmpty() && moving) {
            state.Project.moveTo(oldPath, movedSounds);
            view.rebuildSoundList();
        }
    }
    if (!error.isEmpty()) {
        busy.release();
        ui.message(kSaveTitle, kSaveError + kCrLf + error, MessageIcon::Critical);
        state.Project.markUnsaved();
        return false;
    }
    AddRecentProject(state, view, state.Project.ProjectPath());
    state.Project.markSaved();
    return true;
}

// `path` works both ways: an empty one makes the function ask, and the chosen file is handed back
// in it. False means that the open project was not replaced.
bool OpenProject(BuilderState& state, platform::UserInterface& ui, BuilderView& view, HousekeepingDialogs& dialogs,
                 QString& path)
{
    if (AskSaveChanges(state, ui, view))
        return false;
    if (path.isEmpty()) {
        platform::FileDialogRequest request;
        request.title = kOpenTitle;
        request.filter = kOpenFilter;
        request.folder = state.Settings.LastProjectDir;
        request.mustExist = true;
        const QStringList chosen = ui.openFiles(request);
        if (chosen.isEmpty() || chosen.first().isEmpty())
            return false;
        // The folder is remembered at once, so the next dialog starts there even if this file
        // fails to load.
        state.Settings.LastProjectDir = folderOf(chosen.first());
        path = chosen.first();
    }

    BusyPointer busy(view);
    const platform::Result<QByteArray> bytes = platform::ReadWholeFile(path);
    if (!bytes) {
        busy.release();
        ui.message(kLoadTitle, kLoadError + kCrLf + path + QStringLiteral(": ") + bytes.error(), MessageIcon::Critical);
        return false;
    }

    // The file is read into fresh records; the open project is replaced only when all of it was read, so
    // a half-read project can never be saved over a good file.
    ProjectReadResult read = ReadProjectFile(*bytes, path, state.VersionText);
    // Another version is a warning, not a refusal: loading goes on after the box, which is why the
    // hourglass comes back. Whether the file was readable is decided by the next check.
    if (ReadOtherVersion(read)) {
        busy.release();
        ui.message(kProjectErrorTitle, kVersionWarning, MessageIcon::Critical);
        busy.resume();
    }
    if (!read.ok()) {
        busy.release();
        ui.message(kLoadTitle, kLoadError + kCrLf + read.error(), MessageIcon::Critical);
        return false;
    }

    // The records are moved out, so `read` must not be used for them after this.
    state.Project.replace(path, std::move(read->records));
    AddRecentProject(state, view, path);
    view.showProjectDescription(state.Project.ProjectDescription());
    // Only now: showing the description marks the project modified.
    state.Project.markSaved();
    // Comes after markSaved(), so a change that the check records is not wiped out again, and
    // before the rebuild, so the rows show the sounds as the check left them.
    CheckProjectFiles(state, ui, view, dialogs);
    view.rebuildSoundList();
    return true;
}

void NewProject(BuilderState& state, platform::UserInterface& ui, BuilderView& view,
                const InstrumentListReset& resetInstruments)
{
    if (AskSaveChanges(state, ui, view))
        return;
    platform::FileDialogRequest request;
    request.title = kNewTitle;
    request.filter = kOpenFilter;
    request.folder = state.Settings.LastProjectDir;
    request.mustExist = false;
    request.defaultSuffix = kProjectSuffix;
    // An open dialog that also accepts a name not yet there; only the first answer is used.
    const QStringList answer = ui.openFiles(request);
    if (answer.isEmpty() || answer.first().isEmpty())
        return;
    const QString chosen = withProjectSuffix(answer.first());
    if (const platform::Status storable = CheckProjectPath(chosen); !storable) {
        ui.showError(storable.failure(), kProgramTitle);
        return;
    }
    // Asked about the path with its suffix: typing "song" asks when "song.vtp" is there.
    if (FileExists(chosen)
        && ui.message(kProgramTitle, kReplaceQuestion, MessageIcon::Exclamation, MessageButtons::OkCancel)
               == MessageAnswer::Cancel)
        return;

    BusyPointer busy(view);
    ProjectRecords records;
    records.Description = descriptionTemplate(chosen);
    // The new path has to be in the state before the folder calls below, which take their folders
    // from it.
    state.Project.replace(chosen, std::move(records));
    const QString folder = folderOf(chosen);
    QDir::setCurrent(folder);

    ProjectFolders::CreateProjectFolders(state);
    // The chosen folder may hold output of an earlier project. All files of these types directly
    // in the two folders go, whoever made them.
    removeMatching(ProjectFolders::SimulationFolder(state), {QStringLiteral("*.wav")});
    removeMatching(ProjectFolders::EncodedFolder(state), {QStringLiteral("*.mca")});
    removeMatching(ProjectFolders::EncodedFolder(state), {QStringLiteral("*.kzb")});

    view.showProjectDescription(state.Project.ProjectDescription());

    // Stays a success when no reset function is given. A failed reset does not stop the command:
    // it is reported once the hourglass is gone, and the project is saved all the same.
    platform::Status instruments;
    if (resetInstruments)
        instruments = resetInstruments(state);
    view.rebuildSoundList();
    AddRecentProject(state, view, chosen);
    // Relies on AddRecentProject having just set LastProjectDir to the new project's folder.
    state.Settings.LastWavPath = state.Settings.LastProjectDir;

    // The save keeps its own hourglass and restores it before an error box.
    busy.release();
    if (!instruments)
        ui.showError(instruments.failure(), QString(), MessageIcon::Critical);
    SaveProject(state, ui, view, false);
    state.Project.markBuildOutOfDate();
}

void OpenRecentProject(BuilderState& state, platform::UserInterface& ui, BuilderView& view,
                       HousekeepingDialogs& dialogs, int n)
{
    if (n < 1 || n > kRecentCount)
        return;
    // A copy, not a reference: opening the project shifts the slots while this path is still in
    // use.
    QString path = state.Settings.RecentProjects[n];
    if (FileExists(path)) {
        OpenProject(state, ui, view, dialogs, path);
        return;
    }
    // The entry stays in the list, so it works again if the file comes back.
    ui.message(kProjectErrorTitle, QStringLiteral("The file '") + path + QStringLiteral("' doesn't exist!"),
               MessageIcon::Critical);
}

void registerProjectCommands(platform::CommandRegistry& registry, const ProjectCommandContext& context)
{
    BuilderState& state = context.state;
    platform::UserInterface& ui = context.ui;
    // Handlers keep this function and call it each time they run, so the view need not exist yet
    // when the commands are wired. The state, the user interface and the dialogs are held by
    // reference and must outlive the handlers.
    const std::function<BuilderView&()> view = context.view;
    registry.add(QStringLiteral("New"), [&state, &ui, view, resetInstruments = context.resetInstruments] {
        NewProject(state, ui, view(), resetInstruments);
    });
    HousekeepingDialogs& dialogs = context.housekeeping;
    registry.add(QStringLiteral("Open"), [&state, &ui, view, &dialogs] {
        // Left empty so that OpenProject shows its file dialog.
        QString path;
        OpenProject(state, ui, view(), dialogs, path);
    });
    registry.add(QStringLiteral("Save"), [&state, &ui, view] { SaveProject(state, ui, view(), false); });
    registry.add(QStringLiteral("Saveas"), [&state, &ui, view] { SaveProject(state, ui, view(), true); });
    // These names must match those built in setRecentProjectTool, or a caption would belong to a
    // tool without an action. Each handler holds its own `n`.
    for (int n = 1; n <= kRecentCount; ++n)
        registry.add(QStringLiteral("FileList") + QString::number(n),
                     [&state, &ui, view, &dialogs, n] { OpenRecentProject(state, ui, view(), dialogs, n); });
    registry.add(QStringLiteral("CopyWaves"), [&state, &ui, &dialogs] { CopyWaveFiles(state, ui, dialogs); });
}
