/*
 * Prepares what the speech encoders read and turns what they write into the form used afterwards.
 * WavToRaw halves a wave's samples into a raw file, EncoderResponseLines adds the input and output
 * lines to what EncoderOptions builds, and ReadEncoderReport takes size, duration and bit rate
 * from the report. ApplyVolumeFactor writes the text that VolumeFactoredText makes from an encoded
 * file, with the gain rescaled and any lip-sync block put in. Numbers in these texts are parsed by
 * LeadingNumber, and WholeNumberWithin checks those that become integers. File failures come back
 * as a Status or Result that names the file where there is something to tell.
 */
#include "builder/encoding/EncoderFiles.h"

#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "builder/document/WaveFile.h"
#include "platform/LineEnd.h"
#include "platform/TextLines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace {

const QString kTypeKZL = QStringLiteral("KZL");
constexpr qint16 kEncoderRate9300 = 9300;
constexpr qint16 kRate16000 = 16000;
// The gain is stored as a low and a high byte, so 255 + 255 * 256 is the largest it can be.
constexpr qint64 kMaxGain = 65535;
constexpr int kSyncBlockTag = 215;
constexpr int kSyncValuesPerLine = 4;

constexpr QByteArrayView kVolumeLine("; PH volume factor = ");
constexpr QByteArrayView kGainLinePrefix("    .db1  ");
constexpr QByteArrayView kSyncCountPrefix("    .db1 215, ");
constexpr QByteArrayView kSyncDataPrefix("    .db1 ");
constexpr QByteArrayView kRestPrefix("    .db1");
constexpr QByteArrayView kDataMarker(".db1");

// Half of a sample, halves to even: 3 gives 2, 5 gives 2, -3 gives -2.
inline qint16 halved(qint16 sample)
{
    // The shift rounds down for negative samples too, and an odd sample then moves up by one only
    // when that floor is odd. -1 gives -1 and then 0; 32767 gives 16383 and then 16384, so the
    // result still fits 16 bits.
    const int floorHalf = sample >> 1;
    return qint16((sample & 1) ? floorHalf + (floorHalf & 1) : floorHalf);
}

}  // namespace

double LeadingNumber(QStringView text)
{
    // Scans by hand to find where the number ends, so text after it does no harm: "12.5 sec" gives
    // 12.5. An exponent is not part of the number, so "1e5" gives 1.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        ++i;
    bool digits = false;
    // isDigit() also accepts the digits of other scripts. The limit of 128 keeps the scanned part
    // ASCII, which the narrowing to char below relies on.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        digits = true;
    }
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            digits = true;
        }
    }
    // A lone sign or point ends here, while "5." and ".5" both count as numbers. Past this test
    // the scanned text has at least one character, so front() below is valid.
    if (!digits)
        return 0;
    // The number is ASCII: from_chars reads it without a text of its own. It takes no "+", and a value
    // beyond a double's range is left to the text's own conversion, which decides what it becomes.
    std::string number;
    number.reserve(std::size_t(i - start));
    for (qsizetype k = start; k < i; ++k)
        number += char(text[k].unicode());
    const char* first = number.data() + (number.front() == '+' ? 1 : 0);
    const char* last = number.data() + number.size();
    double value = 0;
    if (const auto [end, error] = std::from_chars(first, last, value); error == std::errc() && end == last)
        return value;
    // Reached when from_chars reports a range error. An overflow becomes an infinity here, which
    // the range checks of the callers then turn down.
    return text.mid(start, i - start).toString().toDouble();
}

namespace {

// 2^63: the first value past the 64-bit range, exactly a double.
constexpr double kPastWholeRange = 9223372036854775808.0;

platform::Error damagedFile(const QString& path)
{
    return platform::fail(QStringLiteral("%1 is damaged: a number in it is out of range").arg(path));
}

}  // namespace

