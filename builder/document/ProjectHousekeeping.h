#pragma once

#include "builder/document/BuilderState.h"

#include <QString>
#include <memory>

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

// The project's simulation and encoded folders, each listed on a thread of its own from the moment this is
// made, so that the listing overlaps the caller's work; the clean-up waits for it.
class DerivedFolderListing {
public:
    explicit DerivedFolderListing(const BuilderState& state);
    ~DerivedFolderListing();
    DerivedFolderListing(const DerivedFolderListing&) = delete;
    DerivedFolderListing& operator=(const DerivedFolderListing&) = delete;

    struct Listings;

private:
    friend void CleanUnusedFiles(BuilderState& state, DerivedFolderListing& listing);
    std::unique_ptr<Listings> m_listings;
};

// Derived files in the project folders that no sound (nor the clipboard) uses.
void CleanUnusedFiles(BuilderState& state);
// The same, from folders listed since `listing` was made of the project as it is now.
void CleanUnusedFiles(BuilderState& state, DerivedFolderListing& listing);

// The encoders' and the build's work files in the bin folder.
void DeleteTempFiles(const QString& binFolder);

// Command "CopyWaves": copies the speech sounds' source waves into a subfolder of the project folder.
void CopyWaveFiles(BuilderState& state, platform::UserInterface& ui, HousekeepingDialogs& dialogs);
