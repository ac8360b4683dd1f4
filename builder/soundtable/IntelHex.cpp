/*
 * Loads an Intel HEX text file into a flat memory image and reports whether it held data and the
 * highest address written. The file is read whole and walked line by line; each record is decoded
 * into a small buffer and must pass the length and checksum tests before its type is acted on.
 * Segment and linear records set a base address that stays in force for the data records after
 * them. On an error the image keeps what earlier records wrote.
 */
#include "builder/soundtable/IntelHex.h"

#include "platform/TextLines.h"

#include <QFileInfo>

#include <array>

namespace {

const QString kTooLarge = QStringLiteral("Error: address in file exceeds 1 megabyte");

constexpr int kRecordData = 0x00;
constexpr int kRecordEnd = 0x01;
constexpr int kRecordSegment = 0x02;
constexpr int kRecordLinear = 0x04;

// Digit values by character; -1 for anything that is not a hexadecimal digit.
constexpr std::array<qint8, 256> kDigitValues = [] {
    std::array<qint8, 256> values{};
    values.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        values[c] = qint8(c - '0');
    for (int c = 'A'; c <= 'F'; ++c)
        values[c] = qint8(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c)
        values[c] = qint8(c - 'a' + 10);
    return values;
}();

QString badRecord(qint64 line, const QString& path)
{
    return QStringLiteral("Error: line %1 of %2 is not a valid Intel HEX record").arg(line).arg(path);
}

QString badChecksum(qint64 line, const QString& path)
{
    return QStringLiteral("Error: checksum error in line %1 of %2").arg(line).arg(path);
}

}  // namespace

platform::Result<HexExtent> LoadIntelHex(const QString& path, QByteArray& image)
{
    // Bytes that no record covers stay 0xFF. This also sizes the array, so the raw pointer below
    // must be taken afterwards.
    image.fill(char(0xFF), kHexImageSize);
    HexExtent extent;
    const QString name = QFileInfo(path).fileName();

    const platform::Result<QByteArray> read = platform::ReadWholeFile(path);
    if (!read)
        return platform::fail(QStringLiteral("Error: unable to read %1: %2").arg(name, read.error()));
    const QByteArray& text = *read;

    auto* target = reinterpret_cast<unsigned char*>(image.data());
    const char* cursor = text.constData();
    const char* const end = cursor + text.size();
    qint64 upper = 0;
    qint64 lineNumber = 0;
    // Five fixed bytes and up to 255 of data make 260. A record of 261 still fits the buffer and
    // is refused by the count test.
    unsigned char record[5 + 255 + 1];

    while (cursor < end) {
        ++lineNumber;
        const char* lineEnd = static_cast<const char*>(memchr(cursor, '\n', size_t(end - cursor)));
        if (!lineEnd)
            lineEnd = end;
        // Taken before the trimming moves `lineEnd`, or the next line would start inside this
        // one's trailing blanks.
        const char* next = lineEnd == end ? end : lineEnd + 1;
        while (lineEnd > cursor && (lineEnd[-1] == '\r' || lineEnd[-1] == ' ' || lineEnd[-1] == '\t'))
            --lineEnd;
        // Blank lines and lines not starting with a colon are skipped, but still count in the line
        // numbers of the errors.
        if (cursor == lineEnd || *cursor != ':') {
            cursor = next;
            continue;
        }

        // Digit pairs after the colon: count, address (2), type, data, checksum.
        const qint64 digits = lineEnd - cursor - 1;
        if (digits < 10 || digits % 2 != 0)
            return platform::fail(badRecord(lineNumber, name));
        const qint64 bytes = digits / 2;
        if (bytes > qint64(sizeof record))
            return platform::fail(badRecord(lineNumber, name));
        unsigned sum = 0;
        for (qint64 i = 0; i < bytes; ++i) {
            // The cast keeps characters above 0x7F from becoming negative indexes where `char` is
            // signed.
            const int high = kDigitValues[static_cast<unsigned char>(cursor[1 + 2 * i])];
            const int low = kDigitValues[static_cast<unsigned char>(cursor[2 + 2 * i])];
            if (high < 0 || low < 0)
                return platform::fail(badRecord(lineNumber, name));
            record[i] = static_cast<unsigned char>(high * 16 + low);
            sum += record[i];
        }
        const int count = record[0];
        if (bytes != 5 + count)
            return platform::fail(badRecord(lineNumber, name));
        // The checksum byte brings the sum to a multiple of 256: in ":00000001FF", 0x01 + 0xFF =
        // 0x100, whose low byte is 0.
        if ((sum & 0xFF) != 0)
            return platform::fail(badChecksum(lineNumber, name));

        const int type = record[3];
        const qint64 offset = qint64(record[1]) * 256 + record[2];
        // Anything after the end record is ignored. A file without one is accepted and simply ends
        // with its last line.
        if (type == kRecordEnd)
            break;
        if (type == kRecordSegment || type == kRecordLinear) {
            if (count != 2)
                return platform::fail(badRecord(lineNumber, name));
            const qint64 value = qint64(record[4]) * 256 + record[5];
            // The new base replaces the old one. A segment value of 0x1000 and a linear value of
            // 0x0001 both give 0x10000.
            upper = type == kRecordSegment ? value * 16 : value * 0x10000;
        } else if (type == kRecordData) {
            qint64 address = upper + offset;
            for (int i = 0; i < count; ++i, ++address) {
                // Tested for each byte, since a record can start inside the image and run past its
                // end.
                if (address >= kHexImageSize)
                    return platform::fail(kTooLarge);
                target[address] = record[4 + i];
                extent.hasData = true;
                // Records may come in any address order, so the maximum is kept, not the last
                // address.
                if (address > extent.highest)
                    extent.highest = qint32(address);
            }
        }
        // Records of other types also arrive here, checked but without effect.
        cursor = next;
    }
    return extent;
}
