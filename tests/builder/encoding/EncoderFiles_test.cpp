/*
 * Covers the files that pass between a sound and its encoder program: the wave's samples are
 * halved into a raw file, the sound's settings become option lines, the encoder's report is read
 * back, and the encoded text is rewritten with a volume factor and optional lip-sync entries. The
 * steps are called one at a time on small inputs, and the expected bytes or lines are written out.
 * A step that cannot finish has to return an error, and neither an old nor a partial output may be
 * taken for its result.
 */
#include "builder/encoding/CompressDialogs.h"
#include "builder/encoding/EncoderFiles.h"
#include "builder/encoding/EncodingFixture.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Each test gets a fresh temporary folder, which is removed together with the fixture.
class EncoderFilesTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_folder.filePath(QLatin1String(name)); }

    QTemporaryDir m_folder;
};

// ---- raw samples ----

struct RawCase {
    const char* name;
    QByteArray wave;
    QByteArray raw;  // empty: WavToRaw fails and writes nothing
};

// A sample is halved with ties going to the even number: 3 gives 1.5 and so 2, 5 gives 2.5 and
// also 2, -129 gives -64.5 and so -64. The largest sample, 32767, becomes 16384.
TEST_F(EncoderFilesTest, WavToRawHalvesTheDataChunkSamples)
{
    const QByteArray halved = samplesBytes({2, 2, -2, 0, -16384, 16384, -64, 0});
    const QByteArray data = samplesBytes({3, 5, -3, -1, -32768, 32767, -129, 1});
    const RawCase cases[] = {
        {"halves to even, every byte value", waveBytes({{"data", data}}), halved},
        {"after a list chunk", waveBytes({{"LIST", "abcdef"}, {"data", data}}), halved},
        // No pad byte is skipped after a chunk of odd length.
        {"after an odd chunk", waveBytes({{"odd ", "abc"}, {"data", data}}), halved},
        {"longer format chunk", waveBytes({{"data", data}}, 18), halved},
        {"first data chunk only", waveBytes({{"data", samplesBytes({4})}, {"data", data}}), samplesBytes({2})},
        {"empty data chunk", waveBytes({{"data", QByteArray()}}), QByteArray()},
        {"no data chunk", waveBytes({{"LIST", "abcd"}}), QByteArray()},
        {"data past the file end", waveBytes({}) + "data" + le32(8) + samplesBytes({2}), QByteArray()},
        {"header cut short", QByteArray("RIFF\x10\0\0\0WAVE", 12), QByteArray()},
    };
    for (const RawCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(path("in.wav"), c.wave));
        // An old output is in place before each case, so a failure that left it there would show.
        ASSERT_TRUE(writeFile(path("out.raw"), "stale"));
        EXPECT_EQ(WavToRaw(path("in.wav"), path("out.raw")).ok(), !c.raw.isEmpty());
        EXPECT_EQ(readFile(path("out.raw")), c.raw);
    }
}

TEST_F(EncoderFilesTest, WavToRawConvertsAnOddByteCountUpToTheRoundedSampleCount)
{
    // 7 bytes are 3.5 samples, which round to 4: the fourth takes the byte after the chunk.
    ASSERT_TRUE(writeFile(path("in.wav"), waveBytes({}) + "data" + le32(7) + samplesBytes({10, 20, 30, 40})));
    EXPECT_TRUE(WavToRaw(path("in.wav"), path("out.raw")));
    // The fourth result is 40 / 2 = 20: the sample's low byte came from inside the chunk and its
    // high byte from behind it.
    EXPECT_EQ(readFile(path("out.raw")), samplesBytes({5, 10, 15, 20}));
}

