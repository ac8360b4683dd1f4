#pragma once

#include "manager/app/CommandEnabling.h"

#include <utility>
#include <vector>

// Each field of an enabling by the name of the command or control it enables, in the window's order.
inline std::vector<std::pair<const char*, bool>> EnablingFields(const CommandEnabling& e)
{
    return {
        {"connect", e.connect},
        {"disconnect", e.disconnect},
        {"port", e.port},
        {"language", e.language},
        {"generateCode", e.generateCode},
        {"addCommand", e.addCommand},
        {"insertCommand", e.insertCommand},
        {"removeCommand", e.removeCommand},
        {"renameCommand", e.renameCommand},
        {"trainCommand", e.trainCommand},
        {"eraseTraining", e.eraseTraining},
        {"testGroup", e.testGroup},
        {"resetAll", e.resetAll},
        {"playSound", e.playSound},
        {"updateSoundTable", e.updateSoundTable},
        {"setLanguage", e.setLanguage},
    };
}
