/*
 * Checks the helpers for paths, labels, numbers, programs, clock times and file copies, mostly
 * with tables of inputs and expected results. The tests that start a program share a fixture: it
 * tells the program through environment variables what to do, and the test then reads the file of
 * arguments or the log that the program wrote. The clock tests set the local time zone first,
 * since Qt's own local date-times are the measure there. The last test copies and moves files onto
 * a disk with a set amount of room, and checks source, target and leftovers each time.
 */
#include "builder/document/Helpers.h"

#include "builder/document/ProjectFile.h"
#include "builder/document/ProjectFolders.h"
#include "platform/SaveFile.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"
#include "support/ScopedTimeZone.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Gives the path of a program in the folder named by PHON_FAKES_DIR. Nothing checks that it
// exists, so the failure tests can name a program that is not there.
QString fake(const char* name) { return QStringLiteral(PHON_FAKES_DIR "/") + QLatin1String(name); }

// A file that cannot be opened gives an empty list, while an empty file gives a list with one
// empty string.
QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // Drops one final line end, so "x\ny\n" splits into x and y without a third, empty part.
    text.chop(text.endsWith(QLatin1Char('\n')) ? 1 : 0);
    return text.split(QLatin1Char('\n'));
}

// The mask has one digit each for folder, name and extension. The folder comes without its last
// slash, and only the last dot of the name starts the extension, so the name part of name.x.wav is
// name.x.
TEST(SplitPath, SelectsThePartsOfAPath)
{
    struct Row {
        const char* mask;
        const char* expected;
    };
    // Folder and extension without the name between them ("101") give nothing, as does an empty
    // mask.
    const Row rows[] = {
        {"010", "name.x"},          {"001", "wav"}, {"100", "/a.b"}, {"011", "name.x.wav"}, {"110", "/a.b/name.x"},
        {"111", "/a.b/name.x.wav"}, {"101", ""},    {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SplitPath(QStringLiteral("/a.b/name.x.wav"), QLatin1String(row.mask)), QLatin1String(row.expected))
            << row.mask;
}

TEST(SplitNonEmpty, DropsEmptyParts)
{
    EXPECT_EQ(SplitNonEmpty(QStringLiteral("  a b  c "), QStringLiteral(" ")), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(SplitNonEmpty(QString(), QStringLiteral(" ")).isEmpty());
    // The length 4 is passed because a plain literal would end at its first zero character; the
    // string is x, zero, y, zero, and the last separator adds no empty part.
    EXPECT_EQ(SplitNonEmpty(QString::fromLatin1("x\0y\0", 4), QString(QChar(0))), (QStringList{"x", "y"}));
}

// Letters outside ASCII are replaced one for one: the two in "Grüße" give two underscores, not one
// for each UTF-8 byte. An empty label counts as valid.
TEST(Labels, MakeAndValidate)
{
    EXPECT_EQ(MakeLabel(QStringLiteral("hello world!")), QStringLiteral("hello_world_"));
    EXPECT_EQ(MakeLabel(QStringLiteral("Grüße")), QStringLiteral("Gr__e"));
    EXPECT_TRUE(IsValidLabel(QStringLiteral("A_1")));
    EXPECT_TRUE(IsValidLabel(QString()));
    EXPECT_FALSE(IsValidLabel(QStringLiteral("a-b")));
    EXPECT_FALSE(IsValidLabel(QStringLiteral("é")));
}

// Sounds are numbered from 1. Index 0 gives a pair of quotes with nothing between, while an index
// past the last sound gives an empty string without quotes.
TEST(DisplayLabel, ShowsLabelAndSubLabel)
{
    BuilderState state;
    EXPECT_EQ(DisplayLabel(state, 0), QStringLiteral("''"));
    EXPECT_EQ(DisplayLabel(state, 1), QString());
    SoundEntry hello;
    hello.LabelName = QStringLiteral("HELLO");
    state.Project.appendSound(hello);
    // The first entry is already in the project, and changing this one must not reach it: sound 1
    // still shows without a number below.
    hello.SubLabel = 2;
    state.Project.appendSound(hello);
    EXPECT_EQ(DisplayLabel(state, 1), QStringLiteral("'HELLO'"));
    EXPECT_EQ(DisplayLabel(state, 2), QStringLiteral("'HELLO (2)'"));
    EXPECT_EQ(DisplayLabel(state, 3), QString());
}

// Three conversions that differ in how they treat bad input: ParseHexDigits answers -1,
// ParseNumber answers 0, and FormatHex takes every value of the table, negative ones as 32
// unsigned bits.
TEST(Numbers, ParseAndFormat)
{
    struct Hex {
        const char* text;
        qint32 value;
    };
    // Blanks inside and one h at the end are passed over, so "1 2h" is hex 12, which is 18. An h
    // with no digits is an error. 7fffffff is the largest value that fits; 80000000 would need the
    // sign bit and gives -1.
    for (const Hex& row : {Hex{"1 2h", 18}, Hex{"12g", -1}, Hex{"h", -1}, Hex{"", -1}, Hex{"7fffffff", 0x7fffffff},
                           Hex{"80000000", -1}, Hex{"0FFh", 255}})
        EXPECT_EQ(ParseHexDigits(QLatin1String(row.text)), row.value) << row.text;

    struct Number {
        const char* text;
        qint32 value;
    };
    // A final h selects hex, otherwise the text is decimal. Halves go to the even neighbour: 2.5
    // becomes 2 and 3.5 becomes 4.
    for (const Number& row : {Number{"10h", 16}, Number{"10", 10}, Number{"2.5", 2}, Number{"3.5", 4}, Number{"zzh", 0},
                              Number{"", 0}, Number{"-7", -7}, Number{"abc", 0}})
        EXPECT_EQ(ParseNumber(QLatin1String(row.text)), row.value) << row.text;

    struct Format {
        qint32 value;
        const char* text;
    };
    // Zero has no h. A zero is put in front when the first digit is 9 or a letter: 36864 is hex
    // 9000 and becomes 09000h, while 32768 is hex 8000 and becomes 8000h.
    for (const Format& row : {Format{0, "0"}, Format{-1, "0ffffffffh"}, Format{10, "0ah"}, Format{9, "09h"},
                              Format{255, "0ffh"}, Format{16, "10h"}, Format{36864, "09000h"}, Format{32768, "8000h"}})
        EXPECT_EQ(FormatHex(row.value), QLatin1String(row.text)) << row.value;
}

// FileExists and FolderExists exclude each other: a folder is no file, a file is no folder, and an
// empty path is neither.
TEST(Files, ExistenceAndLongPath)
{
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("Some File.VTP"));
    // The unnamed QFile closes at the end of the statement, which leaves an empty file behind.
    QFile(file).open(QIODevice::WriteOnly);
    QFile::setPermissions(file, QFile::ReadOwner);  // read-only files count too

    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_TRUE(FolderExists(dir.path()));
    EXPECT_FALSE(FolderExists(file));
    EXPECT_FALSE(FolderExists(QString()));

    // Both path helpers give an existing path back as it is and an empty string for a missing one,
    // so callers can use them as a test for existence.
    EXPECT_EQ(GetLongPath(file), file);
    EXPECT_EQ(GetLongPath(dir.filePath(QStringLiteral("missing/Some File.VTP"))), QString());
    EXPECT_EQ(GetShortPath(file), file);
    EXPECT_EQ(GetShortPath(dir.filePath(QStringLiteral("missing"))), QString());

    // One file spelt in another letter case is found, and the exact spelling wins.
    EXPECT_EQ(FindFileAnyCase(dir.filePath(QStringLiteral("some file.vtp"))), file);
    EXPECT_EQ(FindFileAnyCase(dir.filePath(QStringLiteral("other.vtp"))), QString());
}

// A name ending in .exe finds the program without that ending, so one spelling of a command serves
// both. An empty result means no program was found.
TEST(FindProgram, AcceptsTheNameWithOrWithoutExe)
{
    EXPECT_EQ(FindProgram(fake("record_args.exe")), fake("record_args"));
    EXPECT_EQ(FindProgram(fake("record_args")), fake("record_args"));
    EXPECT_EQ(FindProgram(fake("no_such_program.exe")), QString());
}

// Runs record_args, which writes its arguments, one to a line, into the file named by
// RECORD_ARGS_FILE. The other variables set its exit code or make it wait.
class RunShellCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_argsFile = m_dir.filePath(QStringLiteral("args.txt"));
        // Has to be set before the program starts, because a child process receives a copy of the
        // environment at that moment.
        qputenv("RECORD_ARGS_FILE", m_argsFile.toLocal8Bit());
    }
    // The environment belongs to the whole test process, so a value left here would change how
    // record_args behaves in the next test.
    void TearDown() override
    {
        qunsetenv("RECORD_ARGS_FILE");
        qunsetenv("RECORD_EXIT_CODE");
        qunsetenv("RECORD_SLEEP_MS");
        qunsetenv("RECORD_WAIT_FOR");
    }

    QTemporaryDir m_dir;
    // Not created by SetUp, so its presence shows that the program has run.
    QString m_argsFile;
};

