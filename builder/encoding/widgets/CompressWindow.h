#pragma once

#include "platform/widgets/LongOperationWindow.h"

// `frmCompress`: the log of an encoding batch in red (green once the batch is done), pruned after each
// sound; its abort button (Escape presses it) and, once the batch is done, its OK button.
platform::LongOperationWindowConfig CompressWindowConfig();

// `frmReSim`: why simulation files are made again, above the line of the sound being made; no buttons and
// no close box.
platform::LongOperationWindowConfig ResimulationWindowConfig();
