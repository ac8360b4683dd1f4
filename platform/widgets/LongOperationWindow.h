#pragma once

#include "platform/LongOperation.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QSize>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace platform {

// How one program's long-operation window looks and behaves. The defaults are the plain window: a log box,
// a progress bar, an Abort button and a Close button that closes it once the operation has ended.
struct LongOperationWindowConfig {
    // When the button can be pressed.
    enum class ButtonRule {
        AtEnd,         // shown, enabled once the operation has ended
        WhileWaiting,  // hidden until waitForButton(), which shows it
        Always,        // shown and enabled from start() on
    };
    // What Escape (and the close box) does.
    enum class EscapeRule {
        AbortThenClose,  // asks for the abort while the operation runs, closes the window after
        Abort,           // presses the abort button while it is enabled; never closes the window
        PressButton,     // presses the button while it is shown
    };

    QString objectName;
    QString caption;  // the title before the first start()
    bool closeBox = true;
    bool toolWindow = false;
    bool fixedSize = false;
    bool centreOverOwner = false;  // start() places it over the middle of its owner

    QString introText;        // a fixed, wrapped text above the log; empty: none
    bool logIsLabel = false;  // a bordered label instead of a read-only text box
    QString logName = QStringLiteral("log");
    QSize logMinimumSize;
    bool logScrollBarAlwaysOn = false;
    bool logSelectable = false;
    bool logFramed = true;              // for a label
    bool logShowsLastLineOnly = false;  // a status line rather than a log
    QString lineBreak = QStringLiteral("\n");
    bool lineBreakEndsEachLine = false;  // else it only separates lines
    // Applied to the log at each progress step, to keep a long log short.
    std::function<QString(const QString&)> pruneLog;
    std::optional<QColor> runningColour;     // the log's text colour while the operation runs
    std::optional<QColor> endedColour;       // and once it has ended
    QColor errorColour = QColor(255, 0, 0);  // the lines that tell a failure, in a text-box log

    QString progressName = QStringLiteral("progress");  // empty: no progress bar
    int progressMaximum = 1;                            // the range before the first report
    bool progressHiddenWhenUnknown = false;             // else an unknown amount shows as a busy bar
    // For an operation that reports every one of many small steps: the event loop runs at most once in
    // this time (counted from start()), and the bar is drawn by the event loop instead of at each step, so
    // that drawing does not cost more than the work. Zero: at every yield, and the bar at each step.
    std::chrono::milliseconds refreshInterval{0};

    QString abortText = QStringLiteral("&Abort");  // empty: no abort button
    QString abortName = QStringLiteral("abort");
    QString abortTip;
    // A log line shown the moment the abort is asked for, so the user sees it was heard while the operation
    // finishes its step; empty: none.
    QString abortHeardLine;

    QString buttonText = QStringLiteral("&Close");  // empty: no button
    QString buttonName = QStringLiteral("close");
    ButtonRule buttonRule = ButtonRule::AtEnd;
    bool buttonClosesWindow = true;
    EscapeRule escapeRule = EscapeRule::AbortThenClose;
};

// Shows what a long operation reports, laid out and behaving as its configuration says.
class LongOperationWindow : public QDialog, public LongOperationMonitor {
    Q_OBJECT

public:
    explicit LongOperationWindow(QWidget* parent = nullptr);
    LongOperationWindow(LongOperationWindowConfig config, QWidget* parent);

    void start(const QString& caption) override;
    void setProgress(int value, int maximum) override;
    void appendLogLine(const QString& line) override;
    void appendErrorLine(const QString& line) override;
    bool abortRequested() const override;
    void operationEnded() override;
    void yield() override;
    void setButton(const QString& caption) override;
    bool buttonPressed() override { return m_pressed; }
    void waitForButton() override;
    void dismiss() override;

    bool hasEnded() const { return m_ended; }
    // The log as the operation reported it, with the configured line breaks.
    QString logText() const { return m_text; }
    QWidget* logBox() const;
    QProgressBar* progressBar() const { return m_progress; }
    // Null when the configuration has none.
    QPushButton* abortButton() const { return m_abort; }
    QPushButton* button() const { return m_button; }

    // Runs the event loop until the window goes (see WindowWait); returns at once when it is not shown.
    void waitUntilClosed();

    void reject() override;

Q_SIGNALS:
    void userAskedToAbort();
    void buttonWasPressed();

private:
    void requestAbort();
    void pressButton();
    void showButtonAsAtStart();
    void appendLine(const QString& line, bool error);
    void showLog();
    void setLineFormat(int line, bool error);
    void setLogColour(const std::optional<QColor>& colour);

    LongOperationWindowConfig m_config;
    QPlainTextEdit* m_logEdit = nullptr;
    QLabel* m_logLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_abort = nullptr;
    QPushButton* m_button = nullptr;
    QString m_text;
    int m_lineCount = 0;
    std::vector<bool> m_errorLines;  // per line of the log shown, whether it tells a failure
    bool m_abortRequested = false;
    bool m_pressed = false;
    bool m_ended = false;
    // With a refresh interval: when the event loop is next due.
    QDeadlineTimer m_refreshDue;
};

// A long operation's window that exists only while the operation has it open: start() makes it over the
// owner, dismiss() destroys it and gives the focus back to the owner. Between them, it reports nothing.
class QtLongOperation : public LongOperationMonitor {
public:
    explicit QtLongOperation(LongOperationWindowConfig config, QWidget* owner = nullptr);
    ~QtLongOperation() override;
    QtLongOperation(const QtLongOperation&) = delete;
    QtLongOperation& operator=(const QtLongOperation&) = delete;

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

    // The window while the operation has it open, else null.
    LongOperationWindow* window() const { return m_window; }

private:
    LongOperationWindowConfig m_config;
    QPointer<QWidget> m_owner;
    QPointer<LongOperationWindow> m_window;
};

}  // namespace platform
