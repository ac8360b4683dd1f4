/*
 * Runs WriteBinaryOutputs on projects built in temporary folders and compares every output with
 * bytes and text worked out by hand. Encoded text files go in through the sound list, and a binary
 * file, one file per checked sound, an assembler include and a C header come out. The build run
 * carries the output name, symbol, folder and log, which the tests fill in themselves. Further
 * tests cover bad input, an output folder that is not there, a disk that fills up and the limits
 * of the table format.
 */
#include "support/ProjectSetup.h"
#include "SoundTableProject.h"

#include "builder/soundtable/BinaryOutput.h"

#include "builder/document/BuilderState.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"
#include "support/RecordingLongOperation.h"
#include "support/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as an empty array, just like an empty file, so the tests
// check absence with QFile::exists instead.
QByteArray readOutputFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole file, since WriteOnly truncates. It returns void because ASSERT_TRUE can only
// be used in such a function.
void writeOutputFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An encoded file holding the bytes first, first + 1, ... as the encoder writes them: a few values per
// ".db1" line, with a method marker and lines that carry no data.
QByteArray encodedText(int count, int first, const char* marker = "_USE_KZM_")
{
    QByteArray text = "; encoded\r\n"_ba + marker + ":\r\n";
    for (int i = 0; i < count; i += 4) {
        text += "    .db1 ";
        for (int k = i; k < std::min(count, i + 4); ++k)
            text += (k > i ? " , " : "") + QByteArray::number(first + k);
        text += "\r\n";
    }
    return text + "    .end\r\n";
}

// Holds a project with an empty sound list and a run that is ready to write. Name and symbol are
// set by hand: the name keeps its blank for file names, the symbol has an underscore for use in
// generated source.
class BinaryOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state.Project.setProjectPath(folder.filePath(u"My Project.vtp"_s));
        // The encoded files live beside the project in a folder named after it with _cmp added. It
        // has to exist before addSound writes into it.
        QDir(folder.path()).mkdir(u"My Project_cmp"_s);
        run.name = u"MY PROJECT"_s;
        run.symbol = u"MY_PROJECT"_s;
        run.projectFolder = folder.path();
        run.log = &monitor;
    }

    QString encodedPath(const QString& name) const { return folder.filePath(u"My Project_cmp/"_s + name); }

    // Appends a sound with its encoded file, named after the handle: handle 4 gives 4_1.mca. The
    // tests tell sounds apart on disk by these numbers.
    void addSound(const QString& label, int handle, const QByteArray& encoded, bool checked = true)
    {
        SoundEntry sound;
        sound.Handle = handle;
        sound.LabelName = label;
        sound.Checked = toFlag(checked);
        sound.CmpCurrent = kFlagTrue;
        const QString base = QString::number(handle) + u"_1"_s;
        sound.CmpName = encodedPath(base + u".mca"_s);
        // Null and empty differ here: a null array writes no file at all, an empty one would write
        // an empty file.
        if (!encoded.isNull())
            writeOutputFile(sound.CmpName, encoded);
        // The list counts from 1, so the first sound gets index 1. It is grown by one entry first,
        // then the new entry is filled in place.
        int index = state.Project.SoundList().upperBound() + 1;
        state.Project.setSoundList(Resized(state.Project.SoundList(), index));
        *state.Project.noteSound(index) = sound;
    }

    QTemporaryDir folder;
    BuilderState state;
    BuildRun run;
    platform::ScriptedUserInterface ui;
    platform::RecordingLongOperation monitor;
    // Refers to the lines inside monitor, so it stays valid when a test assigns a fresh
    // RecordingLongOperation to monitor, and run.log keeps pointing to the same object.
    const QStringList& log = monitor.lines();
};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out.append(char(value));
    return out;
}

// The decoded counterpart of encodedText: the same count and first value give the bytes that text
// stands for.
QByteArray counting(int count, int first)
{
    QByteArray out;
    for (int k = 0; k < count; ++k)
        out.append(char(first + k));
    return out;
}

