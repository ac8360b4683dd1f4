#pragma once

#include "builder/document/BuilderState.h"
#include "builder/document/BuilderView.h"
#include "platform/Commands.h"
#include "platform/Result.h"

#include <QString>
#include <functional>

namespace platform {
class UserInterface;
}
class HousekeepingDialogs;

// The File commands. Message boxes and file dialogs go through the user interface.

// Puts a new project's instrument list in place; the encoding subsystem gives the library's standard set. A
// failure tells of a file it left out. An empty one clears the list.
using InstrumentListReset = std::function<platform::Status(BuilderState&)>;

// Command "New": asks for a file (a name typed without an extension gets ".vtp"), prepares the project
// folders and writes the new, empty project.
void NewProject(BuilderState& state, platform::UserInterface& ui, BuilderView& view,
                const InstrumentListReset& resetInstruments = {});

// Command "Open", the command line and forwarded paths. An empty path asks with a dialog and receives the
// chosen path. True when a project was read and is now open; a failed read leaves the program as it was.
bool OpenProject(BuilderState& state, platform::UserInterface& ui, BuilderView& view, HousekeepingDialogs& dialogs,
                 QString& path);

// Commands "Save" (askName false) and "Saveas" (true). True when the file was written; a Save As that
// fails leaves the project at its old path with its sounds as they were.
bool SaveProject(BuilderState& state, platform::UserInterface& ui, BuilderView& view, bool askName);

// Offers to save a modified project. True when the caller must stop (the user cancelled, or the save
// failed).
bool AskSaveChanges(BuilderState& state, platform::UserInterface& ui, BuilderView& view);

// Commands "FileList1" to "FileList5".
void OpenRecentProject(BuilderState& state, platform::UserInterface& ui, BuilderView& view,
                       HousekeepingDialogs& dialogs, int n);

// Puts a path at the top of the five recent projects and updates the File menu.
void AddRecentProject(BuilderState& state, BuilderView& view, const QString& path);

// The caption of File menu tool n for a recent project path ("&n - ..." and the path's last 40 characters).
QString RecentProjectCaption(int n, const QString& path);

// A path that cannot stand on one line of the project file (a double quote or a line break in it) is
// refused where it enters, with the error this gives.
platform::Status CheckProjectPath(const QString& path);

// What the File commands run with.
struct ProjectCommandContext {
    BuilderState& state;
    platform::UserInterface& ui;
    // The application's view, which a command asks for when it runs.
    std::function<BuilderView&()> view;
    InstrumentListReset resetInstruments;
    // The dialogs of the check after loading and of Copy Wave Files.
    HousekeepingDialogs& housekeeping;
};

// Wires New, Open, Save, Saveas, FileList1 to FileList5 and CopyWaves.
void registerProjectCommands(platform::CommandRegistry& registry, const ProjectCommandContext& context);
