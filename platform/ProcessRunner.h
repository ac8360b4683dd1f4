#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Quotes a text for /bin/sh so that it reaches the program as one argument, unchanged.
QString shellQuote(const QString& text);

struct ProcessResult {
    bool started = false;
    int exitCode = 0;
    QString errorText;  // why the program could not be started or crashed
};

enum class ProcessOutput {
    Discard,  // the program's own output is dropped, as from a hidden console
    Forward,  // the program's output goes to this process's standard output and error
};

// Starts a program with an argument list (no shell) and waits for its end. While it waits the Qt event
// loop keeps running, so timers tick, windows repaint and abort buttons work. There is no time-out.
ProcessResult runAndWait(const QString& program, const QStringList& arguments,
                         ProcessOutput output = ProcessOutput::Discard);
// The same, with the program's standard output appended to a file (created when missing); its error
// output goes where `output` says.
ProcessResult runAndWaitAppending(const QString& program, const QStringList& arguments, const QString& outputFile,
                                  ProcessOutput output = ProcessOutput::Discard);

// Runs a command line through /bin/sh -c, for the shell's redirections; the caller quotes every inserted
// file name with shellQuote().
ProcessResult runShellAndWait(const QString& commandLine, ProcessOutput output = ProcessOutput::Discard);

}  // namespace platform
