/*
 * Runs a table of readers against files whose reading breaks off part way, and checks the error
 * text that comes back. For each row the loop writes the bytes, reads them whole to prove that the
 * reader accepts them, then limits how much can be read and reads again. The readers differ in
 * where they put the path and the system's reason, so each row carries its own expected text.
 */
#include "builder/document/MidiFiles.h"
#include "builder/document/WaveCheck.h"
#include "builder/encoding/EncoderFiles.h"
#include "builder/encoding/InstrumentList.h"
#include "builder/encoding/LipSyncFile.h"
#include "builder/encoding/MusicEncoding.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"
#include "support/WaveFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A file an outside program or the user gave, whose read fails after some bytes: its reader fails with the
// file and the system's reason, instead of taking the bytes before the failure for the whole file (a zone
// cut short, a report without its figures, fewer lip-sync entries, a header told as too short).
TEST(EncodingFailingRead, AFileReadPartWayFailsItsReaderWithTheFileAndTheReason)
{
    struct Row {
        const char* name;
        QByteArray bytes;
        // Bytes that can be read before the failure. It is smaller than the size of bytes in each
        // row, so the reader cannot get the whole file.
        qint64 readable;
        // The reader's error; empty when it read the file.
        std::function<QString(const QString& path)> read;
        std::function<QString(const QString& path)> failure;
    };
    QTemporaryDir folder;
    // Target for the readers that also write a result; their lambdas hold it by reference.
    const QString output = folder.filePath(QStringLiteral("made.out"));
    // 44 bytes of header, then the samples.
    ASSERT_TRUE(writeWave(folder.filePath(QStringLiteral("made.wav")), 22050, 64));
    const QByteArray wave = FileBytes(folder.filePath(QStringLiteral("made.wav")));
    const auto unableToRead = [](const QString& path) {
        return QStringLiteral("unable to read %1: Input/output error").arg(path);
    };
    // The first zone takes 10 + 11 + 13 = 34 bytes, so the second row stops exactly between two
    // zones, where the text read so far looks complete. In the lip-sync file, 16 bytes are the two
    // text lines, with four bytes still to come. In the wave, 20 falls inside the 44-byte header
    // and 60 is 16 bytes into the samples. The MIDI bytes need an explicit length because a plain
    // literal would end at the first zero.
    const Row rows[] = {
        {"zone file", "ZONE one\r\nprogram 5\r\nnotes 10 20\r\nZONE two\r\nprogram 6\r\nnotes 30 40\r\n", 8,
         [](const QString& path) { return ReadZoneFile(path).complete.error(); },
         [](const QString& path) { return QStringLiteral("unable to read %1: Input/output error").arg(path); }},
        {"zone file cut after a whole zone",
         "ZONE one\r\nprogram 5\r\nnotes 10 20\r\nZONE two\r\nprogram 6\r\nnotes 30 40\r\n", 34,
         [](const QString& path) { return ReadZoneFile(path).complete.error(); },
         [](const QString& path) { return QStringLiteral("unable to read %1: Input/output error").arg(path); }},
        {"encoder report", "1234 bytes\r\n2.25 s\r\n2400 bps\r\n", 8,
         [](const QString& path) {
             // The figures are dropped; the row looks at the status alone.
             EncoderReport report;
             return ReadEncoderReport(path, report).error();
         },
         [](const QString& path) { return path + QStringLiteral(": Input/output error"); }},
        {"music report", "noise\r\n25 bytes in encoded file\r\n1.25 s\r\n800 bps\r\n0 e\r\n0 w\r\n", 40,
         [](const QString& path) { return ReadMusicReport(path).error(); },
         [](const QString& path) { return path + QStringLiteral(": Input/output error"); }},
        {"lip-sync file", QByteArray("config::\r\nwave\r\n\x47\x0e\xf4\x4c", 20), 16,
         [](const QString& path) { return ReadSyncFile(path).error(); },
         [](const QString& path) { return QStringLiteral("unable to read %1: Input/output error").arg(path); }},
        {"encoded file given a volume", "; encoded\r\n    .db1 3, 45, 1, 7\r\n    .db1 8, 9\r\n", 5,
         [&output](const QString& path) { return ApplyVolumeFactor(path, output, 100).error(); }, unableToRead},
        {"MIDI file's header", QByteArray("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\0", 22), 8,
         [](const QString& path) { return CheckMidiFile(path).error(); },
         [](const QString& path) { return QStringLiteral("Input/output error: ") + path; }},
        {"checked wave's header", wave, 20,
         [](const QString& path) {
             Flag found = kFlagFalse;
             qint32 rate = 0;
             qint32 samples = 0;
             return CheckWaveFile(path, found, rate, samples, kFlagFalse).error();
         },
         [](const QString& path) { return path + QStringLiteral(": Input/output error"); }},
        {"raw samples' wave header", wave, 20,
         [&output](const QString& path) { return WavToRaw(path, output).error(); }, unableToRead},
        {"raw samples' wave data", wave, 60, [&output](const QString& path) { return WavToRaw(path, output).error(); },
         unableToRead},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One name serves the whole table: opening for writing empties what the row before left.
        const QString path = folder.filePath(QStringLiteral("given.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(row.bytes) == row.bytes.size() && file.flush());
        file.close();
        // The whole file must read without an error first, so that the failure below can come from
        // the cut alone.
        ASSERT_EQ(row.read(path), QString());
        // Declared inside the loop so that the limit ends before the next row writes to the same
        // path.
        ScopedFailingRead failing(path, row.readable);
        // Where the failure cannot be set up, the test is skipped instead of counting as passed.
        if (!failing.error().isEmpty())
            GTEST_SKIP() << failing.error().toStdString();
        EXPECT_EQ(row.read(path), row.failure(path));
    }
}

}  // namespace
