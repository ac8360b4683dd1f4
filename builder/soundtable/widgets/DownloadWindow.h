#pragma once

#include "platform/widgets/LongOperationWindow.h"

// The "Download Project" window: a bordered log, a progress bar from 0 to 100 and one button whose caption
// says what a press does ("Cancel", "Skip", "&OK"), modeless over its owner and placed over its middle.
// Escape presses the button instead of closing the window under the download.
platform::LongOperationWindowConfig DownloadWindowConfig();
