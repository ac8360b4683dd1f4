#pragma once

#include "builder/document/BuilderState.h"

#include <QString>

namespace platform {
class UserInterface;
}

// Checks that a file is a wave the builder accepts: mono, 16 bits, and 22050 Hz unless it is the source of
// a voice-over sound, with a "data" chunk. Refusals are shown in the message boxes the user knows.
// `found` is true when the file exists (also when it is then refused); `sampleRate` is the header's rate
// once read and `samples` the 16-bit samples of the data chunk; all three start at 0.
bool CheckWaveFile(platform::UserInterface& ui, const QString& path, Flag& found, qint32& sampleRate, qint32& samples,
                   Flag voiceOver);
