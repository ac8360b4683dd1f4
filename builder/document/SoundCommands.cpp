/*
 * Runs the list-changing commands in one pattern: check for a project or a selection, ask the
 * user, change `state.Project`, then rebuild the view and select rows. A file add passes from the
 * open dialog through a road's `addFile`, which builds a record with a fresh Handle, lets the
 * prompts fill it and appends it. Sentences skip the file steps but share the Handle, label and
 * append helpers. Sounds and rows are both numbered from 1, so one number serves for either. Rows
 * may be selected only after `rebuildSoundList`, because until then the view still shows the old
 * list.
 */
#include "builder/document/SoundCommands.h"

#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "builder/document/ProjectHousekeeping.h"
#include "builder/document/WaveCheck.h"
#include "platform/LineEnd.h"
#include "platform/UserInterface.h"

#include <QDateTime>
#include <algorithm>
#include <limits>
#include <vector>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

const QString kNoProjectText = QStringLiteral("You Must Open or Create a New Project First");
const QString kIllegalLabelText = QStringLiteral("Illegal Label");
const QString kDuplicateLabelText = QStringLiteral("Warning: label(s) already exist with the same name, proceed?");
const QString kNoHandleText =
    QStringLiteral("This project holds as many sounds as it can ever number: no further sound can be added. Save "
                   "the project under a new name with New and copy the sounds you need into it.");
const QString kSentenceLabelPrompt = QStringLiteral("Enter label for sentence");
const QString kWaveLabelPrompt = QStringLiteral("Enter label for audio file ");
const QString kCancelCaption = QStringLiteral("&Cancel");
const QString kLabelLaterCaption = QStringLiteral("Set Label &Later");
const QString kSoundOpenTitle = QStringLiteral("Load .wav file (single or multiple files)");
// Wave files are found whatever the letter case of their extension.
const QString kSoundWaveFilter = QStringLiteral("Wave files (*.[Ww][Aa][Vv])");
const QString kSentenceMethod = QStringLiteral("0");
constexpr qint16 kFileSoundVolume = 100;

// Success is the empty status. Both add paths call this before any dialog opens, and show the
// refusal as a warning rather than an error.
platform::Status requireProject(const BuilderState& state)
{
    if (state.Project.hasProject())
        return {};
    return platform::fail(kNoProjectText);
}

}  // namespace

QString LabelHelpText(const QString& prefix)
{
    // `arg` binds tighter than `+`, so it fills only the last literal; a "%1" placed in an earlier
    // piece would stay in the text as it is.
    return QStringLiteral("Labels are used to identify sounds in Phonaset 4. Labels can") + kCrLf
           + QStringLiteral("include uppercase and lowercase letters, digits, and the underscore character.") + kCrLf
           + kCrLf + QStringLiteral("In your application, the prefix \"%1\" will be added to every label.").arg(prefix);
}

// The header's `extern` declaration gives this constant external linkage. Without that declaration
// in view, a namespace-level `const` would be local to this unit and other users would fail to
// link.
const QString kSoundLabelHelp = LabelHelpText(QStringLiteral("SND_"));

void UnselectAllRows(const BuilderState& state, BuilderView& view)
{
    // The view and the project can differ in length around a change, so the longer one sets the
    // range: with 5 rows shown and 7 sounds held, rows 1 to 7 are cleared.
    for (int row = 1; row <= std::max(view.listRowCount(), state.Project.SoundList().upperBound()); ++row)
        view.setRowSelected(row, false);
}

// Each successful call uses up a number, so call it once per new sound. The error's code lets
// `AddChosenFiles` tell this case from a refused file without comparing texts.
platform::Result<qint32> TakeNextHandle(BuilderState& state)
{
    const std::optional<qint32> handle = state.Project.takeNextHandle();
    if (!handle)
        return platform::Error{kNoHandleText, kProgramTitle, kNoHandleLeft};
    return *handle;
}

