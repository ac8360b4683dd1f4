/*
 * Asks how a sound is to be encoded and writes the answer into its entry. chooseEncoding picks the
 * voice-over or the compression dialog by the sound's type, and the ask methods keep what the
 * dialog returns in the two settings members. Those members are what gets applied, so they also
 * serve the sounds that follow an answer for all, when no dialog is shown.
 */
#include "builder/encoding/EncodingForms.h"

namespace {

const QString kCaptionSeparator = QStringLiteral(" - ");

}  // namespace

// The constants are positions in the method list and must move with it; any other index, -1 for no
// selection included, gives false.
bool EmphasisEnabled(int methodIndex)
{
    constexpr int kAdpcm8K = 7;
    constexpr int kPcm8K = 8;
    constexpr int kPcm9K3 = 14;
    return methodIndex == kAdpcm8K || methodIndex == kPcm8K || methodIndex == kPcm9K3;
}

QString VoiceOverMethodText(const VoiceOverSettings& settings)
{
    QString text = settings.fourBit ? QStringLiteral("4-BIT ") : QStringLiteral("8-BIT ");
    switch (settings.loop) {
    case VoiceOverLoop::NotLooped:
        return text + QLatin1String("NL");
    case VoiceOverLoop::LoopEntire:
        return text + QLatin1String("LE");
    case VoiceOverLoop::AttackLoop:
        return text + QLatin1String("LA");
    case VoiceOverLoop::LoopOnly:
        break;
    }
    return text + QLatin1String("LO");
}

void ApplyCompressionSettings(const CompressionSettings& settings, SoundEntry& sound)
{
    sound.CmpType = CompressionTypeOf(settings.methodIndex);
    sound.CmpRate = CompressionRateOf(settings.methodIndex);
    sound.DynRangeCmp = qint16(settings.dynRange);
    sound.Preemphasis = qint16(settings.preemphasis);
    sound.Deemphasis = qint16(settings.deemphasis);
    sound.LTPEnable = toFlag(settings.ltp);
    sound.SilThresholding = toFlag(settings.silence);
}

EncodingAnswer EncodingForms::askCompression(const QString& caption, bool showOkForAll)
{
    const CompressionDialogResult result = m_dialogs.compressionInfo({caption, showOkForAll, compression});
    compression = result.values;
    return result.answer;
}

EncodingAnswer EncodingForms::askVoiceOver(const QString& caption, bool showOkForAll)
{
    const VoiceOverDialogResult result = m_dialogs.voiceOverEncoding({caption, showOkForAll, voiceOver});
    voiceOver = result.values;
    return result.answer;
}

bool EncodingForms::chooseEncoding(SoundEntry& sound, const QString& fileName, bool several, Flag& askEncoding)
{
    const bool isVoiceOver = sound.Type == SoundVoiceOver;
    if (isSet(askEncoding)) {
        EncodingAnswer answer;
        if (isVoiceOver) {
            // Each voice-over asked about starts from 8-bit, not looped, which gives "8-BIT NL" if
            // left alone; the compression dialog starts from its kept values instead.
            voiceOver = VoiceOverSettings{false, VoiceOverLoop::NotLooped};
            answer = askVoiceOver(kVoiceOverCaption + kCaptionSeparator + fileName, several);
        } else {
            answer = askCompression(kCompressionInfoCaption + kCaptionSeparator + fileName, several);
        }
        // Leaves before the entry is written, so a cancelled sound keeps its encoding fields.
        if (answer == EncodingAnswer::Cancel)
            return false;
        // The flag belongs to the caller: once cleared here, later calls that pass it skip the
        // dialog and apply the kept values.
        if (answer == EncodingAnswer::OkForAll)
            askEncoding = kFlagFalse;
    }
    if (isVoiceOver)
        sound.CmpType = VoiceOverMethodText(voiceOver);
    else
        ApplyCompressionSettings(compression, sound);
    return true;
}
