/*
 * Changes the compression settings of the selected sounds and then offers to encode them again.
 * EditCompressionDetails collects the rows, has each sound answered by the function for its type,
 * marks the changed rows and makes their sounds no longer current. The answers live in the shared
 * forms object and, for speech, in HeldMethod; once OK For All has cleared the ask flag, later
 * sounds take their settings from there without a dialog.
 */
#include "builder/encoding/CompressionDetails.h"

#include "builder/document/BuilderView.h"
#include "builder/encoding/CompressionMethods.h"
#include "builder/encoding/EncodingForms.h"
#include "platform/LineEnd.h"
#include "platform/UserInterface.h"

#include <QList>

namespace {

const QString kCompressNowText = QStringLiteral("Changes have made one or more compressed sounds out-of-date.") + kCrLf
                                 + QStringLiteral("Do you want to compress them now?");

// LABEL or LABEL (2), as the dialogs' captions show it.
QString captionOf(const QString& caption, const SoundEntry& sound)
{
    QString label = sound.LabelName;
    if (sound.SubLabel != 0)
        label += QStringLiteral(" (") + QString::number(sound.SubLabel) + QLatin1Char(')');
    return caption + QStringLiteral(" - ") + label;
}

CompressionSettings settingsOf(const SoundEntry& sound)
{
    CompressionSettings settings;
    settings.methodIndex = CompressionListIndexOf(sound.CmpType, sound.CmpRate);
    settings.dynRange = sound.DynRangeCmp;
    settings.preemphasis = sound.Preemphasis;
    settings.deemphasis = sound.Deemphasis;
    settings.ltp = isSet(sound.LTPEnable);
    settings.silence = isSet(sound.SilThresholding);
    return settings;
}

// The loop kind is the last two characters of the method text; any other ending, or a shorter
// text, counts as not looped.
VoiceOverLoop loopOf(const QString& cmpType)
{
    const QString code = cmpType.right(2);
    if (code == QLatin1String("LE"))
        return VoiceOverLoop::LoopEntire;
    if (code == QLatin1String("LA"))
        return VoiceOverLoop::AttackLoop;
    if (code == QLatin1String("LO"))
        return VoiceOverLoop::LoopOnly;
    return VoiceOverLoop::NotLooped;
}

// Writes the field only if it differs and tells whether it did. The value is converted to the
// field's type before comparing, so the test is against what would really be stored.
template <typename T, typename V> bool store(T& field, V value)
{
    if (field == T(value))
        return false;
    field = T(value);
    return true;
}

}  // namespace

int AskCompressionInfo(BuilderState& state, EncodingForms& forms, int index, Flag& ask, int remaining, HeldMethod& held)
{
    // A copy, so a cancelled or unchanged answer leaves the project untouched; the whole entry is
    // written back once at the end.
    SoundEntry sound = state.Project.SoundList()[index];
    if (isSet(ask)) {
        forms.compression = settingsOf(sound);
        // Remembered because a list row can't tell all stored methods apart, so only a moved row
        // proves that another method was chosen.
        const int openedOn = forms.compression.methodIndex;
        const EncodingAnswer answer = forms.askCompression(captionOf(kCompressionInfoCaption, sound), remaining > 0);
        if (answer == EncodingAnswer::Cancel)
            return -1;
        if (answer == EncodingAnswer::OkForAll)
            ask = kFlagFalse;
        const int row = forms.compression.methodIndex;
        // A 2-BIT sound at 8000 opens on row 7. Left there, held stays 2-BIT at 8000; moved to row
        // 4, it becomes KZ-4 at 8000. A row outside the table also keeps the sound's own method.
        if (row == openedOn || row < 0 || row >= kCompressionMethodCount)
            held = {sound.CmpType, sound.CmpRate};
        else
            held = {CompressionTypeOf(row), CompressionRateOf(row)};
    }

    const CompressionSettings& chosen = forms.compression;
    bool changed = false;
    if (!held.cmpType.isEmpty()) {
        // The |= operator evaluates its right side every time, so each field is stored even when
        // an earlier one has changed. Writing changed || store(...) would skip the later fields.
        changed |= store(sound.CmpType, held.cmpType);
        changed |= store(sound.CmpRate, held.cmpRate);
    }
    changed |= store(sound.Deemphasis, chosen.deemphasis);
    changed |= store(sound.Preemphasis, chosen.preemphasis);
    changed |= store(sound.DynRangeCmp, chosen.dynRange);
    // Compared as truth values, so a flag that merely has another stored form of the same state is
    // not a change.
    if (isSet(sound.LTPEnable) != chosen.ltp) {
        sound.LTPEnable = toFlag(chosen.ltp);
        changed = true;
    }
    if (isSet(sound.SilThresholding) != chosen.silence) {
        sound.SilThresholding = toFlag(chosen.silence);
        changed = true;
    }
    if (!changed)
        return 0;
    *state.Project.editSound(index) = sound;
    return 1;
}