// The box appears only when the holder count is not 0, since `||` stops at the first true side.
// Any answer but Cancel counts as consent.
bool ConfirmSharedLabel(const BuilderState& state, platform::UserInterface& ui, const QString& text, int index)
{
    return state.Project.labelHolders(text, index).count == 0
           || ui.message(kProgramTitle, kDuplicateLabelText, MessageIcon::Exclamation, MessageButtons::OkCancel)
                  != MessageAnswer::Cancel;
}

void SetLabel(BuilderState& state, const QString& text, int index) { state.Project.setLabel(index, text); }

void DeleteSound(BuilderState& state, int index) { state.Project.removeSound(index); }

Flag FirstOfItsLabel(const BuilderState& state, int index) { return state.Project.firstOfItsLabel(index); }

QString AskLabel(platform::UserInterface& ui, SoundDialogs& dialogs, const LabelPromptInput& input, LabelAnswer* answer)
{
    // A working copy, so that a refused text can be put back into the next prompt for correction
    // while the caller's input stays unchanged.
    LabelPromptInput shown = input;
    for (;;) {
        const LabelPromptResult result = dialogs.askLabel(shown);
        // Written on every round, so after a retry it holds the answer of the last prompt. Callers
        // that need only the text pass no pointer.
        if (answer)
            *answer = result.answer;
        if (result.answer == LabelAnswer::Cancel)
            return QString();
        if (IsValidLabel(result.text))
            return result.text;
        ui.message(kProgramTitle, kIllegalLabelText, MessageIcon::Critical);
        shown.text = result.text;
    }
}

QString FileLabel(const SoundCommandContext& context, const QString& path, const QString& prompt, const QString& help,
                  Flag several, Flag& askLabel)
{
    QString label = MakeLabel(SplitPath(path, QStringLiteral("010")));
    if (!isSet(askLabel))
        return label;
    LabelPromptInput input;
    input.prompt = prompt;
    input.help = help;
    input.text = label;
    input.showOkForAll = isSet(several);
    input.cancelCaption = kLabelLaterCaption;
    LabelAnswer answer = LabelAnswer::Cancel;
    label = AskLabel(context.ui, context.dialogs, input, &answer);
    // The flag belongs to the whole batch. If OK For All is chosen on the second of three files,
    // the second keeps the entered text and the third gets the label made from its own name.
    if (answer == LabelAnswer::OkForAll)
        askLabel = kFlagFalse;
    return label;
}

void AppendLabelledSound(BuilderState& state, const SoundEntry& record, const QString& label)
{
    state.Project.appendLabelledSound(record, label);
    RenameDerivedFiles(state);
}

// The record is only returned, not appended: the caller still has to fill in what depends on the
// kind of file and pass it to `AppendLabelledSound`.
platform::Result<SoundEntry> NewFileSound(BuilderState& state, SoundType type, const QString& path)
{
    const platform::Result<qint32> handle = TakeNextHandle(state);
    if (!handle)
        return handle.failure();
    SoundEntry record;
    record.Handle = *handle;
    record.Type = type;
    record.SrcName = path;
    record.SrcDateTime = SourceFileTime(path);
    record.Volume = kFileSoundVolume;
    return record;
}