TEST_F(RunShellCommandTest, ReturnsTheExitCodeInBothModes)
{
    qputenv("RECORD_EXIT_CODE", "7");
    // The fallback -99 stands for a call that failed, so a program that did not start cannot pass
    // for one that ended with 7.
    for (Flag show : {kFlagFalse, kFlagTrue})
        EXPECT_EQ(RunShellCommand({fake("record_args"), {}, {}}, show).valueOr(-99), 7) << show;
}

TEST_F(RunShellCommandTest, AProgramThatCannotStartFailsTheCallWithItsReason)
{
    // QFile creates files without execute permission, which makes this a file that exists but
    // cannot be run.
    const QString notExecutable = m_dir.filePath(QStringLiteral("plain.txt"));
    QFile plain(notExecutable);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A path that is not there, a file without execute permission, a folder, and a bare name that
    // is looked up in the search path. The last has a reason text of its own.
    const std::pair<QString, QString> cases[] = {
        {fake("no_such_program"), QStringLiteral("not found")},
        {notExecutable, QStringLiteral("not executable")},
        {m_dir.path(), QStringLiteral("not executable")},
        {QStringLiteral("no-such-program-anywhere"), QStringLiteral("not found in the search path")},
    };
    for (const auto& [program, reason] : cases) {
        for (Flag show : {kFlagFalse, kFlagTrue}) {
            const platform::Result<int> ran = RunShellCommand({program, {}, {}}, show);
            EXPECT_FALSE(ran.ok()) << show;
            EXPECT_EQ(ran.error(), reason) << program.toStdString();
        }
    }
}