TEST_F(BinaryOutputTest, TableAndPrefixGiveOffsetsSizesAndEndMark)
{
    SetBuildOption(state.Project, &BuildSettings::PointerTable, kFlagTrue);
    SetBuildOption(state.Project, &BuildSettings::SizePrefix, kFlagTrue);
    addSound(u"HELLO"_s, 4, encodedText(10, 1));
    // Not checked, so it must leave no trace: no file, no table entry and no number. WORLD
    // therefore becomes sound 1, not 2.
    addSound(u"SKIPPED"_s, 5, encodedText(3, 1), false);
    addSound(u"WORLD"_s, 6, encodedText(20, 100, "_USE_KZL_"));

    ASSERT_EQ(toldAsTheBuild(ui, run, WriteBinaryOutputs(state, run)), WriteEnd::Written);

    // A two-byte count, then a three-byte offset per sound, low byte first. The table takes 2 + 2
    // * 3 = 8 bytes, so HELLO starts at 8. With its three-byte length it takes 13, so WORLD starts
    // at 21 and takes 23, up to 44. Three zero bytes close the file at 47.
    QByteArray expected = bytes({2, 0, 8, 0, 0, 21, 0, 0}) + bytes({10, 0, 0}) + counting(10, 1) + bytes({20, 0, 0})
                          + counting(20, 100) + bytes({0, 0, 0});
    EXPECT_EQ(readOutputFile(folder.filePath(u"MY PROJECT.bin"_s)), expected);
    EXPECT_EQ(expected.size(), 47);
    // The per-sound file carries the length prefix too, but neither table nor end mark.
    EXPECT_EQ(readOutputFile(encodedPath(u"4_1.kzb"_s)), bytes({10, 0, 0}) + counting(10, 1));
    EXPECT_EQ(readOutputFile(encodedPath(u"6_1.kzb"_s)), bytes({20, 0, 0}) + counting(20, 100));
    EXPECT_FALSE(QFile::exists(encodedPath(u"5_1.kzb"_s)));
    // The size includes the prefix, 10 + 3 and 20 + 3. WORLD is at index 3 because the skipped
    // sound keeps its place in the project list.
    EXPECT_EQ(state.Project.SoundList()[1].BuildSize, 13);
    EXPECT_EQ(state.Project.SoundList()[3].BuildSize, 23);
    // Each encoded file's marker sets the flag of its method. HELLO has the default KZM marker and
    // WORLD the KZL one, and no sound here uses KZW.
    EXPECT_TRUE(run.UsedKZM);
    EXPECT_TRUE(run.UsedKZL);
    EXPECT_TRUE(isSet(state.Project.Build().UseKZL));
    EXPECT_FALSE(run.UsedKZW);

    // With a table, each sound gets two names: SND_ is its number, counted from 0 over the checked
    // sounds, and KZ_ is its byte offset in the binary file, prefix included.
    EXPECT_EQ(QString::fromLatin1(readOutputFile(folder.filePath(u"MY PROJECT.INC"_s))),
              u"SND_HELLO               .EQU 0\r\n"
              u"SND_WORLD               .EQU 1\r\n"
              u"\r\n"
              u"SNDNUM_MY_PROJECT       .EQU 2      ; number of sounds\r\n"
              u"\r\n"
              u"KZ_HELLO                .EQU 8\r\n"
              u"KZ_WORLD                .EQU 21\r\n"
              u"\r\n"_s);
    EXPECT_EQ(QString::fromLatin1(readOutputFile(folder.filePath(u"MY PROJECT.H"_s))),
              u"#define SND_HELLO               0\r\n"
              u"#define SND_WORLD               1\r\n"
              u"\r\n"
              u"#define SNDNUM_MY_PROJECT       2           // number of sounds\r\n"
              u"\r\n"
              u"#define KZ_HELLO                8\r\n"
              u"#define KZ_WORLD                21\r\n"
              u"\r\n"_s);
    EXPECT_EQ(log, (QStringList{u"    creating MY PROJECT.BIN ..."_s, u"    creating .KZB files..."_s,
                                u"    creating MY PROJECT.INC ..."_s, u"    creating MY PROJECT.H ..."_s}));
    EXPECT_EQ(ui.calls().size(), 0u);
}

