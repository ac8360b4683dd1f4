#pragma once

#include "platform/LongOperation.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace platform {

// Records what an operation under test reports and answers its abort checks: never, from the start
// (requestAbort), or from a given check on, as a user who presses Abort while the operation runs.
class RecordingLongOperation : public LongOperationMonitor {
public:
    void setProgress(int value, int maximum) override;
    void appendLogLine(const QString& line) override;
    bool abortRequested() const override;
    void operationEnded() override;

    void requestAbort();
    // abortRequested() answers true from its `check`-th call on (counted from 1).
    void abortFromCheck(int check);

    const QStringList& lines() const { return m_lines; }
    // Every setProgress call as (value, maximum), in order.
    const std::vector<std::pair<int, int>>& progress() const { return m_progress; }
    int abortChecks() const { return m_abortChecks; }
    int endCount() const { return m_endCount; }
    // What the operation reported after it said it had ended; a correct operation reports nothing then.
    int reportsAfterEnd() const { return m_reportsAfterEnd; }

private:
    void noteReport();

    QStringList m_lines;
    std::vector<std::pair<int, int>> m_progress;
    mutable int m_abortChecks = 0;
    int m_abortFromCheck = 0;  // 0: never
    int m_endCount = 0;
    int m_reportsAfterEnd = 0;
};

}  // namespace platform
