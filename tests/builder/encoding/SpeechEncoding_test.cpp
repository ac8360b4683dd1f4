#include "builder/encoding/EncoderFiles.h"
#include "builder/encoding/EncodingFixture.h"
#include "builder/encoding/SpeechEncoding.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using SpeechEncodingTest = EncodingFixture;

// Options that the KZ, KZL and KZW response files share, between the part that depends on the
// method and the file names. The two leading spaces set these lines apart from the command lines
// in the record.
const QStringList kOptionsTail{"  -k0", "  -t1", "  -a", "  const", "  -s", "  #segment#", "  -n", "  #label#"};

TEST_F(SpeechEncodingTest, KzSoundGoesThroughTheConverterEncoderAndDecoder)
{
    const int index = addSpeech(QStringLiteral("HELLO"), QStringLiteral("KZ-4"), 9300);
    // Half volume shows up as a halved gain: the encoder writes 64, and the decoder is handed 64 *
    // 50 / 100 = 32.
    state.Project.noteSound(index)->Volume = 50;
    compress(index);

    const SoundEntry& sound = state.Project.SoundList()[index];
    EXPECT_TRUE(isSet(sound.CmpCurrent));
    EXPECT_EQ(sound.Version, 1);
    // The number after the underscore is the sound's version, so this first attempt gives 1_1 and
    // a fourth one would give 1_4.
    EXPECT_EQ(sound.CmpName, path(QStringLiteral("demo_cmp/1_1.mca")));
    EXPECT_EQ(sound.SimName, path(QStringLiteral("demo_sim/'HELLO'_1_1.wav")));
    EXPECT_EQ(files(QStringLiteral("demo_cmp")), QStringList{"1_1.mca"});
    EXPECT_EQ(files(QStringLiteral("demo_sim")), QStringList{"'HELLO'_1_1.wav"});
    // The stand-in reports its data bytes, the duration at the converted rate and the bit rate.
    EXPECT_EQ(sound.CmpSize, 4 + 168 / 8 + 3);
    // 168 samples at 9300 per second last about 0.0181 s. Dividing by the source's 22050 would
    // give about 0.0076 s, so this tells the two rates apart.
    EXPECT_NEAR(sound.CmpSeconds, 168 / 9300.0, 1e-6);
    EXPECT_GT(sound.CmpBPS, 0);
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
    EXPECT_TRUE(isSet(state.Project.BuildOutOfDate()));
    // Its row is redrawn once it is no longer current and again once it is encoded, and no other row.
    EXPECT_GE(view.refreshedRows.size(), 2);
    // A list of the same length filled with this index is equal only if no other row was
    // refreshed, however many refreshes there were.
    EXPECT_EQ(view.refreshedRows, QList<int>(view.refreshedRows.size(), index));

    // The converter gets the source rate, then the wanted rate, and writes a file of the same name
    // into the folder temp, which keeps its input and output apart.
    QStringList expected{"rateconv temp.raw temp 22050 9300",
                         "kzenc @temp.cmd",
                         "  -r",
                         "  temp.txt",
                         "  -c1",
                         "  -h4",
                         "  -z1",
                         "  -l1"};
    // The encoder writes temp.mca but the decoder reads temp2.mca, the copy whose gain line was
    // rewritten for the volume.
    expected << kOptionsTail << "  temp.raw"
             << "  temp.mca"
             << "kzdec -i0 temp2.mca temp.wav"
             << "gain: " + QStringLiteral("    .db1  3, 0, 32");
    // The whole record is compared, so a program run twice, left out or started in another order
    // fails here too.
    EXPECT_EQ(record(), expected);
    // The kept encoded file is the encoder's own output; only the decoded copy has the volume applied.
    EXPECT_TRUE(readFile(sound.CmpName).contains("    .db1 3, 0, 64, 0, 1"));
    EXPECT_EQ(log.lines(),
              QStringList({"Compressing file " + sound.SrcName + "...", "   ...making temporary raw file",
                           "   ...resampling ", "   ...compressing ", "   ...decompressing to simulation file"}));
    // The work files are named without a folder on the command lines, so they depend on the
    // current folder being bin.
    EXPECT_EQ(QDir::currentPath(), bin);
    // Listing the folder exactly proves that no work file stays behind: only the five programs are
    // left.
    EXPECT_EQ(files(QStringLiteral("bin")),
              QStringList({"kzdec", "kzenc.exe", "kzlenc", "kzwenc.exe", "rateconv.exe"}));
    EXPECT_FALSE(QDir(bin + QStringLiteral("/temp")).exists());
}

