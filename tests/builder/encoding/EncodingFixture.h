#pragma once

#include "builder/document/BuilderState.h"
#include "builder/encoding/CompressBatch.h"
#include "builder/encoding/SpeechEncoding.h"
#include "support/RecordingLongOperation.h"
#include "support/RecordingView.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedCompressDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

inline QByteArray le16(quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 2);
}

inline QByteArray le32(quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// A mono 16-bit 22050 Hz wave: the RIFF header, a format chunk of `fmtSize` bytes and the given chunks.
inline QByteArray waveBytes(const std::vector<std::pair<QByteArray, QByteArray>>& chunks, quint32 fmtSize = 16)
{
    QByteArray body = "WAVEfmt " + le32(fmtSize) + le16(1) + le16(1) + le32(22050) + le32(44100) + le16(2) + le16(16)
                      + QByteArray(int(fmtSize) - 16, '\0');
    for (const auto& [id, data] : chunks)
        body += id + le32(quint32(data.size())) + data;
    return "RIFF" + le32(quint32(body.size())) + body;
}

// Decimal numbers past what the encoders' files can mean: one beyond any whole number (it reads as infinity),
// one beyond a single-precision value.
inline const QByteArray kHuge(400, '9');
inline const QByteArray kBeyondSingle = "1" + QByteArray(39, '0');

inline QByteArray samplesBytes(std::initializer_list<qint16> samples)
{
    QByteArray bytes;
    for (qint16 sample : samples)
        bytes += le16(quint16(sample));
    return bytes;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A project "demo.vtp" in a folder of its own and a bin folder holding the stand-in encoders; what the
// stand-ins were given lands in record(). The current folder is given back at the end.
class EncodingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As the builder's window does: a sound's row is redrawn whenever the project tells of a change to it.
        state.Project.addListener([this](ProjectChange change, int index) {
            if (change == ProjectChange::Sound)
                view.refreshSoundRow(index);
        });
        m_oldCurrent = QDir::currentPath();
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("bin"));
        bin = m_folder.filePath(QStringLiteral("bin"));
        // Both spellings the programs are named by: "x" and "x.exe".
        const std::pair<const char*, const char*> programs[] = {{"rateconv", "rateconv.exe"},
                                                                {"kzenc", "kzenc.exe"},
                                                                {"kzdec", "kzdec"},
                                                                {"kzlenc", "kzlenc"},
                                                                {"kzwenc", "kzwenc.exe"}};
        for (const auto& [program, name] : programs)
            ASSERT_TRUE(QFile::link(QStringLiteral(PHON_FAKES_DIR "/") + QLatin1String(program),
                                    bin + QLatin1Char('/') + QLatin1String(name)));
        state.Project.setProjectPath(m_folder.filePath(QStringLiteral("demo.vtp")));
        recordFile = m_folder.filePath(QStringLiteral("record.txt"));
        qputenv("FAKE_CODEC_RECORD", recordFile.toLocal8Bit());
    }

    void TearDown() override { QDir::setCurrent(m_oldCurrent); }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    // Adds a speech sound of a wave holding `samples` samples; returns its index.
    int addSpeech(const QString& label, const QString& method, qint16 rate, int samples = 400,
                  const QString& fileName = QString())
    {
        const QString source = path(fileName.isEmpty() ? label + QStringLiteral(".wav") : fileName);
        QByteArray data;
        for (int i = 0; i < samples; ++i)
            data += le16(quint16(i * 3));
        EXPECT_TRUE(writeFile(source, waveBytes({{"data", data}})));
        SoundEntry sound;
        sound.Handle = *state.Project.takeNextHandle();
        sound.Type = SoundSpeech;
        sound.SrcName = source;
        sound.LabelName = label;
        sound.CmpType = method;
        sound.CmpRate = rate;
        sound.Volume = 100;
        sound.LTPEnable = kFlagTrue;
        sound.SilThresholding = kFlagTrue;
        state.Project.appendSound(sound);
        return state.Project.SoundList().upperBound();
    }

    int addSentence(const QString& label)
    {
        SoundEntry sound;
        sound.Handle = *state.Project.takeNextHandle();
        sound.Type = SoundSentence;
        sound.LabelName = label;
        sound.CmpType = QStringLiteral("0");
        state.Project.appendSound(sound);
        return state.Project.SoundList().upperBound();
    }

    void compress(int index)
    {
        EncodingContext context{state, view, log, bin};
        CompressSpeechSound(context, index);
    }

    // The stand-ins' record, one line per line written.
    QStringList record() const
    {
        return QString::fromUtf8(readFile(recordFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QStringList files(const QString& folder) const { return QDir(path(folder)).entryList(QDir::Files, QDir::Name); }

    BuilderState state;
    RecordingView view;
    platform::RecordingLongOperation log;
    QString bin;
    QString recordFile;
    // Put back as they were after each test.
    ScopedEnv recording{"FAKE_CODEC_RECORD", QByteArray()};
    ScopedEnv failing{"FAKE_CODEC_FAIL", QByteArray()};
    ScopedEnv noReport{"FAKE_CODEC_NO_REPORT", QByteArray()};

private:
    QTemporaryDir m_folder;
    QString m_oldCurrent;
};
