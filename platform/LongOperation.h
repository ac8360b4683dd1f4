#pragma once

#include <QString>

namespace platform {

// What a long operation (an encoding batch, a build, a download) tells the user while it runs, and how it
// learns that the user wants it to stop. The operation runs on the user-interface thread and yields to the
// event loop between its steps; it polls abortRequested() at each point where it can stop cleanly.
class LongOperationMonitor {
public:
    virtual ~LongOperationMonitor() = default;

    // `value` of `maximum` steps are done; a maximum of 0 means the amount of work is not known.
    virtual void setProgress(int value, int maximum) = 0;
    // One more line of the operation's log, without a line end.
    virtual void appendLogLine(const QString& line) = 0;
    // True once the user asked the operation to stop; it stays true for the rest of the operation.
    virtual bool abortRequested() const = 0;
    // The operation has ended, completed or stopped: nothing more can be aborted.
    virtual void operationEnded() = 0;
};

}  // namespace platform
