/*
 * Checks two steps that turn text into data: cutting a program's raw output into lines, and taking
 * value and name pairs from the #define lines of a header. The splitter samples go through split()
 * twice, whole and one byte at a time, and must give the same lines both times. The header samples
 * are parsed as single lines first, then read from a file, where a missing file has to give an
 * error with text.
 */
#include "manager/app/OutputLines.h"
#include "manager/app/SoundTableHeader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The lines an output gives when it arrives in the given pieces, with what is left at the end.
QStringList split(const std::vector<QByteArray>& pieces)
{
    // One splitter serves all pieces, because a line may begin in one piece and end in a later
    // one.
    OutputLineSplitter splitter;
    QStringList lines;
    for (const QByteArray& piece : pieces)
        lines += splitter.add(piece);
    const QString rest = splitter.finish();
    if (!rest.isEmpty())
        lines.append(rest);
    return lines;
}

std::vector<QByteArray> byteByByte(const QByteArray& bytes)
{
    std::vector<QByteArray> pieces;
    for (char c : bytes)
        pieces.emplace_back(1, c);
    return pieces;
}

TEST(OutputLineSplitterTest, EndsLinesAtEitherLineEndAndMarksOverwrittenLines)
{
    struct Case {
        const char* name;
        QByteArray output;
        QStringList lines;
    };
    // A lone carriage return ends a line, and the next line, if it reaches a line end too, carries
    // "\r" in front: "1%\r2%\n" gives "1%" and "\r2%". What finish() returns has no such mark, as
    // "60%" shows. The byte 0x80 is the euro sign in Windows-1252 but not in Latin-1.
    const Case cases[] = {
        {"mixed line ends and a progress counter", QByteArray("a\nb\r\nc\r50%\r60%"), {"a", "b", "c", "\r50%", "60%"}},
        {"a line feed after a lone carriage return's line", QByteArray("1%\r2%\nnext\n"), {"1%", "\r2%", "next"}},
        {"empty lines are lines", QByteArray("\n\r\n\r"), {"", "", "\r"}},
        {"a last carriage return is kept as it is", QByteArray("x\r"), {"x\r"}},
        {"nothing", QByteArray(), {}},
        {"Windows-1252 text",
         QByteArray("Gr\xfc\xdf"
                    "e \x80\r\n"),
         {QString::fromUtf8("Grüße €")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split({c.output}), c.lines);
        // How the pipe cuts the output must not matter, a cut between CR and LF included.
        EXPECT_EQ(split(byteByByte(c.output)), c.lines);
    }
}

TEST(HeaderLabelsTest, TakesNameAndValueOfDefineLines)
{
    struct Case {
        const char* name;
        QString line;
        // Value first, then name; an empty list means the line gives no label.
        QList<HeaderLabel> labels;
    };
    const Case cases[] = {
        {"name and value", "#define SND_HELLO 3", {{"3", "SND_HELLO"}}},
        {"blanks, capitals and tabs", "  #DEFINE\tA\t7", {{"7", "A"}}},
        {"more blanks between", "#define   NAME    12  ", {{"12", "NAME"}}},
        {"the value keeps its own blanks", "#define X (1 + 2)", {{"(1 + 2)", "X"}}},
        {"a name without value", "#define SND_ONLY", {}},
        {"a name with trailing blanks only", "#define SND_ONLY   ", {}},
        {"another directive", "#include \"x.h\"", {}},
        {"a bare directive", "#define", {}},
        {"a comment", "// #define A 1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseHeaderLabels({c.line}), c.labels);
    }
}

TEST(HeaderLabelsTest, ReadsAFileInOrderWithEitherLineEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("table.h");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The labels keep the file's order, SND_B before SND_A, and the last line counts although no
    // line end follows it.
    file.write("#ifndef TABLE_H\r\n#define SND_B 2\r\n#define SND_A 1\n#define SND_\xc9T\xc9 3");
    file.close();

    const auto labels = ReadHeaderLabels(path);
    ASSERT_TRUE(labels);
    EXPECT_EQ(*labels, (QList<HeaderLabel>{{"2", "SND_B"}, {"1", "SND_A"}, {"3", QString::fromUtf8("SND_ÉTÉ")}}));
    const auto missing = ReadHeaderLabels(dir.filePath("missing.h"));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error().isEmpty());
}

}  // namespace
