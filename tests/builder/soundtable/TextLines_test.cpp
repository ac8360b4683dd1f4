#include "builder/soundtable/TextLines.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
                expected += "    .db1 " + number + " \x80\xe9\r\n";
            } else {
                // Bytes read from another file of the build go over as they are.
                out.encodedLine(QByteArray("; \x81\x9f ") + number);
                expected += "; \x81\x9f " + number + "\r\n";
            }
        }
        ASSERT_TRUE(out.close());
    }
    EXPECT_EQ(fileBytes(path), expected);
}

// A build output on a disk that fills up says why, whether the disk takes none of a write or part of it.
TEST(TextLineWriterFullDisk, TellsTheSystemsReason)
{
    struct Row {
        const char* name;
        int lines;
        qint64 room;
    };
    const Row rows[] = {{"no room", 10, 0},
                        {"lines held in the write buffer, room for part of them", 500, 4096},
                        {"many lines, room for part of them", 40000, 40000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ", " + ScopedFullDisk::road());
        ScopedFullDisk disk;
        ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
        ASSERT_TRUE(disk.fill(row.room)) << disk.error().toStdString();
        TextLineWriter out;
        ASSERT_TRUE(out.open(disk.path() + QStringLiteral("/DEMO.INC")));
        for (int i = 0; i < row.lines; ++i)
            out.line(QStringLiteral("KZ_SOUND_%1 .EQU %1").arg(i));
        EXPECT_FALSE(out.close());
        EXPECT_EQ(out.error(), QStringLiteral("No space left on device"));
    }
}

TEST(TextLineWriter, ACharacterWithoutAByteKeepsTheLinesBeforeIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.mca"));
    TextLineWriter out;
    ASSERT_TRUE(out.open(path));
    out.line(QStringLiteral("first"));
    out.line(QStringLiteral("sec\u0100ond"));
    out.line(QStringLiteral("third"));
    EXPECT_FALSE(out.close());
    EXPECT_TRUE(out.error().contains(QStringLiteral("\u0100"))) << out.error().toStdString();
    EXPECT_EQ(fileBytes(path), QByteArray("first\r\n"));
}

}  // namespace
