#pragma once

#include "builder/document/SoundCommands.h"
#include "platform/Commands.h"

// Per-sound edits of the selected sounds that need no encoder: the source file facts and the labels.

// Command "Properties": the source file facts of each selected sound that is not a sentence.
void ShowSoundProperties(const SoundCommandContext& context);
// The facts of sound `index` as the properties form shows them.
SourceProperties SourcePropertiesOf(const SoundEntry& sound);

// Command "EditLabel": asks for a new label for each selected sound until one prompt is cancelled.
void EditLabels(const SoundCommandContext& context);
// False when the user cancelled the prompt for sound `index`.
bool EditSoundLabel(const SoundCommandContext& context, int index);

// Wires Properties and EditLabel.
void registerSoundEditCommands(platform::CommandRegistry& registry, const SoundCommandContext& context);
