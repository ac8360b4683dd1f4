#pragma once

#include "ManagerDialogs.h"

#include <QString>

namespace platform {
class CommandRegistry;
}

// The manager's version, set where it is built: part 3 is the major number, 2 the minor, 1 the third and
// 0 the fourth; any other part is 0.
int GetFileVersion(int part);
// The window title: "Parlex GUI - v<major>.<minor>.<third>".
QString WindowTitle();
// The product's name: the window title up to "GUI", without the blanks before it ("Parlex").
QString ProductName();
AboutInfo MakeAboutInfo();
// Wires about: the About box with the version and the makers' sites.
void registerAboutCommand(platform::CommandRegistry& registry, ManagerDialogs& dialogs);
