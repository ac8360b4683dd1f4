#pragma once

#include "builder/soundtable/BuildRun.h"
#include "builder/soundtable/IncludeFiles.h"

#include <QString>

struct BuilderState;

// The linkable sound-table module: the assembly source the object maker assembles, and the include and
// header files the application's own sources use. Each writes one file at `path`; an error's code is a
// `BuildFailure`.
platform::Status WriteSoundTableSource(BuilderState& state, BuildRun& run, const QString& path);
platform::Status WriteSoundTableInclude(BuilderState& state, BuildRun& run, const QString& path);
platform::Status WriteSoundTableHeader(BuilderState& state, BuildRun& run, const QString& path);

// The include or header text made apart from its file, from the project as it stands (a copy of it, for
// instance, beside the source); written with `WriteSoundTableText`.
SoundTableText MakeSoundTableInclude(const BuilderState& state, BuildRun run);
SoundTableText MakeSoundTableHeader(const BuilderState& state, BuildRun run);