TEST_F(RunShellCommandTest, FileNamesWithBlanksAndQuotesReachTheProgramUnchanged)
{
    // A shell would split these at the blanks, take the quotes away, or expand $HOME, the
    // backquotes and the star. They must arrive as three arguments, character for character.
    const QStringList arguments{QStringLiteral("my file.wav"), QStringLiteral("it's \"quoted\".wav"),
                                QStringLiteral("$HOME;`x` & *.wav")};
    for (Flag show : {kFlagFalse, kFlagTrue}) {
        // The program adds to this file, so without the removal the second mode would find six
        // lines instead of three.
        QFile::remove(m_argsFile);
        ASSERT_EQ(RunShellCommand({fake("record_args"), arguments, {}}, show).valueOr(-99), 0);
        EXPECT_EQ(readLines(m_argsFile), arguments) << show;
    }
}

TEST_F(RunShellCommandTest, BothModesAppendTheOutputToTheLog)
{
    // The blank in the log's name checks that the name is passed on as one piece.
    QString log = m_dir.filePath(QStringLiteral("a log.txt"));
    ASSERT_EQ(RunShellCommand({fake("record_args"), {QStringLiteral("x")}, log}, kFlagFalse).valueOr(-99), 0);
    ASSERT_EQ(RunShellCommand({fake("record_args"), {QStringLiteral("y")}, log}, kFlagFalse).valueOr(-99), 0);
    EXPECT_EQ(readLines(log), (QStringList{"output of record_args", "output of record_args"}));
    // Two lines show that both runs reached the program and that it adds to its file; the removal
    // below therefore comes before the next check.
    EXPECT_EQ(readLines(m_argsFile), (QStringList{"x", "y"}));

    // Visible mode has no shell: the redirection must neither reach the program nor lose its output.
    QFile::remove(m_argsFile);
    ASSERT_EQ(RunShellCommand({fake("record_args"), {QStringLiteral("z")}, log}, kFlagTrue).valueOr(-99), 0);
    EXPECT_EQ(readLines(m_argsFile), (QStringList{"z"}));
    EXPECT_EQ(readLines(log), (QStringList{"output of record_args", "output of record_args", "output of record_args"}));
}

