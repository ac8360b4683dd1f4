/*
 * Encodes a chosen set of sounds as one batch, reporting to a log window, and words the statistics
 * of sounds already compressed. CompressSounds filters each sound by the flag bits, picks an
 * encoder by type, and afterwards rereads the sound's CmpCurrent to learn whether it worked.
 * StatisticsText relies on the same flag to decide which sounds have figures worth adding up.
 * PrunedLog stands apart and works on the text alone.
 */
#include "builder/encoding/CompressBatch.h"

#include "builder/document/BuilderView.h"
#include "builder/document/ProjectFolders.h"
#include "builder/document/ProjectHousekeeping.h"
#include "builder/encoding/EncoderFiles.h"
#include "platform/LineEnd.h"

#include <cmath>
#include <optional>

namespace {

// The limit is twice the cut point, so a cut drops at least the first 4095 characters and the log
// has room to grow before the next one.
constexpr qsizetype kLogLimit = 8192;
constexpr qsizetype kPruneFrom = 4096;
const QString kStatsIndent = QString(15, QLatin1Char(' '));

// Tests just the conditions whose bits are set, so 0 takes every sound and 3 takes the selected
// rows that are not current.
bool taken(const CompressBatchContext& context, int index, int flags)
{
    const SoundEntry& sound = context.state.Project.SoundList()[index];
    if ((flags & CompressSelectedRows) && !context.view.isRowSelected(index))
        return false;
    if ((flags & CompressNotCurrent) && isSet(sound.CmpCurrent))
        return false;
    if ((flags & CompressMarkedRows) && context.view.rowMark(index) == 0)
        return false;
    if ((flags & CompressCheckMarked) && !isSet(sound.Checked))
        return false;
    return true;
}

// The system's general number form: up to seven significant digits, no trailing zeros.
QString generalNumber(double value)
{
    // For example, 1234567 stays as it is, while 12345678 becomes 1.234568E+07.
    return QString::number(value, 'g', 7).replace(QLatin1Char('e'), QLatin1Char('E'));
}

}  // namespace

QString PrunedLog(const QString& text)
{
    if (text.size() <= kLogLimit)
        return text;
    // Character 4096 has index 4095, hence the minus one. Without a line break from there on, the
    // text is returned whole rather than cut inside a line.
    const qsizetype lineBreak = text.indexOf(kCrLf, kPruneFrom - 1);
    if (lineBreak < 0)
        return text;
    // The kept part begins with the line break itself, which puts the mark on a line of its own.
    return kPrunedMark + text.mid(lineBreak);
}

int CompressSounds(CompressBatchContext& context, int flags)
{
    BuilderState& state = context.state;
    platform::LongOperationMonitor& log = context.window;
    log.start(kCompressCaption);
    log.yield();
    EncodingContext encoding{state, context.view, log, context.binFolder};

    int encoded = 0;
    int failed = 0;
    bool aborted = false;
    // Every program lives in the bin folder: without it each sound would fail on its first work file, so
    // the batch tells the missing folder once, at the first sound that needs it, and encodes nothing.
    std::optional<bool> binFolderThere;
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i) {
        if (taken(context, i, flags)) {
            const qint16 type = state.Project.SoundList()[i].Type;
            const SoundEncoder* encoder = type == SoundMidi        ? &context.encodeMidiSound
                                          : type == SoundVoiceOver ? &context.encodeVoiceOverSound
                                                                   : nullptr;
            // An empty std::function tests false, so a sound whose encoder was not given counts
            // neither as encoded nor as failed, though progress still moves on.
            if (type == SoundSpeech || (encoder && *encoder)) {
                if (!binFolderThere) {
                    const platform::Status there = CheckBinFolder(context.binFolder);
                    if (!there)
                        log.appendErrorLine(there.error());
                    binFolderThere = there.ok();
                }
                if (*binFolderThere) {
                    if (encoder)
                        (*encoder)(encoding, i);
                    else
                        CompressSpeechSound(encoding, i);
                }
                // The sound is looked up again after the encoder has run. The folder test comes
                // first because a sound may still be current from an earlier run, and without the
                // folder it must count as failed.
                if (*binFolderThere && isSet(state.Project.SoundList()[i].CmpCurrent))
                    ++encoded;
                else
                    ++failed;
            }
            // Progress follows the position in the list, not the number taken: if sounds 2 and 9
            // of 10 are taken, it goes to 2 and then to 9.
            log.setProgress(i, state.Project.SoundList().upperBound());
        }
        // Asked after each row, taken or not. An abort skips the clean-up, the end line and the
        // wait for the button, but the temporary files are still deleted below.
        if (AbortPending(encoding)) {
            aborted = true;
            break;
        }
    }

    if (!aborted) {
        log.appendLogLine(QStringLiteral("Cleaning up old files..."));
        CleanUnusedFiles(state);
        RenameDerivedFiles(state, context.view);
        if (failed == 0)
            log.appendLogLine(QString::number(encoded) + QStringLiteral(" file(s) encoded."));
        else
            log.appendErrorLine(QStringLiteral("%1 file(s) encoded, %2 failed.").arg(encoded).arg(failed));
        log.operationEnded();
        log.waitForButton();
    }
    DeleteTempFiles(context.binFolder);
    log.dismiss();
    return encoded;
}

// Adds up the sounds that are both in the chosen set and current. The rate is total bits over
// total seconds, rounded half up, not a mean of the sounds' rates: 24000 bytes in 30 seconds give
// 192000 / 30 = 6400.
QString StatisticsText(const BuilderState& state, const BuilderView& view, StatisticsOf which)
{
    float seconds = 0;
    float size = 0;
    int count = 0;
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i) {
        const SoundEntry& sound = state.Project.SoundList()[i];
        const bool in = which == StatisticsOf::Selected ? view.isRowSelected(i) : isSet(sound.Checked);
        if (!in || !isSet(sound.CmpCurrent))
            continue;
        seconds += sound.CmpSeconds;
        size += float(sound.CmpSize);
        ++count;
    }
    const QString kind = which == StatisticsOf::Selected ? QStringLiteral("selected") : QStringLiteral("check-marked");
    const QString twoBreaks = kCrLf + kCrLf;
    if (count == 0)
        return QStringLiteral("No %1 sounds that are compressed!").arg(kind) + twoBreaks;
    const bool one = count == 1;
    const QString header = one ? QStringLiteral("1 %1 sound that is compressed:").arg(kind)
                               : QStringLiteral("%1 %2 sounds that are compressed:").arg(count).arg(kind);
    // A duration of 0 (a report without one) gives no rate to show.
    const qint64 rate = seconds > 0 ? qint64(std::floor(double(size) * 8 / double(seconds) + 0.5)) : 0;
    return header + twoBreaks + kStatsIndent + generalNumber(seconds)
           + (one ? QStringLiteral("  seconds") : QStringLiteral("  total seconds")) + kCrLf + kStatsIndent
           + generalNumber(size) + (one ? QStringLiteral("  bytes") : QStringLiteral("  total bytes")) + kCrLf
           + kStatsIndent + QString::number(rate) + QStringLiteral("  bits per second");
}
