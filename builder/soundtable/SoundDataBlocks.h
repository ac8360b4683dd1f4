#pragma once

#include "builder/soundtable/BuildRun.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

struct BuilderState;
struct BuildSettings;
class TextLineWriter;

// The data blocks of the sound-table source: each copies one sound's encoded file (the encoders' assembly
// text) under the sound's symbol. A sound that cannot be copied fails with the text of its "Build Error"
// box and log line; what was written for it before stays in the source.

struct SourceWriting {
    const BuilderState& state;
    BuildRun& run;
    // Where the method tags' build settings go.
    BuildSettings& settings;
    TextLineWriter& out;
};

// A speech sound, through a volume-factored copy in the bin folder, in segment "SegKZ_" & segment
// (CONST builds). Collects the "_USE_" method tags into the run and the writing's settings.
platform::Status EmitSpeechSound(SourceWriting& writing, int index, int segment);
platform::Status EmitMidiSound(SourceWriting& writing, int index);
// A voice-over sound; its loop labels are numbered on from the run's `LoopLabelCounter`.
platform::Status EmitVoiceOverSound(SourceWriting& writing, int index);

// Sets the flags of the method tag that follows "_USE_" in the line, if any.
void CollectMethodTag(const QString& line, BuildRun& run, BuildSettings& settings);

// True when the line holds the directive ".end" as a word of its own (".endif" and ".endmac" are others).
bool ContainsEndDirective(const QString& line, Qt::CaseSensitivity caseSensitivity);

// A voice-over data line with its loop labels numbered: a line that starts with LOOP defines the next
// label there; otherwise every LOOP, also inside a longer word, refers to the label defined last.
QString NumberLoopLabels(const QString& line, qint32& counter);

// A date and time as the generated texts' comments show them: the locale's short forms when Windows-1252
// holds them, else ISO 8601 ("2026-12-17 14:02").
QString BuildDateTimeText(const QDateTime& dateTime, const QLocale& locale = QLocale());
