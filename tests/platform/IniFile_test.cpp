/*
 * Feeds byte strings to an in-memory ini store and compares what it reads, lists and writes back.
 * Most tests go in through setBytes and out through value, keys or toBytes, with no disk involved;
 * the last one works on paths, through load, save and the static readString and writeString.
 * Tables drive the rules for reading, writing and refusing, and each row gets a new IniFile, so no
 * state passes from one row to the next.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using platform::IniFile;

namespace {

struct ReadCase {
    const char* name;
    // Raw bytes rather than text, because the rows differ in encoding as well as in content.
    QByteArray file;
    const char* section;
    const char* key;
    QString expected;  // "<default>" when the default must come back
};

TEST(IniFileTest, ReadsLikeTheProfileFunctions)
{
    // In the last row the bytes E9 80 before a line end are not valid UTF-8, since E9 opens a
    // three-byte sequence; the expected text is their Windows-1252 reading, e acute and the euro
    // sign. The row above it spells the same e acute as C3 A9 and must be read as UTF-8.
    const ReadCase cases[] = {
        {"plain", "[A]\r\nk=v\r\n", "A", "k", "v"},
        {"section and key ignore case", "[Configuration]\r\nComPort=3\r\n", "CONFIGURATION", "comport", "3"},
        {"blanks around name and value", "  [ A ]  \r\n  k  =  v w  \r\n", "A", "k", "v w"},
        {"LF line ends", "[A]\nk=v\n", "A", "k", "v"},
        {"no line end at the end", "[A]\r\nk=v", "A", "k", "v"},
        {"double quotes dropped", "[A]\r\nk=\"a b\"\r\n", "A", "k", "a b"},
        {"single quotes dropped", "[A]\r\nk='a'\r\n", "A", "k", "a"},
        {"unmatched quote kept", "[A]\r\nk=\"a\r\n", "A", "k", "\"a"},
        {"first equals sign splits", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
        {"empty value is not absent", "[A]\r\nk=\r\n", "A", "k", ""},
        {"key in another section", "[A]\r\nk=1\r\n[B]\r\nj=2\r\n", "B", "k", "<default>"},
        {"first matching key wins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
        {"first matching section wins", "[A]\r\nj=1\r\n[a]\r\nk=2\r\n", "A", "k", "<default>"},
        {"comment is no key", "[A]\r\n;k=1\r\n", "A", ";k", "<default>"},
        {"key before any section", "k=1\r\n[A]\r\n", "A", "k", "<default>"},
        {"missing section", "", "A", "k", "<default>"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\r\n", "A", "k", QString::fromUtf8("\xC3\xA9")},
        {"Windows-1252 file", "[A]\r\nk=\xE9\x80\r\n", "A", "k", QString::fromUtf8("\xC3\xA9\xE2\x82\xAC")},
    };
    for (const ReadCase& row : cases) {
        IniFile ini;
        ini.setBytes(row.file);
        EXPECT_EQ(ini.value(row.section, row.key, "<default>"), row.expected) << row.name;
        // Tells an empty value from an absent key: for "k=" the value is "" and contains must be
        // true, while a row that expects the default needs it to be false.
        EXPECT_EQ(ini.contains(row.section, row.key), row.expected != "<default>") << row.name;
    }
}

TEST(IniFileTest, ByteOrderMarksBeforeTheTextAreNotPartOfIt)
{
    for (int marks = 1; marks <= 4; ++marks) {
        IniFile ini;
        // Only the mark is repeated, so three marks put nine bytes ahead of "[A]". The output must
        // have none of them, so they are dropped on reading and not put back on writing.
        ini.setBytes(QByteArray("\xEF\xBB\xBF").repeated(marks) + "[A]\r\nk=v\r\n");
        EXPECT_EQ(ini.value("A", "k"), "v") << marks;
        EXPECT_EQ(ini.toBytes(), "[A]\r\nk=v\r\n") << marks;
    }
}

struct WriteCase {
    const char* name;
    QByteArray before;
    const char* section;
    const char* key;
    const char* value;
    QByteArray after;
};

TEST(IniFileTest, WritesKeysInPlaceOrAtTheEndOfTheirSection)
{
    // The whole file comes out with CRLF, also where lines ended in LF ("[A]\nx\n") or the last
    // line had no end ("b=2"). A changed line is rebuilt as name=value with the name as the file
    // spelled it, so "Key = old" becomes "Key=new".
    const WriteCase cases[] = {
        {"empty file gets section and key", "", "A", "k", "v", "[A]\r\nk=v\r\n"},
        {"update in place keeps spelling and order", "; top\r\n[Sec]\r\nKey = old\r\nother=1\r\n", "sec", "KEY", "new",
         "; top\r\n[Sec]\r\nKey=new\r\nother=1\r\n"},
        {"new key after the last line of its section, before blank lines", "[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n", "a", "c",
         "3", "[A]\r\na=1\r\nc=3\r\n\r\n[B]\r\nb=2\r\n"},
        {"new key in the last section", "[A]\r\na=1\r\n[B]\r\nb=2", "B", "c", "3",
         "[A]\r\na=1\r\n[B]\r\nb=2\r\nc=3\r\n"},
        {"new section at the end", "[A]\nx\n", "B", "k", "v", "[A]\r\nx\r\n[B]\r\nk=v\r\n"},
        {"only the first of two sections changes", "[A]\r\nk=1\r\n[a]\r\nk=2\r\n", "A", "k", "9",
         "[A]\r\nk=9\r\n[a]\r\nk=2\r\n"},
        {"a key before any section is not the section's", "k=1\r\n[A]\r\n", "A", "k", "2", "k=1\r\n[A]\r\nk=2\r\n"},
        {"empty value", "[A]\r\nk=1\r\n", "A", "k", "", "[A]\r\nk=\r\n"},
    };
    for (const WriteCase& row : cases) {
        IniFile ini;
        ini.setBytes(row.before);
        ASSERT_TRUE(ini.setValue(row.section, row.key, row.value)) << row.name;
        EXPECT_EQ(ini.toBytes(), row.after) << row.name;
        EXPECT_EQ(ini.value(row.section, row.key), QString::fromUtf8(row.value)) << row.name;
    }
}

TEST(IniFileTest, RefusesWhatWouldBreakTheFile)
{
    // Each row would read back as something else. Key "a=b" with value "v" would give the line
    // "a=b=v", which splits at the first equals sign into key "a" and value "b=v"; a line break in
    // a value would start a new line.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"A", "", "v"},         {"A", "a=b", "v"}, {"A", "k", "line\r\nbreak"},
        {"A", "k", "lf\nonly"}, {"A]", "k", "v"},  {"A", "[k", "v"},
    };
    for (const auto& row : refused) {
        IniFile ini;
        ini.setBytes("[A]\r\nk=1\r\n");
        EXPECT_FALSE(ini.setValue(row.section, row.key, row.value)) << row.key << row.value;
        EXPECT_FALSE(ini.errorString().isEmpty());
        // A refused call must leave the old content alone, here k=1.
        EXPECT_EQ(ini.toBytes(), QByteArray("[A]\r\nk=1\r\n"));
    }
}

TEST(IniFileTest, RemovesAndListsSectionsAndKeys)
{
    IniFile ini;
    ini.setBytes("[One]\r\na=1\r\n;c\r\nB=2\r\nb=3\r\n[Two]\r\nx=1\r\n[one]\r\nz=1\r\n");
    // "[one]" repeats "[One]" in another case, so it is listed once, with the first spelling. In
    // the same way keys gives "B" for both B and b, and leaves out the comment line.
    EXPECT_EQ(ini.sections(), (QStringList{"One", "Two"}));
    EXPECT_EQ(ini.keys("ONE"), (QStringList{"a", "B"}));
    ini.removeKey("one", "b");  // only the first match goes, as a later read shows
    EXPECT_EQ(ini.value("One", "b"), "3");
    ini.removeSection("Two");
    // "[Two]" goes together with its x=1, while the comment and the second "[one]" section stay.
    EXPECT_EQ(ini.toBytes(), QByteArray("[One]\r\na=1\r\n;c\r\nb=3\r\n[one]\r\nz=1\r\n"));
}

TEST(IniFileTest, SavesThroughATemporaryFileAndLoadsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("settings.ini");

    IniFile missing(path);
    EXPECT_TRUE(missing.load());  // a missing file reads as empty
    EXPECT_EQ(IniFile::readString(path, "A", "k", "d"), "d");

    ASSERT_TRUE(IniFile::writeString(path, "A", "k", "v"));
    // The second call must keep what the first one saved, so j is added after k in the same
    // section.
    ASSERT_TRUE(IniFile::writeString(path, "A", "j", "w"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[A]\r\nk=v\r\nj=w\r\n"));
    EXPECT_EQ(IniFile::readString(path, "a", "J"), "w");
    EXPECT_EQ(dir.path() + "/settings.ini", path);
    // Hidden files are listed too, so a leftover temporary file would show up whatever its name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});

    // A folder that cannot take the file: the old state is reported, never half written.
    IniFile unwritable(dir.filePath("no/such/folder/x.ini"));
    // This changes only the copy in memory; the missing folder matters first in save.
    unwritable.setValue("A", "k", "v");
    EXPECT_FALSE(unwritable.save());
    EXPECT_FALSE(unwritable.errorString().isEmpty());
}

}  // namespace