void AddChosenFiles(const SoundCommandContext& context, const FileAddRoad& road)
{
    if (const platform::Status project = requireProject(context.state); !project) {
        context.ui.showError(project.failure(), kProgramTitle, MessageIcon::Exclamation);
        return;
    }
    BuilderState& state = context.state;
    // Remembered before the batch, because the new rows are later found as those from `before + 1`
    // to the new upper bound.
    const int before = state.Project.SoundList().upperBound();

    platform::FileDialogRequest request;
    request.title = road.title;
    request.filter = road.filter;
    // Before any file was added the project's folder is nearer the user's files than the program's.
    request.folder = state.Settings.LastWavPath.isEmpty() ? SplitPath(state.Project.ProjectPath(), QStringLiteral("100"))
                                                          : state.Settings.LastWavPath;
    request.multiple = true;
    const QStringList files = context.ui.openFiles(request);
    if (files.isEmpty())
        return;

    const Flag several = toFlag(files.size() > 1);
    // Set before any file is added, so the folder is kept even when the first file is refused.
    state.Settings.LastWavPath = SplitPath(files.first(), QStringLiteral("100"));
    for (const QString& file : files) {
        if (const platform::Status added = road.addFile(file, several); !added) {
            // A refused file is an error; a project out of Handles only a warning.
            context.ui.showError(added.failure(), kProgramTitle,
                                 added.failure().code == kNoHandleLeft ? MessageIcon::Exclamation
                                                                       : MessageIcon::Critical);
            // Ends the batch but not the function: files added earlier stay in the project, and
            // the code below still has to show them.
            break;
        }
    }

    // The hourglass only once the prompts are over: it would hide that they wait for the user.
    BuilderView& view = context.view();
    BusyPointer busy(view);
    view.rebuildSoundList();
    const int after = state.Project.SoundList().upperBound();
    if (before >= 1 && after > before) {
        // Scrolling to the end first and the start second leaves the first new row as the last
        // target. With 5 sounds before and 3 added, it goes to row 8, then row 6, and selects 6 to
        // 8.
        view.scrollToRow(after);
        view.scrollToRow(before + 1);
        UnselectAllRows(state, view);
        for (int row = before + 1; row <= after; ++row)
            view.setRowSelected(row, true);
    }
}

bool AddNewSentence(const SoundCommandContext& context, const QString& label, const QString& sentence)
{
    if (const platform::Status project = requireProject(context.state); !project) {
        context.ui.showError(project.failure(), kProgramTitle, MessageIcon::Exclamation);
        return false;
    }
    BuilderState& state = context.state;
    QString chosen = label;
    // A label passed in skips the prompt, and with it the validity check in `AskLabel`, so such
    // callers must supply a valid one.
    if (chosen.isEmpty()) {
        LabelPromptInput input;
        input.prompt = kSentenceLabelPrompt;
        input.help = kSoundLabelHelp;
        input.cancelCaption = kCancelCaption;
        chosen = AskLabel(context.ui, context.dialogs, input);
    }
    // Still empty here means that the prompt was cancelled; nothing has been changed yet.
    if (chosen.isEmpty())
        return false;

    const platform::Result<qint32> handle = TakeNextHandle(state);
    if (!handle) {
        context.ui.showError(handle.failure(), kProgramTitle, MessageIcon::Exclamation);
        return false;
    }
    SoundEntry record;
    record.Handle = *handle;
    record.Type = SoundSentence;
    // A sentence has no source file to take a time from, so it carries the moment of its creation.
    record.SrcDateTime = QDateTime::currentDateTime();
    record.CmpType = kSentenceMethod;
    record.Comment = sentence;
    // Index 0 matches no sound, as the record is not in the list yet; every holder of the label
    // therefore counts as another sound.
    if (!ConfirmSharedLabel(state, context.ui, chosen, 0))
        return false;
    AppendLabelledSound(state, record, chosen);
    const int n = state.Project.SoundList().upperBound();

    BuilderView& view = context.view();
    view.rebuildSoundList();
    UnselectAllRows(state, view);
    view.scrollToRow(n);
    view.setRowSelected(n, true);
    return true;
}

// The order matters: the wave check comes first so that a refused file takes no Handle, and the
// append comes last so that a cancelled compression dialog leaves no sound behind. Cancelling the
// label prompt does not stop the add; the sound is appended with an empty label.
platform::Status AddWaveFile(const SoundCommandContext& context, const QString& path, Flag& askEncoding, Flag& askLabel,
                             Flag several, Flag voiceOver)
{
    Flag found = kFlagFalse;
    qint32 rate = 0;
    qint32 samples = 0;
    if (const platform::Status check = CheckWaveFile(path, found, rate, samples, voiceOver); !check)
        return check;

    platform::Result<SoundEntry> record =
        NewFileSound(context.state, isSet(voiceOver) ? SoundVoiceOver : SoundSpeech, path);
    if (!record)
        return record.failure();
    record->SrcSampleRate = rate;
    record->SrcSize = samples;

    const QString fileName = SplitPath(path, QStringLiteral("011"));
    if (!context.encoding.chooseEncoding(*record, fileName, isSet(several), askEncoding))
        return platform::Error();

    const QString label = FileLabel(context, path, kWaveLabelPrompt + fileName, kSoundLabelHelp, several, askLabel);
    AppendLabelledSound(context.state, *record, label);
    return {};
}

