#pragma once

// Everything the manager's application (and the main window that shows it) is made of besides its widgets,
// assembled in one place: the program's main() and the test helper that builds windows for tests.

#include "manager/app/ManagerCommandTable.h"
#include "platform/PortList.h"

class CAppSettings;
class ManagerDialogs;
class SoundTableDialog;
struct LinkTiming;

namespace platform {
class UserInterface;
}

struct ManagerParts {
    CAppSettings& settings;
    // The pace of the link to the module (tests give a fast one).
    const LinkTiming& timing;
    platform::UserInterface& ui;
    ManagerDialogs& dialogs;
    SoundTableDialog& soundTable;
    const ManagerCommandTable& commands;
    // How long after a device change the port lists are read again (tests give a short wait).
    int portRescanDelayMs = platform::PortWatcher::kRescanDelayMs;
};
