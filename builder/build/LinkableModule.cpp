/*
 * Answers requests for the sound table's source, include and header with one shared failure,
 * leaving state, window and path unused.
 */
#include "builder/build/LinkableModule.h"

// Placeholder until the module writers land: every write fails with a log line.
static BuildWriteResult notYetWritten(BuildRun& run)
{
    // Each call adds its own line, so a run that calls all three logs it three times.
    run.appendLog(QStringLiteral("Error: the linkable module writer is missing!"));
    return BuildWriteResult::Failed;
}

BuildWriteResult WriteSoundTableSource(BuilderState&, BuildRun& run, platform::UserInterface&, const QString&)
{
    return notYetWritten(run);
}

BuildWriteResult WriteSoundTableInclude(BuilderState&, BuildRun& run, platform::UserInterface&, const QString&)
{
    return notYetWritten(run);
}

BuildWriteResult WriteSoundTableHeader(BuilderState&, BuildRun& run, platform::UserInterface&, const QString&)
{
    return notYetWritten(run);
}
