/*
 * Checks that project bytes read into records and records written to bytes agree in both
 * directions, down to the byte. Most tests build file text with crlf or fill ProjectRecords by
 * hand, then pass them through the read and write helpers, which fix the project path and the
 * builder's version. Bad input must give an error that names a line, or on writing the sound and
 * key. Tests on files of several megabytes check that work done in parts gives what one pass
 * would, in the same order and with the same first fault. No test leaves state for another: the
 * one that changes the default locale puts it back.
 */
#include "builder/document/ProjectFile.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRandomGenerator>

namespace {

// The version the builder under test claims as its own. Tests that read "4.0.3" expect a match and
// those that read "4.1.0" a mismatch, so a change of the major or minor number here turns those
// expectations round.
const QString kFileVersion = QStringLiteral("Phonaset 4 (4.0.0) 2026 Vexmoor");
// Stored paths that begin with ".\" are resolved against this file's folder, so ".\waves\x.wav" is
// expected as "/home/ann/voice/waves/x.wav". The expected paths below spell the folder out and
// must change with it.
const QString kProjectPath = QStringLiteral("/home/ann/voice/Demo.vtp");

// Ends every line with CR LF, the last one too, and an empty string gives an empty line. A line is
// taken as a C string and stops at its first zero byte, so bytes holding a zero have to be built
// another way, as the "binary" case does.
QByteArray crlf(std::initializer_list<const char*> lines)
{
    QByteArray bytes;
    for (const char* line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

// The [Misc] section as the Windows builder writes it for a new project.
QByteArray defaultMisc()
{
    // The strings run on as key, value, key, value between the two section lines, whatever the row
    // breaks suggest. Their order is the writer's order, since the byte-for-byte test compares
    // this section with what is written.
    return crlf({"[Misc]",     "AddressSpace",     "\"CONST\"", "BinaryOutput",      "#FALSE#", "UseKZL",
                 "#FALSE#",    "UseKZW",           "#FALSE#",   "LinkAddressBottom", "\"0\"",   "LinkAddressTop",
                 "\"1ffffh\"", "DeleteKZBFiles",   "#TRUE#",    "SizePrefix",        "#FALSE#", "PointerTable",
                 "#FALSE#",    "DataRSEG",         "#FALSE#",   "TopDown",           "#FALSE#", "IncludeReserve",
                 "#FALSE#",    "IncludeTemplates", "#FALSE#",   "IncludeMessaging",  "#FALSE#", "NumReserve",
                 "1",          "NumTemplates",     "31",        "AlignSize",         "1",       "IncludeSync",
                 "#FALSE#",    "[EndMisc]"});
}

// A project written by hand in the Windows form: CR LF, Windows-1252 text, a quoted comment with quotes
// and empty lines, relative and absolute paths, a real number without a leading zero.
QByteArray windowsProject()
{
    // The \x bytes are Windows-1252: e9 is an e with an acute accent, 80 the euro sign, 93 and 94
    // the curly quotes. Inside quoted text a doubled quote stands for one, so the first sound's
    // comment opens on its "Say" line and closes three lines down, with an empty line in between.
    // Other tests replace exact pieces of this text (the first date, the comment "CAFE 200 HELLO",
    // the line " Project: Demo.vtp", the version); if one is reworded here, the replacement there
    // finds nothing and the test loses its point.
    return crlf({"[Copyright]", "\"Phonaset 4 (4.0.3) 2019 Vexmoor\""}) + defaultMisc()
           + crlf({"[Sound]",
                   "Handle",
                   "3",
                   "Version",
                   "2",
                   "SrcName",
                   "\".\\waves\\caf\xe9.wav\"",
                   "SrcSampleRate",
                   "22050",
                   "SrcSize",
                   "11025",
                   "SrcDateTime",
                   "#2019-03-04 13:05:09#",
                   "Type",
                   "0",
                   "Checked",
                   "#TRUE#",
                   "LabelName",
                   "\"CAFE\"",
                   "SubLabel",
                   "0",
                   "CmpCurrent",
                   "#TRUE#",
                   "CmpName",
                   "\".\\Demo_cmp\\3_2.mca\"",
                   "CmpSeconds",
                   ".5",
                   "CmpSize",
                   "2500",
                   "CmpBPS",
                   "5000.25",
                   "CmpType",
                   "\"KZ-4\"",
                   "CmpRate",
                   "9300",
                   "Volume",
                   "100",
                   "SimName",
                   "\".\\Demo_sim\\'CAFE'_3_2.wav\"",
                   "SyncName",
                   "\"\"",
                   "LogName",
                   "\"\"",
                   "DynRangeCmp",
                   "1",
                   "SilThresholding",
                   "#TRUE#",
                   "LTPEnable",
                   "#TRUE#",
                   "Preemphasis",
                   "0",
                   "Deemphasis",
                   "2",
                   "Comment",
                   "\"Say \"\"caf\xe9\"\" \x80 5",
                   "",
                   "second \x93line\x94\"",
                   "[EndSound]"})
           + crlf({"[Sound]",
                   "Handle",
                   "7",
                   "Version",
                   "0",
                   "SrcName",
                   "\"\"",
                   "SrcSampleRate",
                   "0",
                   "SrcSize",
                   "0",
                   "SrcDateTime",
                   "#2019-03-05#",
                   "Type",
                   "1",
                   "Checked",
                   "#FALSE#",
                   "LabelName",
                   "\"HELLO\"",
                   "SubLabel",
                   "2",
                   "CmpCurrent",
                   "#FALSE#",
                   "CmpName",
                   "\"\"",
                   "CmpSeconds",
                   "0",
                   "CmpSize",
                   "0",
                   "CmpBPS",
                   "1E-06",
                   "CmpType",
                   "\"0\"",
                   "CmpRate",
                   "8000",
                   "Volume",
                   "0",
                   "SimName",
                   "\"\"",
                   "SyncName",
                   "\"\"",
                   "LogName",
                   "\"\"",
                   "DynRangeCmp",
                   "0",
                   "SilThresholding",
                   "#FALSE#",
                   "LTPEnable",
                   "#FALSE#",
                   "Preemphasis",
                   "0",
                   "Deemphasis",
                   "0",
                   "Comment",
                   "\"CAFE 200 HELLO\"",
                   "[EndSound]"})
           + crlf({"[Instrument]", "Checked", "#TRUE#", "Standard", "#TRUE#", "Path", "\"std\\piano.zon\"",
                   "[EndInstrument]", "[Instrument]", "Checked", "#FALSE#", "Standard", "#FALSE#", "Path",
                   "\"/opt/zones/bell.zon\"", "[EndInstrument]"})
           + crlf({"[Description]", "\"--------------------------", " Project: Demo.vtp", "", "\"\"quoted\"\"\""});
}

// Works on bytes in memory, so no file has to exist at the path; it goes along for resolving the
// relative paths in the text.
ProjectReadResult read(const QByteArray& bytes) { return ReadProjectFile(bytes, kProjectPath, kFileVersion); }

// The number of the line that holds byte `at`.
int lineOf(const QByteArray& bytes, qsizetype at) { return int(bytes.left(at).count('\n')) + 1; }

// Takes a successful write for granted, so tests that expect a refusal call WriteProjectFile
// themselves. The bytes are returned by value, which rules out the ASSERT_ macros here, as they
// return without a value.
QByteArray write(const ProjectRecords& records)
{
    // NextHandle is not among the arguments and so never reaches the file; the reader has to work
    // it out from the Handles it meets.
    const ProjectWriteResult written = WriteProjectFile(records.Build, records.Sounds, records.Instruments,
                                                        records.Description, kProjectPath, kFileVersion);
    EXPECT_TRUE(written.ok()) << written.error().toStdString();
    return (*written);
}

}  // namespace

TEST(ProjectFile, WindowsFormReadsIntoTheRecords)
{
    const ProjectReadResult result = read(windowsProject());
    // The checks below look into the records, which a failed read does not give, so the test has
    // to stop here rather than go on.
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_FALSE(result->versionMismatch);  // revision 3 of version 4.0 is the same release
    const ProjectRecords& r = result->records;
    // Sounds count from 1, and upperBound() is the index of the last one: two sounds give 2, with
    // the first at index 1.
    ASSERT_EQ(r.Sounds.upperBound(), 2);
    const SoundEntry& cafe = r.Sounds[1];
    // Three things happen to the stored path: the leading ".\" becomes the project's folder, the
    // other backslashes become slashes, and the byte e9 becomes the accented letter.
    EXPECT_EQ(cafe.SrcName, QStringLiteral("/home/ann/voice/waves/caf\u00e9.wav"));
    EXPECT_EQ(cafe.SimName, QStringLiteral("/home/ann/voice/Demo_sim/'CAFE'_3_2.wav"));
    EXPECT_EQ(cafe.SrcDateTime, QDateTime(QDate(2019, 3, 4), QTime(13, 5, 9)));
    EXPECT_EQ(cafe.Checked, kFlagTrue);
    EXPECT_FLOAT_EQ(cafe.CmpSeconds, 0.5f);
    EXPECT_EQ(cafe.CmpRate, 9300);
    // The doubled quotes come back single, and line breaks inside the text are held as CR LF in
    // the record, the empty line included.
    EXPECT_EQ(cafe.Comment, QStringLiteral("Say \"caf\u00e9\" \u20ac 5\r\n\r\nsecond \u201cline\u201d"));
    EXPECT_EQ(r.Sounds[2].SubLabel, 2);
    // A date stored without a time reads as midnight of that day, and midnight is written back
    // without a time.
    EXPECT_EQ(r.Sounds[2].SrcDateTime, QDateTime(QDate(2019, 3, 5), QTime(0, 0)));
    // One more than the largest Handle in the file: the sounds hold 3 and 7, which gives 8.
    EXPECT_EQ(r.NextHandle, 8);
    ASSERT_EQ(r.Instruments.upperBound(), 2);
    // A relative path without a leading ".\" has its backslashes turned but does not get the
    // project's folder in front.
    EXPECT_EQ(r.Instruments[1].Path, QStringLiteral("std/piano.zon"));
    // The description has no closing section line; its closing quote ends it. The last three
    // quotes in the file are a doubled quote, which belongs to the text, and then the closing one.
    // The line break after that is not part of the text.
    EXPECT_EQ(r.Description, QStringLiteral("--------------------------\r\n Project: Demo.vtp\r\n\r\n\"quoted\""));
}

TEST(ProjectFile, WindowsFormIsWrittenBackByteForByte)
{
    const QByteArray original = windowsProject();
    ProjectReadResult result = read(original);
    ASSERT_TRUE(result.ok());
    // Written by this builder, the file carries its own version; all else is the same.
    const QByteArray expected =
        QByteArray(original).replace("Phonaset 4 (4.0.3) 2019 Vexmoor", kFileVersion.toLatin1());
    // Covers the forms that are easy to normalise by mistake: ".5" without its zero, "1E-06", a
    // date without a time, doubled quotes, and the absolute instrument path beside the relative
    // ones.
    const QByteArray written = write(result->records);
    EXPECT_EQ(written, expected);
    if (written != expected) {
        // Tells the first differing line alone, as one line too many would make every later line
        // differ as well. When one text is merely the start of the other, the loop finds nothing
        // and the comparison above is the sole report.
        const QList<QByteArray> got = written.split('\n'), want = expected.split('\n');
        for (qsizetype i = 0; i < qMin(got.size(), want.size()); ++i)
            if (got[i] != want[i]) {
                ADD_FAILURE() << "line " << i + 1 << ": " << got[i].toStdString() << " != " << want[i].toStdString();
                break;
            }
    }
}

TEST(ProjectFile, DecimalCommaLocaleDoesNotChangeTheFile)
{
    // A default-constructed QLocale is the current default, so this keeps the setting to go back
    // to.
    const QLocale saved;
    // German writes 2.5 as "2,5", so a writer that formats numbers through the default locale
    // would put a comma into the file.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ProjectRecords records;
    SoundEntry sound;
    sound.Handle = 1;
    sound.CmpSeconds = 2.5f;
    // Written with seven significant digits, which hides that the nearest float is slightly more
    // than 1234.567.
    sound.CmpBPS = 1234.567f;
    sound.SrcDateTime = QDateTime(QDate(2026, 12, 1), QTime(9, 8, 7));
    records.Sounds.append(sound);
    const QByteArray bytes = write(records);
    // The default locale belongs to the whole process, so it goes back before the checks and later
    // tests run under the usual one.
    QLocale::setDefault(saved);
    // Key and value are searched for together, so a number that turned up under another key would
    // not pass.
    EXPECT_TRUE(bytes.contains("CmpSeconds\r\n2.5\r\n"));
    EXPECT_TRUE(bytes.contains("CmpBPS\r\n1234.567\r\n"));
    EXPECT_TRUE(bytes.contains("SrcDateTime\r\n#2026-12-01 09:08:07#\r\n"));
}

TEST(ProjectFile, TextsSurviveARoundTrip)
{
    // Each text strains the search for the closing quote or the handling of line breaks. The one
    // that ends with a quote on two lines is written so that its first line ends in a doubled
    // quote, which must not close the text, and its second line is three quotes, a doubled one and
    // the closing one. The last text holds the euro sign and U+0178, which Windows-1252 has and
    // Latin-1 lacks.
    const QStringList texts = {QString(),
                               QStringLiteral("\""),
                               QStringLiteral("\"\"a\"\""),
                               QStringLiteral("\r\nleading"),
                               QStringLiteral("trailing\r\n"),
                               QStringLiteral("a\r\n\r\n\r\nb"),
                               QStringLiteral("ends with quote\"\r\n\""),
                               QStringLiteral("\u00e9\u20ac\u0178")};
    for (const QString& text : texts) {
        ProjectRecords records;
        SoundEntry sound;
        sound.Comment = text;
        records.Sounds.append(sound);
        // The same text goes through both multi-line fields, as a comment is followed by
        // [EndSound] and a description by the end of the file.
        records.Description = text;
        const ProjectReadResult back = read(write(records));
        ASSERT_TRUE(back.ok()) << back.error().toStdString();
        EXPECT_EQ(back->records.Sounds[1].Comment, text);
        EXPECT_EQ(back->records.Description, text);
    }
}

TEST(ProjectFile, CommentLineBreaksAreWrittenAsCrLf)
{
    ProjectRecords records;
    SoundEntry sound;
    // A lone LF gains a CR, while the CR LF that is already there must not become CR CR LF.
    sound.Comment = QStringLiteral("one\ntwo\r\nthree");
    records.Sounds.append(sound);
    EXPECT_TRUE(write(records).contains("Comment\r\n\"one\r\ntwo\r\nthree\"\r\n[EndSound]\r\n"));
}

// A CR alone inside a line is no line break: it is read as it stands and written back as it was, so the
// first save changes nothing.
TEST(ProjectFile, ALoneCrInADescriptionOrCommentIsKeptAsRead)
{
    QByteArray original = windowsProject();
    // In "200\r\r\n" the first CR belongs to the line's text and the CR LF after it is the break.
    // A reader that strips every CR before an LF would lose one here.
    original.replace("\"CAFE 200 HELLO\"", "\"CAFE\r200\r\r\nHELLO\"");
    original.replace(" Project: Demo.vtp\r\n", " Project:\rDemo.vtp\r\r\n");
    const ProjectReadResult first = read(original);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    // The changed comment is that of the last sound, so this index serves the first read and the
    // second alike.
    const int last = first->records.Sounds.upperBound();
    EXPECT_EQ(first->records.Sounds[last].Comment, QStringLiteral("CAFE\r200\r\r\nHELLO"));
    EXPECT_TRUE(first->records.Description.startsWith(
        QStringLiteral("--------------------------\r\n Project:\rDemo.vtp\r\r\n")));

    const QByteArray saved = write(first->records);
    EXPECT_EQ(saved, QByteArray(original).replace("Phonaset 4 (4.0.3) 2019 Vexmoor", kFileVersion.toLatin1()));
    // Reading the saved bytes again shows that a second open gives the same texts, so nothing is
    // gained or lost with each save.
    const ProjectReadResult again = read(saved);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->records.Sounds[last].Comment, first->records.Sounds[last].Comment);
    EXPECT_EQ(again->records.Description, first->records.Description);
}

TEST(ProjectFile, MissingKeysAndUnknownKeys)
{
    // An unknown key in [Misc] or [Sound] takes the next line with it as its value. If "Colour"
    // did not, NumReserve would be read as a key with the value "AddressSpace", which is not a
    // number. In [Sound], "Shade" swallows the second "Handle", so "LabelName" is read as a key
    // and not as that Handle's value.
    const QByteArray bytes = crlf(
        {"[Misc]",   "Colour",     "NumReserve",   "AddressSpace", "\"\"",      "[EndMisc]",    "[Sound]",
         "Handle",   "4",          "Shade",        "Handle",       "LabelName", "\"A\"",        "CmpType",
         "\"KZ-1\"", "[EndSound]", "[Instrument]", "Weird",        "Path",      "\".\\z.zon\"", "[EndInstrument]"});
    const ProjectReadResult result = read(bytes);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    // "Colour" skips exactly the line "NumReserve"; an empty AddressSpace becomes CONST.
    EXPECT_EQ(result->records.Build.NumReserve, 1);
    EXPECT_EQ(result->records.Build.AddressSpace, QStringLiteral("CONST"));
    const SoundEntry& sound = result->records.Sounds[1];
    EXPECT_EQ(sound.Handle, 4);  // "Shade" skipped the second "Handle"
    EXPECT_EQ(sound.LabelName, QStringLiteral("A"));
    // No CmpRate line stands in this sound, so the record keeps 8000.
    EXPECT_EQ(sound.CmpRate, 8000);
    // The stored name "KZ-1" is read as "KZM", while "KZ-4" is kept as it stands.
    EXPECT_EQ(sound.CmpType, QStringLiteral("KZM"));
    EXPECT_EQ(sound.Volume, 0);
    // A missing date leaves an invalid QDateTime, which is written as an empty text, and not some
    // real day at midnight.
    EXPECT_FALSE(sound.SrcDateTime.isValid());
    // In [Instrument] an unknown line is passed over alone.
    EXPECT_EQ(result->records.Instruments[1].Path, QStringLiteral("/home/ann/voice/z.zon"));
    EXPECT_EQ(result->records.Description, QString());
}

// A key read into and written from the wrong field would still round-trip, so each key is checked alone:
// its value lands in its own field, and the writer takes it from there.
TEST(ProjectFile, EachKeyHasItsOwnField)
{
    using Check = std::function<bool(const ProjectRecords&)>;
    // The value is the raw line from the file, with its quotes or hash signs. It is also what the
    // writer must give back, so it has to be in the writer's own form: "2.5" will do, but "0.5"
    // would not, as that is written ".5".
    struct Case {
        const char* section;
        const char* key;
        const char* value;  // as written
        Check holds;
    };
    // Wraps a test of one section's record into a test of the whole ProjectRecords, so rows of all
    // three sections fit one table. The inner lambda holds its check by value because the table
    // outlives this call.
    const auto build = [](auto check) -> Check { return [check](const ProjectRecords& r) { return check(r.Build); }; };
    // The count is tested first, and && stops there when it is not 1, so Sounds[1] is not touched
    // unless it exists.
    const auto sound = [](auto check) -> Check {
        return [check](const ProjectRecords& r) { return r.Sounds.upperBound() == 1 && check(r.Sounds[1]); };
    };
    const auto instrument = [](auto check) -> Check {
        return [check](const ProjectRecords& r) { return r.Instruments.upperBound() == 1 && check(r.Instruments[1]); };
    };
    using B = const BuildSettings&;
    using S = const SoundEntry&;
    using I = const InstrumentEntry&;
    // A value equal to what the field starts with would pass even if its key were ignored. So the
    // [Misc] values all differ from those in defaultMisc, and DeleteKZBFiles is the one flag
    // tested with #FALSE#. The fractions 2.5 and 1234.5 are exact in a float, which lets them be
    // compared with ==.
    const std::vector<Case> cases = {
        {"Misc", "AddressSpace", "\"NDATA\"", build([](B b) { return b.AddressSpace == QLatin1String("NDATA"); })},
        {"Misc", "BinaryOutput", "#TRUE#", build([](B b) { return isSet(b.BinaryOutput); })},
        {"Misc", "UseKZL", "#TRUE#", build([](B b) { return isSet(b.UseKZL); })},
        {"Misc", "UseKZW", "#TRUE#", build([](B b) { return isSet(b.UseKZW); })},
        {"Misc", "LinkAddressBottom", "\"100h\"",
         build([](B b) { return b.LinkAddressBottom == QLatin1String("100h"); })},
        {"Misc", "LinkAddressTop", "\"7fffh\"", build([](B b) { return b.LinkAddressTop == QLatin1String("7fffh"); })},
        {"Misc", "DeleteKZBFiles", "#FALSE#", build([](B b) { return !isSet(b.DeleteKZBFiles); })},
        {"Misc", "SizePrefix", "#TRUE#", build([](B b) { return isSet(b.SizePrefix); })},
        {"Misc", "PointerTable", "#TRUE#", build([](B b) { return isSet(b.PointerTable); })},
        {"Misc", "DataRSEG", "#TRUE#", build([](B b) { return isSet(b.DataRSEG); })},
        {"Misc", "TopDown", "#TRUE#", build([](B b) { return isSet(b.TopDown); })},
        {"Misc", "IncludeReserve", "#TRUE#", build([](B b) { return isSet(b.IncludeReserve); })},
        {"Misc", "IncludeTemplates", "#TRUE#", build([](B b) { return isSet(b.IncludeTemplates); })},
        {"Misc", "IncludeMessaging", "#TRUE#", build([](B b) { return isSet(b.IncludeMessaging); })},
        {"Misc", "NumReserve", "3", build([](B b) { return b.NumReserve == 3; })},
        {"Misc", "NumTemplates", "40", build([](B b) { return b.NumTemplates == 40; })},
        {"Misc", "AlignSize", "256", build([](B b) { return b.AlignSize == 256; })},
        {"Misc", "IncludeSync", "#TRUE#", build([](B b) { return isSet(b.IncludeSync); })},
        {"Sound", "Handle", "5", sound([](S s) { return s.Handle == 5; })},
        {"Sound", "Version", "6", sound([](S s) { return s.Version == 6; })},
        {"Sound", "SrcName", "\".\\w\\src.wav\"",
         sound([](S s) { return s.SrcName == QLatin1String("/home/ann/voice/w/src.wav"); })},
        {"Sound", "SrcSampleRate", "11025", sound([](S s) { return s.SrcSampleRate == 11025; })},
        {"Sound", "SrcSize", "777", sound([](S s) { return s.SrcSize == 777; })},
        {"Sound", "SrcDateTime", "#2020-01-02 03:04:05#",
         sound([](S s) { return s.SrcDateTime == QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)); })},
        {"Sound", "Type", "3", sound([](S s) { return s.Type == SoundVoiceOver; })},
        {"Sound", "Checked", "#TRUE#", sound([](S s) { return isSet(s.Checked); })},
        {"Sound", "LabelName", "\"HI\"", sound([](S s) { return s.LabelName == QLatin1String("HI"); })},
        {"Sound", "SubLabel", "4", sound([](S s) { return s.SubLabel == 4; })},
        {"Sound", "CmpCurrent", "#TRUE#", sound([](S s) { return isSet(s.CmpCurrent); })},
        {"Sound", "CmpName", "\".\\c\\1_0.mca\"",
         sound([](S s) { return s.CmpName == QLatin1String("/home/ann/voice/c/1_0.mca"); })},
        {"Sound", "CmpSeconds", "2.5", sound([](S s) { return s.CmpSeconds == 2.5f; })},
        {"Sound", "CmpSize", "888", sound([](S s) { return s.CmpSize == 888; })},
        {"Sound", "CmpBPS", "1234.5", sound([](S s) { return s.CmpBPS == 1234.5f; })},
        {"Sound", "CmpType", "\"KZ-4\"", sound([](S s) { return s.CmpType == QLatin1String("KZ-4"); })},
        {"Sound", "CmpRate", "16000", sound([](S s) { return s.CmpRate == 16000; })},
        {"Sound", "Volume", "150", sound([](S s) { return s.Volume == 150; })},
        {"Sound", "SimName", "\".\\s\\1_0.wav\"",
         sound([](S s) { return s.SimName == QLatin1String("/home/ann/voice/s/1_0.wav"); })},
        {"Sound", "SyncName", "\".\\y\\1.sync\"",
         sound([](S s) { return s.SyncName == QLatin1String("/home/ann/voice/y/1.sync"); })},
        {"Sound", "LogName", "\".\\l\\1.log\"",
         sound([](S s) { return s.LogName == QLatin1String("/home/ann/voice/l/1.log"); })},
        {"Sound", "DynRangeCmp", "2", sound([](S s) { return s.DynRangeCmp == 2; })},
        {"Sound", "SilThresholding", "#TRUE#", sound([](S s) { return isSet(s.SilThresholding); })},
        {"Sound", "LTPEnable", "#TRUE#", sound([](S s) { return isSet(s.LTPEnable); })},
        {"Sound", "Preemphasis", "1", sound([](S s) { return s.Preemphasis == 1; })},
        {"Sound", "Deemphasis", "2", sound([](S s) { return s.Deemphasis == 2; })},
        {"Sound", "Comment", "\"note\"", sound([](S s) { return s.Comment == QLatin1String("note"); })},
        {"Instrument", "Checked", "#TRUE#", instrument([](I i) { return isSet(i.Checked); })},
        {"Instrument", "Standard", "#TRUE#", instrument([](I i) { return isSet(i.Standard); })},
        {"Instrument", "Path", "\".\\z.zon\"",
         instrument([](I i) { return i.Path == QLatin1String("/home/ann/voice/z.zon"); })},
    };
    for (const Case& c : cases) {
        const QByteArray section = c.section;
        // The file is one section with one key. The constData() pointers belong to temporaries
        // that live until the end of the whole expression, by which time crlf has copied their
        // text.
        const ProjectReadResult result =
            read(crlf({("[" + section + "]").constData(), c.key, c.value, ("[End" + section + "]").constData()}));
        ASSERT_TRUE(result.ok()) << c.key << ": " << result.error().toStdString();
        EXPECT_TRUE(c.holds(result->records)) << c.section << " " << c.key;
        const QByteArray line = crlf({c.key, c.value});
        // The leading line break ties the key to the start of a line; without it "Type" could also
        // be found at the end of "CmpType".
        EXPECT_TRUE(write(result->records).contains("\r\n" + line)) << c.section << " " << c.key;
    }
}