// The process's address space now, from /proc/self/statm (in pages).
rlim_t addressSpaceInUse()
{
    // The first number in statm is the total size in pages. If it cannot be read, pages stays 0
    // and the limit built on it is only 1 GB.
    std::ifstream statm("/proc/self/statm");
    unsigned long pages = 0;
    statm >> pages;
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

TEST_F(EncoderFilesTest, WavToRawRefusesADataChunkLongerThanTheFileBeforeAllocatingIt)
{
    // The chunk declares almost 4 GB; the file holds two samples. Under a memory limit well below the
    // declared size, the conversion must fail rather than end the program with a failed allocation.
    ASSERT_TRUE(writeFile(path("in.wav"), waveBytes({}) + "data" + le32(0xfffffff0u) + samplesBytes({2, 4})));
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an AddressSanitizer build keeps its shadow memory in the address space a limit would bound";
#endif
    const QString wave = path("in.wav");
    const QString raw = path("out.raw");
    // EXPECT_EXIT runs this in a child process, so the lowered limit binds the child alone and not
    // the tests that follow. It lies 1 GB above what is in use, far below the declared 4294967280
    // bytes.
    const auto convertUnderLimit = [&] {
        const rlim_t limit = addressSpaceInUse() + (rlim_t(1) << 30);
        const rlimit bounded{limit, limit};
        setrlimit(RLIMIT_AS, &bounded);
        // Exit code 0 stands for a refused conversion, 1 for an accepted one. _Exit ends the child
        // without running the test program's exit handlers.
        std::_Exit(WavToRaw(wave, raw) ? 1 : 0);
    };
    EXPECT_EXIT(convertUnderLimit(), ::testing::ExitedWithCode(0), "");
}

// ---- encoder options ----

struct OptionsCase {
    const char* method;
    qint16 rate;
    QStringList options;
};

// The path holds a space, so the quotes around it in the -i line matter. The settings turn up as
// -l1, -t0, -k2, -p1 and -d2 wherever a method uses them.
SoundEntry soundFor(const char* method, qint16 rate)
{
    SoundEntry sound;
    sound.SrcName = QStringLiteral("/sounds/my voice.wav");
    sound.CmpType = QLatin1String(method);
    sound.CmpRate = rate;
    sound.LTPEnable = kFlagTrue;
    sound.SilThresholding = kFlagFalse;
    sound.DynRangeCmp = 2;
    sound.Preemphasis = 1;
    sound.Deemphasis = 2;
    return sound;
}

// Head and tail are shared; the middle depends on type and rate. Below 16000, KZ-n gives -h with
// its n and KZM gives -h0, while the bit methods have -p and -d in place of -h and -l. The rate
// 9300 adds -z1. KZL and the 16000 methods name the source file themselves, and an unknown type
// keeps only -p and -d.
TEST(EncoderOptions, GivesTheLinesOfEveryMethod)
{
    const QStringList head{"-r", "temp.txt"};
    const QStringList tail{"-k2", "-t0", "-a", "const", "-s", "#segment#", "-n", "#label#"};
    const QString source = QStringLiteral("-i \"/sounds/my voice.wav\"");
    const OptionsCase cases[] = {
        {"KZL", 8000, QStringList{source}},
        {"KZM", 8000, {"-c1", "-h0", "-l1"}},
        {"KZ-2", 8000, {"-c1", "-h2", "-l1"}},
        {"KZ-4", 9300, {"-c1", "-h4", "-z1", "-l1"}},
        {"KZ-6", 9300, {"-c1", "-h6", "-z1", "-l1"}},
        {"2-BIT", 8000, {"-c2", "-p1", "-d2"}},
        {"3-BIT", 8000, {"-c3", "-p1", "-d2"}},
        {"4-BIT", 8000, {"-c0", "-p1", "-d2"}},
        {"8-BIT", 8000, {"-c8", "-p1", "-d2"}},
        {"8-BIT", 9300, {"-c8", "-z1", "-p1", "-d2"}},
        {"KZ-3", 16000, QStringList{source, "-h3"}},
        {"KZM", 16000, QStringList{source}},
        {"ODD", 8000, {"-p1", "-d2"}},
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.rate));
        EXPECT_EQ(EncoderOptions(soundFor(c.method, c.rate)), head + c.options + tail);
    }
}

// The file names come last and depend on the family: KZ takes temp.raw and temp.mca as two bare
// lines, the others a single -o line, since their -i line already names the input.
TEST(EncoderOptions, FollowsTheSettingsFlagsAndAddsTheFamilysFiles)
{
    SoundEntry sound = soundFor("KZ-5", 8000);
    sound.LTPEnable = kFlagFalse;
    sound.SilThresholding = 1;  // any non-zero value is true
    sound.DynRangeCmp = 0;
    EXPECT_EQ(EncoderResponseLines(sound),
              QStringList({"-r", "temp.txt", "-c1", "-h5", "-l0", "-k0", "-t1", "-a", "const", "-s", "#segment#", "-n",
                           "#label#", "temp.raw", "temp.mca"}));
    EXPECT_EQ(EncoderResponseLines(soundFor("KZL", 8000)).last(), QStringLiteral("-o temp.mca"));
    EXPECT_EQ(EncoderResponseLines(soundFor("KZ-2", 16000)).last(), QStringLiteral("-o temp.mca"));
}

