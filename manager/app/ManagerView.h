#pragma once

#include <QString>

// What the manager's commands ask of the main window and tell it.
class ManagerView {
public:
    virtual ~ManagerView() = default;

    virtual int selectedGroup() const = 0;
    // -1 for none and for the built-in trigger word at the end of group 0.
    virtual int selectedCommandRow() const = 0;
    // The label the command list shows in a row.
    virtual QString commandLabel(int row) const = 0;
    // Brings the command list forward and opens a row's label edit.
    virtual void editLabel(int row) = 0;
    // The row whose label edit opens after the next reader pass; -1 none.
    virtual void setPendingRow(int row) = 0;
    // A module is connected: the group list and the built-in languages show it.
    virtual void showModule() = 0;
    virtual void refreshEnabling() = 0;
    virtual void refreshLists() = 0;
    // Flashes a row of the command list green (success) or red.
    virtual void flashRow(int row, bool success) = 0;
    // What the window is busy with, in its status bar; an empty text when it is idle again.
    virtual void showActivity(const QString& text) = 0;
};