TEST_F(SpeechEncodingTest, KzlAndKzwReadTheSourceWaveThemselves)
{
    // The space in the file name makes the quotes around the source path matter; without them the
    // encoder would see two words.
    const int kzl = addSpeech(QStringLiteral("ONE"), QStringLiteral("KZL"), 8000, 400, QStringLiteral("my one.wav"));
    const int kzw = addSpeech(QStringLiteral("TWO"), QStringLiteral("KZ-2"), 16000);
    compress(kzl);
    compress(kzw);

    const QString one = QStringLiteral("  -i \"") + state.Project.SoundList()[kzl].SrcName + QLatin1Char('"');
    const QString two = QStringLiteral("  -i \"") + state.Project.SoundList()[kzw].SrcName + QLatin1Char('"');
    QStringList expected{"kzlenc @temp.cmd", "  -r", "  temp.txt", one};
    // These encoders name their output with -o and also do the decoding, so no kzdec line appears.
    // KZ-2 adds -h2 where KZL has no such option. No volume is set here and the gain stays 64.
    expected << kOptionsTail << "  -o temp.mca"
             << "kzlenc -i temp2.mca -o temp.wav"
             << "gain:     .db1  3, 0, 64"
             << "kzwenc @temp.cmd"
             << "  -r"
             << "  temp.txt" << two << "  -h2" << kOptionsTail << "  -o temp.mca"
             << "kzwenc -i temp2.mca -o temp.wav"
             << "gain:     .db1  3, 0, 64";
    // One comparison covers both sounds, because the record keeps growing from the first run to
    // the second.
    EXPECT_EQ(record(), expected);
    EXPECT_TRUE(isSet(state.Project.SoundList()[kzl].CmpCurrent));
    EXPECT_TRUE(isSet(state.Project.SoundList()[kzw].CmpCurrent));
    // The 400 samples are timed at the source's 22050, about 0.0181 s, although the sound asks for
    // 8000: with no converter run the wave keeps its own rate.
    EXPECT_NEAR(state.Project.SoundList()[kzl].CmpSeconds, 400 / 22050.0, 1e-6);
    EXPECT_FALSE(log.lines().contains(QStringLiteral("   ...making temporary raw file")));
}

struct MissingOutputCase {
    const char* failing;  // the stand-ins that write nothing
    // The end of the log for this case: the step that was running, then the error naming the
    // program and the file it did not make.
    QStringList lastLines;
};

TEST_F(SpeechEncodingTest, AMissingOutputLeavesTheSoundNotCurrentAndNamesTheProgram)
{
    // The cases follow the order of the steps, so each one lets the steps before it succeed and
    // stops one step further on.
    const MissingOutputCase cases[] = {
        {"rateconv", {"   ...resampling ", "Error: " + bin + "/rateconv.exe made no temp/temp.raw (exit code 1)"}},
        {"kzenc", {"   ...compressing ", "Error: " + bin + "/kzenc.exe made no temp.mca (exit code 1)"}},
        {"kzdec",
         {"   ...decompressing to simulation file", "Error: " + bin + "/kzdec made no temp.wav (exit code 1)"}},
    };
    for (const MissingOutputCase& c : cases) {
        SCOPED_TRACE(c.failing);
        ScopedEnv fail("FAKE_CODEC_FAIL", c.failing);
        // Work files of an earlier run must never be taken for this run's results.
        for (const char* stale : {"temp.mca", "temp.wav", "temp.txt", "temp/temp.raw"}) {
            QDir(bin).mkpath(QStringLiteral("temp"));
            // The leftovers hold a gain line like the encoder's, so a stale temp.mca would look
            // like a real result if it were not removed before the run.
            ASSERT_TRUE(writeFile(bin + QLatin1Char('/') + QLatin1String(stale), "    .db1 1, 2, 3, 4\r\n"));
        }
        const int index = addSpeech(QStringLiteral("S"), QStringLiteral("KZ-6"), 8000);
        compress(index);
        EXPECT_FALSE(isSet(state.Project.SoundList()[index].CmpCurrent));
        // A failed attempt still raises the version. It is 1 in each round because each round adds
        // a new sound.
        EXPECT_EQ(state.Project.SoundList()[index].Version, 1);
        EXPECT_TRUE(files(QStringLiteral("demo_cmp")).isEmpty());
        EXPECT_TRUE(files(QStringLiteral("demo_sim")).isEmpty());
        // The log holds the lines of the earlier cases as well, so only as many lines as this case
        // lists are taken from its end.
        EXPECT_EQ(log.lines().mid(log.lines().size() - c.lastLines.size()), c.lastLines);
        EXPECT_EQ(log.errorLines().last(), c.lastLines.last());
    }
}

