/*
 * Feeds small Intel HEX texts to LoadIntelHex and checks the image, the highest address and the
 * error text. Valid records are built with their checksum by a helper, while malformed ones are
 * written out by hand. The fixture writes each text to one file and loads it into an image shared
 * by all loads of a test, so the tests also show that a load leaves nothing of the one before.
 * Bytes that no record wrote read as 0xFF.
 */
#include "builder/soundtable/IntelHex.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// One record with its checksum, in capitals.
QByteArray record(int address, int type, const QByteArray& data)
{
    // The fields are the byte count, the address with its high byte first, the type and the data.
    // Only the low 16 bits of the address fit, so higher addresses need a type 2 or type 4 record
    // in front.
    QByteArray bytes;
    bytes.append(char(data.size())).append(char(address >> 8)).append(char(address)).append(char(type));
    bytes.append(data);
    int sum = 0;
    for (char byte : bytes)
        sum += quint8(byte);
    // The checksum makes all bytes of the record add up to 0 modulo 256. For one byte 5A at
    // address 0 the sum is 01 + 5A = 5B, so the checksum is A5 and the line reads :010000005AA5.
    bytes.append(char(-sum));
    return ':' + bytes.toHex().toUpper() + "\r\n";
}

const QByteArray kEnd = ":00000001FF\r\n";

struct HexCase {
    const char* name;
    QByteArray text;
    qint32 highest;
    // Tells a file whose only byte lies at address 0 from a file with no data at all, as highest
    // is 0 for both.
    bool hasData;
    QString error;  // empty: loads
    // Addresses with the values expected there. They are compared for failing rows too, which
    // shows what a load that stopped had already written.
    std::vector<std::pair<qint32, quint8>> bytes;
};

class IntelHexTest : public ::testing::Test {
protected:
    // The fixed name TEST.hex appears in the expected error texts. Opening for writing empties the
    // file, so a shorter text leaves no tail of a longer one.
    platform::Result<HexExtent> load(const QByteArray& text)
    {
        QFile file(m_dir.filePath(QStringLiteral("TEST.hex")));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        file.close();
        return LoadIntelHex(file.fileName(), image);
    }
    // Converted to unsigned, because a plain char holding 0xFF may be negative and would not equal
    // 0xFF.
    quint8 at(qint32 address) const { return quint8(image.at(address)); }

    QTemporaryDir m_dir;
    QByteArray image;
};

