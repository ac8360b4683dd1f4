#include "support/RecordingLongOperation.h"

namespace platform {

void RecordingLongOperation::setProgress(int value, int maximum)
{
    noteReport();
    m_progress.emplace_back(value, maximum);
}

void RecordingLongOperation::appendLogLine(const QString& line)
{
    noteReport();
    m_lines.append(line);
}

bool RecordingLongOperation::abortRequested() const
{
    ++m_abortChecks;
    return m_abortFromCheck > 0 && m_abortChecks >= m_abortFromCheck;
}

void RecordingLongOperation::operationEnded() { ++m_endCount; }

void RecordingLongOperation::requestAbort() { m_abortFromCheck = 1; }

void RecordingLongOperation::abortFromCheck(int check) { m_abortFromCheck = check; }

void RecordingLongOperation::noteReport()
{
    if (m_endCount > 0)
        ++m_reportsAfterEnd;
}

}  // namespace platform
