#pragma once

#include "builder/document/HousekeepingDialogs.h"
#include "platform/widgets/LongOperationWindow.h"

#include <QPointer>
#include <QWidget>

// The housekeeping dialogs as Qt shows them, modal over their owner (the main window).
class QtHousekeepingDialogs : public HousekeepingDialogs {
public:
    explicit QtHousekeepingDialogs(QWidget* owner = nullptr);

    WaveErrorChoice waveError(const QString& message) override;
    std::optional<CopyWavesChoice> copyWaves() override;

    platform::LongOperationMonitor& checkProgress() override { return m_progress; }
    // The "Progress" window while a check shows it, else null.
    platform::LongOperationWindow* progressWindow() const { return m_progress.window(); }

private:
    QPointer<QWidget> m_owner;
    platform::QtLongOperation m_progress;
};

// The "Progress" window of a long project check: a status line above a progress bar, no buttons.
platform::LongOperationWindowConfig HousekeepingProgressConfig();
