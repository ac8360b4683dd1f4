/*
 * Checks the line helpers of the sound-table build with tables of input lines, and its three
 * writers by running them on a temporary project and reading back what they wrote. A test with a
 * project adds sounds, whose entries point to encoded files on disk, adjusts them, calls a writer
 * and passes the resulting status through told(). That call turns the status into a WriteEnd and
 * shows a failure to the scripted user interface and the log, so it has to come before messages or
 * log lines are examined. The project's state and run are shared by all writer calls on it, so
 * flags collected from sounds are read there after the build.
 */
#include "support/ProjectSetup.h"
#include "SoundTableProject.h"

#include "builder/soundtable/LinkableModule.h"
#include "builder/soundtable/SoundDataBlocks.h"
#include "builder/soundtable/TextLines.h"

#include <QSet>

namespace {

// The directive counts only when neither neighbour is an ASCII letter, digit, underscore or dot. A
// rejected match does not end the search: in "x.end .end" the first is part of a longer word and
// the second still counts.
TEST(EndDirective, IsAWordOfItsOwn)
{
    struct Case {
        const char* line;
        // Expected answer of the case-sensitive search; anyCase is the one that also accepts .END
        // and .End.
        bool exact;
        bool anyCase;
    };
    const Case cases[] = {
        {".end", true, true},
        {"    .end   ; data ends", true, true},
        {"    .END", false, true},
        {"    .End", false, true},
        {"    .endif", false, false},
        {"    .endmac", false, false},
        {"    jmp x.end", false, false},
        {"    .ending", false, false},
        {"    .db1 1, 2", false, false},
        {"    _.end", false, false},
        {"    .end_", false, false},
        {"    9.end", false, false},
        {"    ..end", false, false},
        {"    .end.", false, false},
        {"    x.end .end", true, true},
        {"    .ending .End", false, true},
        // Only ASCII letters and digits join a word.
        {"    \xe9.end", true, true},
        {"    .end\xb2", true, true},
        {"    \xa0.end\xd7", true, true},
        {"    \xe9.end .end", true, true},
    };
    for (const Case& c : cases) {
        // fromLatin1 turns each byte into the character of the same code, so \xe9 and \xb2 reach
        // the function as a non-ASCII letter and a superscript digit, which a Unicode-wide letter
        // or digit test would wrongly join to the word.
        EXPECT_EQ(ContainsEndDirective(QString::fromLatin1(c.line), Qt::CaseSensitive), c.exact) << c.line;
        EXPECT_EQ(ContainsEndDirective(QString::fromLatin1(c.line), Qt::CaseInsensitive), c.anyCase) << c.line;
    }
}

// A line that begins with LOOP in its first column raises the counter and has only that first LOOP
// numbered. In any other line every LOOP gets the current number, even inside a longer word, so
// BLOOP becomes BLOOP2. An indented " LOOP:" is therefore a reference, and lower or mixed case is
// left alone.
TEST(LoopLabels, DefinitionsCountOnAndReferencesNameTheLastOne)
{
    // One voice-over sound after another, with the counter carried on.
    const std::pair<const char*, const char*> lines[] = {
        {"    jmp LOOP", "    jmp LOOP0"},
        {"LOOP:   .db1 1", "LOOP1:   .db1 1"},
        {"    jmp LOOP", "    jmp LOOP1"},
        {"LOOP: jmp LOOP", "LOOP2: jmp LOOP"},
        {"    .dcd LOOP, LOOP", "    .dcd LOOP2, LOOP2"},
        {"    .dcd BLOOP, LOOPS, LOOP_END", "    .dcd BLOOP2, LOOP2S, LOOP2_END"},
        {"LOOPER: .db1 1", "LOOP3ER: .db1 1"},
        {" LOOP: .db1 1", " LOOP3: .db1 1"},
        {"    .dcd loop, Loop", "    .dcd loop, Loop"},
        // Two sounds that each define LOOP_A define two labels.
        {"LOOP_A: .db1 1", "LOOP4_A: .db1 1"},
        {"    jmp LOOP_A", "    jmp LOOP4_A"},
        {"LOOP_A: .db1 1", "LOOP5_A: .db1 1"},
        {"    jmp LOOP_A", "    jmp LOOP5_A"},
    };
    // The counter is passed by reference through all the lines, so their order matters: a
    // reference before the first definition gets 0, and each expected number depends on the
    // definitions above it.
    qint32 counter = 0;
    for (const auto& [line, numbered] : lines)
        EXPECT_EQ(NumberLoopLabels(QString::fromLatin1(line), counter).toStdString(), numbered);
    // Five lines start with LOOP in the first column: two plain LOOP definitions, LOOPER and
    // LOOP_A twice.
    EXPECT_EQ(counter, 5);
}

TEST(MethodTags, SetTheFlagsOfTheirMethod)
{
    struct Case {
        const char* line;
        bool kzl, kzw, kzm, kzh, pcm;
    };
    // The tag may stand anywhere in the line and have more text after it, as in "_USE_KZW_EQU 1".
    // It must match in case and be complete, so "_USE_KZ" sets nothing.
    const Case cases[] = {
        {"; _USE_KZL_", true, false, false, false, false}, {"_USE_KZW_EQU 1", false, true, false, false, false},
        {"  _USE_KZM_", false, false, true, false, false}, {"_USE_KZH_", false, false, false, true, false},
        {"_USE_PCM_", false, false, false, false, true},   {"_use_kzw_", false, false, false, false, false},
        {"_USE_KZX_", false, false, false, false, false},  {"_USE_KZ", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        // A new run and new settings for each line, because a flag set by one case would otherwise
        // still be set in the next.
        BuildRun run;
        BuildSettings settings;
        CollectMethodTag(QString::fromLatin1(c.line), run, settings);
        EXPECT_EQ(std::tuple(run.UsedKZL, run.UsedKZW, run.UsedKZM, run.UsedKZH, run.UsedPCM),
                  std::tuple(c.kzl, c.kzw, c.kzm, c.kzh, c.pcm))
            << c.line;
        // KZL and KZW are recorded twice, in the run and in the build settings, and the two have
        // to agree.
        EXPECT_EQ(isSet(settings.UseKZL), c.kzl) << c.line;
        EXPECT_EQ(isSet(settings.UseKZW), c.kzw) << c.line;
    }
}

class SpeechData : public ::testing::Test {
protected:
    QString build()
    {
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions cannot be used in a
        // function that returns a value. After a failure the text is still read and returned.
        EXPECT_EQ(p.told(WriteSoundTableSource(p.state, p.run, p.bin(QStringLiteral("TEMP.MCA")))), WriteEnd::Written);
        return readCrLfText(p.bin(QStringLiteral("TEMP.MCA")));
    }

    SoundTableProject p;
};

TEST_F(SpeechData, PassesThroughThePlaybackVolumeAndKeepsCapitalEnd)
{
    // The gain is stored low byte first after the line's first value: 45 + 1 * 256 = 301. At
    // volume 50 the result fits the low byte, giving 151, 0.
    p.addSound(SoundSpeech, QStringLiteral("HALF"), SoundTableProject::speechData())->Volume = 50;
    // At volume 200 the gain is 602 = 90 + 2 * 256, hence 90, 2 in the output. The capital .END is
    // copied like any other line and the tag after it is still collected; the lower-case .end
    // finishes the sound and drops what follows.
    p.addSound(SoundSpeech, QStringLiteral("DOUBLE"),
               {QStringLiteral("#label#:"), QStringLiteral("    .db1 9, 45, 1, 5"), QStringLiteral("    .END"),
                QStringLiteral("_USE_KZW_"), QStringLiteral("    .end"), QStringLiteral("after the end")})
        ->Volume = 200;
    const QString text = build();
    // A gain of 301 becomes 151 (150.5 + 0.5, whole part) and 602.
    EXPECT_TRUE(text.contains(QStringLiteral("; PH volume factor = 50\n\n    .db1  2, 151, 0\n    .db1 17, 18\n")));
    // The gain line is split: its first three values are written on a line of their own, and the
    // remaining 5 follows on the next.
    EXPECT_TRUE(text.contains(QStringLiteral("    .db1  9, 90, 2\n    .db1 5\n    .END\n_USE_KZW_\n\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("after the end")));
    EXPECT_TRUE(isSet(p.state.Project.Build().UseKZW));
    // KZW comes from the tag in DOUBLE and KZM from the default tag of speechData() in HALF, so
    // the run gathers the methods of all its sounds.
    EXPECT_TRUE(p.run.UsedKZW && p.run.UsedKZM);
    EXPECT_FALSE(QFile::exists(p.bin(QStringLiteral("temp2.mca"))));
}

TEST_F(SpeechData, EverySoundKeepsASegmentOfItsOwnPast256)
{
    const QStringList data = SoundTableProject::speechData();
    for (int i = 0; i < 300; ++i)
        p.addSound(SoundSpeech, QStringLiteral("S%1").arg(i), data);
    const QStringList lines = build().split(QLatin1Char('\n'));
    // A set, so two sounds sharing a segment would lower the size below 300. Segment numbers start
    // at 0, which makes 299 the last; a number cut to one byte would begin again at 0 after 255.
    QSet<QString> segments;
    for (const QString& line : lines)
        if (line.startsWith(QLatin1String("    .RSEG SegKZ_")))
            segments.insert(line);
    EXPECT_EQ(segments.size(), 300);
    EXPECT_TRUE(segments.contains(QStringLiteral("    .RSEG SegKZ_299, const")));
}

TEST_F(SpeechData, CarriesTheEntriesOfItsLipSyncFile)
{
    // Writes into DEMO_cmp, which the project's constructor has already created. The file is
    // closed when the lambda returns, so its bytes are on disk before the build reads them.
    const auto syncFile = [this](const QString& name, const QByteArray& bytes) {
        const QString path = p.project(QStringLiteral("DEMO_cmp/") + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    // The utility's scrambled words for (time 10, value 50) and (time 15, value 100).
    p.addSound(SoundSpeech, QStringLiteral("TALK"), SoundTableProject::speechData())->SyncName =
        syncFile(QStringLiteral("talk.sync"), QByteArray("config::\r\nwave\r\n\x47\x0e\xf4\x4c", 20));
    p.addSound(SoundSpeech, QStringLiteral("GONE"), SoundTableProject::speechData())->SyncName =
        p.project(QStringLiteral("DEMO_cmp/gone.sync"));
    // One marker more than the block's two-byte count can hold.
    const QString tooLong = syncFile(QStringLiteral("long.sync"), "h\n" + QByteArray("\xb2\x95", 2).repeated(21846));
    // Every entry takes three bytes in the sound's data, so 21846 entries need 65538 bytes, while
    // 21845 need 65535, the largest value two bytes can hold.
    p.addSound(SoundSpeech, QStringLiteral("LONG"), SoundTableProject::speechData())->SyncName = tooLong;

    EXPECT_EQ(p.told(WriteSoundTableSource(p.state, p.run, p.bin(QStringLiteral("TEMP.MCA")))), WriteEnd::Failed);
    const QString text = readCrLfText(p.bin(QStringLiteral("TEMP.MCA")));
    // The block goes between the gain bytes and the rest of the line, 17, 18. Each entry is its
    // time, low byte first, and then its value: 10, 0, 50 and 15, 0, 100.
    EXPECT_TRUE(
        text.contains(QStringLiteral("KZ_TALK:\n; PH volume factor = 100\n\n    .db1  2, 45, 1\n    .db1 215, 5, 0\n"
                                     "    .db1 10, 0, 50, 15\n    .db1 0, 100\n    .db1 17, 18\n")));
    // A lip-sync file that does not exist is no error: the sound is written without the block, and
    // the single message checked below belongs to LONG.
    EXPECT_TRUE(
        text.contains(QStringLiteral("KZ_GONE:\n; PH volume factor = 100\n\n    .db1  2, 45, 1\n    .db1 17, 18\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("KZ_LONG:")));
    const QString refused = QStringLiteral("Error: the lip-sync file %1 holds 21846 entries, more than the 21845 that "
                                           "a sound's data can carry!")
                                .arg(tooLong);
    ASSERT_EQ(p.ui.messages().size(), 1u);
    EXPECT_EQ(p.ui.messages()[0].title, QStringLiteral("Build Error"));
    EXPECT_EQ(p.ui.messages()[0].text, refused);
    EXPECT_TRUE(p.log.contains(refused));
}

// The sounds' data of a source: what follows the table's last entry, without the end directive.
QString soundDataOf(const QString& source)
{
    // The last match is taken because the same line may also occur earlier. The source must
    // contain it: without a match the result would start 12 characters into the text instead of at
    // the sounds' data.
    const QLatin1String lastEntry("    .dcb 255\n");
    QString data = source.mid(source.lastIndexOf(lastEntry) + lastEntry.size());
    // A failed build leaves out the end directive, so it is removed only where present. That lets
    // the data of the failing long build be compared with that of single builds that succeed.
    if (data.endsWith(QLatin1String("\n.end\n")))
        data.chop(6);
    return data;
}

// A long list is written in parts: the source holds each sound's data as a build of that sound alone
// writes it, in the list's order with its own segment, and the first fault of the list is the one told first.
TEST(LongSoundLists, AreWrittenAsTheirSoundsAloneAreAndTellTheirFirstFault)
{
    SoundTableProject p;
    constexpr int kSounds = 2400;
    // Zero-based positions, as in the labels S1300 and S1900; the project's own sound list counts
    // from 1.
    const QList<int> broken = {1300, 1900};
    for (int i = 0; i < kSounds; ++i) {
        QStringList data = SoundTableProject::speechData(i % 3 == 0 ? QStringLiteral("KZL_") : QStringLiteral("KZM_"));
        // Goes right after the gain line. Together with the changing volume and tag it makes
        // neighbouring sounds differ, so data written in the wrong order shows up in the
        // comparison.
        data.insert(4, QStringLiteral("    .db1 %1").arg(i % 256));
        const SoundEdit soundEdit = p.addSound(SoundSpeech, QStringLiteral("S%1").arg(i), data);
        SoundEntry& sound = *soundEdit;
        sound.Volume = 50 + i % 100;
        if (broken.contains(i))
            QFile::remove(sound.CmpName);
    }
    EXPECT_EQ(p.told(WriteSoundTableSource(p.state, p.run, p.bin(QStringLiteral("TEMP.MCA")))), WriteEnd::Failed);
    const QString whole = soundDataOf(readCrLfText(p.bin(QStringLiteral("TEMP.MCA"))));

    QString alone;
    // The copied entries keep their CmpName, so this project reads the encoded files from the
    // folder of p.
    SoundTableProject one;
    for (int i = 1; i <= kSounds; ++i) {
        // Emptying the list first puts each sound in first place, where its segment is SegKZ_0.
        one.state.Project.setSoundList({});
        one.state.Project.appendSound(p.state.Project.SoundList()[i]);
        const bool written = one.told(WriteSoundTableSource(one.state, one.run, one.bin(QStringLiteral("ONE.MCA"))))
                             == WriteEnd::Written;
        EXPECT_EQ(written, !broken.contains(i - 1)) << i;
        // The segment is renumbered to the sound's place in the long list before comparing. A
        // broken sound adds no text but still uses up its number, so S1301 is expected in
        // SegKZ_1301 even though S1300 is missing.
        if (written)
            alone += soundDataOf(readCrLfText(one.bin(QStringLiteral("ONE.MCA"))))
                         .replace(QStringLiteral("SegKZ_0,"), QStringLiteral("SegKZ_%1,").arg(i - 1))
                         .replace(QStringLiteral("(SegKZ_0>"), QStringLiteral("(SegKZ_%1>").arg(i - 1));
    }
    // Makes sure the comparison below is not between two texts that both stop early.
    EXPECT_TRUE(whole.contains(QStringLiteral("\nKZ_S2399:\n")));
    // Compared inside EXPECT_TRUE so that a difference does not print both very long texts.
    EXPECT_TRUE(whole == alone);
    // The tags found while writing the parts have to reach the project's settings and the run, not
    // only the text.
    EXPECT_TRUE(isSet(p.state.Project.Build().UseKZL));
    EXPECT_TRUE(p.run.UsedKZL && p.run.UsedKZM);

    const auto missing = [&p](int i) {
        return QStringLiteral("Error: unable to process sound 'S%1'!\r\n%2: No such file or directory")
            .arg(i)
            .arg(p.state.Project.SoundList()[i + 1].CmpName);
    };
    const QString first = missing(1300);
    const QString second = missing(1900);
    ASSERT_FALSE(p.ui.messages().empty());
    EXPECT_EQ(p.ui.messages()[0].text, first);
    QStringList told;
    for (const QString& line : p.log)
        if (line.contains(QLatin1String("unable to process sound")))
            told.append(line);
    // Both faults are logged, once each and in list order, whichever part of the list is finished
    // first.
    EXPECT_EQ(told, QStringList({first, second}));
}

// A sound whose data cannot be copied is named in a box and in the log, the other sounds are still
// written, and the build does not go on to an object module.
struct BrokenSound {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    SoundType type;
    QStringList data;
    // Deletes the encoded file after addSound() has written it, which leaves an entry pointing to
    // a file that does not exist.
    bool removeFile;
};

class BrokenSoundData : public ::testing::TestWithParam<BrokenSound> {};

TEST_P(BrokenSoundData, FailsTheBuildAfterTheOtherSounds)
{
    const BrokenSound& c = GetParam();
    SoundTableProject p;
    p.addSound(SoundSpeech, QStringLiteral("GOOD"), SoundTableProject::speechData());
    const SoundEdit brokenEdit = p.addSound(c.type, QStringLiteral("BROKEN"), c.data, QStringLiteral("4-BIT NL"));
    SoundEntry& broken = *brokenEdit;
    // A sublabel is shown in parentheses after the label, giving 'BROKEN (2)' in the message.
    broken.SubLabel = 2;
    if (c.removeFile)
        QFile::remove(broken.CmpName);
    p.addSound(SoundSpeech, QStringLiteral("LATER"), SoundTableProject::speechData());

    EXPECT_EQ(p.told(WriteSoundTableSource(p.state, p.run, p.bin(QStringLiteral("TEMP.MCA")))), WriteEnd::Failed);
    // A file that is not there is told with the system's reason.
    const QString error = QStringLiteral("Error: unable to process sound 'BROKEN (2)'!")
                          + (c.removeFile ? QStringLiteral("\r\n%1: No such file or directory").arg(broken.CmpName)
                                          : QString());
    // Exactly one message, so neither the sound before the broken one nor the one after it is
    // reported.
    ASSERT_EQ(p.ui.messages().size(), 1u);
    EXPECT_EQ(p.ui.messages()[0].title, QStringLiteral("Build Error"));
    EXPECT_EQ(p.ui.messages()[0].text, error);
    EXPECT_EQ(p.ui.messages()[0].icon, platform::MessageIcon::Critical);
    EXPECT_TRUE(p.log.contains(error));
    const QString text = readCrLfText(p.bin(QStringLiteral("TEMP.MCA")));
    EXPECT_TRUE(text.contains(QStringLiteral("KZ_LATER:")));
    // The missing end directive marks the source as incomplete, although LATER was still written
    // after the broken sound.
    EXPECT_FALSE(text.contains(QStringLiteral("\n.end")));
}

// A speech sound needs its label line and, after it, a line with at least four values: three are
// refused here, while the four of DOUBLE in an earlier test are accepted. A voice-over needs its
// label line too.
INSTANTIATE_TEST_SUITE_P(
    Sounds, BrokenSoundData,
    ::testing::Values(
        BrokenSound{"speech_missing", SoundSpeech, {}, true},
        BrokenSound{"speech_without_label_line", SoundSpeech, {QStringLiteral("    .db1 1, 2, 3, 4")}, false},
        BrokenSound{"speech_gain_line_too_short",
                    SoundSpeech,
                    {QStringLiteral("#label#:"), QStringLiteral("    .db1 1, 2, 3")},
                    false},
        BrokenSound{"voice_over_missing", SoundVoiceOver, {}, true},
        BrokenSound{"voice_over_without_label_line", SoundVoiceOver, {QStringLiteral("    .db1 1")}, false}),
    [](const ::testing::TestParamInfo<BrokenSound>& info) { return std::string(info.param.name); });

// A label edited by hand in the project file must not bring its own text into the generated files.
TEST(HandEditedLabels, AreRefusedByEveryWriter)
{
    using Writer = platform::Status (*)(BuilderState&, BuildRun&, const QString&);
    for (Writer writer : {&WriteSoundTableSource, &WriteSoundTableInclude, &WriteSoundTableHeader}) {
        // A label with a line break and a linker command, one with a space, and an empty one.
        for (const QString& label : {QStringLiteral("A>0)'\r\n.lnkcmd '-X"), QStringLiteral("TWO WORDS"), QString()}) {
            SoundTableProject p;
            p.addSound(SoundSpeech, label, SoundTableProject::speechData());
            const QString path = p.project(QStringLiteral("OUT"));
            EXPECT_EQ(p.told(writer(p.state, p.run, path)), WriteEnd::Failed);
            ASSERT_EQ(p.ui.messages().size(), 1u);
            EXPECT_EQ(p.ui.messages()[0].title, QStringLiteral("Build Error"));
            // The label has to be refused before the output file is created, so nothing is left at
            // the path.
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

TEST(OutputFiles, ThatCannotBeCreatedAreReported)
{
    using Writer = platform::Status (*)(BuilderState&, BuildRun&, const QString&);
    for (Writer writer : {&WriteSoundTableSource, &WriteSoundTableInclude, &WriteSoundTableHeader}) {
        SoundTableProject p;
        p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData());
        const QString path = p.project(QStringLiteral("no such folder/OUT"));
        const platform::Status written = writer(p.state, p.run, path);
        // told() shows nothing for this code, because the Build command names the file itself; the
        // status must still carry the title and text for it, which the next two checks cover.
        EXPECT_EQ(p.told(written), WriteEnd::CannotCreate);
        EXPECT_EQ(written.failure().title, QStringLiteral("Build Error"));
        EXPECT_EQ(written.error(), QStringLiteral("Error: unable to create output file ") + path);
    }
}

TEST(OutputFiles, CommentsHoldAnyTextAndNamesTheAssemblerReadsStayExact)
{
    {
        // The name goes only into comments, where each Greek letter becomes a question mark. The
        // symbol goes into the table's label, so SNDTBL_ plus these four underscores must appear
        // unchanged.
        SoundTableProject p(QStringLiteral("ΦΩΝΗ"), QStringLiteral("____"));
        const SoundEdit soundEdit = p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData());
        SoundEntry& sound = *soundEdit;
        sound.SrcName = QStringLiteral("/waves/łódź 😀.wav");
        sound.Comment = QStringLiteral("#안녕 world");
        // Comments in the locale's own date form, which Windows-1252 cannot hold.
        QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
        EXPECT_EQ(p.told(WriteSoundTableSource(p.state, p.run, p.bin(QStringLiteral("TEMP.MCA")))), WriteEnd::Written);
        EXPECT_EQ(p.told(WriteSoundTableInclude(p.state, p.run, p.project(QStringLiteral("X.INC")))),
                  WriteEnd::Written);
        EXPECT_EQ(p.told(WriteSoundTableHeader(p.state, p.run, p.project(QStringLiteral("X.H")))), WriteEnd::Written);
        // The default locale belongs to the whole process, so it is set back before anything else
        // runs. The checks in between are EXPECTs, which do not leave the test early and skip this
        // line.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString source = readCrLfText(p.bin(QStringLiteral("TEMP.MCA")));
        for (const char* line : {"; Project:   ????", "; source file = /waves/?ód? ?.wav", "SNDTBL_____:"})
            EXPECT_TRUE(source.contains(QString::fromUtf8(line))) << line;
        EXPECT_TRUE(readCrLfText(p.project(QStringLiteral("X.INC"))).contains(QStringLiteral(";?? world")));
        EXPECT_TRUE(readCrLfText(p.project(QStringLiteral("X.H"))).contains(QStringLiteral("//?? world")));
    }
    // A linker line is read by the linker: it is written exactly or the build stops.
    SoundTableProject p;
    p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData());
    SetBuildOption(p.state.Project, &BuildSettings::LinkAddressBottom, QStringLiteral("4000ł"));
    EXPECT_EQ(p.told(WriteSoundTableSource(p.state, p.run, p.bin(QStringLiteral("TEMP.MCA")))), WriteEnd::Failed);
    // Stops the test here if the log is empty, since last() must not be called on an empty list.
    ASSERT_FALSE(p.log.isEmpty());
    EXPECT_TRUE(p.log.last().startsWith(QStringLiteral("Error: unable to write "))) << p.log.last().toStdString();
}

TEST(CommentDates, AreTheLocalesShortFormsWhenTheTextFilesHoldThemElseIso)
{
    // An hour after noon brings out the day-half marker in locales that write one, and makes 14:02
    // differ from a 12-hour form. Day 17 cannot be mistaken for a month.
    const QDateTime afternoon(QDate(2026, 12, 17), QTime(14, 2));
    for (const QLocale::Language language : {QLocale::Korean, QLocale::Greek, QLocale::Arabic, QLocale::Persian}) {
        EXPECT_EQ(BuildDateTimeText(afternoon, QLocale(language)), QStringLiteral("2026-12-17 14:02"))
            << QLocale::languageToString(language).toStdString();
    }
    for (const QLocale::Language language : {QLocale::English, QLocale::German, QLocale::French}) {
        const QLocale locale(language);
        // Some locale data puts a narrow no-break space, U+202F, before AM or PM. Windows-1252 has
        // no such character, so an ordinary space is expected instead of a fall back to the ISO
        // form.
        EXPECT_EQ(
            BuildDateTimeText(afternoon, locale),
            locale.toString(afternoon.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                + locale.toString(afternoon.time(), QLocale::ShortFormat).replace(QChar(0x202F), QLatin1Char(' ')))
            << QLocale::languageToString(language).toStdString();
    }
    // The é exists in Windows-1252 and stays. The emoji is two UTF-16 units in a QString but must
    // give one question mark, not two.
    EXPECT_EQ(CommentText(QStringLiteral("café ł 😀")), QStringLiteral("café ? ?"));
}

TEST(SentenceEntries, RefuseASilenceLongerThanTheCountHolds)
{
    SoundTableProject p;
    p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData());
    // A sentence keeps its text in Comment: the label of a sound to say, then a silence after the
    // dollar sign, here 8 ms over the limit named in the message.
    p.addSound(SoundSentence, QStringLiteral("LONG"))->Comment = QStringLiteral("A $262144");
    EXPECT_EQ(p.told(WriteSoundTableSource(p.state, p.run, p.bin(QStringLiteral("TEMP.MCA")))), WriteEnd::Failed);
    ASSERT_EQ(p.ui.messages().size(), 1u);
    EXPECT_EQ(p.ui.messages()[0].text, QStringLiteral("Error: a silence of sentence 'LONG' is longer than 262136 ms!"));
}

TEST(SentenceEntries, StopAtASentenceThatNoLongerExpandsForTheBuild)
{
    SoundTableProject p;
    // An unchecked sound is left out of the build, so the sentence below refers to a label that
    // the build does not have.
    p.addSound(SoundSpeech, QStringLiteral("A"), SoundTableProject::speechData())->Checked = kFlagFalse;
    p.addSound(SoundSentence, QStringLiteral("SAY"))->Comment = QStringLiteral("A");
    EXPECT_EQ(p.told(WriteSoundTableSource(p.state, p.run, p.bin(QStringLiteral("TEMP.MCA")))), WriteEnd::Failed);
    ASSERT_EQ(p.ui.messages().size(), 1u);
    // The title differs from the "Build Error" of the other faults, which shows that the message
    // comes from expanding the sentence.
    EXPECT_EQ(p.ui.messages()[0].title, QStringLiteral("Sentence Error"));
}

}  // namespace
