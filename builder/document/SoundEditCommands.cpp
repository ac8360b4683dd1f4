/*
 * Runs two commands over the selected rows of the sound list: one shows facts about the source
 * files, the other asks for new labels. Both walk the rows from 1 upward, taking the selection
 * from the view and the sounds from the project state. The properties form pulls its records
 * through a callback, while each accepted label is written back before the next prompt opens.
 */
#include "builder/document/SoundEditCommands.h"

#include "builder/document/BuilderView.h"
#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"

#include <QLocale>

namespace {

const QString kEditSentenceLabel = QStringLiteral("Edit label for sentence");
const QString kEditSoundLabel = QStringLiteral("Edit label for sound ");
const QString kEditCancelCaption = QStringLiteral("&Cancel");

bool hasSourceFile(const SoundEntry& sound) { return sound.Type != SoundSentence; }

}  // namespace

SourceProperties SourcePropertiesOf(const SoundEntry& sound)
{
    SourceProperties shown;
    shown.path = sound.SrcName;
    // SrcSize counts bytes for a MIDI file and samples for the other types.
    if (sound.Type == SoundMidi) {
        shown.size = QString::number(sound.SrcSize) + QStringLiteral(" bytes");
        shown.sampleRate = QStringLiteral("N/A");
    } else {
        shown.size = QString::number(sound.SrcSize) + QStringLiteral(" samples");
        shown.sampleRate = QString::number(sound.SrcSampleRate);
    }
    shown.dateTime = QLocale().toString(sound.SrcDateTime, QLocale::ShortFormat);
    return shown;
}

void ShowSoundProperties(const SoundCommandContext& context)
{
    const BuilderState& state = context.state;
    BuilderView& view = context.view();
    bool any = false;
    // Looks for a sound to show before the form is opened, so a selection of sentences alone opens
    // no form.
    for (int row = 1; row <= state.Project.SoundList().upperBound(); ++row)
        any = any || (view.isRowSelected(row) && hasSourceFile(state.Project.SoundList()[row]));
    if (!any)
        return;

    // The row given last. With rows 2 and 5 selected the callback gives 2, then searches from 3
    // and gives 5, then gives nothing. Capturing it by reference works because the form is modal.
    int shownRow = 0;
    context.dialogs.showProperties([&]() -> std::optional<SourceProperties> {
        for (int row = shownRow + 1; row <= state.Project.SoundList().upperBound(); ++row) {
            if (view.isRowSelected(row) && hasSourceFile(state.Project.SoundList()[row])) {
                shownRow = row;
                return SourcePropertiesOf(state.Project.SoundList()[row]);
            }
        }
        return std::nullopt;
    });
}

bool EditSoundLabel(const SoundCommandContext& context, int index)
{
    BuilderState& state = context.state;
    LabelPromptInput input;
    input.prompt = state.Project.SoundList()[index].Type == SoundSentence ? kEditSentenceLabel
                                                                : kEditSoundLabel + DisplayLabel(state, index);
    input.help = kSoundLabelHelp;
    input.text = state.Project.SoundList()[index].LabelName;
    input.cancelCaption = kEditCancelCaption;

    for (;;) {
        LabelAnswer answer = LabelAnswer::Cancel;
        const QString text = AskLabel(context.ui, context.dialogs, input, &answer);
        if (answer == LabelAnswer::Cancel)
            return false;
        const QString oldLabel = state.Project.SoundList()[index].LabelName;
        // An unchanged label counts as answered, so EditLabels goes on to the next sound.
        if (text == oldLabel)
            return true;
        // After a refusal the prompt comes back with the text just entered, not with the stored
        // label.
        if (!ConfirmSharedLabel(state, context.ui, text, index)) {
            input.text = text;
            continue;
        }
        state.Project.relabelSound(index, text);
        BuilderView& view = context.view();
        // Rows also show SubLabel, the number among equal labels, so a new label can concern other
        // rows than this one.
        for (int row = 1; row <= state.Project.SoundList().upperBound(); ++row)
            view.refreshSoundRow(row);
        return true;
    }
}

void EditLabels(const SoundCommandContext& context)
{
    BuilderState& state = context.state;
    BuilderView& view = context.view();
    for (int row = 1; row <= state.Project.SoundList().upperBound(); ++row) {
        // A cancel ends the walk, but labels accepted before it stay, so the files are renamed in
        // either case.
        if (view.isRowSelected(row) && !EditSoundLabel(context, row))
            break;
    }
    RenameDerivedFiles(state, view);
}

void registerSoundEditCommands(platform::CommandRegistry& registry, const SoundCommandContext& context)
{
    registry.add(QStringLiteral("Properties"), [context] { ShowSoundProperties(context); });
    registry.add(QStringLiteral("EditLabel"), [context] { EditLabels(context); });
}
