#pragma once

#include <QString>

namespace platform {
class UserInterface;
}

// The address as it is opened: "http://" is put in front unless it begins with "http" in any letter case.
QString WebPageAddress(const QString& address);

// Opens a web page in the user's default browser; true when the desktop accepted it.
bool OpenUrl(platform::UserInterface& ui, const QString& address);
