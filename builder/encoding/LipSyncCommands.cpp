/*
 * Makes, edits, demonstrates and deletes the lip-sync data of the sounds selected in the view,
 * with an external utility doing the work on the data. The automatic and edit commands exchange
 * data with it through fixed file names in the bin folder, then copy the result to the sound's own
 * sync file; the demo hands it the sound's files directly. These three first pass
 * CheckSpeechSelection and then skip selected rows that are not speech, while deletion works on
 * the entries alone. Helpers report failures as a Status, and the command shows the box.
 */
#include "builder/encoding/LipSyncCommands.h"

#include "builder/document/BuilderView.h"
#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "builder/document/ProjectHousekeeping.h"
#include "builder/encoding/CompressBatch.h"
#include "builder/encoding/CompressDialogs.h"
#include "builder/encoding/EncoderFiles.h"
#include "builder/encoding/LipSyncDialogs.h"
#include "platform/LineEnd.h"
#include "platform/LongOperation.h"
#include "platform/UserInterface.h"

#include <QDir>
#include <QFile>

namespace {

const QString kUtility = QStringLiteral("labrix.exe");
// Bare names, because they are joined to the bin folder for file work but also passed to the
// utility or written into its list as they stand.
const QString kSyncWave = QStringLiteral("temp.wav");
const QString kSyncList = QStringLiteral("temp.lst");
const QString kSyncProject = QStringLiteral("temp.prj");
const QString kUtilityFailed = QStringLiteral("Error: unable to execute lipsync utility!");

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

QString syncBinFolder(const LipSyncCommandContext& context)
{
    return context.binFolder.isEmpty() ? ProgramBinFolder() : context.binFolder;
}

bool isSyncSpeech(const BuilderState& state, int index) { return state.Project.SoundList()[index].Type == SoundSpeech; }

bool isSelectedSyncSpeech(const LipSyncCommandContext& context, int index)
{
    return context.view().isRowSelected(index) && isSyncSpeech(context.state, index);
}

// A recorded name whose file is gone counts as no data: the automatic run asks no overwrite
// question, and editing starts without a copy.
bool hasSyncFile(const SoundEntry& sound) { return !sound.SyncName.isEmpty() && FileExists(sound.SyncName); }

// Replaces `target`, a sound's lip-sync file, with a copy of `source`.
platform::Status copySyncData(const QString& source, const QString& target)
{
    // When both names are the same, removing the target first would destroy the source.
    if (source == target)
        return {};
    // QFile::copy does not overwrite, so an existing target has to go first.
    QFile::remove(target);
    if (QFile::copy(source, target))
        return {};
    return platform::fail(QStringLiteral("Error: unable to copy the lip sync data to %1!").arg(target));
}

// Runs the utility of the bin folder; fails when it could not be started. The automatic and edit runs make
// the bin folder current and leave it so; the demo runs in the current folder.
enum class UtilityFolder {
    Bin,
    Current
};
platform::Status runUtility(const QString& bin, const QStringList& arguments, UtilityFolder folder = UtilityFolder::Bin)
{
    // Arguments may name working files without a folder, such as temp.lst, which lead to the bin
    // folder only while it is current.
    if (folder == UtilityFolder::Bin)
        QDir::setCurrent(bin);
    const QString program = bin + QLatin1Char('/') + kUtility;
    // If the search finds nothing, the plain path is still tried, so the failure is reported by
    // the run itself.
    const QString found = FindProgram(program);
    if (RunShellCommand({found.isEmpty() ? program : found, arguments, QString()}, kFlagTrue))
        return {};
    return platform::fail(kUtilityFailed);
}

// `AutoSyncSound`: done when the sound got new lip-sync data; its old data stays until the new is there.
// Fails with the text of its box, or without one when the user asked the batch to stop.
platform::Status AutoSyncSound(const LipSyncCommandContext& context, platform::LongOperationMonitor& log, int index)
{
    BuilderState& state = context.state;
    // The copy to the sound's sync file near the end needs this folder to exist.
    QDir().mkpath(ProjectFolders::EncodedFolder(state));
    const QString bin = syncBinFolder(context);
    QDir::setCurrent(bin);
    // An error without text is the sign for a stop; AutoSyncSelected shows no box for it.
    if (log.abortRequested())
        return platform::Error();
    const SoundEdit sound = state.Project.editSound(index);
    log.appendLogLine(QStringLiteral("Auto sync for file ") + sound->SrcName + QStringLiteral("..."));

    const QDir work(bin);
    // Leftovers must go: an old temp.prj would pass for this run's result below, and QFile::copy
    // would refuse to write over an old temp.wav.
    for (const QString& name : {kSyncProject, kSyncWave, kSyncList})
        QFile::remove(work.filePath(name));
    if (!QFile::copy(sound->SrcName, work.filePath(kSyncWave)))
        return platform::fail(
            QStringLiteral("Error: unable to copy %1 to %2!").arg(sound->SrcName, work.filePath(kSyncWave)));
    // The list holds one line, temp.wav "" ended by CR LF. The flush brings a write error to light
    // here, and closing the file afterwards leaves it complete for the utility to read.
    QFile list(work.filePath(kSyncList));
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || list.write((kSyncWave + QStringLiteral(" \"\"") + kCrLf).toLatin1()) < 0 || !list.flush())
        return platform::fail(QStringLiteral("Error: unable to write %1!").arg(list.fileName()));
    list.close();
    log.yield();
    // Whether the utility ran is judged by the project file it must write.
    (void)runUtility(bin, {QStringLiteral("-batch"), kSyncList});
    if (!FileExists(work.filePath(kSyncProject)))
        return platform::fail(kUtilityFailed);