TEST_F(SpeechEncodingTest, AProgramOrFolderThatFailsIsNamedWithTheSystemsReason)
{
    const QString encoder = bin + QStringLiteral("/kzwenc.exe");
    const auto restoreEncoder = [&] {
        QFile::remove(encoder);
        ASSERT_TRUE(QFile::link(QStringLiteral(PHON_FAKES_DIR "/kzwenc"), encoder));
    };
    // Without the write bit the folder can still be entered and its programs run, but no file can
    // be created or deleted in it.
    const auto writable = [&](bool yes) {
        QFile::setPermissions(bin,
                              QFile::ReadOwner | QFile::ExeOwner | (yes ? QFile::WriteOwner : QFile::Permissions()));
    };
    // Each way of breaking the setup comes with its repair, since all cases share one bin folder
    // and the next one needs it working.
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> repair;
        QString errorLine;
    };
    // A vector, because the read-only case is added only when not running as root, whom permission
    // bits do not stop. With no file there the message has the bare name kzwenc; a file that
    // exists but cannot run is named with its .exe.
    std::vector<Case> cases = {
        {"encoder missing", [&] { QFile::remove(encoder); }, restoreEncoder,
         "Error: unable to run " + bin + "/kzwenc: not found"},
        {"encoder not executable",
         [&] {
             QFile::remove(encoder);
             writeFile(encoder, "#!/bin/sh\n");
         },
         restoreEncoder, "Error: unable to run " + bin + "/kzwenc.exe: not executable"},
    };
    const QString responseFile = bin + QStringLiteral("/temp.cmd");
    // A folder of the response file's name makes opening it for writing fail for root as well.
    cases.push_back({"work file blocked", [&] { QDir(bin).mkdir(QStringLiteral("temp.cmd")); },
                     [&] { QDir(bin).rmdir(QStringLiteral("temp.cmd")); },
                     "Error: unable to write " + responseFile + ": Is a directory"});
    // An installed copy's bin folder, as a user other than its owner has it.
    if (geteuid() != 0)
        cases.push_back({"bin folder read-only", [&] { writable(false); }, [&] { writable(true); },
                         "Error: unable to write " + bin + "/temp.cmd: Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rate picks the program here: KZ-4 at 16000 goes to kzwenc, while KZ-4 at 9300 goes
        // to kzenc. No converter runs before it, so the response file is the first work file that
        // can fail.
        const int index = addSpeech(QStringLiteral("S"), QStringLiteral("KZ-4"), 16000);
        c.breakIt();
        compress(index);
        // Repaired before the checks, because a failing ASSERT leaves the test at once and would
        // leave bin broken.
        c.repair();
        EXPECT_FALSE(isSet(state.Project.SoundList()[index].CmpCurrent));
        ASSERT_FALSE(log.errorLines().isEmpty());
        EXPECT_EQ(log.errorLines().last(), c.errorLine);
        EXPECT_EQ(log.lines().last(), c.errorLine);
    }
}

