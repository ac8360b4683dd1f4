#pragma once

#include "builder/document/BuilderState.h"
#include "platform/Result.h"

#include <QString>

namespace platform {
class UserInterface;
}

// Checks that a file is a wave the builder accepts: a name the project file can hold, a RIFF WAVE header, mono, 16
// bits, and 22050 Hz unless it is the source of a voice-over sound, with a "data" chunk. A refusal's error carries the
// title and text of the box the user knows; a missing file's error has no text. `found` is true when the file exists
// (also when it is then refused); `sampleRate` is the header's rate once read and `samples` the 16-bit samples of the
// data chunk; all three start at 0. `modifiedSeconds`, when given, receives the accepted file's modification time in
// seconds since the epoch, from the same look at the file.
platform::Status CheckWaveFile(const QString& path, Flag& found, qint32& sampleRate, qint32& samples, Flag voiceOver,
                               qint64* modifiedSeconds = nullptr);

// The check's refusal in its box; nothing for a missing file.
void ShowWaveCheckError(platform::UserInterface& ui, const platform::Status& check);
