#pragma once

#include "builder/soundtable/BuildRun.h"

struct BuilderState;
namespace platform {
class UserInterface;
}

// The binary sound table: one file with every checked sound, one file per sound, and the include and
// header files. Written, or Failed with the reason logged or shown.
BuildWriteResult WriteBinaryOutputs(BuilderState& state, BuildRun& run, platform::UserInterface& ui);