TEST(ProjectFile, OtherVersionMakesEverySoundNotCurrent)
{
    const QByteArray bytes =
        crlf({"[Copyright]", "\"Phonaset 4 (4.1.0) 2027 Vexmoor\"", "[Sound]", "CmpCurrent", "#TRUE#", "[EndSound]"});
    const ProjectReadResult result = read(bytes);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result->versionMismatch);
    // The file says #TRUE#, but a file from another version has that overruled, so the sound
    // counts as not encoded.
    EXPECT_EQ(result->records.Sounds[1].CmpCurrent, kFlagFalse);
}

// The warning about another version comes before a read's error, so the error keeps whether it was met.
TEST(ProjectFile, AFailedReadTellsWhetherItMetAnotherVersion)
{
    const struct {
        const char* name;
        QByteArray bytes;
        bool ok;
        bool otherVersion;
    } cases[] = {
        {"same version, whole", crlf({"[Copyright]", "\"Phonaset 4 (4.0.3) 2026 Vexmoor\"", "[Sound]", "[EndSound]"}),
         true, false},
        {"other version, whole", crlf({"[Copyright]", "\"Phonaset 4 (4.1.0) 2027 Vexmoor\"", "[Sound]", "[EndSound]"}),
         true, true},
        {"other version, damaged after it",
         crlf({"[Copyright]", "\"Phonaset 4 (4.1.0) 2027 Vexmoor\"", "[Sound]", "LabelName", "SAY\"HI", "[EndSound]"}),
         false, true},
        {"same version, damaged after it",
         crlf({"[Copyright]", "\"Phonaset 4 (4.0.3) 2026 Vexmoor\"", "[Sound]", "LabelName", "SAY\"HI", "[EndSound]"}),
         false, false},
        {"damaged before the version", crlf({"[EndSound]", "[Copyright]", "\"Phonaset 4 (4.1.0) 2027 Vexmoor\""}),
         false, false},
    };
    for (const auto& c : cases) {
        const ProjectReadResult result = read(c.bytes);
        EXPECT_EQ(result.ok(), c.ok) << c.name << ": " << result.error().toStdString();
        // Takes the whole result, not the records, because a failed read has none and must still
        // answer.
        EXPECT_EQ(ReadOtherVersion(result), c.otherVersion) << c.name;
        EXPECT_EQ(result.error().isEmpty(), c.ok) << c.name;
    }
}

