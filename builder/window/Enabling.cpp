/*
 * Maps an enable rule and a snapshot of the window's state to on, off or "leave alone". It changes
 * nothing itself; the caller applies the answer.
 */
#include "builder/window/Enabling.h"

std::optional<bool> tickEnabling(EnableRule rule, const EnablingInputs& in)
{
    switch (rule) {
    case EnableRule::Always:
        return std::nullopt;
    case EnableRule::Open:
        return in.projectOpen;
    case EnableRule::OpenNoTextFocus:
        return in.projectOpen && !in.textBoxFocused;
    case EnableRule::OpenPaste:
        return in.projectOpen && !in.textBoxFocused && in.clipboardHasSounds;
    case EnableRule::OpenWavEditor:
        return in.projectOpen && in.wavEditorSet;
    case EnableRule::OpenBoardReady:
        return in.projectOpen && in.boardLoaded && !in.buildOutOfDate;
    // Unlike OpenBoardReady this does not ask for a loaded board, only for a current build.
    case EnableRule::OpenBuilt:
        return in.projectOpen && !in.buildOutOfDate;
    case EnableRule::OpenTextViewer:
        // With a project open but no viewer the tick leaves these two alone.
        if (!in.projectOpen)
            return false;
        return in.textViewerSet ? std::optional<bool>(true) : std::nullopt;
    case EnableRule::WavEditor:
        return in.wavEditorSet;
    }
    // Reached only by a value outside the enumeration; such a command is left alone.
    return std::nullopt;
}
