#pragma once

#include "builder/document/BuilderState.h"

namespace platform {
class UserInterface;
}
class BuilderView;

// The checks that follow loading a project and the removal of derived files no sound uses any more.
// Entry points for the File commands; the checks themselves come with the housekeeping commands.

// After a project was read: source waves, derived files and lip-sync files of every sound.
void CheckProjectFiles(BuilderState& state, platform::UserInterface& ui, BuilderView& view);

// Before a save: derived files in the project folders that no sound (nor the clipboard) uses.
void CleanUnusedFiles(BuilderState& state);