TEST_F(IntelHexTest, RecordsLoadAsTheirAddressesSay)
{
    // Type 4 gives the upper 16 bits: 0002 with 1234 is 0x21234. Type 2 gives a segment counted in
    // 16 bytes: 1000 with 0004 is 0x10004. Sixteen bytes at 0xFFFF0 end exactly on the last
    // address, 0xFFFFF, while sixteen at 0xFFFF8 run over, and the eight that fit are still
    // written. Data starting with a zero byte is passed with its length, since a plain string
    // would end there.
    const std::vector<HexCase> cases = {
        {"data records and an end record",
         record(0x0010, 0, "\x01\x02\x03") + record(0x0100, 0, "\xAA") + kEnd,
         0x100,
         true,
         {},
         {{0x10, 0x01}, {0x12, 0x03}, {0x0F, 0xFF}, {0x100, 0xAA}}},
        {"lower-case digits",
         record(0x0020, 0, "\xAB\xCD").toLower() + kEnd,
         0x21,
         true,
         {},
         {{0x20, 0xAB}, {0x21, 0xCD}}},
        {"only a byte at address 0 is data", record(0, 0, "\x5A") + kEnd, 0, true, {}, {{0, 0x5A}}},
        {"no data records", record(0, 4, QByteArray("\x00\x01", 2)) + kEnd, 0, false, {}, {}},
        {"extended linear address",
         record(0, 4, QByteArray("\x00\x02", 2)) + record(0x1234, 0, "\x77") + kEnd,
         0x21234,
         true,
         {},
         {{0x21234, 0x77}, {0x1234, 0xFF}}},
        {"extended segment address",
         record(0, 2, QByteArray("\x10\x00", 2)) + record(0x0004, 0, "\x66") + kEnd,
         0x10004,
         true,
         {},
         {{0x10004, 0x66}}},
        {"a record ending at the last address of the image",
         record(0, 4, QByteArray("\x00\x0F", 2)) + record(0xFFF0, 0, QByteArray(16, '\x11')) + kEnd,
         0xFFFFF,
         true,
         {},
         {{0xFFFF0, 0x11}, {0xFFFFF, 0x11}}},
        {"start addresses and other lines are skipped",
         "; a comment\r\n\r\n" + record(0, 3, QByteArray(4, '\x01')) + record(0, 5, QByteArray(4, '\x02'))
             + record(0x0008, 0, "\x42") + kEnd,
         8,
         true,
         {},
         {{8, 0x42}, {0, 0xFF}}},
        {"nothing after the end record",
         record(0x0001, 0, "\x01") + kEnd + record(0x0002, 0, "\x02"),
         1,
         true,
         {},
         {{2, 0xFF}}},
        {"line feeds alone and trailing blanks",
         ":0100030099"
         "63  \n"
             + QByteArray(":00000001FF\n"),
         3,
         true,
         {},
         {{3, 0x99}}},
        {"a record past the image stops with its bytes written",
         record(0, 4, QByteArray("\x00\x0F", 2)) + record(0xFFF8, 0, QByteArray(16, '\x22')) + kEnd,
         0,
         false,
         QStringLiteral("Error: address in file exceeds 1 megabyte"),
         {{0xFFFFF, 0x22}}},
        {"a wrong checksum names its line",
         record(0, 0, "\x01") + ":0100010002FB\r\n" + kEnd,
         0,
         false,
         QStringLiteral("Error: checksum error in line 2 of TEST.hex"),
         {}},
        {"an odd number of digits",
         ":0100000001F\r\n",
         0,
         false,
         QStringLiteral("Error: line 1 of TEST.hex is not a valid Intel HEX record"),
         {}},
        {"a character that is no digit",
         "\r\n:01000000G1FE\r\n",
         0,
         false,
         QStringLiteral("Error: line 2 of TEST.hex is not a valid Intel HEX record"),
         {}},
        {"a count that disagrees with the data",
         ":02000000011EE\r\n" + kEnd,
         0,
         false,
         QStringLiteral("Error: line 1 of TEST.hex is not a valid Intel HEX record"),
         {}},
        {"a record too short to hold its fields",
         ":000000\r\n",
         0,
         false,
         QStringLiteral("Error: line 1 of TEST.hex is not a valid Intel HEX record"),
         {}},
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Result<HexExtent> result = load(c.text);
        EXPECT_EQ(result.error(), c.error);
        // The image has its full size after a failed load as well, so the addresses below can be
        // read in every row.
        ASSERT_EQ(image.size(), kHexImageSize);
        if (c.error.isEmpty()) {
            // Has to come before the result is dereferenced, as a failed load holds no extent.
            ASSERT_TRUE(result);
            EXPECT_EQ(result->highest, c.highest);
            EXPECT_EQ(result->hasData, c.hasData);
        }
        for (const auto& [address, value] : c.bytes)
            EXPECT_EQ(at(address), value) << std::hex << address;
    }
}

TEST_F(IntelHexTest, EachLoadStartsFromAnEmptyImage)
{
    ASSERT_TRUE(load(record(0x0040, 0, "\x01") + kEnd));
    ASSERT_TRUE(load(record(0x0080, 0, "\x02") + kEnd));
    // The byte from the first load is back to 0xFF, though both loads used the same image.
    EXPECT_EQ(at(0x40), 0xFF);
    EXPECT_EQ(at(0x80), 0x02);
}

TEST_F(IntelHexTest, AFileThatCannotBeReadIsAnError)
{
    const platform::Result<HexExtent> result = LoadIntelHex(m_dir.filePath(QStringLiteral("MISSING.hex")), image);
    // The message gives the bare file name without its folder, followed by the system's reason.
    EXPECT_EQ(result.error(), QStringLiteral("Error: unable to read MISSING.hex: No such file or directory"));
    EXPECT_FALSE(result);
}

}  // namespace
