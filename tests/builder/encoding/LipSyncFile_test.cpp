#include "builder/encoding/LipSyncFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// The utility's key stream as its file format fixes it, written down here on its own: the fixtures below
// were worked out by hand from these two numbers.
constexpr quint16 kFormatSeed = 0x6A4D;
constexpr quint16 kFormatFactor = 0x0F35;  // keys: 0x6A4D, 0x84F1, 0xA4E5, ...

// An entry as the reader gives it: time low, value high.
quint32 syncEntry(quint32 time, quint32 value) { return time | value << 16; }

// The test's own scrambling, for fixtures too long to write out; pinned by the hand-made bytes below.
QByteArray scrambledWords(const std::vector<quint16>& words)
{
    QByteArray bytes;
    quint16 key = kFormatSeed;
    for (const quint16 word : words) {
        const quint16 stored = word ^ key;
        bytes += char(stored & 0xff);
        bytes += char(stored >> 8);
        if (word != 0xffff)
            key = quint16(quint32(key) * kFormatFactor);
    }
    return bytes;
}

class SyncFileTest : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(QStringLiteral("f%1.sync").arg(++m_files));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

private:
    QTemporaryDir m_folder;
    int m_files = 0;
};

// (50 << 9 | 10) = 0x640A ^ 0x6A4D = 0x0E47; (100 << 9 | 5) = 0xC805 ^ 0x84F1 = 0x4CF4.
const QByteArray kTwoWords("\x47\x0e\xf4\x4c", 4);

TEST_F(SyncFileTest, ReadsTheEntriesOfTheHandMadeFiles)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<quint32> entries;
    };
    const std::vector<Case> cases = {
        {"config header: two lines skipped",
         "config::labrix 2\r\nwave=a.wav\r\n" + kTwoWords,
         {syncEntry(10, 50), syncEntry(15, 100)}},
        {"config:: with nothing after it on its line",
         "config::\nsecond\n" + kTwoWords,
         {syncEntry(10, 50), syncEntry(15, 100)}},
        // Without "config::" the second line is data: "wave\n" is read as words.
        {"other header: one line skipped",
         QByteArray("labrix\n") + QByteArray("\x4e\x42", 2),
         {syncEntry(3, 20)}},  // (20 << 9 | 3) = 0x2803 ^ 0x6A4D = 0x424E
        {"a short first line is no config header",
         QByteArray("conf\n") + QByteArray("\x4e\x42", 2),
         {syncEntry(3, 20)}},
        {"one colon is no config header: its second line is data",
         QByteArray("config:labrix\n") + QByteArray("\x4e\x42", 2),
         {syncEntry(3, 20)}},
        // (101 << 9 | 7) = 0xCA07 ^ 0x6A4D = 0xA04A adds no entry; (0 << 9 | 1) = 0x0001 ^ 0x84F1 = 0x84F0.
        {"a value above 100 moves the time only",
         QByteArray("h\n") + QByteArray("\x4a\xa0\xf0\x84", 4),
         {syncEntry(8, 0)}},
        // (10 << 9 | 4) = 0x1404 ^ 0x6A4D = 0x7E49; the marker 0xFFFF ^ 0x84F1 = 0x7B0E keeps the key;
        // (11 << 9 | 2) = 0x1602 ^ 0x84F1 = 0x92F3.
        {"a marker keeps the time and the key",
         QByteArray("h\n") + QByteArray("\x49\x7e\x0e\x7b\xf3\x92", 6),
         {syncEntry(4, 10), syncEntry(65535, 127), syncEntry(6, 11)}},
        {"an odd last byte is ignored", "config::\nx\n" + kTwoWords + "\x99", {syncEntry(10, 50), syncEntry(15, 100)}},
        {"a header without data", "config::\nx\n", {}},
        {"a first line without its end", "config::labrix 2", {}},
        {"a second line without its end", "config::labrix 2\r\nwave=a.wav", {}},
        {"an empty file", QByteArray(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Result<LipSyncEntries> read = ReadSyncFile(write(c.bytes));
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_EQ(*read, c.entries);
    }
    const platform::Result<LipSyncEntries> missing = ReadSyncFile(QStringLiteral("/nonexistent/a.sync"));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().startsWith(QStringLiteral("unable to read /nonexistent/a.sync: ")))
        << missing.error().toStdString();
}

TEST_F(SyncFileTest, TimesAboveTheLargestAreHeld)
{
    ASSERT_EQ(scrambledWords({50 << 9 | 10, 100 << 9 | 5}), kTwoWords);
    // 128 words of 511 time units without an entry reach 65408; the next 200 pass the largest time.
    std::vector<quint16> words(128, quint16(101 << 9 | 511));
    words.push_back(1 << 9 | 200);
    words.push_back(2 << 9 | 1);
    EXPECT_EQ(ReadSyncFile(write("h\n" + scrambledWords(words))).valueOr(LipSyncEntries()),
              (std::vector<quint32>{syncEntry(65535, 1), syncEntry(65535, 2)}));

    LipSyncEntries entries;
    AddSyncEntry(entries, 70000, 5);
    AddSyncEntry(entries, 65535, 100);
    AddSyncEntry(entries, 0, 0);
    EXPECT_EQ(entries, (std::vector<quint32>{syncEntry(65535, 5), syncEntry(65535, 100), syncEntry(0, 0)}));
}

TEST_F(SyncFileTest, AFileWithMoreEntriesThanTheBlockCountsIsRefused)
{
    // Markers leave the key at its start: every one is stored as 0xFFFF ^ 0x6A4D = 0x95B2.
    const auto markers = [](int count) { return "h\n" + QByteArray("\xb2\x95", 2).repeated(count); };
    const platform::Result<LipSyncEntries> fits = SyncEntriesToEmbed(write(markers(21845)));
    ASSERT_TRUE(fits.ok()) << fits.error().toStdString();
    EXPECT_EQ(fits->size(), 21845u);
    EXPECT_EQ(fits->back(), syncEntry(65535, 127));

    const QString tooMany = write(markers(21846));
    const platform::Result<LipSyncEntries> refused = SyncEntriesToEmbed(tooMany);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), QStringLiteral("Error: the lip-sync file %1 holds 21846 entries, more than the 21845 "
                                              "that a sound's data can carry!")
                                   .arg(tooMany));

    EXPECT_TRUE(SyncEntriesToEmbed(QString())->empty());
    EXPECT_TRUE(SyncEntriesToEmbed(QStringLiteral("/nonexistent/a.sync"))->empty());
}

}  // namespace
