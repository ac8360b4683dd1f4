/*
 * Assembles a wave file in memory and writes it in one call, returning false if opening or writing
 * fails.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

// A small wave file as the builder accepts it: PCM, 16 bits, one channel unless told otherwise.
inline bool writeWave(const QString& path, quint32 rate = 22050, quint32 samples = 4, quint16 channels = 1)
{
    auto le32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    auto le16 = [](quint16 value) {
        QByteArray bytes(2, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    };
    const quint16 block = quint16(channels * 2);
    // Every byte is 1, so each 16-bit sample is 0x0101 (257) and not silence.
    const QByteArray data(int(samples * block), '\x01');
    const QByteArray body = "WAVEfmt " + le32(16) + le16(1) + le16(channels) + le32(rate) + le32(rate * block)
                            + le16(block) + le16(16) + "data" + le32(quint32(data.size())) + data;
    QFile file(path);
    // The default 4 samples make 8 data bytes, a RIFF size of 44 and a file of 52.
    return file.open(QIODevice::WriteOnly) && file.write("RIFF" + le32(quint32(body.size())) + body) > 0;
}
