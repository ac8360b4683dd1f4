/*
 * Checks how files become bytes and bytes become lines. TextLinesOf() gets its bytes directly,
 * while ReadWholeFile() and ReadTextLines() are given real files, a pipe and paths that cannot be
 * read. The last test makes reads fail part way and holds ReadTextLines() and IniFile to the same
 * rule: an error with the system's reason, never the part that was read.
 */
#include "platform/IniFile.h"
#include "platform/TextLines.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>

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
    // A line end closes a line and does not open another: "\na\n\n" has three ends and gives three
    // lines, and no bytes give no lines. A CR goes only when an LF follows it. In the last row
    // 0xE9 before "]" is not valid UTF-8, so the whole text is read as Windows-1252, where 0x80 is
    // the euro sign. The Local8Bit row holds UTF-8 bytes and so expects a system that uses UTF-8.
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
    // The 2 is the length of ": ", so at least one character of a reason must follow.
    EXPECT_GT(lines.error().size(), path.size() + 2);
}

// The whole of a file is what its reads give to the end, whatever its size says: a file of the system's own
// that reports none, and a pipe, which has none, read as a file of the same bytes does.
TEST(WholeFile, IsReadToItsEndWhateverItsSizeSays)
{
    QTemporaryDir dir;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns the
    // path. The file is closed, and its buffer written out, when the lambda ends.
    const auto written = [&dir](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    };
    // Numbered lines make a block that is lost, repeated or out of place show up in the
    // comparison.
    QByteArray large;
    for (int i = 0; large.size() < 300000; ++i)
        large += "line " + QByteArray::number(i) + "\r\n";
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    // Read to the end through stream iterators, as the arguments in it are separated by zero bytes
    // and its size cannot be asked for.
    const std::string ownCommand{std::istreambuf_iterator<char>(cmdline), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(ownCommand.empty());
    // The row below proves something only while the system reports size 0 for this file.
    ASSERT_EQ(QFileInfo(QStringLiteral("/proc/self/cmdline")).size(), 0);
    struct Row {
        const char* name;
        QString path;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"an empty file", written("empty", {}), {}},
        {"a byte", written("byte", "x"), "x"},
        {"a small file", written("small", QByteArray(1024, 's')), QByteArray(1024, 's')},
        {"a large file", written("large", large), large},
        {"a file of the system's that says it holds nothing", QStringLiteral("/proc/self/cmdline"),
         QByteArray::fromStdString(ownCommand)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const platform::Result<QByteArray> read = platform::ReadWholeFile(row.path);
        ASSERT_TRUE(read) << read.error().toStdString();
        EXPECT_EQ(*read, row.bytes);
    }

    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // Opening a pipe blocks until its other end is opened, and a pipe holds far less than these
    // 300000 bytes, so writing and reading need two threads.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The writer waits for the reader to open the pipe, and the reader for the writer's end.
    std::thread writer([&] {
        // Unbuffered, so the bytes go straight to the pipe. The file closes when the lambda ends,
        // and that close is the end of data the reader waits for.
        QFile end(pipe);
        if (end.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            end.write(large);
    });
    const platform::Result<QByteArray> piped = platform::ReadWholeFile(pipe);
    // Join before the assertion: a failed ASSERT returns from the test, and destroying a thread
    // that was not joined ends the program.
    writer.join();
    ASSERT_TRUE(piped) << piped.error().toStdString();
    EXPECT_EQ(*piped, large);
}

TEST(WholeFile, AFileThatCannotBeReadGivesTheSystemsReason)
{
    QTemporaryDir dir;
    // ReadWholeFile() gives the bare reason; the path in front of it is added by ReadTextLines().
    EXPECT_EQ(platform::ReadWholeFile(dir.filePath(QStringLiteral("missing"))).error(),
              QStringLiteral("No such file or directory"));
    EXPECT_EQ(platform::ReadWholeFile(dir.path()).error(), QStringLiteral("Is a directory"));
}

// A reader of a whole file that a user or an outside program gave: the error it gives, empty when it read
// the file, and the error it should give for the system's reason.
struct WholeFileReader {
    const char* name;
    std::function<QString(const QString& path)> read;
    std::function<QString(const QString& path, const QString& reason)> failure;
};

// For a file "a.ini" the two forms are "a.ini: Input/output error" and "Cannot read a.ini:
// Input/output error".
const WholeFileReader kWholeFileReaders[] = {
    {"text lines",
     [](const QString& path) {
         const platform::Result<QStringList> lines = platform::ReadTextLines(path, TextDecoding::Windows1252);
         return lines ? QString() : lines.error();
     },
     [](const QString& path, const QString& reason) { return path + QStringLiteral(": ") + reason; }},
    {"settings file",
     [](const QString& path) {
         // A new object for each read, so nothing from an earlier load can hide a failure.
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
    // With 8 readable bytes the text stops after "[Section", inside the first line; 250000 of at
    // least 300000 leave many complete sections that could pass for a shorter file.
    const Row rows[] = {{"the first read fails", 0},
                        {"a few bytes, then the read fails", 8},
                        {"most of the file, then the read fails", 250000}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.ini"));
    QByteArray text;
    for (int i = 0; text.size() < 300000; ++i)
        text += "[Section" + QByteArray::number(i) + "]\r\nKey=value\r\n";
    QFile file(path);
    // flush() brings out a failed write here, before the file is used to judge the readers.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush());
    file.close();
    for (const WholeFileReader& reader : kWholeFileReaders) {
        // The undisturbed read must succeed first, so that the errors below come from the failure
        // put in.
        ASSERT_TRUE(reader.read(path).isEmpty()) << reader.name;
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(reader.name) + ", " + row.name);
            // Made anew for each row, so that each has its own count of readable bytes.
            ScopedFailingRead failing(path, row.readable);
            // Where the failure cannot be set up, the skip leaves the whole test, including the
            // rows and readers still to come.
            if (!failing.error().isEmpty())
                GTEST_SKIP() << failing.error().toStdString();
            EXPECT_EQ(reader.read(path), reader.failure(path, QStringLiteral("Input/output error")));
        }
    }
}

}  // namespace
