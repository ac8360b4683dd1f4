#pragma once

#include "builder/document/BuilderState.h"
#include "builder/document/ProjectFolders.h"
#include "builder/encoding/EncodingCommands.h"
#include "builder/encoding/MusicEncoding.h"
#include "support/RecordingLongOperation.h"
#include "support/RecordingView.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A MIDI file's header chunk: format, tracks and time division as given, big-endian.
inline QByteArray midiHeader(quint16 format, quint16 tracks, quint16 division)
{
    // The length must be given because the text holds zero bytes; without it the array would end
    // after "MThd". The last four bytes say that 6 bytes follow, the three 16-bit values.
    QByteArray bytes("MThd\0\0\0\6", 8);
    // The high byte goes first, so a division of 96 becomes 0x00 0x60.
    for (const quint16 value : {format, tracks, division})
        bytes += char(value >> 8), bytes += char(value & 0xff);
    return bytes;
}

// A mono 16-bit wave of a few samples.
inline QByteArray monoWave(int samples)
{
    // Low byte first, cut to the given size: 11025 is 0x2B11, so four bytes give 11 2B 00 00.
    const auto le = [](quint32 value, int size) {
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes += char((value >> (8 * i)) & 0xff);
        return bytes;
    };
    QByteArray data(samples * 2, '\x10');
    // The size after RIFF counts everything behind it: 4 for "WAVE", 24 for the format chunk, 8
    // for the data chunk's head, then the data. With 40 samples that is 36 + 80 = 116. The byte
    // rate 22050 is 11025 samples of 2 bytes.
    return "RIFF" + le(36 + quint32(data.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(11025, 4)
           + le(22050, 4) + le(2, 2) + le(16, 2) + "data" + le(quint32(data.size()), 4) + data;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QStringList textLines(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that can't be opened apart from an empty one, which gives a single
    // empty line. record() relies on it.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<missing>")};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Drops one closing line end, so "a\nb\n" gives two lines and not a third, empty one.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// A project whose folder holds blanks, an apostrophe and parentheses, a chip library with one standard
// instrument, a custom instrument beside the project, and a bin folder of the music tools' stand-ins, which
// record what they are given in record().
class MusicFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stored before the first assertion, because TearDown runs even when SetUp stops early.
        m_oldCurrent = QDir::currentPath();
        ASSERT_TRUE(m_root.isValid());
        const QDir root(m_root.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("Bob's (best) songs")));
        ASSERT_TRUE(root.mkpath(QStringLiteral("kt7/data/music/instruments/piano")));
        bin = root.filePath(QStringLiteral("bin"));
        project = root.filePath(QStringLiteral("Bob's (best) songs"));
        library = root.filePath(QStringLiteral("kt7"));
        for (const char* tool : {"midtoasm", "notescan", "bankmake", "musicsim.exe", "wavtoasm"}) {
            const QString name = QLatin1String(tool);
            ASSERT_TRUE(QFile::link(QStringLiteral(PHON_FAKES_DIR "/") + QString(name).remove(QStringLiteral(".exe")),
                                    bin + QLatin1Char('/') + name));
        }
        standardZone = library + QStringLiteral("/data/music/instruments/piano/grand.zon");
        customZone = project + QStringLiteral("/my inst's (1).zon");
        ASSERT_TRUE(writeBytes(standardZone, "ZONE\n0\n0 63\n"));
        ASSERT_TRUE(writeBytes(customZone, "ZONE\n1\n0 127\n"));
        state.Project.setProjectPath(project + QStringLiteral("/demo.vtp"));
        state.Settings.KT7Path = library;
        // Each insert goes behind the current last entry. The standard instrument is named
        // relative to the library's instruments folder, the custom one by its full path.
        state.Project.insertInstrument(state.Project.InstrumentList().upperBound() + 1, {QStringLiteral("piano/grand.zon"), kFlagTrue, kFlagTrue});
        state.Project.insertInstrument(state.Project.InstrumentList().upperBound() + 1, {customZone, kFlagTrue, kFlagFalse});
        recordFile = root.filePath(QStringLiteral("record.txt"));
        // The path is known only now: the member that first sets this variable is initialized
        // before the temporary folder exists.
        qputenv("FAKE_MUSIC_RECORD", recordFile.toLocal8Bit());
    }

    void TearDown() override { QDir::setCurrent(m_oldCurrent); }

    // Writes the source file before the sound joins the list, and returns the list's new upper
    // bound, the index the encode methods expect. A failed write is reported with EXPECT, as
    // ASSERT can't be used in a function that returns a value.
    int addSound(qint16 type, const QString& label, const QString& fileName, const QByteArray& bytes,
                 const QString& method = QString())
    {
        SoundEntry sound;
        sound.Handle = *state.Project.takeNextHandle();
        sound.Type = type;
        sound.SrcName = project + QLatin1Char('/') + fileName;
        EXPECT_TRUE(writeBytes(sound.SrcName, bytes));
        sound.LabelName = label;
        sound.CmpType = method;
        sound.Volume = 100;
        sound.Checked = kFlagTrue;
        state.Project.appendSound(sound);
        return state.Project.SoundList().upperBound();
    }
    int addMidi(const QString& label)
    {
        return addSound(SoundMidi, label, label + QStringLiteral(".mid"), midiHeader(1, 2, 96));
    }
    int addVoiceOver(const QString& label, const QString& method)
    {
        return addSound(SoundVoiceOver, label, label + QStringLiteral(" take.wav"), monoWave(40), method);
    }

    // One sound as the batch encodes it, its boxes shown through `ui`.
    void encodeMusic(int index)
    {
        EncodingContext context{state, view, log, bin};
        MusicSoundEncoder(ui)(context, index);
    }
    void encodeMidi(int index) { encodeMusic(index); }
    void encodeVoiceOver(int index) { encodeMusic(index); }

    QStringList record() const
    {
        // No record file means that no tool has written to it yet, which reads as an empty list.
        QStringList lines = textLines(recordFile);
        return lines == QStringList{QStringLiteral("<missing>")} ? QStringList() : lines;
    }

    BuilderState state;
    RecordingView view;
    platform::RecordingLongOperation log;
    platform::ScriptedUserInterface ui;
    QString bin, project, library, standardZone, customZone, recordFile;
    ScopedEnv recording{"FAKE_MUSIC_RECORD", QByteArray()};
    ScopedEnv failing{"FAKE_MUSIC_FAIL", QByteArray()};
    ScopedEnv exiting{"FAKE_MUSIC_EXIT", QByteArray()};
    ScopedEnv counts{"FAKE_MUSIC_REPORT", QByteArray()};
    ScopedEnv noSimulation{"FAKE_MUSIC_NO_SIM", QByteArray()};

private:
    // Deletes the folder with the fixture, after TearDown has already left it as current
    // directory.
    QTemporaryDir m_root;
    QString m_oldCurrent;
};
