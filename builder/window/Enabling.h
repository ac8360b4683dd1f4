#pragma once

#include "builder/window/CommandTable.h"

#include <optional>

// What the refresh tick looks at to enable the commands.
struct EnablingInputs {
    bool projectOpen = false;
    bool textBoxFocused = false;  // a description box has the keyboard focus
    bool clipboardHasSounds = false;
    bool boardLoaded = false;
    bool buildOutOfDate = true;
    bool wavEditorSet = false;
    bool textViewerSet = false;
};

// The enabled state the tick gives a command, or nothing when the tick leaves it as it is.
std::optional<bool> tickEnabling(EnableRule rule, const EnablingInputs& inputs);
