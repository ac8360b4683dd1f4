#include "platform/IniFile.h"
#include "platform/TextLines.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using platform::TextDecoding;

namespace {

TEST(TextLines, EachFileKindIsSplitAndDecodedAsItsWriterWritesIt)
{
    struct Row {
        const char* name;
        QByteArray bytes;
        TextDecoding decoding;
        QStringList lines;
    };
    const Row rows[] = {
        {"CR LF and LF ends", "a\r\nb\nc\r\n", TextDecoding::Windows1252, {"a", "b", "c"}},
        {"a last line without an end", "a\nb", TextDecoding::Windows1252, {"a", "b"}},
        {"empty lines stay", "\na\n\n", TextDecoding::Windows1252, {"", "a", ""}},
        {"nothing", "", TextDecoding::Windows1252, {}},
        {"a CR inside a line stays", "a\rb\r\n", TextDecoding::Windows1252, {"a\rb"}},
        {"the build's code page", "\x80 caf\xe9\r\n", TextDecoding::Windows1252, {QStringLiteral("\u20ac caf\u00e9")}},
        {"the system's code page",
         "\xe2\x82\xac caf\xc3\xa9\n",
         TextDecoding::Local8Bit,
         {QStringLiteral("\u20ac caf\u00e9")}},
        {"a settings file in UTF-8 behind byte order marks",
         "\xEF\xBB\xBF\xEF\xBB\xBF[caf\xc3\xa9]\r\n",
         TextDecoding::Utf8ElseWindows1252,
         {QStringLiteral("[caf\u00e9]")}},
        {"a settings file that is not UTF-8",
         "[caf\xe9]\r\nx=\x80\r\n",
         TextDecoding::Utf8ElseWindows1252,
         {QStringLiteral("[caf\u00e9]"), QStringLiteral("x=\u20ac")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(platform::TextLinesOf(row.bytes, row.decoding), row.lines);
    }
}

TEST(TextLines, AFileThatCannotBeReadNamesTheFileAndTheReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MISSING.LOG"));
    const platform::Result<QStringList> lines = platform::ReadTextLines(path, TextDecoding::Windows1252);
    ASSERT_FALSE(lines);
    EXPECT_TRUE(lines.error().startsWith(path + QStringLiteral(": "))) << lines.error().toStdString();
    EXPECT_GT(lines.error().size(), path.size() + 2);
}

// A reader of a whole file that a user or an outside program gave: the error it gives, empty when it read
// the file, and the error it should give for the system's reason.
struct WholeFileReader {
    const char* name;
    std::function<QString(const QString& path)> read;
    std::function<QString(const QString& path, const QString& reason)> failure;
};

const WholeFileReader kWholeFileReaders[] = {
    {"text lines",
     [](const QString& path) {
         const platform::Result<QStringList> lines = platform::ReadTextLines(path, TextDecoding::Windows1252);
         return lines ? QString() : lines.error();
     },
     [](const QString& path, const QString& reason) { return path + QStringLiteral(": ") + reason; }},
    {"settings file",
     [](const QString& path) {
         platform::IniFile ini(path);
         return ini.load() ? QString() : ini.errorString();
     },
     [](const QString& path, const QString& reason) { return QStringLiteral("Cannot read %1: %2").arg(path, reason); }},
};

// A read that fails after some bytes is no shorter file: QFile's readAll() hands back the bytes before the
// failure as the whole file.
TEST(TextLinesFailingRead, AReadThatFailsPartWayFailsTheWholeReadWithTheSystemsReason)
{
    struct Row {
        const char* name;
        qint64 readable;
    };
    const Row rows[] = {{"the first read fails", 0},
                        {"a few bytes, then the read fails", 8},
                        {"most of the file, then the read fails", 250000}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.ini"));
    QByteArray text;
    for (int i = 0; text.size() < 300000; ++i)
        text += "[Section" + QByteArray::number(i) + "]\r\nKey=value\r\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush());
    file.close();
    for (const WholeFileReader& reader : kWholeFileReaders) {
        ASSERT_TRUE(reader.read(path).isEmpty()) << reader.name;
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(reader.name) + ", " + row.name);
            ScopedFailingRead failing(path, row.readable);
            if (!failing.error().isEmpty())
                GTEST_SKIP() << failing.error().toStdString();
            EXPECT_EQ(reader.read(path), reader.failure(path, QStringLiteral("Input/output error")));
        }
    }
}

}  // namespace