// ---- the encoder's report ----

TEST_F(EncoderFilesTest, ReportTakesTheLeadingNumberOfEachLine)
{
    // One report object serves three reads, so a value left from an earlier one would show: the
    // second file has a single line and the seconds go back from 2.25 to 0, and the missing file
    // resets the size. A line without a number counts as 0.
    EncoderReport report;
    ASSERT_TRUE(writeFile(path("temp.txt"), "1234.5 bytes\r\n  2.25 s\r\nrate?\r\n"));
    ASSERT_TRUE(ReadEncoderReport(path("temp.txt"), report));
    EXPECT_EQ(report.size, 1234);  // halves to even
    EXPECT_FLOAT_EQ(report.seconds, 2.25f);
    EXPECT_FLOAT_EQ(report.bitsPerSecond, 0.0f);

    ASSERT_TRUE(writeFile(path("temp.txt"), "1235.5\n"));
    ASSERT_TRUE(ReadEncoderReport(path("temp.txt"), report));
    EXPECT_EQ(report.size, 1236);
    EXPECT_FLOAT_EQ(report.seconds, 0.0f);

    EXPECT_FALSE(ReadEncoderReport(path("missing.txt"), report));
    EXPECT_EQ(report.size, 0);
}

TEST_F(EncoderFilesTest, RoundHalfEvenHoldsEveryValueWithinTheWholeNumbers)
{
    // kMax has no exact double: it rounds up to 9223372036854775808, one too many, so a range
    // check against that value must also catch equality. kMin is exactly -9223372036854775808 and
    // is a valid result.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-3.5), -4);
    EXPECT_EQ(RoundHalfEven(1e300), kMax);
    EXPECT_EQ(RoundHalfEven(9223372036854775808.0), kMax);
    EXPECT_EQ(RoundHalfEven(-1e300), kMin);
    EXPECT_EQ(RoundHalfEven(-9223372036854775808.0), kMin);
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);

    // RoundHalfEven holds a value at the limit and turns NaN into 0; this one gives no number at
    // all. The range is tested after rounding: 255.4 passes as 255, and -0.6 fails as -1.
    EXPECT_EQ(WholeNumberWithin(255.4, 0, 255), 255);
    EXPECT_EQ(WholeNumberWithin(255.5, 0, 255), std::nullopt);  // 256, halves to even
    EXPECT_EQ(WholeNumberWithin(-0.6, 0, 255), std::nullopt);
    EXPECT_EQ(WholeNumberWithin(1e19, kMin, kMax), std::nullopt);
    EXPECT_EQ(WholeNumberWithin(-9223372036854775808.0, kMin, kMax), kMin);
    EXPECT_EQ(WholeNumberWithin(std::nan(""), kMin, kMax), std::nullopt);
}

TEST_F(EncoderFilesTest, AReportNumberOutOfRangeIsADamagedFileNamedInTheError)
{
    const QByteArray reports[] = {
        kHuge + "\r\n1\r\n8000\r\n",                 // beyond any whole number
        "3000000000\r\n1\r\n8000\r\n",               // beyond a size
        "-5\r\n1\r\n8000\r\n",                       // no size is negative
        "100\r\n" + kBeyondSingle + "\r\n8000\r\n",  // beyond a single-precision value
        "100\r\n1\r\n-" + kHuge + "\r\n",
    };
    for (const QByteArray& text : reports) {
        SCOPED_TRACE(text.constData());
        ASSERT_TRUE(writeFile(path("temp.txt"), text));
        EncoderReport report;
        // A value put in beforehand shows that a failed read clears the report. The last text has
        // a good size and good seconds before its bad third number, and even these must not be
        // kept.
        report.size = 7;
        const platform::Status read = ReadEncoderReport(path("temp.txt"), report);
        EXPECT_FALSE(read);
        EXPECT_EQ(read.error(), QStringLiteral("%1 is damaged: a number in it is out of range").arg(path("temp.txt")));
        EXPECT_EQ(report.size, 0);
        EXPECT_EQ(report.seconds, 0.0f);
    }
    // These still fit: 2147483647 is the largest size, and 3.4e38 lies just below the
    // single-precision limit of about 3.403e38.
    ASSERT_TRUE(writeFile(path("temp.txt"), "2147483647\r\n3.4e38\r\n0\r\n"));
    EncoderReport report;
    EXPECT_TRUE(ReadEncoderReport(path("temp.txt"), report));
    EXPECT_EQ(report.size, std::numeric_limits<qint32>::max());
}

