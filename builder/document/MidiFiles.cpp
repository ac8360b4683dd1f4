/*
 * Adds MIDI files to the project as sounds. The command lets the user choose files; each path
 * passes a check of its name and its first 14 bytes, then becomes a new record that gets its size
 * and label and is appended to the sound list last of all. A refusal travels back as a failed
 * status, so a refused file leaves no sound behind.
 */
#include "builder/document/MidiFiles.h"

#include "builder/document/Helpers.h"
#include "builder/document/ProjectFile.h"
#include "platform/LineEnd.h"
#include "platform/TextLines.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <limits>

namespace {

const QString kMidiFileErrorTitle = QStringLiteral("File error");
const QString kUnsupportedTitle = QStringLiteral("Unsupported MIDI file format");
constexpr qint64 kMidiHeaderSize = 14;

}  // namespace

platform::Result<qint64> CheckMidiFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() || file.size() == 0)
        return platform::fail(QString());
    if (SplitPath(path, QStringLiteral("011")).startsWith(QLatin1Char('-')))
        return platform::fail(QStringLiteral("Bad file name"),
                              QStringLiteral("Please rename the file removing the initial dash.") + kCrLf
                                  + QStringLiteral("The file name you selected starts with '-', this is not allowed."));
    if (const platform::Status name = CheckAddedFileName(path); !name)
        return name.failure();
    if (!file.open(QIODevice::ReadOnly))
        return platform::fail(kMidiFileErrorTitle, file.errorString() + QStringLiteral(": ") + path);
    const platform::Result<QByteArray> read = platform::ReadUpTo(file, kMidiHeaderSize);
    if (!read)
        return platform::fail(kMidiFileErrorTitle, read.error() + QStringLiteral(": ") + path);
    const QByteArray& header = *read;
    // A file shorter than its header has nothing to read the fields from.
    if (header.size() < kMidiHeaderSize)
        return platform::fail(kMidiFileErrorTitle,
                              QStringLiteral("Error: the file is too short to be a MIDI file: ") + path);
    // MIDI stores its numbers high byte first: bytes 00 01 at offset 8 read as 1, not 256. The
    // highest offset used below is 12, which reads bytes 12 and 13, so the size check above must
    // stay ahead of these reads.
    const auto field = [&header](int offset) { return qFromBigEndian<quint16>(header.constData() + offset); };
    if (field(10) == 0)
        return platform::fail(kMidiFileErrorTitle, QStringLiteral("Error: the MIDI file has no tracks: ") + path);
    // The top bit tells frame-based timing from ticks per quarter note: 0x01E0 (480 ticks) passes,
    // 0xE728 is refused.
    if (field(12) & 0x8000)
        return platform::fail(kUnsupportedTitle, QStringLiteral("Error: we don't support SMPTE format in MIDI files"));
    if (field(8) >= 2)
        return platform::fail(kUnsupportedTitle,
                              QStringLiteral("Error: we only type 0 or 1 MIDI files. This file is type ")
                                  + QString::number(field(8)) + QLatin1Char('.'));
    return file.size();
}

platform::Status AddMidiSound(const SoundCommandContext& context, const QString& path, Flag& askLabel, Flag several)
{
    const platform::Result<qint64> length = CheckMidiFile(path);
    if (!length)
        return length.failure();
    platform::Result<SoundEntry> record = NewFileSound(context.state, SoundMidi, path);
    if (!record)
        return record.failure();
    // The record's size has 32 bits, so a longer file is held at 2147483647; a plain cast of
    // 3000000000 would turn negative.
    record->SrcSize = qint32(std::min<qint64>(*length, std::numeric_limits<qint32>::max()));

    const QString label =
        FileLabel(context, path, QStringLiteral("Enter label for midi file ") + SplitPath(path, QStringLiteral("011")),
                  LabelHelpText(QStringLiteral("MID_")), several, askLabel);
    AppendLabelledSound(context.state, *record, label);
    return {};
}

void AddMidiFiles(const SoundCommandContext& context)
{
    // One flag serves all files of this command: once a label prompt clears it, the later files
    // see it cleared, and the next AddMidi starts with it set again.
    Flag askLabel = kFlagTrue;
    // The extension in any letter case, as the Windows dialog matches it.
    AddChosenFiles(context, {QStringLiteral("Load Midi File (single or multiple files)"),
                             QStringLiteral("Midi files (*.[Mm][Ii][Dd])"), [&](const QString& path, Flag several) {
                                 return AddMidiSound(context, path, askLabel, several);
                             }});
}

void registerMidiCommands(platform::CommandRegistry& registry, const SoundCommandContext& context)
{
    // The handler runs long after this call, so it keeps its own copy of the context.
    registry.add(QStringLiteral("AddMidi"), [context] { AddMidiFiles(context); });
}
