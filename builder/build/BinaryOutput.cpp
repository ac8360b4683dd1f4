#include "builder/build/BinaryOutput.h"

// Placeholder until the binary writer lands.
BuildWriteResult WriteBinaryOutputs(BuilderState&, BuildRun& run, platform::UserInterface&)
{
    run.appendLog(QStringLiteral("Error: the binary output writer is missing!"));
    return BuildWriteResult::Failed;
}
