#include "platform/ProcessRunner.h"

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

QString shellQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

ProcessRunner::ProcessRunner() : m_waiting(m_eventLoop) {}

ProcessRunner::ProcessRunner(LongOperationMonitor& waiting) : m_waiting(waiting) {}

ProcessResult ProcessRunner::run(const ProcessRequest& request, const OutputHandler& onOutput)
{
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
