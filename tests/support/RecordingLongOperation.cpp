/*
 * Plays the progress window for an operation under test, with no window or event loop: calls go
 * into lists and counters, and the answers to abort and button polls follow what the test set
 * beforehand.
 */
#include "support/RecordingLongOperation.h"

namespace platform {

void RecordingLongOperation::start(const QString& caption)
{
    m_captions.append(caption);
    m_open = true;
    m_pressed = false;
}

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

void RecordingLongOperation::appendErrorLine(const QString& line)
{
    // Goes through appendLogLine, so a late failure counts once as a report after the end.
    appendLogLine(line);
    m_errorLines.append(line);
}

bool RecordingLongOperation::abortRequested() const
{
    // Counts before comparing: after abortFromCheck(3), calls 1 and 2 answer false and the third
    // onwards true.
    ++m_abortChecks;
    return m_abortFromCheck > 0 && m_abortChecks >= m_abortFromCheck;
}

void RecordingLongOperation::operationEnded() { ++m_endCount; }

void RecordingLongOperation::yield() { ++m_yields; }

void RecordingLongOperation::setButton(const QString& caption)
{
    m_buttonCaptions.append(caption);
    m_pressed = false;
}

bool RecordingLongOperation::buttonPressed()
{
    ++m_buttonPolls;
    // Once pressed, the button stays so without asking pressWhen again, until start() or
    // setButton() clears it.
    if (!m_pressed && pressWhen && pressWhen(*this))
        m_pressed = true;
    return m_pressed;
}

void RecordingLongOperation::waitForButton()
{
    ++m_buttonWaits;
    m_pressed = true;
}

void RecordingLongOperation::dismiss()
{
    ++m_dismissals;
    m_open = false;
}

void RecordingLongOperation::requestAbort() { m_abortFromCheck = 1; }

void RecordingLongOperation::abortFromCheck(int check) { m_abortFromCheck = check; }

void RecordingLongOperation::noteReport()
{
    if (m_endCount > 0)
        ++m_reportsAfterEnd;
}

}  // namespace platform
