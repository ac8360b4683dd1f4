#pragma once

// The module commands on the connected application data, with the scripted dialogs and a record of what
// they told the window.

#include "ModuleFixture.h"
#include "manager/app/ModuleCommands.h"
#include "support/ScriptedManagerDialogs.h"

#include <utility>
#include <vector>

namespace apptest {

class CommandsTest : public ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        dialogs = ScriptedManagerDialogs();
        updates = 0;
        refreshes = 0;
        flashes.clear();
    }

    ScriptedManagerDialogs dialogs;
    int updates = 0;
    int refreshes = 0;
    std::vector<std::pair<int, bool>> flashes;
    ModuleCommands commands{
        data(), ui(),
        ModuleCommands::View{[this] { ++updates; }, [this] { ++refreshes; },
                             [this](int row, bool success) { flashes.emplace_back(row, success); }}};
};

using Flashes = std::vector<std::pair<int, bool>>;

}  // namespace apptest
