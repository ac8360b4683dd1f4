/*
 * Turns the wave and chunk headers into their bytes on disk and back, field by field in
 * little-endian order, so neither the host's byte order nor struct padding affects the result.
 * Decoding checks only the length; whether the ids and format are acceptable is left to the
 * caller. For writing, `monoPcm16` fills a header that `encode` then serialises, with an encoded
 * "data" chunk header to follow it.
 */
#include "builder/document/WaveFile.h"

#include <algorithm>

#include <QtEndian>
#include <cstring>

namespace {

quint16 le16(const char* data) { return qFromLittleEndian<quint16>(data); }
quint32 le32(const char* data) { return qFromLittleEndian<quint32>(data); }

void put16(QByteArray& bytes, quint16 value)
{
    char buffer[2];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 2);
}

void put32(QByteArray& bytes, quint32 value)
{
    char buffer[4];
    qToLittleEndian(value, buffer);
    bytes.append(buffer, 4);
}

}  // namespace

bool WaveFileHeader::decode(const QByteArray& bytes)
{
    // A short buffer leaves all fields as they were; bytes beyond the first 36 are ignored.
    if (bytes.size() < kSizeOnDisk)
        return false;
    const char* data = bytes.constData();
    std::memcpy(RiffId, data, 4);
    RiffSize = le32(data + 4);
    std::memcpy(WaveId, data + 8, 4);
    std::memcpy(FmtId, data + 12, 4);
    FmtSize = le32(data + 16);
    FormatTag = le16(data + 20);
    Channels = le16(data + 22);
    SampleRate = le32(data + 24);
    ByteRate = le32(data + 28);
    BlockAlign = le16(data + 32);
    BitsPerSample = le16(data + 34);
    return true;
}

QByteArray WaveFileHeader::encode() const
{
    QByteArray bytes;
    bytes.reserve(kSizeOnDisk);
    bytes.append(RiffId, 4);
    put32(bytes, RiffSize);
    bytes.append(WaveId, 4);
    bytes.append(FmtId, 4);
    put32(bytes, FmtSize);
    put16(bytes, FormatTag);
    put16(bytes, Channels);
    put32(bytes, SampleRate);
    put32(bytes, ByteRate);
    put16(bytes, BlockAlign);
    put16(bytes, BitsPerSample);
    return bytes;
}

bool ChunkHeader::decode(const QByteArray& bytes)
{
    if (bytes.size() < kSizeOnDisk)
        return false;
    std::memcpy(ChunkId, bytes.constData(), 4);
    ChunkSize = le32(bytes.constData() + 4);
    return true;
}

QByteArray ChunkHeader::encode() const
{
    // The length is explicit because the id has no terminating zero.
    QByteArray bytes(ChunkId, 4);
    put32(bytes, ChunkSize);
    return bytes;
}

WaveFileHeader WaveFileHeader::monoPcm16(quint32 rate)
{
    WaveFileHeader header;
    std::copy_n("RIFF", 4, header.RiffId);
    std::copy_n("WAVE", 4, header.WaveId);
    std::copy_n("fmt ", 4, header.FmtId);
    header.FmtSize = 16;
    header.FormatTag = 1;
    header.Channels = 1;
    header.SampleRate = rate;
    // Two bytes per mono sample: 22050 Hz gives 44100 bytes per second. `RiffSize` stays 0 here
    // because it depends on the sample data.
    header.ByteRate = rate * 2;
    header.BlockAlign = 2;
    header.BitsPerSample = 16;
    return header;
}
