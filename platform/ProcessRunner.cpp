#include "platform/ProcessRunner.h"

#include <QEventLoop>
#include <QProcess>

namespace platform {

QString shellQuote(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

namespace {

ProcessResult run(const QString& program, const QStringList& arguments, ProcessOutput output, const QString& outputFile)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (output == ProcessOutput::Forward) {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    } else {
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
    }
    if (!outputFile.isEmpty()) {
        if (output == ProcessOutput::Forward)
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(outputFile, QIODevice::Append);
    }
    process.setStandardInputFile(QProcess::nullDevice());

    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });

    ProcessResult result;
    process.start();
    // Waiting in a nested event loop rather than sleeping keeps the window alive while a tool runs.
    if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart)
        loop.exec(QEventLoop::AllEvents);
    if (process.error() == QProcess::FailedToStart) {
        result.errorText = process.errorString();
        return result;
    }
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    result.started = true;
    if (process.exitStatus() == QProcess::CrashExit) {
        result.exitCode = -1;
        result.errorText = process.errorString();
    } else {
        result.exitCode = process.exitCode();
    }
    return result;
}

}  // namespace

ProcessResult runAndWait(const QString& program, const QStringList& arguments, ProcessOutput output)
{
    return run(program, arguments, output, QString());
}

ProcessResult runAndWaitAppending(const QString& program, const QStringList& arguments, const QString& outputFile,
                                  ProcessOutput output)
{
    return run(program, arguments, output, outputFile);
}

ProcessResult runShellAndWait(const QString& commandLine, ProcessOutput output)
{
    return runAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), commandLine}, output);
}

}  // namespace platform