int AskVoiceOverEncoding(BuilderState& state, EncodingForms& forms, int index, Flag& ask, int remaining)
{
    const SoundEntry& sound = state.Project.SoundList()[index];
    if (isSet(ask)) {
        // The method text is taken apart into whether it starts with 4 and its loop ending, and
        // VoiceOverMethodText builds a text from the same two settings below.
        forms.voiceOver = VoiceOverSettings{sound.CmpType.startsWith(QLatin1Char('4')), loopOf(sound.CmpType)};
        const EncodingAnswer answer = forms.askVoiceOver(captionOf(kVoiceOverCaption, sound), remaining > 0);
        if (answer == EncodingAnswer::Cancel)
            return -1;
        if (answer == EncodingAnswer::OkForAll)
            ask = kFlagFalse;
    }
    const QString method = VoiceOverMethodText(forms.voiceOver);
    if (method == sound.CmpType)
        return 0;
    state.Project.editSound(index)->CmpType = method;
    return 1;
}

void EditCompressionDetails(const CompressionDetailsContext& context)
{
    BuilderState& state = context.state;
    BuilderView& view = context.view();
    QList<int> rows;
    for (int index = 1; index <= state.Project.SoundList().upperBound(); ++index) {
        // Marks are cleared on all rows, selected or not, so that those left at the end belong to
        // this run and compressMarkedRows encodes no others.
        view.setRowMark(index, 0);
        const qint16 type = state.Project.SoundList()[index].Type;
        if (view.isRowSelected(index) && (type == SoundSpeech || type == SoundVoiceOver))
            rows << index;
    }
    if (rows.isEmpty())
        return;

    // Each dialog has its own flag, so OK For All on a speech sound doesn't silence the voice-over
    // dialog.
    Flag askCompression = kFlagTrue;
    Flag askVoiceOver = kFlagTrue;
    HeldMethod held;
    bool outdated = false;
    for (qsizetype n = 0; n < rows.size(); ++n) {
        const int index = rows[n];
        // Includes the sound being asked about: 3, 2, 1 for three rows.
        const int remaining = int(rows.size() - n);
        const int result = state.Project.SoundList()[index].Type == SoundSpeech
                               ? AskCompressionInfo(state, context.forms, index, askCompression, remaining, held)
                               : AskVoiceOverEncoding(state, context.forms, index, askVoiceOver, remaining);
        // Cancel stops the run but undoes nothing: sounds answered before it keep their changes
        // and marks, and the question below still covers them.
        if (result < 0)
            break;
        view.setRowMark(index, result);
        if (result == 1) {
            const SoundEdit sound = state.Project.noteSound(index);
            // Only a sound that was current can go out of date. One that was not current is still
            // marked, but doesn't bring up the question by itself.
            if (isSet(sound->CmpCurrent)) {
                sound->CmpCurrent = kFlagFalse;
                outdated = true;
            }
        }
    }

    if (outdated
        && context.ui.message(kProgramTitle, kCompressNowText, platform::MessageIcon::None,
                              platform::MessageButtons::YesNo)
               == platform::MessageAnswer::Yes
        && context.compressMarkedRows)
        context.compressMarkedRows();
}

void registerCompressionDetails(platform::CommandRegistry& registry, const CompressionDetailsContext& context)
{
    // The lambda copies the context, but its reference members still point at the originals, so
    // the state, the user interface and the forms must outlive the registered command.
    registry.add(QStringLiteral("EditDetails"), [context] { EditCompressionDetails(context); });
}