TEST(ProjectFile, VersionCheckComparesMajorAndMinor)
{
    // The revision, the year and the words after the bracket play no part: 4.0.9 of 1999 matches
    // 4.0.0 of 2026, while 4.1.0 of the same year does not. An empty text does not match.
    EXPECT_TRUE(ProjectVersionMatches(QStringLiteral("Phonaset 4 (4.0.9) 1999"), kFileVersion));
    EXPECT_FALSE(ProjectVersionMatches(QStringLiteral("Phonaset 4 (4.1.0) 2026 Vexmoor"), kFileVersion));
    EXPECT_FALSE(ProjectVersionMatches(QStringLiteral("Phonaset 3 (3.0.0)"), kFileVersion));
    EXPECT_FALSE(ProjectVersionMatches(QString(), kFileVersion));
    EXPECT_TRUE(ProjectVersionMatches(kFileVersion, kFileVersion));
}

TEST(ProjectFile, BadFilesGiveAnErrorNamingTheLine)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* error;
    };
    const QByteArray sound = crlf({"[Sound]", "Handle", "1"});
    const std::vector<Case> cases = {
        {"truncated inside a sound", sound, "Line 3: the file ends before [EndSound]"},
        {"truncated after a key", crlf({"[Sound]", "Handle"}), "Line 2: the file ends before the value of Handle"},
        {"missing [EndSound]", sound + crlf({"[Sound]", "Handle", "2", "[EndSound]"}),
         "Line 4: [Sound] stands inside a [Sound] section, before [EndSound]"},
        {"binary", QByteArray("[Sound]\r\nHan\0dle\r\n", 16), "Line 2: the file holds binary data"},
        {"Handle 32767", crlf({"[Sound]", "Handle", "32767", "[EndSound]"}), "Line 3: the Handle 32767 is too large"},
        {"not a number", crlf({"[Sound]", "Version", "abc", "[EndSound]"}),
         "Line 3: the value \"abc\" of Version is not a whole number"},
        {"16-bit overflow", crlf({"[Sound]", "SubLabel", "40000", "[EndSound]"}),
         "Line 3: the value 40000 of SubLabel is out of range (-32768 to 32767)"},
        {"bad flag", crlf({"[Misc]", "TopDown", "#MAYBE#", "[EndMisc]"}),
         "Line 3: the value \"#MAYBE#\" of TopDown is not #TRUE# or #FALSE#"},
        {"bad date", crlf({"[Sound]", "SrcDateTime", "#2019-13-40#", "[EndSound]"}),
         "Line 3: the value \"#2019-13-40#\" of SrcDateTime is not a date"},
        {"damaged section line", crlf({"[Sound] ", "Handle", "2", "[EndSound]"}),
         "Line 4: [EndSound] stands without the line that opens its section"},
        {"unclosed misc", crlf({"[Misc]", "TopDown", "#TRUE#"}), "the file ends before [EndMisc]"},
        {"description missing", crlf({"[Description]"}), "the file ends before the project description"},
        {"no section at all", "Dear Ann,\r\nsee you [Monday].\r\n",
         "Line 1: the file holds none of a project file's sections; it is not a project file."},
        {"empty", "", "Line 1: the file holds none of a project file's sections"},
        {"quote in an unquoted label", crlf({"[Sound]", "LabelName", "SAY\"HI", "[EndSound]"}),
         "Line 3: the value of LabelName holds a double quote or a carriage return"},
        {"carriage return in a path", crlf({"[Sound]", "SrcName", "\"a\rb.wav\"", "[EndSound]"}),
         "Line 3: the value of SrcName holds a double quote or a carriage return"},
        {"quote in a build option", crlf({"[Misc]", "LinkAddressTop", "1f\"h", "[EndMisc]"}),
         "Line 3: the value of LinkAddressTop holds a double quote"},
    };
    for (const Case& c : cases) {
        const ProjectReadResult result = read(c.bytes);
        EXPECT_FALSE(result.ok()) << c.name;
        // Looks for a part of the message, since some rows give just its middle.
        EXPECT_TRUE(result.error().contains(QString::fromUtf8(c.error)))
            << c.name << ": " << result.error().toStdString();
    }
}

