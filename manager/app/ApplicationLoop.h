#pragma once

// The manager's start-up and the loop that builds the main window anew after
// the user picked another user-interface language.

#include <functional>

class CAppSettings;

// A main window that ends its event loop with this code plus a language's
// index asks to be built again in that language.
inline constexpr int QUIT_CODE_LANGUAGE_BASE = 32868;

// Loads the languages, applies the stored one, lists the ports and reads the
// chosen port, then calls `runMainWindow` (which builds a main window, runs
// the event loop and returns its exit code) until a code below
// QUIT_CODE_LANGUAGE_BASE comes back, and returns that code.
int RunApplicationLoop(CAppSettings& settings, const std::function<int()>& runMainWindow);
