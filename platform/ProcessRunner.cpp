#include "platform/ProcessRunner.h"

#include <QFile>
#include <QProcess>

namespace platform {

namespace {

// How long the runner waits for the program between two yields: short enough for the window to stay
// lively, long enough not to keep a core busy.
constexpr int kPollMs = 10;
// How long a canceled program may take to go away before the wait gives up on it.
constexpr int kCancelWaitMs = 15000;

void routeOutput(QProcess& process, const ProcessRequest& request)
{
    switch (request.output) {
    case ProcessOutput::Discard:
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        break;
    case ProcessOutput::Forward:
        process.setProcessChannelMode(request.appendOutputTo.isEmpty() ? QProcess::ForwardedChannels
                                                                       : QProcess::ForwardedErrorChannel);
        break;
    case ProcessOutput::Capture:
        process.setProcessChannelMode(QProcess::MergedChannels);
        return;
    }
    if (!request.appendOutputTo.isEmpty())
        process.setStandardOutputFile(request.appendOutputTo, QIODevice::Append);
}

}  // namespace

ProcessRunner::ProcessRunner() : m_waiting(m_eventLoop) {}

ProcessRunner::ProcessRunner(LongOperationMonitor& waiting) : m_waiting(waiting) {}

ProcessResult ProcessRunner::run(const ProcessRequest& request, const OutputHandler& onOutput)
{
    if (!request.appendOutputTo.isEmpty() && request.output != ProcessOutput::Capture) {
        // The start would fail with the system's reason alone, which says neither that it was this file nor which.
        QFile output(request.appendOutputTo);
        if (!output.open(QIODevice::WriteOnly | QIODevice::Append)) {
            ProcessResult result;
            result.errorText =
                QStringLiteral("unable to write %1: %2").arg(request.appendOutputTo, output.errorString());
            return result;
        }
    }
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    if (!request.workingFolder.isEmpty())
        process.setWorkingDirectory(request.workingFolder);
    routeOutput(process, request);
    process.setStandardInputFile(QProcess::nullDevice());
    const bool capture = request.output == ProcessOutput::Capture && onOutput;
    auto handOn = [&] {
        const QByteArray bytes = process.readAllStandardOutput();
        if (!bytes.isEmpty() && !m_canceled)
            onOutput(bytes);
    };
    if (capture)
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, handOn);

    m_canceled = false;
    m_process = &process;
    process.start();
    while (process.state() != QProcess::NotRunning && !(m_canceled && m_giveUp.hasExpired())) {
        if (!process.waitForFinished(kPollMs) && process.state() != QProcess::NotRunning)
            m_waiting.yield();
    }
    m_process = nullptr;

    ProcessResult result;
    if (process.error() == QProcess::FailedToStart) {
        result.errorText = process.errorString();
        return result;
    }
    if (capture)
        handOn();
    if (m_canceled) {
        result.end = ProcessResult::End::Canceled;
        return result;
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        result.end = ProcessResult::End::Crashed;
        result.errorText = process.errorString();
        return result;
    }
    result.end = ProcessResult::End::Exited;
    result.exitCode = process.exitCode();
    return result;
}

void ProcessRunner::cancel()
{
    if (!m_process || m_canceled)
        return;
    m_canceled = true;
    m_giveUp.setRemainingTime(kCancelWaitMs);
    m_process->kill();
}

}  // namespace platform
