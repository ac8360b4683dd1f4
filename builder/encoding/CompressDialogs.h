#pragma once

#include <QString>

namespace platform {
class LongOperationMonitor;
}

// The encoding subsystem's windows, as logic sees them: plain values in, the values and the closing
// button out. The Qt implementation is in builder/encoding/widgets; tests answer them from a script.

// How the volume dialog was closed: OK, OK For All, Cancel, or its close box (no answer).
enum class VolumeAnswer {
    True,
    TrueForAll,
    False,
    None
};

struct VolumeDialogInput {
    QString caption;  // "Set Playback Volume - " and the label
    int volume = 100;
    bool showOkForAll = false;
};

struct VolumeDialogResult {
    VolumeAnswer answer = VolumeAnswer::False;
    int volume = 100;  // the scroll bar's value as the dialog closed
};

inline const QString kVolumeCaption = QStringLiteral("Set Playback Volume");
inline const QString kResimulationCaption = QStringLiteral("Re-creating Simulation Files");

// The volume a typed text gives: its leading number rounded (halves to even), 0 when it has none, held
// within 0 to 200.
int VolumeFromText(const QString& text);

class CompressDialogs {
public:
    virtual ~CompressDialogs() = default;

    // `frmVolume`, modal over the main window.
    virtual VolumeDialogResult volume(const VolumeDialogInput& input) = 0;
    // `frmInfo` with the statistics text, modal.
    virtual void statistics(const QString& text) = 0;
    // `frmCompress`, the log window of the encoding batches.
    virtual platform::LongOperationMonitor& compressWindow() = 0;
    // `frmReSim`: shown without waiting while simulation files are made again, its log one changing line.
    virtual platform::LongOperationMonitor& resimulationWindow() = 0;
};
