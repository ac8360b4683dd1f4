#pragma once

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

    // The "Progress" window, shown without blocking while a long check runs.
    virtual void showProgress(const QString& caption, const QString& label, int maximum) = 0;
    virtual void setProgressLabel(const QString& label) = 0;
    virtual void setProgressValue(int value) = 0;
    virtual void hideProgressBar() = 0;
    virtual void closeProgress() = 0;
};