void AddWaveFiles(const SoundCommandContext& context, Flag voiceOver)
{
    // Both flags live for one command and are captured by reference, so an "OK For All" given for
    // one file reaches the following ones, while the next command asks again. `AddChosenFiles`
    // finishes before they go out of scope.
    Flag askEncoding = kFlagTrue;
    Flag askLabel = kFlagTrue;
    AddChosenFiles(context, {kSoundOpenTitle, kSoundWaveFilter, [&](const QString& path, Flag several) {
                                 return AddWaveFile(context, path, askEncoding, askLabel, several, voiceOver);
                             }});
}

void RemoveSounds(const SoundCommandContext& context)
{
    BuilderState& state = context.state;
    BuilderView& view = context.view();
    const int count = state.Project.SoundList().upperBound();
    // One element more than there are sounds, so that rows index it directly; element 0 stays
    // false.
    std::vector<bool> marked(std::size_t(count) + 1, false);

    if (view.countSelected() == 1) {
        const int row = view.firstSelected();
        const RemovePromptInput input{QStringLiteral("Remove sound ") + DisplayLabel(state, row) + QStringLiteral(" ?"),
                                      false};
        if (context.dialogs.askRemove(input) != RemoveAnswer::Yes)
            return;
        marked[std::size_t(row)] = true;
    } else {
        // Also taken when nothing is selected: the loop then marks nothing and the check after it
        // returns.
        bool forAll = false;
        for (int row = 1; row <= count; ++row) {
            if (!view.isRowSelected(row))
                continue;
            if (forAll) {
                marked[std::size_t(row)] = true;
                continue;
            }
            const RemovePromptInput input{
                QStringLiteral("Remove sound ") + DisplayLabel(state, row) + QStringLiteral(" ?"), true};
            switch (context.dialogs.askRemove(input)) {
            case RemoveAnswer::Cancel:
                // Nothing is deleted while questions are open, so Cancel also drops every Yes
                // given before it.
                return;
            case RemoveAnswer::YesForAll:
                forAll = true;
                [[fallthrough]];
            case RemoveAnswer::Yes:
                marked[std::size_t(row)] = true;
                break;
            case RemoveAnswer::No:
                break;
            }
        }
    }
    // "No" to every sound leaves the project as it was.
    if (std::find(marked.begin(), marked.end(), true) == marked.end())
        return;

    BusyPointer busy(view);
    int lowest = 0;
    // From the end down, because a removal shifts only later sounds. With 2 and 5 marked, removing
    // 5 leaves 2 in place, whereas removing 2 first would turn 5 into 4. The last value stored in
    // `lowest` is the smallest marked index, here 2.
    for (int index = count; index >= 1; --index) {
        if (marked[std::size_t(index)]) {
            DeleteSound(state, index);
            lowest = index;
        }
    }
    CleanUnusedFiles(state);
    RenameDerivedFiles(state);
    view.rebuildSoundList();
    if (lowest > 1) {
        UnselectAllRows(state, view);
        view.setRowSelected(lowest, true);
    }
}

// Each handler holds its own copy of the context, so the caller's struct may go away while the
// objects it refers to may not. `view` is called only when a command runs, so the view need not
// exist at registration.
void registerSoundCommands(platform::CommandRegistry& registry, const SoundCommandContext& context)
{
    registry.add(QStringLiteral("Add"), [context] { AddWaveFiles(context, kFlagFalse); });
    registry.add(QStringLiteral("AddVoiceOver"), [context] { AddWaveFiles(context, kFlagTrue); });
    registry.add(QStringLiteral("AddSentence"), [context] { AddNewSentence(context, QString(), QString()); });
    registry.add(QStringLiteral("Remove"), [context] { RemoveSounds(context); });
}
