#pragma once

#include "builder/soundtable/BuildRun.h"

struct BuilderState;

// The binary sound table: one file with every checked sound, one file per sound, and the include and
// header files. An error's code is a `BuildFailure`.
platform::Status WriteBinaryOutputs(BuilderState& state, BuildRun& run);
