#pragma once

#include "builder/document/SoundCommands.h"
#include "platform/Result.h"

#include <QString>

// Adding MIDI files to the project: the header checks and the new MIDI sound.

// The file checks in order; the file's length in bytes when it may be added. An error without text is a
// missing or empty file, refused without a message; the others carry their box's title and text.
platform::Result<qint64> CheckMidiFile(const QString& path);

// Checks and appends one MIDI file; `CheckMidiFile`'s or `TakeNextHandle`'s error when it was refused.
// `askLabel` is cleared by the label prompt's "Auto Label All"; `several` shows that button.
platform::Status AddMidiSound(const SoundCommandContext& context, const QString& path, Flag& askLabel, Flag several);

// Command "AddMidi".
void AddMidiFiles(const SoundCommandContext& context);

// Wires AddMidi. The context's references must outlive the registry.
void registerMidiCommands(platform::CommandRegistry& registry, const SoundCommandContext& context);