// The limit is 32767 sounds: that many must read, and one more must fail at the line where the
// extra sound begins.
TEST(ProjectFile, TooManySoundsIsAnError)
{
    // Short sounds, and sounds long enough that the file is read in parts.
    for (const QByteArray& one :
         {crlf({"[Sound]", "[EndSound]"}), crlf({"[Sound]", "Comment", QByteArray(100, 'c').constData(), "[EndSound]"})}) {
        // A short sound takes 21 bytes and a long one 132, so 32767 of them come to about 0.7 MB
        // and 4.3 MB.
        QByteArray bytes;
        for (int i = 0; i < 32767; ++i)
            bytes += one;
        EXPECT_TRUE(read(bytes).ok());
        bytes += one;
        const ProjectReadResult result = read(bytes);
        EXPECT_EQ(result.error(), QStringLiteral("Line %1: the project has more than 32767 sounds.")
                                      .arg(lineOf(bytes, bytes.size() - one.size())));
    }
}

// A large file is read in parts beside each other, each from a line "[Sound]". The file below holds such a
// line in the comments of its last thousand sounds, which a part may take for a section's start; what is
// read must still be what one reader from the first line gives.
namespace {

// At some 2,800 bytes a comment, 3000 sounds make more than 8 MB, well above the 4 MB that the
// first large test insists on.
constexpr int kLargeSoundCount = 3000;

// Sounds with comments of some 2,800 bytes; from the 2001st on, each comment holds a whole sound section.
ProjectRecords soundsWithSectionsInTheirComments()
{
    ProjectRecords records;
    const QString filler = QString(1400, u'x');
    for (int i = 1; i <= kLargeSoundCount; ++i) {
        SoundEntry sound;
        sound.Handle = i;
        sound.LabelName = QStringLiteral("S%1").arg(i);
        sound.CmpType = QStringLiteral("KZ-4");
        sound.CmpCurrent = kFlagTrue;
        // The inner Handle of 30000 is a marker. If a section inside a comment were taken for a
        // real one, there would be too many sounds, and the next Handle would be 30001.
        const QString inside =
            i > 2000 ? QStringLiteral("[Sound]\r\nHandle\r\n30000\r\n[EndSound]") : QStringLiteral("plain");
        // The first arg fills %1 alone. The second call fills %2, which occurs twice, and %3 in
        // one pass, so the inner section stands on lines of its own between two long lines of
        // filler.
        sound.Comment = QStringLiteral("take %1\r\n%2\r\n%3\r\n%2").arg(i).arg(filler, inside);
        records.Sounds.append(sound);
    }
    // Set for completeness of the records; the writer is not given it.
    records.NextHandle = kLargeSoundCount + 1;
    records.Description = QStringLiteral("large");
    return records;
}

}  // namespace

