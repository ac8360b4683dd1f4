#include "CChildProcess.h"

#include "OutputLines.h"

#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace {

// How long a canceled program may take to go away before the wait gives up on it.
constexpr int kCancelWaitMs = 15000;

}  // namespace

CChildProcess::CChildProcess(QString program, QStringList arguments, QString workingFolder)
    : m_program(std::move(program)), m_arguments(std::move(arguments)), m_workingFolder(std::move(workingFolder))
{
}

CChildProcess::~CChildProcess() = default;

ProgramResult CChildProcess::Start(const LineHandler& onLine)
{
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(m_arguments);
    if (!m_workingFolder.isEmpty())
        process.setWorkingDirectory(m_workingFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());

    OutputLineSplitter splitter;
    auto handOn = [&](const QStringList& lines) {
        for (const QString& line : lines) {
            if (m_canceled)
                return;
            onLine(line);
        }
    };
    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop,
                     [&] { handOn(splitter.add(process.readAllStandardOutput())); });
    QObject::connect(&process, &QProcess::stateChanged, &loop, [&](QProcess::ProcessState state) {
        if (state == QProcess::NotRunning)
            loop.quit();
    });

    m_canceled = false;
    m_process = &process;
    m_loop = &loop;
    process.start();
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::AllEvents);
    m_process = nullptr;
    m_loop = nullptr;

    ProgramResult result;
    if (process.error() == QProcess::FailedToStart) {
        result.errorText = process.errorString();
        return result;
    }
    if (!m_canceled) {
        handOn(splitter.add(process.readAllStandardOutput()));
        const QString rest = splitter.finish();
        if (!rest.isEmpty() && !m_canceled)
            onLine(rest);
    }
    if (m_canceled) {
        result.end = ProgramResult::End::Canceled;
        return result;
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        result.end = ProgramResult::End::Crashed;
        result.errorText = process.errorString();
        return result;
    }
    result.end = ProgramResult::End::Exited;
    result.exitCode = process.exitCode();
    return result;
}

void CChildProcess::Cancel()
{
    if (!m_process || m_canceled)
        return;
    m_canceled = true;
    m_process->kill();
    // A program that does not go away in time is given up on, so the dialog does not hang.
    QTimer::singleShot(kCancelWaitMs, m_loop, &QEventLoop::quit);
}