qint64 RoundHalfEven(double value)
{
    // nearbyint follows the current rounding mode, by default to nearest with halves to even: 2.5
    // gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);
    if (std::isnan(rounded))
        return 0;
    // Converting a double outside the 64-bit range to an integer is undefined, so both ends are
    // tested before the cast. The lower test is strict because -2^63 itself still fits.
    if (rounded >= kPastWholeRange)
        return std::numeric_limits<qint64>::max();
    if (rounded < -kPastWholeRange)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

std::optional<qint64> WholeNumberWithin(double value, qint64 lowest, qint64 highest)
{
    const double rounded = std::nearbyint(value);
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused along with the infinities.
    if (!(rounded >= -kPastWholeRange && rounded < kPastWholeRange))
        return std::nullopt;
    // The limits apply to the rounded value: with a lowest of 0, -0.4 is accepted as 0 and -0.6 is
    // refused as -1.
    const qint64 whole = qint64(rounded);
    if (whole < lowest || whole > highest)
        return std::nullopt;
    return whole;
}

platform::Status WavToRaw(const QString& wavePath, const QString& rawPath)
{
    // The old raw file goes first, so a failure further down cannot leave the samples of an
    // earlier sound to be encoded in place of this one.
    QFile::remove(rawPath);
    QFile wave(wavePath);
    const auto readFailed = [&] {
        return platform::fail(QStringLiteral("unable to read %1: %2").arg(wavePath, wave.errorString()));
    };
    if (!wave.open(QIODevice::ReadOnly))
        return readFailed();
    const auto noData = [&] { return platform::fail(QStringLiteral("%1 holds no sound data").arg(wavePath)); };
    const platform::Result<QByteArray> headerBytes = platform::ReadUpTo(wave, WaveFileHeader::kSizeOnDisk);
    if (!headerBytes)
        return readFailed();
    WaveFileHeader header;
    if (!header.decode(*headerBytes))
        return noData();
    // The first chunk after the format: 12 bytes of RIFF header, 8 of the "fmt " chunk's own
    // header, then its contents. With a FmtSize of 16 the search starts at 36.
    qint64 position = 20 + qint64(header.FmtSize);
    const qint64 fileSize = wave.size();
    // Walks from chunk to chunk until "data" turns up. The position is 64-bit, so a huge declared
    // size moves it past the end of the file and ends the loop instead of wrapping round to an
    // earlier place.
    while (position + ChunkHeader::kSizeOnDisk <= fileSize) {
        if (!wave.seek(position))
            return readFailed();
        const platform::Result<QByteArray> chunkBytes = platform::ReadUpTo(wave, ChunkHeader::kSizeOnDisk);
        if (!chunkBytes)
            return readFailed();
        ChunkHeader chunk;
        if (!chunk.decode(*chunkBytes))
            return noData();
        if (!chunk.is("data")) {
            position += ChunkHeader::kSizeOnDisk + qint64(chunk.ChunkSize);
            continue;
        }
        // An odd size is rounded to whole samples, halves to even: 5 bytes give 2 samples, and 1
        // byte gives 0, which is reported as no sound data.
        const qint64 samples = RoundHalfEven(chunk.ChunkSize / 2.0);
        if (samples == 0)
            return noData();
        // A data chunk longer than the file is a damaged wave, not silence; its declared size is never
        // allocated.
        const auto endsInsideData = [&] {
            return platform::fail(QStringLiteral("%1 ends inside its sound data").arg(wavePath));
        };
        // The wave stands just behind the chunk header here, so this compares the wanted bytes
        // with what is left of the file, before any buffer of that size is asked for.
        if (samples * 2 > fileSize - wave.pos())
            return endsInsideData();
        platform::Result<QByteArray> read = platform::ReadUpTo(wave, samples * 2);
        if (!read)
            return readFailed();
        QByteArray data = std::move(*read);
        // The size test above does not replace this one, as a read can still come back shorter
        // than the file promised. The loop below relies on having two bytes for each sample.
        if (data.size() != samples * 2)
            return endsInsideData();
        // The samples are halved in place. The endian helpers work on bytes, so neither the
        // buffer's alignment nor the byte order of the machine matters.
        auto* sample = reinterpret_cast<uchar*>(data.data());
        for (qint64 n = 0; n < samples; ++n, sample += 2)
            qToLittleEndian<qint16>(halved(qFromLittleEndian<qint16>(sample)), sample);
        QFile raw(rawPath);
        if (!raw.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return platform::fail(QStringLiteral("unable to write %1: %2").arg(rawPath, raw.errorString()));
        // QFile keeps small writes in its buffer: a full disk shows only when that is written out.
        if (raw.write(data) != data.size() || !raw.flush()) {
            // The reason is copied before the file is closed, as closing may reset it. The partly
            // written file is then removed so that no encoder gets a truncated one.
            const QString reason = raw.errorString();
            raw.close();
            QFile::remove(rawPath);
            return platform::fail(QStringLiteral("unable to write %1: %2").arg(rawPath, reason));
        }
        return {};
    }
    // The walk reached the end of the file without meeting a data chunk.
    return noData();
}

QStringList EncoderOptions(const SoundEntry& sound)
{
    QStringList lines{QStringLiteral("-r"), QStringLiteral("temp.txt")};
    const QString sourceLine = QStringLiteral("-i \"") + sound.SrcName + QLatin1Char('"');
    // The position in this list gives the option: KZ-2 is at 0 and becomes -h2, KZ-6 is at 4 and
    // becomes -h6. Reordering the list would change the options.
    static const QStringList kLevels = {QStringLiteral("KZ-2"), QStringLiteral("KZ-3"), QStringLiteral("KZ-4"),
                                        QStringLiteral("KZ-5"), QStringLiteral("KZ-6")};
    const qsizetype level = kLevels.indexOf(sound.CmpType);
    const QString levelLine = level >= 0 ? QStringLiteral("-h%1").arg(level + 2) : QString();
    // The rate is tested before the type. At 16000 the source wave is always named and only a KZ-2
    // to KZ-6 type adds a level, while the -c, -z, -l, -p and -d options belong to the other
    // rates.
    if (sound.CmpRate == kRate16000) {
        lines << sourceLine;
        if (level >= 0)
            lines << levelLine;
    } else {
        // A type that matches none of these adds no line, and the options after the chain still
        // follow. KZL is the one type here that names the source wave; the others leave the input
        // to the lines EncoderResponseLines adds.
        if (sound.CmpType == kTypeKZL)
            lines << sourceLine;
        else if (sound.CmpType == QLatin1String("KZM"))
            lines << QStringLiteral("-c1") << QStringLiteral("-h0");
        else if (level >= 0)
            lines << QStringLiteral("-c1") << levelLine;
        else if (sound.CmpType == QLatin1String("2-BIT"))
            lines << QStringLiteral("-c2");
        else if (sound.CmpType == QLatin1String("3-BIT"))
            lines << QStringLiteral("-c3");
        else if (sound.CmpType == QLatin1String("4-BIT"))
            lines << QStringLiteral("-c0");
        else if (sound.CmpType == QLatin1String("8-BIT"))
            lines << QStringLiteral("-c8");
        if (sound.CmpRate == kEncoderRate9300)
            lines << QStringLiteral("-z1");
        // KZL takes neither group. Types that begin with KZ, KZM among them, get the LTPEnable
        // switch, and the rest, such as 4-BIT, get the two emphasis values.
        if (sound.CmpType != kTypeKZL) {
            if (sound.CmpType.startsWith(QLatin1String("KZ"))) {
                lines << (isSet(sound.LTPEnable) ? QStringLiteral("-l1") : QStringLiteral("-l0"));
            } else {
                lines << QStringLiteral("-p%1").arg(sound.Preemphasis);
                lines << QStringLiteral("-d%1").arg(sound.Deemphasis);
            }
        }
    }
    lines << QStringLiteral("-k%1").arg(sound.DynRangeCmp);
    lines << (isSet(sound.SilThresholding) ? QStringLiteral("-t1") : QStringLiteral("-t0"));
    lines << QStringLiteral("-a") << QStringLiteral("const") << QStringLiteral("-s") << QStringLiteral("#segment#")
          << QStringLiteral("-n") << QStringLiteral("#label#");
    return lines;
}

QStringList EncoderResponseLines(const SoundEntry& sound)
{
    QStringList lines = EncoderOptions(sound);
    // The KZ family names its input and output as two bare lines, input first. The other families
    // already have their input from the -i line, so only the output is added.
    if (EncoderFamilyOf(sound) == EncoderFamily::KZ)
        lines << QStringLiteral("temp.raw") << QStringLiteral("temp.mca");
    else
        lines << QStringLiteral("-o temp.mca");
    return lines;
}

platform::Status ReadEncoderReport(const QString& path, EncoderReport& report)
{
    // Cleared first and filled only after all checks have passed, so a caller that goes on after a
    // failure sees zeros and not the values of an earlier report.
    report = {};
    const platform::Result<QStringList> read = platform::ReadTextLines(path, platform::TextDecoding::Local8Bit);
    // A report that is not there leaves the sizes at 0; one that is there but cannot be read is told.
    if (!read)
        return QFileInfo::exists(path) ? read.failure() : platform::fail(QString());
    const QStringList& lines = *read;
    // A report with fewer lines than expected reads as 0 for the missing ones and does not fail.
    const auto number = [&lines](int n) { return n < lines.size() ? LeadingNumber(lines[n]) : 0.0; };
    // A size no byte count can be, or a value no single-precision number holds, is a damaged report rather
    // than a size of 0 or an endless sound.
    const std::optional<qint64> size = WholeNumberWithin(number(0), 0, std::numeric_limits<qint32>::max());
    const double seconds = number(1);
    const double bitsPerSecond = number(2);
    // An infinity is larger than the limit and a NaN compares false, so both are refused before
    // the narrowing to float.
    const auto fitsSingle = [](double value) { return std::abs(value) <= double(std::numeric_limits<float>::max()); };
    if (!size || !fitsSingle(seconds) || !fitsSingle(bitsPerSecond))
        return damagedFile(path);
    report.size = qint32(*size);
    report.seconds = float(seconds);
    report.bitsPerSecond = float(bitsPerSecond);
    return {};
}

quint8 ScrambleSyncByte(quint8 byte) { return byte; }

platform::Result<QByteArray> VolumeFactoredText(const QString& input, int volume, const LipSyncEntries& entries)
{
    // The empty text marks an input without a usable data line; ApplyVolumeFactor words the
    // message for that case.
    const platform::Error unusable = platform::fail(QString());
    const platform::Result<QByteArray> read = platform::ReadWholeFile(input);
    if (!read)
        return platform::fail(QString(), QStringLiteral("%1: %2").arg(input, read.error()), kVolumeInputUnread);
    const QByteArray& bytes = *read;

    QByteArray text;
    text.reserve(bytes.size() + bytes.size() / 16 + 256);
    const QByteArray lineEnd = kCrLf.toLatin1();
    // Each line is copied as it stands and ends in CR LF, whatever its line end was.
    const auto copyLine = [&](QByteArrayView line) {
        if (line.endsWith('\r'))
            line.chop(1);
        text.append(line);
        text.append(lineEnd);
    };
    // Runs of lines that already end in CR LF go over in one piece.
    const auto copyLines = [&](QByteArrayView lines) {
        const std::string_view view(lines.data(), std::size_t(lines.size()));
        std::size_t run = 0;
        for (std::size_t at = 0; at < view.size();) {
            // When no line end is left, find gives npos and min turns it into the end of the text,
            // so an unended last line is handled too and gets its CR LF from copyLine.
            const std::size_t end = std::min(view.find('\n', at), view.size());
            if (end < view.size() && end > at && view[end - 1] == '\r') {
                at = end + 1;
                continue;
            }
            // The waiting run has to go out before the line that breaks it, or the lines would
            // change places. The next run starts behind that line.
            text.append(lines.sliced(qsizetype(run), qsizetype(at - run)));
            copyLine(lines.sliced(qsizetype(at), qsizetype(end - at)));
            at = run = std::min(end + 1, view.size());
        }
        text.append(lines.sliced(qsizetype(run)));
    };

    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    // The first ".db1" in the text decides which line holds the header and the gain. All text
    // before that line is copied, and `at` marks the line after it.
    const std::size_t marker = view.find(std::string_view(kDataMarker.data(), std::size_t(kDataMarker.size())));
    if (marker == std::string_view::npos)
        return unusable;
    const std::size_t lineStart = view.rfind('\n', marker);
    const qsizetype dataStart = lineStart == std::string_view::npos ? 0 : qsizetype(lineStart) + 1;
    const std::size_t lineEndAt = view.find('\n', marker);
    const qsizetype at = lineEndAt == std::string_view::npos ? bytes.size() : qsizetype(lineEndAt) + 1;
    copyLines(QByteArrayView(bytes).first(dataStart));
    QByteArrayView dataLine = QByteArrayView(bytes).sliced(
        dataStart, (lineEndAt == std::string_view::npos ? bytes.size() : qsizetype(lineEndAt)) - dataStart);
    if (dataLine.endsWith('\r'))
        dataLine.chop(1);

    // The header byte, the gain's two bytes and what follows the third comma. A number is read from its
    // own field only: it ends at the next comma, and the rest of a long data line is never copied.
    const qsizetype afterMarker = dataLine.indexOf(kDataMarker) + kDataMarker.size();
    const qsizetype comma1 = dataLine.indexOf(',', afterMarker);
    const qsizetype comma2 = comma1 < 0 ? -1 : dataLine.indexOf(',', comma1 + 1);
    const qsizetype comma3 = comma2 < 0 ? -1 : dataLine.indexOf(',', comma2 + 1);
    // The line needs a header, two gain bytes and a third comma. Without these there is no gain to
    // scale.
    if (comma3 < 0)
        return unusable;
    const auto field = [&dataLine](qsizetype from, qsizetype to) {
        return LeadingNumber(QString::fromLatin1(dataLine.sliced(from, to - from)));
    };
    // The header and the gain must be whole numbers; the new gain is then computed in double precision and
    // held within the field before it becomes one again.
    constexpr qint64 kLowest = std::numeric_limits<qint64>::min();
    constexpr qint64 kHighest = std::numeric_limits<qint64>::max();
    const std::optional<qint64> header = WholeNumberWithin(field(afterMarker, comma1), kLowest, kHighest);
    const double low = field(comma1 + 1, comma2);
    const double high = field(comma2 + 1, comma3);
    // The low byte comes first: in ".db1  2, 44, 1, 7, 8" the header is 2 and the gain 1 * 256 +
    // 44 = 300.
    const std::optional<qint64> gain = WholeNumberWithin(high * 256 + low, kLowest, kHighest);
    if (!header || !gain)
        return damagedFile(input);
    // A louder gain than the field holds stays at its largest value.
    const double scaled = std::floor(volume / 100.0 * double(*gain) + 0.5);
    const qint64 newGain = scaled >= double(kMaxGain) ? kMaxGain : RoundHalfEven(scaled);

    // Made as bytes: every character is ASCII.
    const auto numbers = [&text](const auto& values) {
        const char* separator = "";
        for (const qint64 value : values) {
            text += separator;
            text += QByteArray::number(value);
            separator = ", ";
        }
    };
    text += kVolumeLine;
    text += QByteArray::number(volume);
    text += lineEnd;
    text += lineEnd;
    text += kGainLinePrefix;
    // Split again with the low byte first: 300 at 200 percent is 600, written as 88, 2.
    numbers(std::initializer_list<qint64>{*header, newGain % 256, (newGain / 256) % 256});
    text += lineEnd;
    if (!entries.empty()) {
        // The count is one less than the number of bytes that follow. Two entries are 6 bytes and
        // give a count of 5, written as 5, 0.
        const qint64 count = 3 * qint64(entries.size()) - 1;
        text += kSyncCountPrefix;
        numbers(std::initializer_list<qint64>{count % 256, count / 256});
        text += lineEnd;
        std::vector<qint64> values;
        for (const quint32 entry : entries) {
            // An entry becomes three bytes: the time, low byte first, then bits 16 to 23.
            // 0x000503E8 gives 232, 3, 5; bits 24 to 31 are not written.
            for (const quint8 byte : {quint8(entry & 0xff), quint8((entry >> 8) & 0xff), quint8(entry >> 16)})
                values.push_back(ScrambleSyncByte(byte));
        }
        // The line breaks ignore where entries begin: two entries make one line of four values and
        // one of two.
        for (std::size_t from = 0; from < values.size(); from += kSyncValuesPerLine) {
            text += kSyncDataPrefix;
            const std::size_t to = std::min(values.size(), from + kSyncValuesPerLine);
            numbers(std::span<const qint64>(values.data() + from, to - from));
            text += lineEnd;
        }
    }
    // What followed the third comma gets a data line of its own, behind the sync block. It brings
    // its own leading blank: " 7, 8" becomes "    .db1 7, 8".
    text += kRestPrefix;
    copyLine(dataLine.sliced(comma3 + 1));
    copyLines(QByteArrayView(bytes).sliced(at));

    return text;
}

platform::Status ApplyVolumeFactor(const QString& input, const QString& output, int volume,
                                   const LipSyncEntries& entries)
{
    // The whole text is made before the output is opened, so an input that cannot be used leaves
    // an existing output file as it was.
    const platform::Result<QByteArray> text = VolumeFactoredText(input, volume, entries);
    if (!text) {
        // The code is tested before the text, because an unread input also carries a text,
        // "<path>: <reason>", that still needs its opening words. A text without the code is
        // already complete, and no text at all means no usable data line.
        if (text.failure().code == kVolumeInputUnread)
            return platform::fail(QStringLiteral("unable to read ") + text.error());
        if (!text.error().isEmpty())
            return text.failure();
        return platform::fail(QStringLiteral("%1 holds no data line that gives the volume").arg(input));
    }
    QFile out(output);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return platform::fail(QStringLiteral("unable to write %1: %2").arg(output, out.errorString()));
    // As in WavToRaw, the flush brings out a late write error, and an incomplete file is removed.
    if (out.write(*text) != text->size() || !out.flush()) {
        const QString reason = out.errorString();
        out.close();
        QFile::remove(output);
        return platform::fail(QStringLiteral("unable to write %1: %2").arg(output, reason));
    }
    return {};
}

bool BytesEqualText(const QByteArray& bytes, const QString& text, qsizetype start, qsizetype count)
{
    // Tested before the loop so that no index in it can run past either text.
    if (start < 0 || count > text.size() || start + count > bytes.size())
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        // The byte is taken as unsigned, so 0xE9 equals the character U+00E9. A character above
        // 255 equals no byte.
        if (uchar(bytes[start + i]) != text[i].unicode())
            return false;
    }
    return true;
}

std::optional<quint32> LongAt(const QByteArray& bytes, qsizetype offset)
{
    // The four bytes must lie wholly inside. The bytes 0, 1, 0, 0 give 256.
    if (offset < 0 || offset + 4 > bytes.size())
        return std::nullopt;
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

QString EncodedFileName(const BuilderState& state, int index)
{
    // The index must be a valid position in the sound list. A Handle of 12 with a Version of 3
    // gives "12_3.mca", so the name changes with either number.
    const SoundEntry& sound = state.Project.SoundList()[index];
    return ProjectFolders::EncodedFolder(state) + QLatin1Char('/') + QString::number(sound.Handle) + QLatin1Char('_')
           + QString::number(sound.Version) + QStringLiteral(".mca");
}

QString ProgramBinFolder(const QString& programFolder)
{
    // The variable wins even over a folder passed by the caller, and one that is set but empty
    // counts as not set.
    const QString named = qEnvironmentVariable(kBinFolderVariable);
    if (!named.isEmpty())
        return QDir::cleanPath(named);
    return (programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder) + QStringLiteral("/bin");
}

platform::Status CheckBinFolder(const QString& binFolder)
{
    // Looks at the folder only; whether the programs are in it is not tested here.
    if (FolderExists(binFolder))
        return {};
    return platform::fail(QStringLiteral("Error: the folder of the encoder programs is missing: %1. Put the programs "
                                         "in \"bin\" beside the program, or name their folder in the environment "
                                         "variable %2.")
                              .arg(binFolder, QLatin1String(kBinFolderVariable)));
}
