/*
 * Builds a silent wave file in memory; writeTestWave() saves one with a single 16-bit channel.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

// Small PCM wave files for tests: a RIFF header, a 16-byte format chunk and a data chunk of silence.
inline QByteArray testWaveBytes(quint32 rate, int samples, quint16 channels = 1, quint16 bits = 16)
{
    auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    // Bytes for one sample of every channel: 2 channels of 16 bits give 4.
    const quint16 blockAlign = quint16(channels * bits / 8);
    const QByteArray data(samples * blockAlign, '\0');
    const QByteArray body = "WAVEfmt " + le32(16) + le16(1) + le16(channels) + le32(rate) + le32(rate * blockAlign)
                            + le16(blockAlign) + le16(bits) + "data" + le32(quint32(data.size())) + data;
    // The RIFF size leaves out its own 8 bytes: 200 data bytes give 236 in a file of 244.
    return "RIFF" + le32(quint32(body.size())) + body;
}

inline bool writeTestWave(const QString& path, quint32 rate = 22050, int samples = 100)
{
    QFile file(path);
    // Even with 0 samples the 44 header bytes make a successful write positive.
    return file.open(QIODevice::WriteOnly) && file.write(testWaveBytes(rate, samples)) > 0;
}
