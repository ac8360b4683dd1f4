#pragma once

#include "builder/encoding/CompressBatch.h"
#include "builder/encoding/CompressDialogs.h"
#include "builder/encoding/widgets/CompressWindow.h"

#include <QPointer>
#include <QWidget>

// The encoding dialogs as Qt shows them, modal over their owner (the main window).
class QtCompressDialogs : public CompressDialogs {
public:
    explicit QtCompressDialogs(QWidget* owner = nullptr);

    VolumeDialogResult volume(const VolumeDialogInput& input) override;
    void statistics(const QString& text) override;
    platform::LongOperationMonitor& compressWindow() override { return m_compress; }
    // The batch log window while a batch has it open, else null.
    platform::LongOperationWindow* compressLogWindow() const { return m_compress.window(); }
    platform::LongOperationMonitor& resimulationWindow() override { return m_resimulation; }
    // `frmReSim` while it is shown, else null.
    platform::LongOperationWindow* resimulationShown() const { return m_resimulation.window(); }

private:
    QPointer<QWidget> m_owner;
    platform::QtLongOperation m_compress;
    platform::QtLongOperation m_resimulation;
};
