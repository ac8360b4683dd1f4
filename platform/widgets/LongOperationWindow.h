#pragma once

#include "platform/LongOperation.h"

#include <QDialog>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace platform {

// Shows what a long operation reports: its log lines, its progress, an Abort button that raises the abort
// flag and, once the operation has ended, a Close button. Escape asks for the abort while the operation
// runs and closes the window after it. The caller sets the caption and may set the buttons' texts.
class LongOperationWindow : public QDialog, public LongOperationMonitor {
    Q_OBJECT

public:
    explicit LongOperationWindow(QWidget* parent = nullptr);

    void setProgress(int value, int maximum) override;
    void appendLogLine(const QString& line) override;
    bool abortRequested() const override;
    void operationEnded() override;

    bool hasEnded() const;
    // The log as shown, lines separated by "\n".
    QString logText() const;
    QPushButton* abortButton() const;
    QPushButton* closeButton() const;

    // Runs the event loop until the user closes the window; returns at once when it is not shown.
    void waitUntilClosed();

    void reject() override;

Q_SIGNALS:
    void userAskedToAbort();

private:
    void requestAbort();

    QPlainTextEdit* m_log;
    QProgressBar* m_progress;
    QPushButton* m_abort;
    QPushButton* m_close;
    bool m_abortRequested = false;
    bool m_ended = false;
};

}  // namespace platform
