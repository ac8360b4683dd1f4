/*
 * Cuts the captured output of one program run into lines and passes them to the caller's handler
 * while the run goes on.
 */
#include "CChildProcess.h"

#include "OutputLines.h"

CChildProcess::CChildProcess(QString program, QStringList arguments, QString workingFolder)
    : m_request{std::move(program), std::move(arguments), std::move(workingFolder), platform::ProcessOutput::Capture,
                QString()}
{
}

ProgramResult CChildProcess::Start(const LineHandler& onLine)
{
    OutputLineSplitter splitter;
    const ProgramResult result = m_runner.run(m_request, [&](const QByteArray& bytes) {
        for (const QString& line : splitter.add(bytes)) {
            // The handler may cancel the run, so the remaining lines of the same chunk are
            // dropped.
            if (m_runner.canceled())
                return;
            onLine(line);
        }
    });
    // A last line without a line end is still in the splitter.
    if (result.end == ProgramResult::End::Exited || result.end == ProgramResult::End::Crashed) {
        const QString rest = splitter.finish();
        if (!rest.isEmpty())
            onLine(rest);
    }
    return result;
}
