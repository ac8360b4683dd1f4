#pragma once

#include "builder/document/BuilderState.h"

#include <QString>

namespace platform {
class UserInterface;
}
class BuilderView;
class HousekeepingDialogs;

// Keeps a project and the files around it consistent: the check after loading, the removal of derived
// files no sound uses any more, the encoders' work files, and gathering the source waves in one folder.

// After a project was read: source waves (repaired through the "Wave File Error" dialog), derived files and
// lip-sync files of every sound.
void CheckProjectFiles(BuilderState& state, platform::UserInterface& ui, BuilderView& view,
                       HousekeepingDialogs& dialogs);

// Derived files in the project folders that no sound (nor the clipboard) uses.
void CleanUnusedFiles(BuilderState& state);

// The encoders' and the build's work files in the bin folder.
void DeleteTempFiles(const QString& binFolder);

// Command "CopyWaves": copies the speech sounds' source waves into a subfolder of the project folder.
void CopyWaveFiles(BuilderState& state, platform::UserInterface& ui, HousekeepingDialogs& dialogs);