TEST(ProjectFile, ALargeFileReadsAsOneReaderWouldReadIt)
{
    ProjectRecords records = soundsWithSectionsInTheirComments();
    // The next Handle must come from the largest of all parts. Taking it from the last part would
    // give 3001 in place of 9001.
    records.Sounds[1].Handle = 9000;  // the largest Handle stands first
    const QByteArray bytes = write(records);
    // 4 << 20 is 4,194,304 bytes. A smaller file might be read in one piece, and the test would
    // then say nothing about joining the parts.
    ASSERT_GT(bytes.size(), 4 << 20);

    const ProjectReadResult whole = read(bytes);
    ASSERT_TRUE(whole.ok()) << whole.error().toStdString();
    EXPECT_EQ(whole->records.Sounds.upperBound(), kLargeSoundCount);
    EXPECT_EQ(whole->records.NextHandle, 9001);
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
    EXPECT_TRUE(write(whole->records) == bytes);

    // Sections other than sounds between them, and another version before them.
    const qsizetype middle = bytes.indexOf("\r\n[Sound]\r\nHandle\r\n1500\r\n") + 2;
    QByteArray mixed = bytes;
    // `middle` lies just past the line break before sound 1500's [Sound], so the new sections fall
    // between sounds 1499 and 1500.
    mixed.insert(middle, crlf({"[Instrument]", "Path", "\"bell.zon\"", "[EndInstrument]", "[Misc]", "TopDown",
                               "#TRUE#", "[EndMisc]"}));
    // The version stands once, at the top, yet it must reach the sounds of every part: each of
    // them was written as current and must be read as not current.
    mixed.replace(kFileVersion.toLatin1(), "Phonaset 4 (4.1.0) 2027 Vexmoor");
    const ProjectReadResult other = read(mixed);
    ASSERT_TRUE(other.ok()) << other.error().toStdString();
    EXPECT_TRUE(other->versionMismatch);
    EXPECT_EQ(other->records.Sounds.upperBound(), kLargeSoundCount);
    EXPECT_EQ(other->records.Instruments.upperBound(), 1);
    EXPECT_EQ(other->records.Build.TopDown, kFlagTrue);
    // An early sound, the two on either side of the inserted sections, and the last one. Sound 1
    // is left out because its Handle is 9000 and not its index.
    for (const int i : {2, 1499, 1500, kLargeSoundCount}) {
        EXPECT_EQ(other->records.Sounds[i].Handle, i);
        EXPECT_EQ(other->records.Sounds[i].Comment, records.Sounds[i].Comment);
        EXPECT_EQ(other->records.Sounds[i].CmpCurrent, kFlagFalse);
    }
}