// ---- the volume factor ----

const QByteArray kEncoded = "; made by the encoder\r\n"
                            "#label#:\r\n"
                            "    .db1 3, 45, 1, 7, 8, 9\r\n"
                            "    .db1 10, 11\r\n"
                            "    _USE_KZ04\r\n"
                            "    .end\r\n";

struct VolumeCase {
    const char* name;
    int volume;
    QByteArray gainLine;
};

TEST_F(EncoderFilesTest, VolumeFactorScalesTheGainOfTheFirstDataLine)
{
    // The gain is 1 * 256 + 45 = 301.
    const VolumeCase cases[] = {
        {"unchanged", 100, "    .db1  3, 45, 1"},
        {"half, rounded up", 50, "    .db1  3, 151, 0"},
        {"doubled", 200, "    .db1  3, 90, 2"},
        {"silent", 0, "    .db1  3, 0, 0"},
    };
    ASSERT_TRUE(writeFile(path("in.mca"), kEncoded));
    for (const VolumeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ApplyVolumeFactor(path("in.mca"), path("out.mca"), c.volume));
        EXPECT_EQ(readFile(path("out.mca")), "; made by the encoder\r\n"
                                             "#label#:\r\n"
                                             "; PH volume factor = "
                                                 + QByteArray::number(c.volume) + "\r\n\r\n" + c.gainLine
                                                 + "\r\n"
                                                   "    .db1 7, 8, 9\r\n"
                                                   "    .db1 10, 11\r\n"
                                                   "    _USE_KZ04\r\n"
                                                   "    .end\r\n");
    }
    EXPECT_EQ(readFile(path("in.mca")), kEncoded);
}

