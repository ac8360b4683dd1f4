#pragma once

#include "builder/document/BuilderState.h"
#include "builder/encoding/CompressBatch.h"
#include "platform/Commands.h"

#include <QString>
#include <functional>

class BuilderView;
class CompressDialogs;
namespace platform {
class UserInterface;
}

// What the encoding commands run with; the application's view is asked for when a command runs. An empty bin
// folder means the program's own (ProgramBinFolder).
struct EncodingCommandContext {
    BuilderState& state;
    CompressDialogs& dialogs;
    std::function<BuilderView&()> view;
    QString binFolder;
    // The encoder of MIDI and voice-over sounds (`MusicSoundEncoder`); without one the batch passes them over.
    SoundEncoder encodeMusicSound = SoundEncoder();
};

// The batch's encoder of MIDI and voice-over sounds: `EncodeMusicSound`, with the box its failure asks for
// shown through `ui`.
SoundEncoder MusicSoundEncoder(platform::UserInterface& ui);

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
