#pragma once

#include "platform/LongOperation.h"

#include <QString>
#include <optional>

// The dialogs of the project's housekeeping, as logic sees them. The Qt implementation is in
// builder/document/widgets; tests answer them from a script.

enum class WaveErrorChoice {
    Browse,
    Delete,
    DeleteAll
};

struct CopyWavesChoice {
    QString subfolder;  // as typed
    bool updatePaths = true;
};

class HousekeepingDialogs {
public:
    virtual ~HousekeepingDialogs() = default;

    // "Wave File Error", modal over the main window after a beep; it has no close box, so the user leaves
    // it only through one of its three buttons.
    virtual WaveErrorChoice waveError(const QString& message) = 0;
    // "Copy Wave Files"; nothing when cancelled.
    virtual std::optional<CopyWavesChoice> copyWaves() = 0;

    // The "Progress" window, shown without blocking while a long check runs: its log is one status line,
    // and its bar goes when the amount of work is not known.
    virtual platform::LongOperationMonitor& checkProgress() = 0;
};
