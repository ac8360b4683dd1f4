#include "builder/window/SoundListEvents.h"

#include <QProcess>

QList<int> applySoundCheckClick(BuilderState& state, int index, bool checked)
{
    QList<int> unchecked;
    if (index < 1 || index > state.Project.SoundList().upperBound())
        return unchecked;
    const SoundEdit soundEdit = state.Project.noteSound(index);
    SoundEntry& sound = *soundEdit;
    sound.Checked = toFlag(checked);
    state.Project.markModified();
    if (!checked)
        return unchecked;
    for (int other = 1; other <= state.Project.SoundList().upperBound(); ++other) {
        const SoundEdit entryEdit = state.Project.noteSound(other);
        SoundEntry& entry = *entryEdit;
        if (other != index && entry.LabelName == sound.LabelName) {
            if (isSet(entry.Checked))
                unchecked.append(other);
            entry.Checked = kFlagFalse;
        }
    }
    return unchecked;
}

std::optional<QString> waveEditorFile(const BuilderState& state, int selectedCount, int first, EditorTrigger trigger)
{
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
    return QProcess::startDetached(wavEditor, arguments);
}
