#pragma once

#include "builder/document/BuilderState.h"

#include <QString>

class BuilderView;
namespace platform {
class LongOperationMonitor;
}

// What one encoding step works with: the project, the list that shows it, the batch log with its abort
// button, and the folder of the outside programs (also their work folder).
struct EncodingContext {
    BuilderState& state;
    BuilderView& view;
    platform::LongOperationMonitor& log;
    QString binFolder;
};

// True once the user asked the batch to stop; the request is kept in `AbortRequested`.
bool AbortPending(EncodingContext& context);

// Encodes speech sound `index` through the rate converter, the encoder and the decoder. Success shows as
// `CmpCurrent`; every attempt raises `Version`, so no derived name is used twice.
void CompressSpeechSound(EncodingContext& context, int index);

// After the volume of a current speech sound changed: a new simulation file from the kept encoded file.
// A step that fails is told in `log` as an error line.
void RecreateSimulation(BuilderState& state, const QString& binFolder, int index, platform::LongOperationMonitor& log);

// The log line of a sound whose source path cannot be written into the encoder's response file.
QString UnwritableSourceLine(const QString& path);
