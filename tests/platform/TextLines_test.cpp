#include "platform/TextLines.h"
#include "support/PrintQString.h"

#include <QTemporaryDir>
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

}  // namespace
