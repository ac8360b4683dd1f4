#pragma once

#include "builder/soundtable/BuildRun.h"

#include "builder/soundtable/TextLines.h"

#include <QString>
#include <memory>

struct BuilderState;

// The linkable sound-table module: the assembly source the object maker assembles, and the include and
// header files the application's own sources use. Each writes one file at `path`; an error's code is a
// `BuildFailure`.
platform::Status WriteSoundTableSource(BuilderState& state, BuildRun& run, const QString& path);
platform::Status WriteSoundTableInclude(BuilderState& state, BuildRun& run, const QString& path);
platform::Status WriteSoundTableHeader(BuilderState& state, BuildRun& run, const QString& path);

// The include or header text made apart from its file, from the project as it stands (a copy of it, for
// instance, beside the source); `made` holds why it could not be made.
struct SoundTableText {
    platform::Status made;
    std::shared_ptr<const TextLineWriter> lines;
    QString extension;
};
SoundTableText MakeSoundTableInclude(const BuilderState& state, BuildRun run);
SoundTableText MakeSoundTableHeader(const BuilderState& state, BuildRun run);
// Logs the file's creation and writes it as made; an error's code is a `BuildFailure`.
platform::Status WriteSoundTableText(BuildRun& run, const SoundTableText& text, const QString& path);
