/*
 * Holds the decisions behind clicks in the sound list, apart from the window: which check boxes
 * change, which file the wave editor gets, and how that editor is started. The answer of
 * waveEditorFile is meant for RunWeditor, where the empty text starts the editor without a file.
 */
#include "builder/window/SoundListEvents.h"

#include <QProcess>

QList<int> applySoundCheckClick(BuilderState& state, int index, bool checked)
{
    QList<int> unchecked;
    if (index < 1 || index > state.Project.SoundList().upperBound())
        return unchecked;
    state.Project.editSound(index)->Checked = toFlag(checked);
    if (!checked)
        return unchecked;
    const SoundArray& sounds = state.Project.SoundList();
    // With sounds 2 and 5 under one label and 2 checked, checking 5 returns just 2. Sounds already
    // unchecked are neither changed nor reported.
    for (int other = 1; other <= sounds.upperBound(); ++other) {
        if (other != index && sounds[other].LabelName == sounds[index].LabelName && isSet(sounds[other].Checked)) {
            unchecked.append(other);
            state.Project.noteSound(other)->Checked = kFlagFalse;
        }
    }
    return unchecked;
}

std::optional<QString> waveEditorFile(const BuilderState& state, int selectedCount, int first, EditorTrigger trigger)
{
    // No selection or several rows give the empty text for either trigger; the trigger matters
    // only for a single valid row.
    if (selectedCount != 1 || first < 1 || first > state.Project.SoundList().upperBound())
        return QString();
    const SoundEntry& sound = state.Project.SoundList()[first];
    switch (sound.Type) {
    case SoundSpeech:
    case SoundVoiceOver:
        return sound.SrcName;
    case SoundMidi:
        if (isSet(sound.CmpCurrent))
            return sound.SimName;
        break;
    default:
        break;
    }
    if (trigger == EditorTrigger::DoubleClick)
        return std::nullopt;
    return QString();
}

bool RunWeditor(const QString& wavEditor, const QString& file)
{
    if (wavEditor.isEmpty())
        return false;
    QStringList arguments;
    if (!file.isEmpty())
        arguments << file;
    // False covers both a missing editor setting and a failed start. No shell takes part, so
    // spaces or quotes in the name need no escaping.
    return QProcess::startDetached(wavEditor, arguments);
}