TEST_F(BinaryOutputTest, WithoutOptionsTheFileIsTheDataAndEquatesAreOffsets)
{
    addSound(u"HELLO"_s, 4, encodedText(10, 1));
    addSound(u"WORLD"_s, 6, encodedText(20, 100));
    // A stale per-sound file of a sound that is built again is replaced.
    writeOutputFile(encodedPath(u"6_1.kzb"_s), "stale contents that are longer than the sound");

    ASSERT_EQ(toldAsTheBuild(ui, run, WriteBinaryOutputs(state, run)), WriteEnd::Written);

    // Neither table, prefix nor end mark: the file is 10 + 20 bytes of data, so WORLD starts at
    // 10.
    EXPECT_EQ(readOutputFile(folder.filePath(u"MY PROJECT.bin"_s)), counting(10, 1) + counting(20, 100));
    // The old text is longer than 20 bytes, so writing over it without cutting it off would leave
    // a tail.
    EXPECT_EQ(readOutputFile(encodedPath(u"6_1.kzb"_s)), counting(20, 100));
    // Without a table there are no sound numbers, so the SND_ lines are absent, but the number of
    // sounds is still given.
    const QString include = QString::fromLatin1(readOutputFile(folder.filePath(u"MY PROJECT.INC"_s)));
    EXPECT_EQ(include, u"KZ_HELLO                .EQU 0\r\n"
                       u"KZ_WORLD                .EQU 10\r\n"
                       u"\r\n"
                       u"SNDNUM_MY_PROJECT       .EQU 2      ; number of sounds\r\n"
                       u"\r\n"_s);
}

TEST_F(BinaryOutputTest, DataLinesAndExplanatoryTexts)
{
    // Three of the four lines count and give eight values: 12, 34 and 56 despite uneven blanks,
    // then 7 and an empty value after its comma, then 2.5, 3.5 and x.
    const QByteArray encoded = "    .db1 12 ,34,   56\r\n"
                               "    .DB1 99\r\n"  // only the exact spelling carries data
                               "    .db1 7,\r\n"
                               "    .db1 2.5, 3.5, x\r\n";
    addSound(u"HELLO"_s, 4, encoded);
    // Only the # that starts a line is replaced by the comment sign of the output; the one inside
    // the second line stays. Later lines are padded to stand under the first.
    state.Project.noteSound(1)->Comment = u"# greets the user\r\n#second # text"_s;

    ASSERT_EQ(toldAsTheBuild(ui, run, WriteBinaryOutputs(state, run)), WriteEnd::Written);

    // Halves round to even; a value with no number counts as 0.
    EXPECT_EQ(readOutputFile(folder.filePath(u"MY PROJECT.bin"_s)), bytes({12, 34, 56, 7, 0, 2, 4, 0}));
    const QString include = QString::fromLatin1(readOutputFile(folder.filePath(u"MY PROJECT.INC"_s)));
    EXPECT_TRUE(include.startsWith(u"KZ_HELLO                .EQU 0      ; greets the user\r\n"
                                   u"                                    ;second # text\r\n"_s))
        << include.toStdString();
    const QString header = QString::fromLatin1(readOutputFile(folder.filePath(u"MY PROJECT.H"_s)));
    EXPECT_TRUE(header.startsWith(u"#define KZ_HELLO                0           // greets the user\r\n"
                                  u"                                            //second # text\r\n"_s))
        << header.toStdString();
}

