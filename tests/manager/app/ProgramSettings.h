#pragma once

// The program's settings in a folder of its own, so the tests never touch a real settings file. The link,
// session and model reach them as the program's do, through the settings' `ModuleSettings` adapter.

#include "manager/app/AppModuleSettings.h"
#include "manager/app/CAppSettings.h"

#include <QTemporaryDir>

namespace apptest {

struct ProgramSettings {
    QTemporaryDir folder;
    CAppSettings settings{folder.path() + "/parlex-gui", folder.path() + "/parlex-gui.ini"};
    AppModuleSettings moduleSettings{settings};
};

}  // namespace apptest
