#pragma once

#include "builder/soundtable/BuildRun.h"

#include <QString>

struct BuilderState;
class TextLineWriter;

// The instrument usage of the check-marked MIDI sounds for the bank maker: from each sound's encoding
// log, every "INST" line of the note scanner's section with the line after it. Fails when a sound's log
// is missing or has no note scanner's section, or the file cannot be written.
platform::Status WriteInstrumentUsage(const BuilderState& state, const QString& path);

// Makes the instrument database of the project's MIDI sounds with the outside bank maker in the bin
// folder and appends it to the source, which it ends. Fails with the text of a "Build Error" box.
platform::Status WriteInstrumentDatabase(BuilderState& state, BuildRun& run, TextLineWriter& out);
