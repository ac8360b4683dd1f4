#pragma once

#include "platform/LongOperation.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace platform {

enum class ProcessOutput {
    Discard,  // the program's own output is dropped, as from a hidden console
    Forward,  // the program's output goes to this process's standard output and error
    Capture,  // standard output and error, merged, go to run()'s output handler as they arrive
};

// A program started from an argument list, never through a shell line built from names.
struct ProcessRequest {
    QString program;
    QStringList arguments;
    QString workingFolder;  // empty: this process's
    ProcessOutput output = ProcessOutput::Discard;
    // With Discard or Forward: standard output is appended to this file (created when missing) instead,
    // and error output goes where `output` says. A file that cannot be opened fails the start.
    QString appendOutputTo;
};

struct ProcessResult {
    enum class End {
        Exited,      // ended on its own; exitCode holds its code
        Crashed,     // ended by a signal
        Canceled,    // ended by ProcessRunner::cancel()
        NotStarted,  // could not be started
    };
    End end = End::NotStarted;
    int exitCode = 0;
    QString errorText;  // why it could not start or what ended it

    bool succeeded() const { return end == End::Exited && exitCode == 0; }
};

// Runs one program at a time and waits for its end, polling it and calling the long operation's yield()
// between polls: the event loop runs only where that operation lets it, never in a loop of the runner's
// own. There is no time-out.
class ProcessRunner {
public:
    using OutputHandler = std::function<void(const QByteArray& bytes)>;

    // Waits through an EventLoopOperation: timers tick, windows repaint and buttons work meanwhile.
    ProcessRunner();
    explicit ProcessRunner(LongOperationMonitor& waiting);
    ProcessRunner(const ProcessRunner&) = delete;
    ProcessRunner& operator=(const ProcessRunner&) = delete;

    // With ProcessOutput::Capture, `onOutput` gets the program's output as it arrives and what is left once
    // it ended, nothing after a cancel.
    ProcessResult run(const ProcessRequest& request, const OutputHandler& onOutput = {});

    // Ends the running program, from the output handler or from an event delivered during the wait; run()
    // then returns Canceled. A program that does not go away in time is given up on, so the wait ends.
    void cancel();
    bool isRunning() const { return m_process != nullptr; }
    // The running program was canceled.
    bool canceled() const { return m_canceled; }

private:
    EventLoopOperation m_eventLoop;
    LongOperationMonitor& m_waiting;
    QProcess* m_process = nullptr;
    bool m_canceled = false;
    QDeadlineTimer m_giveUp;
};

}  // namespace platform