    log.yield();
    const QString oldName = sound->SyncName;
    const QString newName = ProjectFolders::SyncFileName(state, index);
    if (const platform::Status copied = copySyncData(work.filePath(kSyncProject), newName); !copied)
        return copied;
    // The old file is dropped only after the new one is in place, and not when both share a name,
    // since it then holds the new data.
    if (!oldName.isEmpty() && oldName != newName)
        QFile::remove(oldName);
    sound->SyncName = newName;
    // Reached on success; after a failure the working files stay until the next automatic run
    // clears them at its start.
    for (const QString& name : {kSyncProject, kSyncWave, kSyncList})
        QFile::remove(work.filePath(name));
    return {};
}

}  // namespace

// Counts the selected rows and the speech rows among them, then decides: nothing selected or no
// speech refuses, a mixture asks, and speech alone passes without a question. With 3 rows selected
// and 2 of them speech the user is asked; a Yes just lets the command go on, and leaving out the
// third row is up to the caller's own filter.
bool CheckSpeechSelection(const LipSyncCommandContext& context)
{
    int selected = 0;
    int speech = 0;
    for (int i = 1; i <= context.state.Project.SoundList().upperBound(); ++i) {
        if (!context.view().isRowSelected(i))
            continue;
        ++selected;
        if (isSyncSpeech(context.state, i))
            ++speech;
    }
    if (selected == 0) {
        context.ui.message(kLipSyncTitle, QStringLiteral("No sounds selected!"), MessageIcon::Information);
        return false;
    }
    const QString speechOnly = QStringLiteral("Lip sync can only be done with speech files.") + kCrLf;
    if (speech == 0) {
        context.ui.message(kLipSyncTitle,
                           speechOnly + QStringLiteral("You have selected sentences, MIDI, or voice-over files only."),
                           MessageIcon::Information);
        return false;
    }
    if (speech < selected) {
        const QString text = speechOnly + QStringLiteral("You have selected one or more sounds that are") + kCrLf
                             + QStringLiteral("sentences, or MIDI files, or voice-over files.") + kCrLf
                             + QStringLiteral("If you proceed these non-speech files will not be processed.") + kCrLf
                             + kCrLf + QStringLiteral("Do you want to proceed?");
        return context.ui.message(kLipSyncTitle, text, MessageIcon::Information, MessageButtons::YesNo)
               == MessageAnswer::Yes;
    }
    return true;
}