// No shell stands between: a log that cannot be opened is told with its name and the system's reason, and
// the program does not run.
TEST_F(RunShellCommandTest, ALogThatCannotBeOpenedFailsTheCallInBothModes)
{
    // The folder is missing, so opening the log fails before any program could start.
    const QString log = m_dir.filePath(QStringLiteral("no folder/a log.txt"));
    for (Flag show : {kFlagFalse, kFlagTrue}) {
        const platform::Result<int> ran = RunShellCommand({fake("record_args"), {QStringLiteral("x")}, log}, show);
        ASSERT_FALSE(ran.ok()) << show;
        EXPECT_EQ(ran.error(), "unable to write " + log + ": No such file or directory");
        EXPECT_FALSE(QFile::exists(m_argsFile));
    }
}

// The program ends only once the test's timer has ticked three times, which it can only do while the wait
// lets the event loop run; a wait that did not would leave the program to give up with exit code 3.
TEST_F(RunShellCommandTest, TimersKeepTickingWhileAProgramRuns)
{
    // Only the name is made here; the timer creates the file on its third tick, which is what the
    // program waits for.
    const QString ticked = m_dir.filePath(QStringLiteral("ticked"));
    qputenv("RECORD_WAIT_FOR", QFile::encodeName(ticked));
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // With 20 ms between ticks this happens after about 60 ms at the earliest. Opening for
        // writing creates the file, and the temporary object closes it at once.
        if (++ticks == 3)
            QFile(ticked).open(QIODevice::WriteOnly);
    });
    timer.start();
    EXPECT_EQ(RunShellCommand({fake("record_args"), {}, {}}, kFlagFalse).valueOr(-99), 0);
    EXPECT_GE(ticks, 3);
}

// A time zone with summer time (the rule of Central Europe, without a zone file).
const QByteArray kSummerTimeZone = "CET-1CEST,M3.5.0,M10.5.0/3";

}  // namespace

// Compares the plain function and the caching clock with QDateTime for the same date and time, so
// Qt decides what a skipped or doubled clock time means.
TEST(LocalClockTime, IsTheMomentAndClockTimeQtGives)
{
    // Stands before the first date-time is made, since both sides of the comparison depend on the
    // local zone.
    const ScopedTimeZone zone(kSummerTimeZone);
    struct Row {
        QDate date;
        QTime time;
    };
    const Row rows[] = {
        {QDate(2026, 1, 15), QTime(12, 0)},      // winter
        {QDate(2026, 7, 15), QTime(12, 30, 5)},  // summer
        {QDate(2026, 3, 29), QTime(1, 30)},      // just before the clock skips an hour
        {QDate(2026, 3, 29), QTime(2, 30)},      // a clock time that never shows
        {QDate(2026, 10, 25), QTime(2, 30)},     // a clock time that shows twice
        {QDate(2026, 10, 25), QTime(4, 0)},      // just after
        {QDate(1899, 12, 30), QTime(8, 0)},      // a time alone
    };
    // One clock serves all rows, so an hour remembered from one date must not be used for another.
    LocalClock clock;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.date.toString(Qt::ISODate).toStdString() + " " + row.time.toString().toStdString());
        const QDateTime qt(row.date, row.time);
        // The clock is asked twice: the first call may have to work the hour out, the second can
        // answer from what it remembers.
        for (const QDateTime& ours :
             {LocalClockTime(row.date, row.time), clock.at(row.date, row.time), clock.at(row.date, row.time)}) {
            // The moment alone is not enough: date and clock time are compared too, because equal
            // seconds can still be shown as different clock times.
            EXPECT_EQ(ours.toSecsSinceEpoch(), qt.toSecsSinceEpoch());
            EXPECT_EQ(ours.date(), qt.date());
            EXPECT_EQ(ours.time(), qt.time());
        }
    }
    // The clock's hour once known serves the other clock times of that hour.
    EXPECT_EQ(clock.at(QDate(2026, 7, 15), QTime(12, 59, 59)).toSecsSinceEpoch(),
              QDateTime(QDate(2026, 7, 15), QTime(12, 59, 59)).toSecsSinceEpoch());
}

