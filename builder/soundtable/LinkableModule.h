#pragma once

#include "builder/soundtable/BuildRun.h"

#include <QString>

struct BuilderState;
namespace platform {
class UserInterface;
}

// The linkable sound-table module: the assembly source the object maker assembles, and the include and
// header files the application's own sources use. Each writes one file at `path`.
BuildWriteResult WriteSoundTableSource(BuilderState& state, BuildRun& run, platform::UserInterface& ui,
                                       const QString& path);
BuildWriteResult WriteSoundTableInclude(BuilderState& state, BuildRun& run, platform::UserInterface& ui,
                                        const QString& path);
BuildWriteResult WriteSoundTableHeader(BuilderState& state, BuildRun& run, platform::UserInterface& ui,
                                       const QString& path);
