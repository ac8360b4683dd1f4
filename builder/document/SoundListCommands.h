#pragma once

#include "builder/document/BuilderState.h"
#include "builder/document/SoundCommands.h"
#include "platform/Commands.h"
#include "platform/Result.h"

#include <QString>

class BuilderView;

// Which sounds the project holds, in which order, and which of them go into the build: the program's own
// clipboard (it outlives the project it was filled in), the check marks, sorting and moving, and the
// standard silences.

// Commands "Copy", "Cut" and "Paste".
void CopySounds(const SoundCommandContext& context);
void CutSounds(const SoundCommandContext& context);
void PasteSounds(const SoundCommandContext& context);
// The code of `InsertSound`'s error when the sound was inserted but its lip-sync data could not be copied.
constexpr int kPastedWithoutSync = 2;

// Inserts a copy of clipboard record `clipIndex` at `position` (1 .. sounds + 1). A record whose Handle the
// project already uses becomes a new sound. `TakeNextHandle`'s error when no Handle was left for it, and
// nothing inserted; an error `kPastedWithoutSync` when the sound went in without its lip-sync data.
platform::Status InsertSound(BuilderState& state, int clipIndex, int position);

// Commands "Check" and "Uncheck".
void CheckSounds(BuilderState& state, BuilderView& view);
void UncheckSounds(BuilderState& state, BuilderView& view);

// -1 when `first` sorts before `second` or with it, 0 when after: letters and digits only, case ignored,
// runs of digits by their value.
int CompareLabels(const QString& first, const QString& second);
// -1 when sound `first` sorts before `second` or with it, 0 when after: by label, then by the number
// among equal labels.
int CompareSounds(const SoundEntry& first, const SoundEntry& second);
// Command "SortLabel": sentences after the other sounds, each group by label.
void SortByLabel(BuilderState& state, BuilderView& view);

// Command "AddSilences": the ten ready-made silence sentences, up to the first one not added.
void AddStandardSilences(const SoundCommandContext& context);

// Selects (or unselects) every row.
void SelectAllSounds(BuilderView& view, bool select);
// Ctrl+Up and Ctrl+Down: the selected sounds one place up or down, as long as none is at that end.
void MoveSelectionUp(BuilderState& state, BuilderView& view);
void MoveSelectionDown(BuilderState& state, BuilderView& view);
// Exchanges what two rows show, their selection included.
void SwapRows(BuilderView& view, int first, int second);

// Wires Copy, Cut, Paste, Check, Uncheck, SortLabel, Select and AddSilences.
void registerSoundListCommands(platform::CommandRegistry& registry, const SoundCommandContext& context);
