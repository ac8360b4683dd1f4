#pragma once

#include "builder/document/BuilderState.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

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

// True once the user asked the batch to stop: the long operation keeps the request until it starts again.
bool AbortPending(EncodingContext& context);

// Runs `program` of the bin folder (found as "x" or "x.exe") with the bin folder current and waits for it;
// its output is appended to `appendOutputTo` when that is given. The exit code, or an error naming the
// program and the system's reason when it could not be started.
platform::Result<int> RunBinProgram(const QString& binFolder, const QString& program, const QStringList& arguments,
                                    Flag showWindow, const QString& appendOutputTo = QString());

// Makes the project's "_sim" and "_cmp" folders; fails, after an error line in the batch log for each
// folder that could not be made, when one is missing. A sound's encoding stops there, not current.
platform::Status MakeSoundFolders(EncodingContext& context);

// Encodes speech sound `index` through the rate converter, the encoder and the decoder. Success shows as
// `CmpCurrent`; every attempt raises `Version`, so no derived name is used twice.
void CompressSpeechSound(EncodingContext& context, int index);

// After the volume of a current speech sound changed: a new simulation file from the kept encoded file.
// A step that fails is told in `log` as an error line.
void RecreateSimulation(BuilderState& state, const QString& binFolder, int index, platform::LongOperationMonitor& log);

// The log line of a sound whose source path cannot be written into the encoder's response file.
QString UnwritableSourceLine(const QString& path);