// Each case pairs a good sound with a broken one after it, so the missing binary file shows that
// nothing is written for the sounds that were fine.
TEST_F(BinaryOutputTest, FailuresEndTheBuildWithoutATable)
{
    struct Case {
        const char* name;
        QByteArray encoded;  // null: no encoded file at all
        QString logLine;
    };
    const Case cases[] = {
        {"missing encoded file", QByteArray(), u"Error: unable to read "_s},
        {"value above a byte", "    .db1 1, 256\r\n", u"Error: a value that is not a byte in "_s},
        {"negative value", "    .db1 -1\r\n", u"Error: a value that is not a byte in "_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by all cases, so the sound list and the log are emptied before
        // each.
        state.Project.setSoundList(Resized(state.Project.SoundList(), 0));
        monitor = platform::RecordingLongOperation{};
        addSound(u"HELLO"_s, 4, encodedText(3, 1));
        addSound(u"BROKEN"_s, 5, c.encoded);
        // Removes what an earlier case may have left, so that a null case really has no encoded
        // file, whatever the order of the cases.
        QFile::remove(encodedPath(u"5_1.mca"_s));
        if (!c.encoded.isNull())
            writeOutputFile(encodedPath(u"5_1.mca"_s), c.encoded);

        EXPECT_EQ(toldAsTheBuild(ui, run, WriteBinaryOutputs(state, run)), WriteEnd::Failed);
        EXPECT_FALSE(QFile::exists(folder.filePath(u"MY PROJECT.bin"_s)));
        // Stops the test here if nothing was logged, since last() must not be called on an empty
        // list.
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().startsWith(c.logLine)) << log.last().toStdString();
    }
}

TEST_F(BinaryOutputTest, AnUnwritableBinaryFileIsReportedAsTheBuildReportsIt)
{
    addSound(u"HELLO"_s, 4, encodedText(3, 1));
    // Only the output folder is missing. The encoded file stays where the project expects it, so
    // creating the binary file is what fails.
    run.projectFolder = folder.filePath(u"no such folder"_s);

    EXPECT_EQ(toldAsTheBuild(ui, run, WriteBinaryOutputs(state, run)), WriteEnd::Failed);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, u"Build Error"_s);
    EXPECT_EQ(ui.messages()[0].text, u"Error: unable to create output file MY PROJECT.bin"_s);
    EXPECT_EQ(ui.messages()[0].icon, platform::MessageIcon::Critical);
}