// The first fault in the file is the one told, with its own line, wherever the parts begin and end.
TEST(ProjectFile, ALargeFileTellsItsFirstFaultByItsLine)
{
    const QByteArray bytes = write(soundsWithSectionsInTheirComments());
    // The faults lie near the start, in the middle, and among the sounds whose comments hold
    // sections, so they fall in different places of the file.
    for (const int handle : {2, 1499, 2998}) {
        SCOPED_TRACE(handle);
        QByteArray damaged = bytes;
        // Finds one sound by its Handle together with the Version line after it, so the line
        // breaks round the number keep Handle 2 from matching 2000.
        const QByteArray version = "Handle\r\n" + QByteArray::number(handle) + "\r\nVersion\r\n0\r\n";
        const qsizetype at = damaged.indexOf(version);
        ASSERT_GE(at, 0);
        damaged.replace(at, version.size(), "Handle\r\n" + QByteArray::number(handle) + "\r\nVersion\r\nabc\r\n");
        // A later fault, which must not be the one told.
        damaged.replace(damaged.lastIndexOf("[EndSound]"), 10, "[Sound]");
        const ProjectReadResult result = read(damaged);
        ASSERT_FALSE(result.ok());
        // `at` is the line of the key Handle. The number, the key Version and the value "abc"
        // follow it, so the fault is three lines further down.
        EXPECT_EQ(result.error(), QStringLiteral("Line %1: the value \"abc\" of Version is not a whole number.")
                                      .arg(lineOf(damaged, at) + 3));
    }
}

