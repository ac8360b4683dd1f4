#pragma once

#include "builder/document/BuilderState.h"
#include "builder/encoding/CompressBatch.h"
#include "platform/Commands.h"

#include <QString>
#include <functional>

class BuilderView;
class CompressDialogs;

// What the encoding commands run with. The view is asked for when a command runs: the window is attached
// after the commands are registered. An empty bin folder means the program's own (ProgramBinFolder).
struct EncodingCommandContext {
    BuilderState& state;
    CompressDialogs& dialogs;
    std::function<BuilderView&()> view;
    QString binFolder;
    // The other sound types' encoders, set by their subsystem; read each time a batch runs.
    const SoundEncoder* encodeMidiSound = nullptr;
    const SoundEncoder* encodeVoiceOverSound = nullptr;
};

// A batch over the sounds the flags select, in the encoding log window.
int CompressSounds(const EncodingCommandContext& context, int flags);

// Command "EditVolume": asks the playback volume of each selected speech sound and re-creates the
// simulation files of the current sounds whose volume changed.
void EditVolumes(const EncodingCommandContext& context);

// Commands "StatsSelected" and "StatsChecked".
void ShowStatsSelected(const EncodingCommandContext& context);
void ShowStatsChecked(const EncodingCommandContext& context);

// Wires Compress, EditVolume, StatsSelected and StatsChecked.
void registerEncodingCommands(platform::CommandRegistry& registry, const EncodingCommandContext& context);