// A project folder where "demo_cmp" cannot be made is told as that, not as a failed move of the encoded file at
// the end. Root may write into any folder, so the folder is blocked by a file of its name, which no user can
// make a folder of; a read-only project folder is tried as well where the tests do not run as root.
TEST_F(SpeechEncodingTest, AProjectFolderThatCannotBeMadeIsNamedWithTheSystemsReason)
{
    const int index = addSpeech(QStringLiteral("S"), QStringLiteral("KZ-4"), 8000);
    // A first good run makes both folders and brings the version to 1, so that later only demo_cmp
    // is at fault.
    compress(index);
    ASSERT_TRUE(isSet(state.Project.SoundList()[index].CmpCurrent));
    ASSERT_TRUE(QDir(path(QStringLiteral("demo_cmp"))).removeRecursively());
    ASSERT_TRUE(writeFile(path(QStringLiteral("demo_cmp")), "in the way"));
    // With the record gone, an empty record further down proves that the second run started no
    // program at all.
    QFile::remove(recordFile);
    log = {};

    compress(index);
    const QString blocked =
        "Error: unable to make the folder " + path(QStringLiteral("demo_cmp")) + ": Not a directory";
    // The error follows the opening line directly: the folders are seen to before the raw file is
    // made, so no encoding time is spent on a result that cannot be kept.
    EXPECT_EQ(log.lines(), QStringList({"Compressing file " + state.Project.SoundList()[index].SrcName + "...", blocked}));
    EXPECT_EQ(log.errorLines(), QStringList{blocked});
    EXPECT_FALSE(isSet(state.Project.SoundList()[index].CmpCurrent));
    // The attempt counts although it stopped before the first step.
    EXPECT_EQ(state.Project.SoundList()[index].Version, 2);
    EXPECT_TRUE(record().isEmpty());

    if (geteuid() == 0)
        return;
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("demo_cmp"))));
    // Both folders are now missing, so both have to be made. The expected lines show that failing
    // on demo_sim does not keep demo_cmp from being tried and reported.
    ASSERT_TRUE(QDir(path(QStringLiteral("demo_sim"))).removeRecursively());
    const QString project = QFileInfo(state.Project.ProjectPath()).path();
    const QFile::Permissions before = QFile::permissions(project);
    QFile::setPermissions(project, QFile::ReadOwner | QFile::ExeOwner);
    log = {};
    compress(index);
    QFile::setPermissions(project, before);
    EXPECT_EQ(
        log.errorLines(),
        QStringList({"Error: unable to make the folder " + path(QStringLiteral("demo_sim")) + ": Permission denied",
                     "Error: unable to make the folder " + path(QStringLiteral("demo_cmp")) + ": Permission denied"}));
    EXPECT_FALSE(isSet(state.Project.SoundList()[index].CmpCurrent));
}

