#pragma once

#include "platform/LongOperation.h"

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace platform {

// Records what an operation under test reports and answers its abort checks: never, from the start
// (requestAbort), or from a given check on, as a user who presses Abort while the operation runs. Its
// button is pressed when `pressWhen` holds at a poll, and at once when the operation waits for it.
class RecordingLongOperation : public LongOperationMonitor {
public:
    void start(const QString& caption) override;
    void setProgress(int value, int maximum) override;
    void appendLogLine(const QString& line) override;
    void appendErrorLine(const QString& line) override;
    bool abortRequested() const override;
    void operationEnded() override;
    void yield() override;
    void setButton(const QString& caption) override;
    bool buttonPressed() override;
    void waitForButton() override;
    void dismiss() override;

    void requestAbort();
    // abortRequested() answers true from its `check`-th call on (counted from 1).
    void abortFromCheck(int check);
    // Checked at each poll of the button until it first answers true.
    std::function<bool(const RecordingLongOperation&)> pressWhen;

    const QStringList& lines() const { return m_lines; }
    // The lines reported as failures, also found among lines().
    const QStringList& errorLines() const { return m_errorLines; }
    // Every setProgress call as (value, maximum), in order.
    const std::vector<std::pair<int, int>>& progress() const { return m_progress; }
    // Every caption the operation started with, in order.
    const QStringList& captions() const { return m_captions; }
    // Every caption the button had, in order, starting with none.
    const QStringList& buttonCaptions() const { return m_buttonCaptions; }
    QString buttonCaption() const { return m_buttonCaptions.value(m_buttonCaptions.size() - 1); }
    int abortChecks() const { return m_abortChecks; }
    int endCount() const { return m_endCount; }
    int yields() const { return m_yields; }
    int buttonPolls() const { return m_buttonPolls; }
    int buttonWaits() const { return m_buttonWaits; }
    int dismissals() const { return m_dismissals; }
    bool isOpen() const { return m_open; }
    // What the operation reported after it said it had ended; a correct operation reports nothing then.
    int reportsAfterEnd() const { return m_reportsAfterEnd; }

private:
    void noteReport();

    QStringList m_lines;
    QStringList m_errorLines;
    std::vector<std::pair<int, int>> m_progress;
    QStringList m_captions;
    QStringList m_buttonCaptions;
    mutable int m_abortChecks = 0;
    int m_abortFromCheck = 0;  // 0: never
    int m_endCount = 0;
    int m_reportsAfterEnd = 0;
    int m_yields = 0;
    int m_buttonPolls = 0;
    int m_buttonWaits = 0;
    int m_dismissals = 0;
    bool m_pressed = false;
    bool m_open = false;
};

}  // namespace platform