// A disk that fills up during the binary outputs: the build ends at the file that did not fit, naming it
// with the system's reason; a file is replaced whole or not at all, and no temporary file is left. Each
// sound is one page of data, so the disk's room in pages and in bytes runs out at the same file.
TEST(BinaryOutputFullDisk, EndsTheBuildAtTheFileThatDidNotFitAndKeepsTheOldOne)
{
    constexpr int kPage = 4096;
    QByteArray encoded = "; encoded\r\n";
    // One value to a line, running through 0 to 255 sixteen times, which decodes to exactly 4096
    // bytes.
    for (int k = 0; k < kPage; ++k)
        encoded += "    .db1 " + QByteArray::number(k % 256) + "\r\n";
    struct Row {
        const char* name;
        qint64 room;
        const char* notFitting;
        // An older binary file, which stays when the new one does not fit; none where the new one does.
        const char* oldBinary;
    };
    // The rooms follow from the order of writing: the two per-sound files take a page each, then
    // the binary file takes two. Room 0 fails at the first sound, two pages fail at the binary
    // file, and four pages leave nothing for the include file.
    const Row rows[] = {
        {"no room: the first sound's file", 0, "My Project_cmp/4_1.kzb", "old table"},
        {"room for the sounds' files: the binary file", 2 * kPage, "MY PROJECT.bin", "old table"},
        {"room for the binary file: the include file", 4 * kPage, "MY PROJECT.INC", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ", " + ScopedFullDisk::road());
        ScopedFullDisk disk;
        ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
        const QDir folder(disk.path());
        ASSERT_TRUE(folder.mkdir(u"My Project_cmp"_s));
        BuilderState state;
        state.Project.setProjectPath(folder.filePath(u"My Project.vtp"_s));
        for (const int handle : {4, 6}) {
            SoundEntry sound;
            sound.Handle = handle;
            sound.LabelName = u"S"_s + QString::number(handle);
            sound.Checked = kFlagTrue;
            sound.CmpName = folder.filePath(u"My Project_cmp/%1_1.mca"_s.arg(handle));
            writeOutputFile(sound.CmpName, encoded);
            state.Project.appendSound(sound);
        }
        if (row.oldBinary)
            writeOutputFile(folder.filePath(u"MY PROJECT.bin"_s), row.oldBinary);
        BuildRun run;
        run.name = u"MY PROJECT"_s;
        run.symbol = u"MY_PROJECT"_s;
        run.projectFolder = folder.path();
        platform::RecordingLongOperation monitor;
        run.log = &monitor;
        // Filled last, after the encoded files and the old binary are on the disk, so the room
        // counts only for what the build writes.
        ASSERT_TRUE(disk.fill(row.room)) << disk.error().toStdString();

        // The status is taken directly, not through toldAsTheBuild, because its error text is
        // compared as a whole.
        const platform::Status built = WriteBinaryOutputs(state, run);
        ASSERT_FALSE(built.ok());
        const QString notFitting = folder.filePath(QString::fromLatin1(row.notFitting));
        EXPECT_EQ(built.error(), u"Error: unable to write "_s + notFitting + u": No space left on device"_s);
        const QByteArray binary = readOutputFile(folder.filePath(u"MY PROJECT.bin"_s));
        if (row.oldBinary) {
            EXPECT_EQ(binary, QByteArray(row.oldBinary));
        } else {
            // No table or prefix is set, so the new file is just the two sounds' data, 8192 bytes.
            EXPECT_EQ(binary.size(), 2 * kPage);
        }
        // Any name outside this list would be a leftover temporary file. A per-sound file that is
        // there must be a whole page, so one that did not fit may not stay in part.
        for (const QString& name : EveryFileIn(folder.path()) + EveryFileIn(folder.filePath(u"My Project_cmp"_s))) {
            EXPECT_TRUE(name.endsWith(u".vtp"_s) || name.endsWith(u".mca"_s) || name.endsWith(u".kzb"_s)
                        || name.startsWith(u"MY PROJECT."_s))
                << name.toStdString();
            if (name.endsWith(u".kzb"_s)) {
                EXPECT_EQ(readOutputFile(folder.filePath(u"My Project_cmp/"_s + name)).size(), kPage)
                    << name.toStdString();
            }
        }
    }
}

TEST_F(BinaryOutputTest, LimitsOfTheTableFormatAreRefused)
{
    SetBuildOption(state.Project, &BuildSettings::PointerTable, kFlagTrue);
    // 65536 sounds, one more than the table's two-byte count can hold. None has an encoded file,
    // so the refusal has to come before any is read; otherwise the log would end with a read
    // error.
    state.Project.setSoundList(Resized(state.Project.SoundList(), 0x10000));
    for (int i = 1; i <= 0x10000; ++i) {
        state.Project.noteSound(i)->LabelName = u"S"_s + QString::number(i);
        state.Project.noteSound(i)->Checked = kFlagTrue;
    }
    EXPECT_EQ(toldAsTheBuild(ui, run, WriteBinaryOutputs(state, run)), WriteEnd::Failed);
    EXPECT_EQ(log.last(), u"Error: the lookup table cannot hold more than 65535 sounds!"_s);
    EXPECT_FALSE(QFile::exists(folder.filePath(u"MY PROJECT.bin"_s)));

    // A label edited by hand into something that is no symbol never reaches the generated files.
    state.Project.setSoundList(Resized(state.Project.SoundList(), 0));
    monitor = platform::RecordingLongOperation{};
    // The blank and the dash make it no symbol. The encoded data is good, so the label is the only
    // reason to fail.
    addSound(u"A -DEBUG"_s, 4, encodedText(3, 1));
    EXPECT_EQ(toldAsTheBuild(ui, run, WriteBinaryOutputs(state, run)), WriteEnd::Failed);
    EXPECT_EQ(log.last(), u"Error: \"A -DEBUG\" is not a valid label!"_s);
}

}  // namespace