int AutoSyncSelected(const LipSyncCommandContext& context)
{
    if (!CheckSpeechSelection(context))
        return 0;
    BuilderState& state = context.state;
    platform::LongOperationMonitor& log = context.compress.compressWindow();
    log.start(kLipSyncTitle);
    log.appendLogLine(QStringLiteral("Generating sync data automatically..."));

    int processed = 0;
    // Stays true after a No or a plain Yes; an answer for all turns the question off for the rest
    // of the batch.
    bool askOverwrite = true;
    const int last = state.Project.SoundList().upperBound();
    for (int i = 1; i <= last; ++i) {
        // Turns false only after a No to overwriting, and then the progress is not updated for
        // this row.
        bool prune = true;
        if (isSelectedSyncSpeech(context, i)) {
            bool take = true;
            if (askOverwrite && hasSyncFile(state.Project.SoundList()[i])) {
                const QString text = QStringLiteral("Warning: a lip sync file already exists for the following file: ")
                                     + kCrLf + kCrLf + QStringLiteral("    ") + state.Project.SoundList()[i].SrcName + kCrLf
                                     + kCrLf + QStringLiteral("Do you want to overwrite it?");
                const OverwriteAnswer answer = context.dialogs.overwrite(text);
                take = answer != OverwriteAnswer::No;
                prune = take;
                askOverwrite = answer != OverwriteAnswer::YesForAll;
            }
            if (take) {
                // A failed sound does not end the batch: its box is shown and the loop goes on. A
                // stop carries no text, so it passes silently here and is left to the abort check
                // that follows.
                const platform::Status synced = AutoSyncSound(context, log, i);
                if (synced) {
                    ++processed;
                } else if (!synced.error().isEmpty()) {
                    context.ui.showError(synced.failure(), kLipSyncTitle, MessageIcon::Exclamation);
                }
            }
        }
        if (prune)
            log.setProgress(i, last);
        // A stopped batch closes the window at once and skips the clean-up and the wait for the
        // button; sounds finished so far keep their data and are counted in the result.
        if (log.abortRequested()) {
            log.dismiss();
            context.view().bringToFront();
            return processed;
        }
    }

    log.appendLogLine(QStringLiteral("Cleaning up old files..."));
    // Left until the loop has ended, when the entries carry the names of their new sync files.
    CleanUnusedFiles(state);
    RenameDerivedFiles(state, context.view());
    log.appendLogLine(QString::number(processed) + QStringLiteral(" file(s) processed."));
    log.operationEnded();
    // Keeps the log on screen, with its closing count, until the user answers it.
    log.waitForButton();
    log.dismiss();
    context.view().bringToFront();
    return processed;
}

void EditSyncSelected(const LipSyncCommandContext& context)
{
    if (!CheckSpeechSelection(context))
        return;
    int index = 0;
    // One sound is edited per command: the loop ends at the first selected speech row. Entries
    // count from 1, so 0 can stand for none found.
    for (int i = 1; i <= context.state.Project.SoundList().upperBound() && index == 0; ++i)
        if (isSelectedSyncSpeech(context, i))
            index = i;
    if (index == 0)
        return;

    BuilderState& state = context.state;
    const SoundEntry& sound = state.Project.SoundList()[index];
    const QString bin = syncBinFolder(context);
    const QString project = QDir(bin).filePath(kSyncProject);
    // With leftovers gone, a project file found after the run is either the copy made next or one
    // the utility wrote.
    QFile::remove(project);
    const bool hadData = hasSyncFile(sound);
    // The utility works on a copy, so the sound's own sync file is untouched until the result is
    // copied back.
    if (hadData && !QFile::copy(sound.SyncName, project)) {
        context.ui.message(kLipSyncTitle,
                           QStringLiteral("Error: unable to copy %1 to %2!").arg(sound.SyncName, project),
                           MessageIcon::Exclamation);
        return;
    }
    if (const platform::Status ran = runUtility(bin, {QStringLiteral("-edit"), sound.SrcName, kSyncProject}); !ran) {
        context.ui.showError(ran.failure(), kLipSyncTitle, MessageIcon::Exclamation);
    } else if (FileExists(project)) {
        // Existing data keeps its file name, so the entry needs no change; otherwise a new name is
        // recorded once the copy has succeeded. When the run leaves no project file, this branch
        // is skipped and the sound stays as it was.
        const QString target = hadData ? sound.SyncName : ProjectFolders::SyncFileName(state, index);
        QDir().mkpath(ProjectFolders::EncodedFolder(state));
        if (const platform::Status copied = copySyncData(project, target); copied) {
            if (!hadData)
                state.Project.editSound(index)->SyncName = target;
            // Needed in both cases: with existing data the entry keeps the same name and just the
            // contents of its file are replaced.
            state.Project.markBuildOutOfDate();
        } else {
            context.ui.showError(copied.failure(), kLipSyncTitle, MessageIcon::Exclamation);
        }
    }
    // Reached after a failed run or copy as well as after success, so the working copy does not
    // stay behind.
    QFile::remove(project);
}