// A date whose year is not all digits is refused at open, not read as a year the writer could not write
// back in a form that opens again.
TEST(ProjectFile, ADateWithANonDigitInItsYearIsNotADate)
{
    // The first literal is split in two because a hex escape takes every hex digit that follows,
    // and "\x1426" would be one character. All three years are four characters long, so the rest
    // of the date keeps its place and the year alone is at fault.
    for (const QByteArray& year : {QByteArray("2\x14"
                                              "26"),
                                   QByteArray("20-6"), QByteArray("2 26")}) {
        SCOPED_TRACE(year.constData());
        const QByteArray bytes = windowsProject().replace("#2019-03-04 13:05:09#", "#" + year + "-03-04 13:05:09#");
        const ProjectReadResult result = read(bytes);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error().contains(QStringLiteral("of SrcDateTime is not a date.")))
            << result.error().toStdString();
    }
}

TEST(ProjectFile, NumbersAndFlagsInOtherForms)
{
    // For " 12 , rest" the spaces and everything from the comma on are dropped, which leaves 12.
    // Flags may be 1 or 0, and a fraction may come with or without its leading zero. Whole numbers
    // given with a fraction are rounded, halves to the even neighbour: 2.5 becomes 2 and 3.5
    // becomes 4. The keys also stand out of the writer's order.
    const QByteArray bytes = crlf({"[Sound]", "Handle", " 12 , rest", "Checked", "1", "CmpCurrent", "0", "CmpSeconds",
                                   "0.25", "CmpBPS", "-.5", "Version", "2.5", "SrcSize", "3.5", "[EndSound]"});
    const ProjectReadResult result = read(bytes);
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    const SoundEntry& s = result->records.Sounds[1];
    EXPECT_EQ(s.Handle, 12);
    EXPECT_EQ(s.Checked, kFlagTrue);
    EXPECT_EQ(s.CmpCurrent, kFlagFalse);
    EXPECT_FLOAT_EQ(s.CmpSeconds, 0.25f);
    EXPECT_FLOAT_EQ(s.CmpBPS, -0.5f);
    EXPECT_EQ(s.Version, 2);  // halves to even
    EXPECT_EQ(s.SrcSize, 4);
}

TEST(ProjectFile, LineFeedOnlyFilesRead)
{
    QByteArray bytes = windowsProject();
    // The comment must still come out with CR LF between its lines, as a line break is held the
    // same way in a record whichever form the file used.
    bytes.replace("\r\n", "\n");
    const ProjectReadResult result = read(bytes);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->records.Sounds[1].Comment,
              QStringLiteral("Say \"caf\u00e9\" \u20ac 5\r\n\r\nsecond \u201cline\u201d"));
}

TEST(ProjectFile, WriterRefusesWhatAFileCannotHold)
{
    // The change is made to a project with one sound labelled A, and the error is the start of the
    // message expected.
    struct Case {
        const char* name;
        std::function<void(ProjectRecords&)> change;
        const char* error;
    };
    // A sound's fault is told with its index and its label as it then is, even with a line break
    // in it; a build option has no index. Paths and labels take neither quotes nor line breaks,
    // while a comment takes both and is refused only for a character that Windows-1252 lacks, here
    // U+2603.
    const std::vector<Case> cases = {
        {"quote in a path", [](ProjectRecords& r) { r.Sounds[1].SrcName = QStringLiteral("/a/b\"c.wav"); },
         "Sound 1 'A': the value of SrcName holds a double quote or a line break"},
        {"line break in a label", [](ProjectRecords& r) { r.Sounds[1].LabelName = QStringLiteral("A\nB"); },
         "Sound 1 'A\nB': the value of LabelName holds a double quote or a line break"},
        {"quote in a build option", [](ProjectRecords& r) { r.Build.AddressSpace = QStringLiteral("C\""); },
         "The build options: the value of AddressSpace holds a double quote"},
        {"character outside the code page",
         [](ProjectRecords& r) { r.Sounds[1].Comment = QStringLiteral("snow \u2603"); },
         "Sound 1 'A': the value of Comment holds the character \"\u2603\" (U+2603)"},
    };
    for (const Case& c : cases) {
        ProjectRecords records;
        SoundEntry sound;
        sound.LabelName = QStringLiteral("A");
        records.Sounds.append(sound);
        c.change(records);
        // Called directly, because the write helper would record the expected refusal as a
        // failure.
        const ProjectWriteResult result = WriteProjectFile(records.Build, records.Sounds, records.Instruments,
                                                           records.Description, kProjectPath, kFileVersion);
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_TRUE(result.error().startsWith(QString::fromUtf8(c.error)))
            << c.name << ": " << result.error().toStdString();
    }
}

