#pragma once

#include "builder/document/BuilderState.h"
#include "builder/encoding/SpeechEncoding.h"
#include "platform/LongOperation.h"

#include <QString>
#include <functional>

class BuilderView;

inline const QString kCompressCaption = QStringLiteral("Compressing");
inline const QString kPrunedMark = QStringLiteral("[HISTORY PRUNED]");

// A log longer than 8192 characters keeps only what follows the first line break at or after character
// 4096, behind the pruned mark; any other log is returned as it is. The batch's window applies it at each
// progress step, which the batch reports after each sound it takes; its lines end in CR LF.
QString PrunedLog(const QString& text);

// Selection bits of `CompressSounds`: a sound is taken only when every set bit's condition holds.
enum CompressFlag {
    CompressSelectedRows = 1,  // its list row is selected
    CompressNotCurrent = 2,    // it is not current
    CompressMarkedRows = 4,    // its list row carries a mark
    CompressCheckMarked = 8,   // it is check-marked
};

// The encoder of a sound type other than speech, given by the command that runs the batch (the music
// encoder for both MIDI and voice-over sounds); a sound without one is passed over.
using SoundEncoder = std::function<void(EncodingContext& context, int index)>;

struct CompressBatchContext {
    BuilderState& state;
    BuilderView& view;
    platform::LongOperationMonitor& window;  // the batch log window `frmCompress`
    QString binFolder;
    SoundEncoder encodeMidiSound;
    SoundEncoder encodeVoiceOverSound;
};

// Encodes every sound that the flags select, in list order, in the log window; waits for the user's OK
// at the end unless the user aborted. A sound that failed is told by its error lines and counted in the
// end line. Returns the number of sounds that ended up encoded.
int CompressSounds(CompressBatchContext& context, int flags);

// The statistics of the current sounds among the selected rows or the check-marked sounds, as the
// statistics window shows them.
enum class StatisticsOf {
    Selected,
    CheckMarked
};
QString StatisticsText(const BuilderState& state, const BuilderView& view, StatisticsOf which);
inline const QString kStatisticsCaption = QStringLiteral("Compressed Sounds Information");
