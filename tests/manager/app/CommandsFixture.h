#pragma once

// The module commands on the connected application data, with the scripted dialogs and a record of what
// they told the window.

#include "ModuleFixture.h"
#include "RecordingManagerView.h"
#include "manager/app/ModuleCommands.h"
#include "support/ScriptedManagerDialogs.h"

namespace apptest {

class CommandsTest : public ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        dialogs = ScriptedManagerDialogs();
        view = RecordingManagerView();
    }

    ScriptedManagerDialogs dialogs;
    RecordingManagerView view;
    // What the commands told the window: enabling updates and flashed rows.
    int& updates = view.enablings;
    Flashes& flashes = view.flashes;
    ModuleCommands commands{data(), ui(), view};
};

}  // namespace apptest