// A large list is made in parts: the file must be the sounds in their order, and the fault told the first one.
TEST(ProjectFile, ALargeListIsWrittenInOrderAndTellsItsFirstFault)
{
    ProjectRecords records;
    for (int i = 1; i <= 9001; ++i) {
        SoundEntry sound;
        sound.LabelName = QStringLiteral("S%1").arg(i);
        sound.Comment = QStringLiteral("take %1\r\nsecond line").arg(i);
        // Sevenths give most sounds a long fraction of their own, so sections that changed places
        // would show in the bytes.
        sound.CmpSeconds = float(i) / 7;
        records.Sounds.append(sound);
    }
    records.Description = QStringLiteral("large");
    const QByteArray whole = write(records);

    // Each sound written alone gives its section; around them stand the parts of an empty list.
    ProjectRecords empty;
    empty.Description = records.Description;
    const QByteArray none = write(empty);
    // In a project without sounds this is the point where sound sections would go: what is before
    // it comes first in the file, and what follows ends it.
    const qsizetype tailStart = none.indexOf("[Description]");
    QByteArray expected = none.left(tailStart);
    for (int i = 1; i <= records.Sounds.upperBound(); ++i) {
        ProjectRecords one = empty;
        one.Sounds.append(records.Sounds[i]);
        const QByteArray alone = write(one);
        // The file with one sound is longer than the empty one by just that sound's section. If
        // the empty file had 700 bytes and this one 1200, the 500 bytes from tailStart on would be
        // the section.
        expected += alone.mid(tailStart, alone.size() - none.size());
    }
    expected += none.mid(tailStart);
    EXPECT_TRUE(whole == expected);

    // This fault stays in place through all three rounds, to show that a later one is not told in
    // place of an earlier one.
    records.Sounds[8000].Comment = QStringLiteral("snow \u2603");
    // Faults are added from the back to the front and none is taken away, so the newest is the
    // first in the list each time, and by the last round there are faults at 1, 2500 and 8000.
    for (const int first : {8000, 2500, 1}) {
        records.Sounds[first].LabelName = QStringLiteral("A\"B");
        const ProjectWriteResult result = WriteProjectFile(records.Build, records.Sounds, records.Instruments,
                                                           records.Description, kProjectPath, kFileVersion);
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error().startsWith(QStringLiteral("Sound %1 'A\"B'").arg(first)))
            << result.error().toStdString();
    }
}

TEST(ProjectFile, ProjectRelativePaths)
{
    // Each row is checked both ways: the path gives the stored form, and the stored form gives the
    // path again. An empty path stays empty and does not become the project's folder.
    struct Case {
        QString path;
        QString stored;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("/home/ann/voice/a.wav"), QStringLiteral(".\\a.wav")},
        {QStringLiteral("/home/ann/voice/sub/b.wav"), QStringLiteral(".\\sub\\b.wav")},
        // Another letter case is another folder on Linux.
        {QStringLiteral("/home/ann/Voice/c.wav"), QStringLiteral("/home/ann/Voice/c.wav")},
        {QStringLiteral("/tmp/d.wav"), QStringLiteral("/tmp/d.wav")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeProjectRelativePath(kProjectPath, c.path), c.stored) << c.path.toStdString();
        EXPECT_EQ(ResolveProjectPath(kProjectPath, c.stored), c.path) << c.path.toStdString();
    }
    // Reading accepts "./" as well as the ".\" that is written, and a path with a drive letter has
    // its backslashes turned without being placed under the project's folder.
    EXPECT_EQ(ResolveProjectPath(kProjectPath, QStringLiteral("./x/y.wav")), QStringLiteral("/home/ann/voice/x/y.wav"));
    EXPECT_EQ(ResolveProjectPath(kProjectPath, QStringLiteral("C:\\w\\z.wav")), QStringLiteral("C:/w/z.wav"));
}

TEST(ProjectFile, ValueForms)
{
    // Numbers keep at most seven significant digits, drop the zero before the point, and go over
    // to an exponent of at least two digits when very small or large: 123456789 becomes
    // 1.234568E+08. An invalid date gives an empty text, and the time is left out at exactly
    // midnight, so one second past it is written in full.
    EXPECT_EQ(FormatProjectSingle(0.0f), QStringLiteral("0"));
    EXPECT_EQ(FormatProjectSingle(2.5f), QStringLiteral("2.5"));
    EXPECT_EQ(FormatProjectSingle(0.1f), QStringLiteral(".1"));
    EXPECT_EQ(FormatProjectSingle(-0.25f), QStringLiteral("-.25"));
    EXPECT_EQ(FormatProjectSingle(1e-6f), QStringLiteral("1E-06"));
    EXPECT_EQ(FormatProjectSingle(123456789.0f), QStringLiteral("1.234568E+08"));
    EXPECT_EQ(FormatProjectDate(QDateTime()), QString());
    EXPECT_EQ(FormatProjectDate(QDateTime(QDate(2026, 1, 2), QTime(0, 0))), QStringLiteral("#2026-01-02#"));
    EXPECT_EQ(FormatProjectDate(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 1))), QStringLiteral("#2026-01-02 00:00:01#"));
}

// Damaged files (bytes changed, cut or doubled at random) either read or give an error: never a crash,
// never a read past the end.
TEST(ProjectFile, DamagedFilesNeverCrash)
{
    const QByteArray original = windowsProject();
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    QRandomGenerator random(20261217);
    int errors = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = original;
        // bounded(4) gives 0 to 3, so a round makes one to four changes, each on top of the one
        // before.
        const int changes = 1 + random.bounded(4);
        for (int k = 0; k < changes; ++k) {
            // The upper bound is left out of the range, so `at` is a valid index as long as there
            // are bytes left.
            const int at = random.bounded(int(bytes.size()));
            switch (random.bounded(4)) {
            case 0:
                bytes[at] = char(random.bounded(256));
                break;
            case 1:
                bytes.truncate(at);
                break;
            case 2:
                // May ask for more bytes than remain, in which case QByteArray removes up to the
                // end.
                bytes.remove(at, random.bounded(40));
                break;
            default:
                // mid() gives a copy, cut short at the end if need be, so a piece of the text can
                // be put back into that same text.
                bytes.insert(at, bytes.mid(random.bounded(int(bytes.size())), random.bounded(60)));
                break;
            }
            // A cut at 0 leaves nothing to choose a place in, so the round stops changing and the
            // empty input is read as it is.
            if (bytes.isEmpty())
                break;
        }
        const ProjectReadResult result = read(bytes);
        if (!result.ok()) {
            ++errors;
            EXPECT_TRUE(result.error().startsWith(QStringLiteral("Line "))) << result.error().toStdString();
        }
    }
    // Makes sure that some damage was noticed; if every round read well, the check of the error
    // text inside the loop would not have run at all.
    EXPECT_GT(errors, 0);
}
