#pragma once

#include <QString>

class CProgramData;
class ManagerDialogs;
class ManagerView;

namespace platform {
class CommandRegistry;
class UserInterface;
}  // namespace platform

// The main window's commands that change or test the module's commands. Confirmations are asked on the
// calling thread; the module exchanges run while the user-interface thread keeps painting and serving the
// calls handed to it. A failed exchange has already been reported by the module operation and leaves the
// image as it was. None starts while a box is up or another operation runs (see CanStart).
class ModuleCommands {
public:
    // The commands tell the window to bring its enabling and lists up to date and to flash a row.
    ModuleCommands(CProgramData& data, platform::UserInterface& ui, ManagerView& view);

    // Each returns the row whose label edit should open after the next reader pass (-1 none), after asking
    // the command reader for the group again.
    int AddCommand(int group);
    int InsertCommand(int group, int row);
    void RemoveCommand(int group, int row);
    void EraseTraining(int group, int row);
    // No box is up and no module operation the window started is running. A command that arrives
    // otherwise (a label edit that a box's focus ends) does nothing.
    bool CanStart() const;

    // The new label of an edited row; a taken or untimely one is dropped.
    void RenameCommand(int group, int row, const QString& text);
    void TrainCommand(int group, int row, const QString& label, ManagerDialogs& dialogs);
    void TestGroup(int group);
    void ResetAll();
    void PlaySound(int row);
    // Sets the module's built-in language and, once the module took it, loads its word sets into the
    // image; true then.
    bool SetLanguage(int versionId, int language);

private:
    bool confirm(const char* question);

    CProgramData& m_data;
    platform::UserInterface& m_ui;
    ManagerView& m_view;
};

// Wires the commands on the module's commands to the window's selection: addCommand, insertCommand,
// removeCommand, renameCommand, trainCommand, eraseTraining, testGroup, resetAll and playSound.
void registerModuleCommands(platform::CommandRegistry& registry, ModuleCommands& commands, ManagerView& view,
                            ManagerDialogs& dialogs);
