/*
 * Drives TextLineWriter against real files and compares the bytes left on disk. Each case opens a
 * path, hands over lines and then closes or simply lets the writer go out of scope. Problems met
 * on the way do not stop the calls; they come out as a false result of close() and a text in
 * error(). Where an old file matters, platform::SaveWholeFile puts it there first, and the folder
 * listing shows whether a partial or temporary file stayed behind.
 */
#include "builder/soundtable/TextLines.h"
#include "platform/SaveFile.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TextLineWriter, WritesEveryLineOfALargeFileInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.mca"));
    QByteArray expected;
    {
        TextLineWriter out;
        ASSERT_TRUE(out.open(path));
        for (int i = 0; i < 40000; ++i) {
            const QByteArray number = QByteArray::number(i);
            if (i % 2) {
                out.line(QStringLiteral("    .db1 %1 \u20ac\u00e9").arg(i));
                // The euro sign becomes the single byte 0x80 and the accented e becomes 0xE9, as
                // in Windows-1252, and line() adds CR LF. UTF-8 would give three bytes and two.
                expected += "    .db1 " + number + " \x80\xe9\r\n";
            } else {
                // Bytes read from another file of the build go over as they are.
                out.encodedLine(QByteArray("; \x81\x9f ") + number);
                expected += "; \x81\x9f " + number + "\r\n";
            }
        }
        ASSERT_TRUE(out.close());
    }
    EXPECT_EQ(FileBytes(path), expected);
}

// A build output on a disk that fills up says why, whether the disk takes none of a write or part of it, and
// leaves the old file as it was, or none: never the first lines of the new one.
TEST(TextLineWriterFullDisk, TellsTheSystemsReasonAndKeepsTheOldFile)
{
    struct Row {
        const char* name;
        int lines;
        qint64 room;
    };
    // Each row writes more than its room holds. Ten lines "KZ_SOUND_0 .EQU 0" with CR LF take 19
    // bytes each, 190 against 0; 500 lines take 190 + 1890 + 9200 = 11280 against 4096; 40000
    // lines take about a million against 40000.
    const Row rows[] = {{"no room", 10, 0},
                        {"lines held in the write buffer, room for part of them", 500, 4096},
                        {"many lines, room for part of them", 40000, 40000}};
    const QByteArray oldBytes = "KZ_OLD .EQU 1\r\n";
    for (const bool oldFile : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (oldFile ? ", an old file" : ", no old file") + ", "
                         + ScopedFullDisk::road());
            ScopedFullDisk disk;
            ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
            const QString path = disk.path() + QStringLiteral("/DEMO.INC");
            if (oldFile) {
                ASSERT_TRUE(platform::SaveWholeFile(path, oldBytes));
            }
            // The disk is filled after the old file is saved, since that save needs room of its
            // own.
            ASSERT_TRUE(disk.fill(row.room)) << disk.error().toStdString();
            TextLineWriter out;
            ASSERT_TRUE(out.open(path));
            for (int i = 0; i < row.lines; ++i)
                out.line(QStringLiteral("KZ_SOUND_%1 .EQU %1").arg(i));
            EXPECT_FALSE(out.close());
            EXPECT_EQ(out.error(), QStringLiteral("No space left on device"));
            EXPECT_EQ(EveryFileIn(disk.path()), oldFile ? QStringList{QStringLiteral("DEMO.INC")} : QStringList());
            if (oldFile) {
                EXPECT_EQ(FileBytes(path), oldBytes);
            }
        }
    }
}

// A writer that fails, or ends without a close, leaves the old file as it was.
TEST(TextLineWriter, AFileThatIsNotWrittenToItsEndKeepsTheOldOne)
{
    struct Row {
        const char* name;
        bool close;
        QString badLine;
    };
    // An empty badLine means that the row writes no bad line.
    const Row rows[] = {{"a character without a byte", true, QStringLiteral("sec\u0100ond")},
                        {"a writer that ends without a close", false, QString()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("DEMO.MCA"));
        ASSERT_TRUE(platform::SaveWholeFile(path, "old\r\n"));
        {
            TextLineWriter out;
            ASSERT_TRUE(out.open(path));
            out.line(QStringLiteral("first"));
            if (!row.badLine.isEmpty())
                out.line(row.badLine);
            // A good line after the bad one must not clear the failure that close() reports.
            out.line(QStringLiteral("third"));
            if (row.close) {
                EXPECT_FALSE(out.close());
                EXPECT_TRUE(out.error().contains(QStringLiteral("\u0100"))) << out.error().toStdString();
            }
        }
        // Read after the inner scope, so the writer's destructor has run; in the second row
        // nothing else ends the writing.
        EXPECT_EQ(FileBytes(path), QByteArray("old\r\n"));
        EXPECT_EQ(EveryFileIn(dir.path()), QStringList{QStringLiteral("DEMO.MCA")});
    }
}

}  // namespace
