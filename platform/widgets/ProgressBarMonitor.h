#pragma once

#include "platform/LongOperation.h"

#include <QPointer>
#include <QProgressBar>

namespace platform {

// A long operation shown only as a progress bar (the manager's toolbar bar over its reader passes). Its
// setProgress() may be called from any thread without waiting: the value reaches the bar through a queued
// call. It has no log, no button and no window, and is never aborted.
class ProgressBarMonitor : public SilentLongOperation {
public:
    explicit ProgressBarMonitor(QProgressBar* bar) : m_bar(bar) {}

    void setProgress(int value, int maximum) override;

private:
    QPointer<QProgressBar> m_bar;
};

}  // namespace platform
