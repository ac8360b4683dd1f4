#pragma once

#include "builder/document/BuilderState.h"

#include <QString>

namespace platform {
class UserInterface;
}

// What the File commands need of the main window: its description box, its sound list, the File menu's
// recent-project tools and the mouse pointer. The main window implements it; tests record the calls.
class ProjectHost {
public:
    virtual ~ProjectHost() = default;

    // Puts the text into the project description box (`txtProject`) and enables the box. The commands have
    // already stored it in `BuilderState::ProjectDescription`, which the window keeps in step with the box
    // (the project file is written from that field). Line breaks are CR LF.
    virtual void showProjectDescription(const QString& text) = 0;
    // `RebuildSoundList` of the sound list view.
    virtual void rebuildSoundList() = 0;
    // File menu tool "FileList" + n (1 to 5): its caption and whether it is shown.
    virtual void setRecentProjectTool(int n, const QString& caption, bool visible) = 0;
    // The hourglass while a project is read or written; false restores the pointer. Calls come in nested
    // pairs (New saves inside its own busy time), so a stack of override cursors fits.
    virtual void setBusyPointer(bool busy) = 0;
    // The project's instrument list back to the library's standard set (a new project).
    virtual void resetInstrumentList(BuilderState& state) { state.InstrumentList.clear(); }
};

// A host that shows nothing, for programs without a window (the benchmark) and tests that need none.
class NullProjectHost : public ProjectHost {
public:
    void showProjectDescription(const QString&) override {}
    void rebuildSoundList() override {}
    void setRecentProjectTool(int, const QString&, bool) override {}
    void setBusyPointer(bool) override {}
};

// The File commands. Message boxes and file dialogs go through the user interface.

// Command "New": asks for a file, prepares the project folders and writes the new, empty project.
void NewProject(BuilderState& state, platform::UserInterface& ui, ProjectHost& host);

// Command "Open", the command line and forwarded paths. An empty path asks with a dialog and receives the
// chosen path. True when a project was read and is now open; a failed read leaves the program as it was.
bool OpenProject(BuilderState& state, platform::UserInterface& ui, ProjectHost& host, QString& path);

// Commands "Save" (askName false) and "Saveas" (true). True when the file was written.
bool SaveProject(BuilderState& state, platform::UserInterface& ui, ProjectHost& host, bool askName);

// Offers to save a modified project. True when the caller must stop (the user cancelled, or the save
// failed).
bool AskSaveChanges(BuilderState& state, platform::UserInterface& ui, ProjectHost& host);

// Commands "FileList1" to "FileList5".
void OpenRecentProject(BuilderState& state, platform::UserInterface& ui, ProjectHost& host, int n);

// Puts a path at the top of the five recent projects and updates the File menu.
void AddRecentProject(BuilderState& state, ProjectHost& host, const QString& path);

// The caption of File menu tool n for a recent project path ("&n - ..." and the path's last 40 characters).
QString RecentProjectCaption(int n, const QString& path);

// A path that cannot stand on one line of the project file (a double quote or a line break in it) is
// refused where it enters; this is the message to show then, else the empty text.
QString UnwritablePathMessage(const QString& path);
