#pragma once

// One run of an outside program of the module maker through the platform's process runner: started from an
// argument list (never through a shell), its standard output and error read through one pipe and handed on
// line by line, and waited for while the event loop keeps running, so the dialog repaints and its Cancel
// button works.

#include "platform/ProcessRunner.h"

#include <QString>
#include <QStringList>

#include <functional>

using ProgramResult = platform::ProcessResult;

class CChildProcess {
public:
    using LineHandler = std::function<void(const QString& line)>;

    CChildProcess(QString program, QStringList arguments, QString workingFolder);
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Runs the program to its end. Each output line goes to onLine as it arrives (see OutputLineSplitter).
    // A program that closes its output early is still waited for until it ends.
    ProgramResult Start(const LineHandler& onLine);

    // Ends the running program, from a handler or an event delivered during Start. Start then returns
    // Canceled and hands on no further lines.
    void Cancel() { m_runner.cancel(); }
    bool IsRunning() const { return m_runner.isRunning(); }

private:
    platform::ProcessRequest m_request;
    platform::ProcessRunner m_runner;
};
