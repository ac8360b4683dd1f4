#pragma once

#include "builder/encoding/SpeechEncoding.h"
#include "platform/Commands.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {
class UserInterface;
}

// MIDI sounds through the four music programs (converter, note scanner, bank maker, simulator) with the
// project's instruments, voice-over sounds through the voice-over converter, and the commands that show
// such a sound's log or encoded file.

inline const QString kLogSeparator = QString(30, QLatin1Char('-'));
inline const QString kEncodingMidiTitle = QStringLiteral("Encoding MIDI File");

// The report block of a music or voice-over log: the first line holding "bytes in encoded file" and the
// lines after it, each read as its leading number.
struct MusicReport {
    qint32 size = 0;
    float seconds = 0;
    float bitsPerSecond = 0;
    qint64 errors = 0;
    qint64 warnings = 0;
    qint64 overflows = 0;
};
// Fails without a text when the log cannot be read or holds no report block (a sound's values stay 0 then),
// and with a text naming the file when the report is damaged (a size or time no value can hold).
platform::Result<MusicReport> ReadMusicReport(const QString& logPath);

// The voice-over converter's arguments for a method ("4-BIT LO" ...), before the output redirection.
QStringList VoiceOverArguments(const QString& cmpType);

// Encodes MIDI or voice-over sound `index` of the batch; success shows as `CmpCurrent`. Each failure is
// told in the batch log; a missing library, instrument file or instrument list also asks for a box, whose
// text the error carries (titled `kEncodingMidiTitle`). An error without text has nothing more to show.
platform::Status EncodeMusicSound(EncodingContext& context, int index);

// Commands "ViewLogFile" and "ViewEncodedFile": the first selected MIDI or voice-over sound's log or
// encoded file in the text viewer, which is started and not waited for.
void ShowLogFile(const BuilderState& state, const BuilderView& view, platform::UserInterface& ui);
void ShowEncodedFile(const BuilderState& state, const BuilderView& view, platform::UserInterface& ui);

class EncodingDialogs;

// What the Music commands run with; the view is asked for when a command runs.
struct MusicCommandContext {
    BuilderState& state;
    platform::UserInterface& ui;
    EncodingDialogs& dialogs;
    std::function<BuilderView&()> view;
};

// Command "Instruments": the instrument list editor, modal.
void ShowInstrumentEditor(const MusicCommandContext& context);

// Wires Instruments, ViewLogFile and ViewEncodedFile. The context's references must outlive the registry.
void registerMusicCommands(platform::CommandRegistry& registry, const MusicCommandContext& context);
