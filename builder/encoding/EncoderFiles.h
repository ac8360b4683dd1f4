#pragma once

#include "builder/document/BuilderState.h"
#include "builder/encoding/CompressionMethods.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

// The files exchanged with the speech encoders: the raw samples they read, the options of their response
// file, their report, and the volume-factored copy of the encoded data that the decoder and the build use.

// Which encoder, decoder and input preparation a sound needs: KZL and KZW read the source wave themselves,
// KZ reads the rate-converted raw samples.
inline EncoderFamily EncoderFamilyOf(const SoundEntry& sound)
{
    return CompressionFamilyOf(sound.CmpType, sound.CmpRate);
}

// The leading decimal number of a text (blanks before it skipped, an optional sign and fraction), 0 when
// the text does not begin with one.
double LeadingNumber(QStringView text);
// A whole number from a value, halves to even; a value past the 64-bit range gives the nearest end of it,
// one that is not a number gives 0.
qint64 RoundHalfEven(double value);
// The same whole number when it lies within [lowest, highest]; nothing otherwise, nor for a value that is
// not a number.
std::optional<qint64> WholeNumberWithin(double value, qint64 lowest, qint64 highest);

// Writes the samples of the wave's "data" chunk, each halved (halves to even), as raw 16-bit little-endian
// values. Fails, naming the file and the reason, when the wave has no data chunk, an empty one, or cannot be
// read or written.
platform::Status WavToRaw(const QString& wavePath, const QString& rawPath);

// The option lines of a sound's encoder response file, in order.
QStringList EncoderOptions(const SoundEntry& sound);
// `WriteEncoderOptions`: the option lines followed by the input and output lines of the sound's family.
QStringList EncoderResponseLines(const SoundEntry& sound);

// The encoder's report: encoded size, duration and bit rate, each the leading number of its line.
struct EncoderReport {
    qint32 size = 0;
    float seconds = 0;
    float bitsPerSecond = 0;
};
// Fails when the report cannot be read (without a text: a missing report leaves the values 0) or holds a
// number its value cannot take (a damaged file, with a text naming it); the values stay 0 then.
platform::Status ReadEncoderReport(const QString& path, EncoderReport& report);

// One lip-sync entry: the time in the low 16 bits, the value in the high 16 bits.
using LipSyncEntries = std::vector<quint32>;

// The lip-sync block's bytes as the chip reads them; one place for the mapping the chip undoes.
quint8 ScrambleSyncByte(quint8 byte);

// Writes the copy of the encoded file `input` whose gain is scaled by `volume` percent, with the lip-sync
// block of `entries` when there are any. Fails, naming the file and the reason, when the input has no usable
// first data line, a number of that line beyond any whole number, or a file error occurs.
platform::Status ApplyVolumeFactor(const QString& input, const QString& output, int volume,
                                   const LipSyncEntries& entries = {});
// The same copy's bytes, without a file. Fails without a text where ApplyVolumeFactor would fail for the
// input, except for a number out of range, whose text names the damaged file, and an input that cannot be
// read, whose text is "<path>: <reason>" with the code kVolumeInputUnread.
constexpr int kVolumeInputUnread = 1;
platform::Result<QByteArray> VolumeFactoredText(const QString& input, int volume, const LipSyncEntries& entries = {});

// True when `count` bytes from `start` on equal the character codes of the text's first characters; false
// at the first difference, and when either runs out first.
bool BytesEqualText(const QByteArray& bytes, const QString& text, qsizetype start, qsizetype count);
// The 32-bit little-endian value of the four bytes from `offset` on, read unsigned (a high fourth byte is a
// large size, not an error); nothing when the bytes run out.
std::optional<quint32> LongAt(const QByteArray& bytes, qsizetype offset);

// The encoded file of a speech sound: <cmp folder>/Handle_Version.mca.
QString EncodedFileName(const BuilderState& state, int index);

// The folder of the outside programs: PHONASET4_BIN when set, else "bin" in the program's folder (by default
// the folder of the running program).
inline constexpr const char* kBinFolderVariable = "PHONASET4_BIN";
QString ProgramBinFolder(const QString& programFolder = QString());
// Fails, saying where the folder was looked for and how to name another, when `binFolder` is not a folder.
platform::Status CheckBinFolder(const QString& binFolder);
