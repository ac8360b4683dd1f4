#pragma once

#include "platform/widgets/LongOperationWindow.h"

// The log window "Build Project": the build's log in a bordered label and an OK button that appears while
// the build waits for it. It has no close box; the main window stays usable beside it.
platform::LongOperationWindowConfig BuildLogWindowConfig();
