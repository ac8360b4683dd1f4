#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>

// The start of a RIFF WAVE file as it lies on disk: the RIFF header and a 16-byte format chunk.
// A wave the builder writes is this header followed by one "data" `ChunkHeader`: 44 bytes before the samples.
struct WaveFileHeader {
    static constexpr int kSizeOnDisk = 36;
    char RiffId[4] = {};
    quint32 RiffSize = 0;
    char WaveId[4] = {};
    char FmtId[4] = {};
    quint32 FmtSize = 0;
    quint16 FormatTag = 0;
    quint16 Channels = 0;
    quint32 SampleRate = 0;
    quint32 ByteRate = 0;
    quint16 BlockAlign = 0;
    quint16 BitsPerSample = 0;

    // Decodes the 36 little-endian bytes at `bytes`; false when fewer are given.
    bool decode(const QByteArray& bytes);
    QByteArray encode() const;
    // True when the file begins "RIFF" ... "WAVE": anything else is no wave, whatever its other fields say.
    bool isRiffWave() const { return std::equal(RiffId, RiffId + 4, "RIFF") && std::equal(WaveId, WaveId + 4, "WAVE"); }

    // The header of a wave the builder writes itself: one channel of 16-bit PCM at `rate`.
    static WaveFileHeader monoPcm16(quint32 rate);
};

struct ChunkHeader {
    static constexpr int kSizeOnDisk = 8;
    char ChunkId[4] = {};
    quint32 ChunkSize = 0;

    bool decode(const QByteArray& bytes);
    QByteArray encode() const;
    bool is(const char (&id)[5]) const { return std::equal(ChunkId, ChunkId + 4, id); }
};
