/*
 * Keeps the window in step with the builder's state by looking at it again on every tick rather
 * than reacting to each change. RefreshTick::run works through the enabling, the caption, the
 * source watch and the selection, and touches captions, sound text and the sound frame only when
 * they differ from what the view or the state already holds. Two things carry over between ticks:
 * m_cursor, which spreads the file checks over several ticks, and state.ShownSoundHandle, which
 * remembers whose text is in the box.
 */
#include "builder/window/RefreshTick.h"

#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "builder/window/CommandTable.h"
#include "builder/window/Enabling.h"

#include <cmath>
#include <optional>

namespace {

const QString kCaptionSeparator = QStringLiteral(" - ");

}  // namespace

int sourceWatchCount(int soundCount)
{
    // rint rounds halves to even in the default rounding mode: 15 sounds give 2, 25 give 4.
    return int(std::rint(soundCount / 10.0 + 1.0));
}

QString windowCaption(const BuilderState& state)
{
    if (!state.Project.hasProject())
        return kProgramTitle;
    QString caption = kProgramTitle + kCaptionSeparator + SplitPath(state.Project.ProjectPath(), QStringLiteral("011"));
    if (isSet(state.Project.ProjectModified()))
        caption += QLatin1Char('*');
    return caption;
}

QString soundFrameCaption(const BuilderState& state, int index)
{
    QString kind;
    // The index is not checked here, so a caller passes an existing sound. Types without a case
    // get the bare label.
    switch (state.Project.SoundList()[index].Type) {
    case SoundSpeech:
        kind = QStringLiteral("Sound Comment - ");
        break;
    case SoundSentence:
        kind = QStringLiteral("Sentence Definition - ");
        break;
    case SoundMidi:
        kind = QStringLiteral("Midi Comment - ");
        break;
    case SoundVoiceOver:
        kind = QStringLiteral("Voice-Over Comment - ");
        break;
    default:
        break;
    }
    return kind + DisplayLabel(state, index) + QLatin1Char(' ');
}

bool CheckSourceChanged(BuilderState& state, int index)
{
    if (index < 1 || index > state.Project.SoundList().upperBound())
        return false;
    const SoundEntry& sound = state.Project.SoundList()[index];
    if (sound.Type != SoundSpeech)
        return false;
    // A tick checks a tenth of a large project's sounds: one stat and one comparison each.
    const std::optional<qint64> modified = RegularFileSeconds(sound.SrcName);
    if (!modified || SameFileTime(*modified, sound.SrcDateTime))
        return false;
    // Storing the file's new time makes the next visit compare equal, so one change of the file is
    // reported once. A missing file returned above and leaves the sound current.
    const SoundEdit changed = state.Project.editSound(index);
    changed->SrcDateTime = LocalFileTime(*modified);
    changed->CmpCurrent = kFlagFalse;
    return true;
}

void RefreshTick::run(BuilderState& state, BuilderView& view)
{
    enableCommands(state, view);

    if (state.TimeoutTicks != 0)
        --state.TimeoutTicks;

    // The caption is made before the source watch runs, so a change found in this tick brings its
    // "*" with the next one.
    const QString caption = windowCaption(state);
    if (caption != view.caption())
        view.setCaption(caption);

    watchSources(state);
    describeSelection(state, view);
}

void RefreshTick::enableCommands(const BuilderState& state, BuilderView& view)
{
    EnablingInputs inputs;
    inputs.projectOpen = state.Project.hasProject();
    inputs.textBoxFocused = view.textBoxFocused();
    inputs.clipboardHasSounds = !state.SoundClipboard.isEmpty();
    inputs.boardLoaded = isSet(state.BoardLoaded);
    inputs.buildOutOfDate = isSet(state.Project.BuildOutOfDate());
    inputs.wavEditorSet = !state.Settings.WavEditor.isEmpty();
    inputs.textViewerSet = !state.Settings.TextViewerPath.isEmpty();
    for (const BuilderCommand& command : builderCommands().rows()) {
        // A rule that yields no value leaves the tool as it is. Otherwise the command must pass
        // both its rule and the wired query.
        if (std::optional<bool> enabled = tickEnabling(command.rule.enable, inputs))
            view.setToolEnabled(command.name, *enabled && (!m_isWired || m_isWired(command.name)));
    }
    // An open project enables only its own frame; the sound frame waits for describeSelection to
    // find a single selected row.
    if (inputs.projectOpen) {
        view.setProjectFrameEnabled(true);
    } else {
        view.setProjectFrameEnabled(false);
        view.setSoundFrameEnabled(false);
    }
}

void RefreshTick::watchSources(BuilderState& state)
{
    const int upperBound = state.Project.SoundList().upperBound();
    if (upperBound == 0)
        return;
    // The count never exceeds the number of sounds, so no sound is visited twice in a tick. With
    // 25 sounds and the cursor at 23, the four visits go to 24, 25, 1 and 2. The wrap also catches
    // a cursor left beyond the end of a shortened list.
    for (int n = sourceWatchCount(upperBound); n > 0; --n) {
        int next = int(m_cursor) + 1;
        if (next > upperBound)
            next = 1;
        m_cursor = qint16(next);
        CheckSourceChanged(state, next);
    }
}

void RefreshTick::describeSelection(BuilderState& state, BuilderView& view)
{
    const int upperBound = state.Project.SoundList().upperBound();
    // A list that is being rebuilt does not show the sounds yet: leave it alone.
    if (view.listRowCount() != upperBound)
        return;

    // Zero stands for both no selected row and several, since rows count from 1; either way there
    // is no single sound to describe.
    int selected = 0;
    for (int row = 1; row <= upperBound; ++row) {
        if (!view.isRowSelected(row))
            continue;
        if (selected != 0) {
            selected = 0;  // a second selected row
            break;
        }
        selected = row;
    }

    if (selected != 0) {
        const SoundEntry& sound = state.Project.SoundList()[selected];
        // The text is shown only when another sound is selected, so later ticks do not write over
        // what is being typed.
        if (state.ShownSoundHandle != sound.Handle) {
            state.ShownSoundHandle = qint16(sound.Handle);
            view.showSoundText(sound.Comment);
        }
        const QString caption = soundFrameCaption(state, selected);
        if (view.soundFrameCaption() != caption)
            view.setSoundFrameCaption(caption);
        if (!view.soundFrameEnabled())
            view.setSoundFrameEnabled(true);
        return;
    }

    if (view.soundFrameEnabled())
        view.setSoundFrameEnabled(false);
    // The -1 marks the box as empty. It keeps the clearing to one tick and makes the same sound's
    // text appear again when it is reselected.
    if (state.ShownSoundHandle != -1) {
        state.ShownSoundHandle = -1;
        view.showSoundText(QString());
        view.setSoundFrameCaption(QString());
    }
}