// Reads each date from a project text, then writes all the sounds into one project and looks for
// the same texts.
TEST(LocalClockTime, ProjectDatesAroundSummerTimeSurviveARoundTrip)
{
    const ScopedTimeZone zone(kSummerTimeZone);
    const QString path = QStringLiteral("/p/x.vtp");
    const struct {
        const char* text;
        QDateTime expected;
    } rows[] = {
        {"#2026-07-15 12:30:05#", QDateTime(QDate(2026, 7, 15), QTime(12, 30, 5))},
        {"#2026-10-25 02:30:00#", QDateTime(QDate(2026, 10, 25), QTime(2, 30))},
        {"#2026-03-29 02:30:00#", QDateTime(QDate(2026, 3, 29), QTime(2, 30))},
        {"#2026-03-29#", QDateTime(QDate(2026, 3, 29), QTime(0, 0))},
        {"#2026-12-31 23:59:59#", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))},
    };
    SoundArray sounds;
    for (const auto& row : rows) {
        // The smallest project that carries a date: one sound with one field. The reader gets the
        // bytes themselves, so no file has to exist at the path.
        const QByteArray bytes = QByteArray("[Sound]\r\nSrcDateTime\r\n") + row.text + "\r\n[EndSound]\r\n";
        const ProjectReadResult read = ReadProjectFile(bytes, path, QString());
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        const QDateTime date = read->records.Sounds[1].SrcDateTime;
        EXPECT_EQ(date.toSecsSinceEpoch(), row.expected.toSecsSinceEpoch()) << row.text;
        EXPECT_EQ(date.time(), row.expected.time()) << row.text;
        sounds.append(read->records.Sounds[1]);
    }
    const ProjectWriteResult written =
        WriteProjectFile(BuildSettings{}, sounds, InstrumentArray{}, QString(), path, QStringLiteral("v"));
    ASSERT_TRUE(written.ok());
    // Midnight is written as the date alone, as it was read. The skipped 02:30 is not looked for
    // here; the next test follows such times through a save.
    for (const char* text : {"#2026-07-15 12:30:05#", "#2026-10-25 02:30:00#", "#2026-03-29#", "#2026-12-31 23:59:59#"})
        EXPECT_TRUE(written->contains(QByteArray("SrcDateTime\r\n") + text + "\r\n")) << text;
}

// A project made in another time zone can hold a clock time the local clock skips when summer time begins.
// Qt makes no valid local date-time of it, which a save wrote as no date at all: it is kept through a read
// and a save, and no file's time is ever that clock time, so the check takes the sound for changed.
TEST(LocalClockTime, AClockTimeTheClockSkipsIsKeptThroughAReadAndASave)
{
    const ScopedTimeZone berlin("Europe/Berlin");
    const QString path = QStringLiteral("/p/x.vtp");
    // The middle and both ends of the skipped hour, which runs from 02:00:00 to 02:59:59.
    const struct {
        const char* text;
        QTime time;
    } rows[] = {{"#2024-03-31 02:30:00#", QTime(2, 30)},
                {"#2024-03-31 02:00:00#", QTime(2, 0)},
                {"#2024-03-31 02:59:59#", QTime(2, 59, 59)}};
    // 01:30 in winter time and 03:30 in summer time, the moments on both sides of the skipped 02:30.
    const qint64 fileTimes[] = {1711845000, 1711848600};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const QByteArray bytes = QByteArray("[Sound]\r\nSrcDateTime\r\n") + row.text + "\r\n[EndSound]\r\n";
        const ProjectReadResult read = ReadProjectFile(bytes, path, QString());
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        const QDateTime date = read->records.Sounds[1].SrcDateTime;
        // The date-time must still give the date and clock time as written, not one moved an hour
        // forward or back.
        EXPECT_EQ(date.date(), QDate(2024, 3, 31));
        EXPECT_EQ(date.time(), row.time);
        // Read with the winter offset, 02:30 would be 1711848600, and with the summer offset
        // 1711845000. A date quietly moved to either side would match one of the two.
        for (const qint64 seconds : fileTimes)
            EXPECT_FALSE(SameFileTime(seconds, date)) << seconds;
        SoundArray sounds;
        sounds.append(read->records.Sounds[1]);
        const ProjectWriteResult written =
            WriteProjectFile(BuildSettings{}, sounds, InstrumentArray{}, QString(), path, QStringLiteral("v"));
        ASSERT_TRUE(written.ok());
        EXPECT_TRUE(written->contains(QByteArray("SrcDateTime\r\n") + row.text + "\r\n"));
    }
}

