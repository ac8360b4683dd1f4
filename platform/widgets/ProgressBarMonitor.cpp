/*
 * Hands each progress report to the bar's own thread as a queued call, and drops it when the bar
 * is gone.
 */
#include "platform/widgets/ProgressBarMonitor.h"

#include <QMetaObject>
#include <QProgressBar>

namespace platform {

void ProgressBarMonitor::setProgress(int value, int maximum)
{
    QProgressBar* bar = m_bar.data();
    if (!bar)
        return;
    QMetaObject::invokeMethod(
        bar,
        [bar, value, maximum] {
            bar->setRange(0, maximum);
            bar->setValue(value);
        },
        Qt::QueuedConnection);
}

}  // namespace platform