// On a full disk no step's file is whole: the sound stays not encoded, nothing lands in the project's folders,
// and the log names the first file that could not be written with the system's reason.
TEST_F(SpeechEncodingTest, AFullDiskLeavesTheSoundNotEncodedAndNamesTheFile)
{
    struct Case {
        const char* method;
        qint16 rate;
        QString file;
    };
    // The first file written depends on the method: KZ-4 starts with the raw file, while KZL reads
    // the source wave itself and starts with the response file.
    const Case cases[] = {
        {"KZ-4", 9300, bin + QStringLiteral("/temp.raw")},
        {"KZL", 8000, bin + QStringLiteral("/temp.cmd")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The sound is added before the limit is set, since its source wave has to be written
        // whole.
        const int index = addSpeech(QStringLiteral("S"), QLatin1String(c.method), c.rate, 40);
        {
            // A limit of 0 bytes makes writing any data to a file fail with "File too large",
            // which stands in for a full disk. The inner block lifts it before the checks run.
            ScopedFileSizeLimit full(0);
            ASSERT_TRUE(full.ok());
            compress(index);
        }
        EXPECT_FALSE(isSet(state.Project.SoundList()[index].CmpCurrent));
        EXPECT_TRUE(files(QStringLiteral("demo_cmp")).isEmpty());
        EXPECT_TRUE(files(QStringLiteral("demo_sim")).isEmpty());
        EXPECT_TRUE(log.errorLines().contains("Error: unable to write " + c.file + ": File too large"))
            << log.errorLines().join(u'|').toStdString();
    }
}

TEST_F(SpeechEncodingTest, EveryAttemptRaisesTheVersionAndAReEncodingReplacesTheFiles)
{
    const int index = addSpeech(QStringLiteral("S"), QStringLiteral("KZM"), 8000);
    {
        ScopedEnv fail("FAKE_CODEC_FAIL", "kzenc");
        compress(index);
        compress(index);
    }
    // Both failed attempts were counted, so the two good ones that follow are versions 3 and 4.
    EXPECT_EQ(state.Project.SoundList()[index].Version, 2);
    compress(index);
    compress(index);
    EXPECT_EQ(state.Project.SoundList()[index].Version, 4);
    EXPECT_TRUE(isSet(state.Project.SoundList()[index].CmpCurrent));
    // Only the last version is kept: the files of version 3 were removed when version 4 took their
    // place.
    EXPECT_EQ(files(QStringLiteral("demo_cmp")), QStringList{"1_4.mca"});
    EXPECT_EQ(files(QStringLiteral("demo_sim")), QStringList{"'S'_1_4.wav"});
}

TEST_F(SpeechEncodingTest, AMissingReportLeavesTheSizesAtZero)
{
    ScopedEnv noReport("FAKE_CODEC_NO_REPORT", "1");
    const int index = addSpeech(QStringLiteral("S"), QStringLiteral("KZ-3"), 8000);
    // An old size is planted so that the 0 below proves it was reset and not merely never set.
    state.Project.noteSound(index)->CmpSize = 99;
    compress(index);
    // The report only fills in the figures; without it the encoding still counts as done.
    EXPECT_TRUE(isSet(state.Project.SoundList()[index].CmpCurrent));
    EXPECT_EQ(state.Project.SoundList()[index].CmpSize, 0);
    EXPECT_EQ(state.Project.SoundList()[index].CmpSeconds, 0.0f);
}

// A number no value can hold is a damaged file, told by name: not a size of 0 or a silent sound.
TEST_F(SpeechEncodingTest, ANumberOutOfRangeInTheEncodersFilesStopsTheSoundNamingTheFile)
{
    struct Case {
        const char* name;
        const char* variable;
        QByteArray value;
        const char* file;
    };
    // The report has one number per line, the size first and the seconds second, so each of the
    // first two cases damages one line and leaves the others readable. The third puts the number
    // into the encoded file's gain line.
    const Case cases[] = {
        {"report size", "FAKE_CODEC_REPORT", kHuge + "\r\n1\r\n8000\r\n", "temp.txt"},
        {"report seconds", "FAKE_CODEC_REPORT", "100\r\n" + kBeyondSingle + "\r\n8000\r\n", "temp.txt"},
        {"encoded gain", "FAKE_CODEC_GAIN", "0, " + kHuge, "temp.mca"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv damaged(c.variable, c.value);
        const int index = addSpeech(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')),
                                    QStringLiteral("KZ-3"), 8000);
        compress(index);
        EXPECT_FALSE(isSet(state.Project.SoundList()[index].CmpCurrent));
        ASSERT_FALSE(log.errorLines().isEmpty());
        // Only the start and the end of the line are compared, which leaves the folder in front of
        // the file name open.
        const QString line = log.errorLines().last();
        EXPECT_TRUE(line.startsWith(QStringLiteral("Error: "))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QLatin1Char('/') + QLatin1String(c.file)
                                  + QStringLiteral(" is damaged: a number in it is out of range")))
            << line.toStdString();
    }
}

TEST_F(SpeechEncodingTest, AnUnusableSourceStopsTheSoundWithALogLine)
{
    const int empty = addSpeech(QStringLiteral("EMPTY"), QStringLiteral("KZ-4"), 8000, 0);
    compress(empty);
    // The first line gives the reason and the second says that the sound was given up.
    EXPECT_EQ(log.errorLines(),
              QStringList({"Error: " + state.Project.SoundList()[empty].SrcName + " holds no sound data", "Error: aborting"}));
    EXPECT_EQ(log.lines().last(), QStringLiteral("Error: aborting"));
    EXPECT_FALSE(isSet(state.Project.SoundList()[empty].CmpCurrent));

    // A source named between double quotes in the response file cannot hold one.
    const int quoted =
        addSpeech(QStringLiteral("Q"), QStringLiteral("KZL"), 8000, 100, QStringLiteral("say \"hi\".wav"));
    compress(quoted);
    EXPECT_EQ(log.lines().last(), UnwritableSourceLine(state.Project.SoundList()[quoted].SrcName));
    EXPECT_FALSE(isSet(state.Project.SoundList()[quoted].CmpCurrent));
    EXPECT_EQ(state.Project.SoundList()[quoted].Version, 1);
    // Neither the empty nor the quoted source got as far as starting a program.
    EXPECT_TRUE(record().isEmpty());
}

TEST_F(SpeechEncodingTest, AbortStopsBeforeTheNextStep)
{
    const int index = addSpeech(QStringLiteral("S"), QStringLiteral("KZ-4"), 8000);
    log.requestAbort();
    compress(index);
    EXPECT_TRUE(log.lines().isEmpty());
    // An abort asked for before the start is not an attempt: unlike the failures above, it leaves
    // the version at 0 and the log empty.
    EXPECT_EQ(state.Project.SoundList()[index].Version, 0);
    EXPECT_TRUE(log.abortRequested());

    // Pressed while the converter runs: the encoder is never started.
    platform::RecordingLongOperation abortLater;
    // The number selects the abort check that first answers yes. Here it falls after the converter
    // and before the encoder, so adding or removing a check in the encoding shifts the step at
    // which this test stops.
    abortLater.abortFromCheck(2);
    // A context of its own is needed because the fixture's log already has its abort requested.
    EncodingContext context{state, view, abortLater, bin};
    CompressSpeechSound(context, index);
    EXPECT_EQ(record(), QStringList{"rateconv temp.raw temp 22050 8000"});
    EXPECT_FALSE(isSet(state.Project.SoundList()[index].CmpCurrent));
    EXPECT_EQ(state.Project.SoundList()[index].Version, 1);
}

TEST_F(SpeechEncodingTest, RecreateSimulationDecodesTheKeptFileAtTheNewVolume)
{
    const int index = addSpeech(QStringLiteral("S"), QStringLiteral("KZ-4"), 8000);
    compress(index);
    const QString encoded = state.Project.SoundList()[index].CmpName;
    const QByteArray kept = readFile(encoded);
    QFile::remove(recordFile);
    // Marked as saved so that the modified flag checked below can only come from the new
    // simulation.
    state.Project.markSaved();

    state.Project.noteSound(index)->Volume = 200;
    // This log hides the fixture's, so the lines of the first encoding are not counted in the
    // checks below.
    platform::RecordingLongOperation log;
    RecreateSimulation(state, bin, index, log);
    EXPECT_TRUE(log.errorLines().isEmpty()) << log.errorLines().join('\n').toStdString();
    const SoundEntry& sound = state.Project.SoundList()[index];
    EXPECT_TRUE(isSet(sound.CmpCurrent));
    // The version rises, but only the simulation file takes the new number: it becomes 1_2 while
    // the encoded file stays 1_1.
    EXPECT_EQ(sound.Version, 2);
    EXPECT_EQ(sound.CmpName, encoded);
    EXPECT_EQ(readFile(encoded), kept);
    EXPECT_EQ(files(QStringLiteral("demo_sim")), QStringList{"'S'_1_2.wav"});
    // Only the decoder runs, and the volume of 200 doubles the gain, 64 * 200 / 100 = 128.
    EXPECT_EQ(record(), QStringList({"kzdec -i0 temp.mca temp.wav", "gain:     .db1  3, 0, 128"}));
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
    EXPECT_FALSE(QFile::exists(bin + QStringLiteral("/temp.mca")));

    // A sound that is not current is left alone; a failing decoder leaves it not current.
    state.Project.noteSound(index)->CmpCurrent = kFlagFalse;
    RecreateSimulation(state, bin, index, log);
    EXPECT_EQ(state.Project.SoundList()[index].Version, 2);
    // Set back by hand, since otherwise the next call would return before reaching the failing
    // decoder.
    state.Project.noteSound(index)->CmpCurrent = kFlagTrue;
    ScopedEnv fail("FAKE_CODEC_FAIL", "kzdec");
    RecreateSimulation(state, bin, index, log);
    EXPECT_FALSE(isSet(state.Project.SoundList()[index].CmpCurrent));
    EXPECT_EQ(state.Project.SoundList()[index].Version, 3);
    // Exactly one error in this log also shows that the skipped call before it reported none.
    ASSERT_EQ(log.errorLines().size(), 1);
    EXPECT_TRUE(log.errorLines()[0].contains(QStringLiteral("kzdec"))) << log.errorLines()[0].toStdString();
}

}  // namespace