TEST_F(EncoderFilesTest, VolumeFactorEndsEveryLineInCrLfWhateverItsLineEnd)
{
    // A line end is an LF with at most one CR before it. In the q line the first of the two CRs
    // therefore belongs to the text and is kept. A lone CR at the very end of the file is dropped
    // before CR LF is added.
    const struct {
        const char* name;
        QByteArray input;
        QByteArray output;
    } cases[] = {
        {"ends of every kind", "; a\n; b\r\n\n#label#:\r\n    .db1 3, 45, 1, 7\nx\n\ny\r\nq\r\r\nz\r",
         "; a\r\n; b\r\n\r\n#label#:\r\n; PH volume factor = 100\r\n\r\n    .db1  3, 45, 1\r\n    .db1 7\r\n"
         "x\r\n\r\ny\r\nq\r\r\nz\r\n"},
        {"no end after the last line", "    .db1 3, 45, 1, 7\r\nw",
         "; PH volume factor = 100\r\n\r\n    .db1  3, 45, 1\r\n    .db1 7\r\nw\r\n"},
        {"no end after the data line", "; a\r\n    .db1 3, 45, 1, 7",
         "; a\r\n; PH volume factor = 100\r\n\r\n    .db1  3, 45, 1\r\n    .db1 7\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(path("in.mca"), c.input));
        ASSERT_TRUE(ApplyVolumeFactor(path("in.mca"), path("out.mca"), 100));
        EXPECT_EQ(readFile(path("out.mca")), c.output);
    }
}

TEST_F(EncoderFilesTest, VolumeFactorHoldsALoudGainAtItsLargestValue)
{
    // The gain is 64 + 156 * 256 = 40000, doubled 80000, over the 65535 that two bytes hold.
    // Without the limit it would wrap to 14464, written as 128, 56, and a loud sound would turn
    // quiet.
    ASSERT_TRUE(writeFile(path("in.mca"), "    .db1 1, 64, 156, 0\n"));  // 40000
    ASSERT_TRUE(ApplyVolumeFactor(path("in.mca"), path("out.mca"), 200));
    EXPECT_TRUE(readFile(path("out.mca")).contains("    .db1  1, 255, 255\r\n    .db1 0\r\n"));
}

TEST_F(EncoderFilesTest, VolumeFactorFailsWithoutAFullFirstDataLine)
{
    // The first data line alone decides, and it needs at least four values: the full second line
    // of the first input does not help.
    const QByteArray inputs[] = {
        "    .db1 3, 45, 1\r\n    .db1 1, 2, 3, 4\r\n",  // only three values on the first data line
        "; no data at all\r\n    .end\r\n",
        "    .DB1 3, 45, 1, 7\r\n",  // the marker is case-sensitive
    };
    for (const QByteArray& input : inputs) {
        SCOPED_TRACE(input.constData());
        ASSERT_TRUE(writeFile(path("in.mca"), input));
        EXPECT_EQ(ApplyVolumeFactor(path("in.mca"), path("out.mca"), 100).error(),
                  path("in.mca") + QStringLiteral(" holds no data line that gives the volume"));
    }
    EXPECT_TRUE(ApplyVolumeFactor(path("missing.mca"), path("out.mca"), 100)
                    .error()
                    .startsWith(QStringLiteral("unable to read ") + path("missing.mca")));
}

// A disk that fills while the raw samples or the volume-factored file are written fails the step, and no
// part of the file is left to be taken for the whole.
TEST_F(EncoderFilesTest, AFullDiskFailsTheWorkFilesAndLeavesNoneOfThem)
{
    ASSERT_TRUE(writeFile(path("in.mca"), kEncoded));
    ASSERT_TRUE(writeFile(path("in.wav"), waveBytes({{"data", samplesBytes({3, 5, -3, -1, 7, 9, 11, 13})}})));
    // With room for 0 bytes nothing can be written; with 5 a file has begun before the disk is
    // full, and that part has to be removed again.
    const rlim_t rooms[] = {0, 5};
    for (const rlim_t room : rooms) {
        SCOPED_TRACE(room);
        platform::Status factored;
        platform::Status raw;
        {
            // The limit covers only this block, so the checks below can write their messages
            // freely; both results are declared outside it to be read afterwards.
            ScopedFileSizeLimit full(room);
            ASSERT_TRUE(full.ok());
            factored = ApplyVolumeFactor(path("in.mca"), path("out.mca"), 100);
            raw = WavToRaw(path("in.wav"), path("out.raw"));
        }
        EXPECT_TRUE(factored.error().startsWith(QStringLiteral("unable to write ") + path("out.mca") + ": "))
            << factored.error().toStdString();
        EXPECT_TRUE(raw.error().startsWith(QStringLiteral("unable to write ") + path("out.raw") + ": "))
            << raw.error().toStdString();
        EXPECT_FALSE(QFile::exists(path("out.mca")));
        EXPECT_FALSE(QFile::exists(path("out.raw")));
    }
}

TEST_F(EncoderFilesTest, VolumeFactorRefusesAHeaderOrGainBeyondAnyWholeNumberNamingTheFile)
{
    const QByteArray inputs[] = {
        "    .db1 " + kHuge + ", 45, 1, 7\r\n",
        "    .db1 3, " + kHuge + ", 1, 7\r\n",
        "    .db1 3, 45, " + kHuge + ", 7\r\n",
        "    .db1 3, 45, -" + kHuge + ", 7\r\n",
    };
    for (const QByteArray& input : inputs) {
        SCOPED_TRACE(input.constData());
        ASSERT_TRUE(writeFile(path("in.mca"), input));
        const platform::Status factored = ApplyVolumeFactor(path("in.mca"), path("out.mca"), 100);
        EXPECT_FALSE(factored);
        EXPECT_EQ(factored.error(),
                  QStringLiteral("%1 is damaged: a number in it is out of range").arg(path("in.mca")));
    }
    // The largest whole gains are no fault: the new gain is held within its field.
    ASSERT_TRUE(writeFile(path("in.mca"), "    .db1 3, 0, 10000000000000000, 7\r\n"));
    // The gain 10000000000000000 * 256 is 2.56e18 and fits a signed 64-bit number; times 200 it no
    // longer does, yet the result must come out as 255, 255.
    ASSERT_TRUE(ApplyVolumeFactor(path("in.mca"), path("out.mca"), 200));
    EXPECT_TRUE(readFile(path("out.mca")).contains("    .db1  3, 255, 255\r\n"));
}

TEST_F(EncoderFilesTest, VolumeFactorEmbedsTheLipSyncEntries)
{
    ASSERT_TRUE(writeFile(path("in.mca"), "    .db1 3, 45, 1, 7\r\n"));
    const auto entry = [](quint32 time, quint32 value) { return time | value << 16; };

    // The time sits in an entry's low 16 bits and is written low byte first: 300 is 1 * 256 + 44,
    // so the entry becomes 44, 1 and then its value 50. The second number of the line before is
    // three per entry less one: 2 here, 11 for the four entries below.
    ASSERT_TRUE(ApplyVolumeFactor(path("in.mca"), path("out.mca"), 100, {entry(300, 50)}));
    EXPECT_EQ(readFile(path("out.mca")), "; PH volume factor = 100\r\n\r\n"
                                         "    .db1  3, 45, 1\r\n"
                                         "    .db1 215, 2, 0\r\n"
                                         "    .db1 44, 1, 50\r\n"
                                         "    .db1 7\r\n");

    // The twelve bytes are written four to a line, so entries run across line ends: 0, 0, 0 is the
    // first and 1, 0, 100 the second. Two entries with the same time are both kept, in the order
    // given.
    ASSERT_TRUE(ApplyVolumeFactor(path("in.mca"), path("out.mca"), 100,
                                  {entry(0, 0), entry(1, 100), entry(65535, 127), entry(65535, 3)}));
    EXPECT_EQ(readFile(path("out.mca")), "; PH volume factor = 100\r\n\r\n"
                                         "    .db1  3, 45, 1\r\n"
                                         "    .db1 215, 11, 0\r\n"
                                         "    .db1 0, 0, 0, 1\r\n"
                                         "    .db1 0, 100, 255, 255\r\n"
                                         "    .db1 127, 255, 255, 3\r\n"
                                         "    .db1 7\r\n");
}

// ---- byte helpers ----

TEST(ByteHelpers, CompareTextAndReadLittleEndianLongs)
{
    // The length is given because the bytes include zeros, at which a plain C string would end.
    const QByteArray bytes("RIFF\x10\x00\x00\x80WAVE\xe9", 13);
    EXPECT_TRUE(BytesEqualText(bytes, QStringLiteral("RIFF"), 0, 4));
    EXPECT_TRUE(BytesEqualText(bytes, QStringLiteral("WAVEfmt"), 8, 4));
    EXPECT_TRUE(BytesEqualText(bytes, QStringLiteral("\u00e9"), 12, 1));  // a byte above 127
    EXPECT_FALSE(BytesEqualText(bytes, QStringLiteral("RIFX"), 0, 4));
    EXPECT_FALSE(BytesEqualText(bytes, QStringLiteral("WAVEx"), 8, 5));  // past the end of the bytes
    EXPECT_FALSE(BytesEqualText(bytes, QStringLiteral("RI"), 0, 4));     // past the end of the text

    // The top bit is set in 0x80000010, so the result has to be unsigned. Offset 9 is the last
    // with four of the 13 bytes left, 41 56 45 e9; offset 10 leaves three and gives no value.
    EXPECT_EQ(LongAt(bytes, 4), std::optional<quint32>(0x80000010u));
    EXPECT_EQ(LongAt(bytes, 9), std::optional<quint32>(0xe9455641u));
    EXPECT_EQ(LongAt(bytes, 10), std::nullopt);
}

// ---- the typed volume ----

TEST(VolumeFromText, TakesTheLeadingNumberWithinRange)
{
    // The number is rounded with ties to even, 12.5 to 12 and 13.5 to 14, and held between 0 and
    // 200. A blank before it and text after it are ignored, and text without a number gives 0.
    const std::pair<const char*, int> cases[] = {{"100", 100}, {"250", 200}, {"abc", 0},   {"-5", 0},
                                                 {"12.5", 12}, {"13.5", 14}, {" 77%", 77}, {"", 0}};
    for (const auto& [text, volume] : cases)
        EXPECT_EQ(VolumeFromText(QLatin1String(text)), volume) << text;
}

}  // namespace