// A work or derived file copied or moved onto a disk that fills up: the copy says why, and leaves the old
// file where the copy should be, or none, never a short one. A move keeps its source then. (A move within one
// disk is a rename, which needs no room: on the preload road the full folder is on the source's disk.)
TEST(CopyFileOverFullDisk, ACopyThatDoesNotFitSaysWhyAndLeavesTheOldFileOrNone)
{
    // The size is that of the new file in bytes, the room is what the disk still has free when the
    // copy begins.
    struct Row {
        const char* name;
        qsizetype size;
        qint64 room;
    };
    const Row rows[] = {{"a small file, no room", 300, 0},
                        {"a file held in the write buffer, room for part of it", 10000, 4096},
                        {"a large file, room for part of it", 100000, 40000}};
    // Lets copy and move go through the same twelve cases: with and without an old file, for three
    // sizes each.
    struct Put {
        const char* name;
        platform::Status (*put)(const QString& source, const QString& target);
    };
    const Put puts[] = {{"copy", CopyFileOver}, {"move", MoveFileOver}};
    const QByteArray oldBytes = "; the old file\r\n";
    // On tmpfs the target is on a disk of its own, so a move has to copy and can run out of room.
    // Otherwise it is a rename.
    const bool renameCrossesDisks = QLatin1String(ScopedFullDisk::road()) == QLatin1String("tmpfs");
    QTemporaryDir sources;
    for (const Put& put : puts) {
        for (const bool oldFile : {false, true}) {
            for (const Row& row : rows) {
                SCOPED_TRACE(std::string(put.name) + ", " + row.name + (oldFile ? ", an old file, " : ", no old file, ")
                             + ScopedFullDisk::road());
                const QString source = sources.filePath(QStringLiteral("work.mca"));
                const QByteArray newBytes(row.size, 's');
                // Written anew for each case, because a move that succeeds takes the source away.
                ASSERT_TRUE(platform::SaveWholeFile(source, newBytes));
                ScopedFullDisk disk;
                ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
                const QString target = disk.path() + QStringLiteral("/DEMO.MCA");
                if (oldFile) {
                    // The old file has to be put there before the disk is filled, or it would find
                    // no room itself.
                    ASSERT_TRUE(platform::SaveWholeFile(target, oldBytes));
                }
                ASSERT_TRUE(disk.fill(row.room)) << disk.error().toStdString();

                const platform::Status done = put.put(source, target);
                // The rename case: the move succeeds although the disk is full, the target holds
                // the new bytes and the source is gone.
                if (put.put == MoveFileOver && !renameCrossesDisks) {
                    EXPECT_TRUE(done.ok()) << done.error().toStdString();
                    EXPECT_EQ(FileBytes(target), newBytes);
                    EXPECT_FALSE(QFile::exists(source));
                    continue;
                }
                EXPECT_FALSE(done.ok());
                EXPECT_EQ(done.error(), QStringLiteral("No space left on device"));
                // Lists the whole folder, so a temporary file left by the failed copy would show
                // up as well.
                EXPECT_EQ(EveryFileIn(disk.path()), oldFile ? QStringList{QStringLiteral("DEMO.MCA")} : QStringList());
                if (oldFile) {
                    EXPECT_EQ(FileBytes(target), oldBytes);
                }
                EXPECT_EQ(FileBytes(source), newBytes);
            }
        }
    }
}