void DemoSyncSelected(const LipSyncCommandContext& context)
{
    if (!CheckSpeechSelection(context))
        return;
    LipSyncDemoWindow& window = context.dialogs.demoWindow();
    window.start(kLipSyncDemoCaption);
    const QString bin = syncBinFolder(context);
    bool first = true;
    for (int i = 1; i <= context.state.Project.SoundList().upperBound(); ++i) {
        const SoundEntry& sound = context.state.Project.SoundList()[i];
        if (!isSelectedSyncSpeech(context, i) || !hasSyncFile(sound))
            continue;
        // The question comes between two files: the first starts without it, and a Cancel ends the
        // demo before the next one.
        if (!first) {
            window.setText(QStringLiteral("Proceed to next file?"));
            if (window.waitForAnswer() == LipSyncDemoWindow::Answer::Cancel)
                break;
        }
        first = false;
        window.setText(QStringLiteral("Starting demo sync data for file:") + kCrLf + kCrLf + QStringLiteral("   ")
                       + sound.SrcName);
        if (const platform::Status ran =
                runUtility(bin, {QStringLiteral("-demo"), sound.SrcName, sound.SyncName}, UtilityFolder::Current);
            !ran) {
            context.ui.showError(ran.failure(), kLipSyncTitle, MessageIcon::Exclamation);
            // Leaves the loop and not the method, so the window is still dismissed below.
            break;
        }
    }
    window.dismiss();
    context.view().bringToFront();
}

void DeleteSyncData(const LipSyncCommandContext& context)
{
    BuilderState& state = context.state;
    int count = 0;
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i) {
        // BuildSize serves as a mark between the two loops: 1 for a selected sound with a sync
        // name, 0 for the rest, which also wipes a 1 it held before. Two passes are needed because
        // the question depends on the count and must be answered before a name is cleared.
        const SoundEdit sound = state.Project.noteSound(i);
        const bool marked = context.view().isRowSelected(i) && !sound->SyncName.isEmpty();
        sound->BuildSize = marked ? 1 : 0;
        count += marked ? 1 : 0;
    }
    if (count == 0)
        return;
    const QString text = count == 1 ? QStringLiteral("Are you sure you want to delete sync data for this sound?")
                                    : QStringLiteral("Delete sync data for these %1 sounds?").arg(count);
    if (context.ui.message(kLipSyncTitle, text, MessageIcon::Information, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i) {
        // Goes by the marks and not by the selection. Only the name in the entry is cleared; the
        // file itself is not removed here.
        if (state.Project.SoundList()[i].BuildSize == 1)
            state.Project.editSound(i)->SyncName.clear();
    }
}

void registerLipSyncCommands(platform::CommandRegistry& registry, const LipSyncCommandContext& context)
{
    // Each handler holds its own copy of the context, so the caller's may go away, but the state
    // it refers to must live as long as the commands can run.
    registry.add(QStringLiteral("SyncAuto"), [context] { AutoSyncSelected(context); });
    registry.add(QStringLiteral("SyncEdit"), [context] { EditSyncSelected(context); });
    registry.add(QStringLiteral("SyncDemo"), [context] { DemoSyncSelected(context); });
    registry.add(QStringLiteral("SyncDelete"), [context] { DeleteSyncData(context); });
}
