#pragma once

#include <QString>

#include <functional>
#include <utility>

namespace platform {

// What a long operation (an encoding batch, a build, a download, a project check, a reader pass) tells the
// user while it runs, and how it learns what the user wants. The builder's operations run on the
// user-interface thread and let the event loop run only through yield(); they poll abortRequested() (or the
// button) at each point where they can stop cleanly. Only setProgress() may be called from another thread,
// and only on an implementation that says so.
class LongOperationMonitor {
public:
    virtual ~LongOperationMonitor() = default;

    // Shows the operation afresh under `caption`: an empty log, no progress, no abort and no press yet.
    virtual void start(const QString& caption) = 0;
    // `value` of `maximum` steps are done; a maximum of 0 means the amount of work is not known.
    virtual void setProgress(int value, int maximum) = 0;
    // One more line of the operation's log, without a line end.
    virtual void appendLogLine(const QString& line) = 0;
    // A log line that tells a failure; a window that can shows it as an error.
    virtual void appendErrorLine(const QString& line) { appendLogLine(line); }
    // True once the user asked the operation to stop; it stays true for the rest of the operation.
    virtual bool abortRequested() const = 0;
    // The operation has ended, completed or stopped: nothing more can be aborted.
    virtual void operationEnded() = 0;
    // Lets the event loop run once (repaints, the user's clicks); how is the window's business.
    virtual void yield() = 0;
    // A new caption for the operation's button (as "Cancel", "Skip", "&OK"); the press it had is forgotten.
    virtual void setButton(const QString& caption) = 0;
    // The button was pressed since the operation opened or its caption last changed.
    virtual bool buttonPressed() = 0;
    // Lets the event loop run until the button is pressed or the window goes, however it goes; returns at
    // once once the abort was asked for.
    virtual void waitForButton() = 0;
    // The operation's window goes away.
    virtual void dismiss() = 0;
};

// A long operation nobody watches: it shows nothing, is never aborted and its button is never pressed.
class SilentLongOperation : public LongOperationMonitor {
public:
    void start(const QString&) override {}
    void setProgress(int, int) override {}
    void appendLogLine(const QString&) override {}
    bool abortRequested() const override { return false; }
    void operationEnded() override {}
    void yield() override {}
    void setButton(const QString&) override {}
    bool buttonPressed() override { return false; }
    void waitForButton() override {}
    void dismiss() override {}
};

// A long operation nobody watches that lets the whole event loop run at each yield(): timers tick, windows
// repaint and their buttons work while it waits (the process runner's wait when no window is given).
class EventLoopOperation : public SilentLongOperation {
public:
    void yield() override;
};

// A long operation whose only report is its log, each line shown as a status line in place of the last.
class StatusLineOperation : public SilentLongOperation {
public:
    explicit StatusLineOperation(std::function<void(const QString&)> showLine) : m_showLine(std::move(showLine)) {}
    void appendLogLine(const QString& line) override { m_showLine(line); }

private:
    std::function<void(const QString&)> m_showLine;
};

}  // namespace platform
