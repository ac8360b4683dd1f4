/*
 * Runs whole compress batches against a scripted window, then compares what the window was told
 * with what the project's sounds hold. A test fills the project, sets the view's selection or
 * marks, calls run() with flags and reads the returned count, the window's lines and events, and
 * the sounds' Version and CmpCurrent. Sounds are numbered from 1 in the order they were added, and
 * the view names rows by the same numbers. PrunedLog and StatisticsText are also called directly,
 * without a batch.
 */
#include "builder/encoding/CompressBatch.h"
#include "builder/encoding/EncodingFixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// ---- the log's pruning rule ----

// A log of whole lines: `count` lines of `width` characters each, every one ending in CR LF.
QString linesOf(int count, int width)
{
    // The width counts the CR LF and must be at least 2, so the text is exactly count * width
    // characters long. The letters run from a to z and start over, which lets a cut at the wrong
    // line show.
    QString text;
    for (int i = 0; i < count; ++i)
        text += QString(width - 2, QLatin1Char('a' + i % 26)) + QStringLiteral("\r\n");
    return text;
}

TEST(PrunedLog, CutsALongLogAtTheFirstLineBreakFromCharacter4096)
{
    // The limit itself is still allowed: 8192 characters come back unchanged, and one more sets
    // off the cut.
    const QString exact = linesOf(128, 64);  // 8192 characters
    ASSERT_EQ(exact.size(), 8192);
    EXPECT_EQ(PrunedLog(exact), exact);

    const QString longer = exact + QStringLiteral("x");
    // Line 64's pair stands at characters 4095 and 4096 (counted from 1), before 4096: line 65's is taken.
    EXPECT_EQ(PrunedLog(longer), kPrunedMark + longer.mid(4158));
    EXPECT_TRUE(PrunedLog(longer).startsWith(QStringLiteral("[HISTORY PRUNED]\r\n")));

    // A line break whose CR stands at character 4096 itself is the one taken.
    const QString shifted = QStringLiteral("b") + longer;
    EXPECT_EQ(PrunedLog(shifted), kPrunedMark + shifted.mid(4095));

    // Without a line break there is no place to cut, so the text stays whole although it is over
    // the limit.
    const QString oneLine = QString(9000, QLatin1Char('z'));
    EXPECT_EQ(PrunedLog(oneLine), oneLine);
}

// ---- the batch ----

class CompressBatchTest : public EncodingFixture {
protected:
    // The two encoder callbacks at the end stay empty, since the tests that go through here add
    // only speech and sentences.
    int run(int flags)
    {
        CompressBatchContext context{state, view, window, bin, {}, {}};
        return CompressSounds(context, flags);
    }

    // CmpCurrent tells which sounds ended with a result. Version is no substitute: it already
    // rises for a sound whose run is then aborted.
    QStringList encodedLabels() const
    {
        QStringList labels;
        for (const SoundEntry& sound : state.Project.SoundList()) {
            if (isSet(sound.CmpCurrent))
                labels << sound.LabelName;
        }
        return labels;
    }

    ScriptedCompressWindow window;
};

TEST_F(CompressBatchTest, ABatchOfSentencesEncodesNothingAndWaitsForOk)
{
    addSentence(QStringLiteral("A"));
    addSentence(QStringLiteral("B"));
    // A work file is planted, so the clean-up is shown to run even when no sound was encoded.
    ASSERT_TRUE(writeFile(bin + QStringLiteral("/temp.mca"), "left over"));
    view.selected = {1, 2};

    EXPECT_EQ(run(CompressSelectedRows), 0);
    EXPECT_EQ(window.lines(), QStringList({"Cleaning up old files...", "0 file(s) encoded."}));
    EXPECT_EQ(window.events, QStringList({"open Compressing", "batchEnded", "waitForOk", "close"}));
    EXPECT_EQ(window.yields, 1);  // once the window shows, before the first sound
    EXPECT_FALSE(QFile::exists(bin + QStringLiteral("/temp.mca")));
}

struct FlagsCase {
    const char* name;
    int flags;
    QStringList encoded;
};

// Each case rebuilds the same four sounds. The last one shows that flags narrow each other down:
// not current alone gives TWO, THREE and FOUR, and adding check-marked drops FOUR instead of
// joining the two sets.
TEST_F(CompressBatchTest, FlagsSelectTheSoundsToEncode)
{
    // ONE: selected, current, marked; TWO: selected, checked; THREE: checked, marked; FOUR: nothing.
    const FlagsCase cases[] = {
        {"selected rows", CompressSelectedRows, {"ONE", "TWO"}},
        {"not current", CompressNotCurrent, {"TWO", "THREE", "FOUR"}},
        {"marked rows", CompressMarkedRows, {"ONE", "THREE"}},
        {"check-marked", CompressCheckMarked, {"TWO", "THREE"}},
        {"the build's: not current and check-marked", CompressNotCurrent | CompressCheckMarked, {"TWO", "THREE"}},
    };
    for (const FlagsCase& c : cases) {
        SCOPED_TRACE(c.name);
        state.Project.setSoundList({});
        for (const char* label : {"ONE", "TWO", "THREE", "FOUR"})
            addSpeech(QLatin1String(label), QStringLiteral("KZL"), 8000, 40);
        // The current sound has no files to show for it: it is taken for encoded only when encoded again.
        state.Project.noteSound(1)->CmpCurrent = kFlagTrue;
        state.Project.noteSound(2)->Checked = kFlagTrue;
        state.Project.noteSound(3)->Checked = kFlagTrue;
        view.selected = {1, 2};
        // A mark of 0 counts as no mark, so sound 4 must not be taken for a marked row.
        view.marks = {{1, 1}, {3, 1}, {4, 0}};
        const int encoded = run(c.flags);

        QStringList taken;
        for (const SoundEntry& sound : state.Project.SoundList()) {
            // Version has to tell what was encoded here, since ONE carries CmpCurrent before the
            // batch starts.
            if (sound.Version > 0)
                taken << sound.LabelName;
        }
        EXPECT_EQ(taken, c.encoded);
        EXPECT_EQ(encoded, c.encoded.size());
        EXPECT_EQ(window.lines().last(), QString::number(c.encoded.size()) + QStringLiteral(" file(s) encoded."));
    }
}

TEST_F(CompressBatchTest, TheCountLeavesOutSoundsThatFailed)
{
    // The three methods belong to three encoder families: KZL, KZ and, through the 16000 rate,
    // KZW. The failure set below names kzenc alone, so only BAD fails and the batch must go on to
    // ALSO after it.
    addSpeech(QStringLiteral("GOOD"), QStringLiteral("KZL"), 8000);
    addSpeech(QStringLiteral("BAD"), QStringLiteral("KZ-4"), 8000);
    addSentence(QStringLiteral("SENT"));
    addSpeech(QStringLiteral("ALSO"), QStringLiteral("KZ-2"), 16000);
    ScopedEnv fail("FAKE_CODEC_FAIL", "kzenc");

    EXPECT_EQ(run(CompressNotCurrent), 2);
    EXPECT_EQ(encodedLabels(), QStringList({"GOOD", "ALSO"}));
    EXPECT_EQ(window.lines().last(), QStringLiteral("2 file(s) encoded, 1 failed."));
    EXPECT_EQ(window.errorLines, QStringList({"Error: " + bin + "/kzenc.exe made no temp.mca (exit code 1)",
                                              "2 file(s) encoded, 1 failed."}));
    EXPECT_EQ(window.lines().filter(QStringLiteral("Compressing file ")).size(), 3);
}

// Without the bin folder no sound can be encoded: the batch says so once, where it looked and how to name
// another folder, instead of a failed work file for every sound.
TEST_F(CompressBatchTest, AMissingBinFolderIsToldOnceAndNoSoundIsTried)
{
    addSentence(QStringLiteral("SENT"));
    addSpeech(QStringLiteral("ONE"), QStringLiteral("KZ-4"), 8000);
    const int tune = addSpeech(QStringLiteral("TUNE"), QStringLiteral("KZL"), 8000);
    state.Project.noteSound(tune)->Type = SoundMidi;
    const int voice = addSpeech(QStringLiteral("VOICE"), QStringLiteral("4-BIT LO"), 8000);
    state.Project.noteSound(voice)->Type = SoundVoiceOver;
    addSpeech(QStringLiteral("TWO"), QStringLiteral("KZL"), 8000);
    QStringList tried;
    const auto encoder = [&tried](EncodingContext& context, int index) {
        tried << context.state.Project.SoundList()[index].LabelName;
    };
    const QString missing = path(QStringLiteral("no bin"));
    CompressBatchContext context{state, view, window, missing, encoder, encoder};

    EXPECT_EQ(CompressSounds(context, CompressNotCurrent), 0);
    const QString told = "Error: the folder of the encoder programs is missing: " + missing
                         + ". Put the programs in \"bin\" beside the program, or name their folder in the environment "
                           "variable PHONASET4_BIN.";
    // The batch still runs through its clean-up and its count. The four failures are ONE, TUNE,
    // VOICE and TWO; the sentence has nothing to encode and is not counted.
    EXPECT_EQ(window.lines(), QStringList({told, "Cleaning up old files...", "0 file(s) encoded, 4 failed."}));
    EXPECT_EQ(window.errorLines, QStringList({told, "0 file(s) encoded, 4 failed."}));
    EXPECT_TRUE(tried.isEmpty());
    for (const SoundEntry& sound : state.Project.SoundList())
        EXPECT_EQ(sound.Version, 0) << sound.LabelName.toStdString();
    EXPECT_TRUE(record().isEmpty());
}

TEST_F(CompressBatchTest, AbortEndsTheBatchAtOnceWithoutCleanUpOrCount)
{
    for (const char* label : {"A", "B", "C"})
        addSpeech(QLatin1String(label), QStringLiteral("KZL"), 8000);
    // The user presses Abort while the first sound's encoder runs.
    window.onLog = [this](const QString& text) {
        if (text.endsWith(QStringLiteral("   ...compressing \r\n")))
            window.abort = true;
    };

    EXPECT_EQ(run(CompressNotCurrent), 0);
    // The first sound's Version has already gone up, yet the sound is not current: the abort found
    // it begun, and its result is not taken over. The second sound was not reached.
    EXPECT_EQ(state.Project.SoundList()[1].Version, 1);
    EXPECT_EQ(state.Project.SoundList()[2].Version, 0);
    EXPECT_TRUE(encodedLabels().isEmpty());
    EXPECT_TRUE(window.abortRequested());
    EXPECT_EQ(window.events, QStringList({"open Compressing", "close"}));
    EXPECT_FALSE(window.lines().contains(QStringLiteral("Cleaning up old files...")));
    EXPECT_FALSE(QFile::exists(bin + QStringLiteral("/temp.mca")));
}

TEST_F(CompressBatchTest, TheLogIsPrunedAfterATakenSound)
{
    addSentence(QStringLiteral("SENT"));
    // Long source names, in a folder with a long name, fill the log past its limit in a few sounds.
    const QString folder = QString(200, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(path(folder)));
    for (int i = 0; i < 20; ++i)
        addSpeech(QStringLiteral("S%1").arg(i), QStringLiteral("KZL"), 8000, 10,
                  folder + QLatin1Char('/') + QString(200, QLatin1Char('n')) + QStringLiteral("%1.wav").arg(i));

    run(CompressNotCurrent);
    EXPECT_TRUE(window.log.startsWith(kPrunedMark + QStringLiteral("\r\n")));
    // The log is cut between sounds and not at each line, so it may stand above 8192 by what was
    // written since the last cut.
    EXPECT_LE(window.log.size(), 8192 + 600);
    EXPECT_EQ(window.lines().last(), QStringLiteral("20 file(s) encoded."));
}

// ---- statistics ----

struct StatsCase {
    const char* name;
    StatisticsOf which;
    QString text;
};

// The rate comes from the sums, as bytes * 8 / seconds, and not from a mean of the sounds' own
// rates. Sounds 1 and 2 have 6400 and 8000 bits per second, a mean of 7200, but together 24000 /
// 3.5 gives 6857.
TEST_F(CompressBatchTest, StatisticsSumTheCurrentSounds)
{
    const auto add = [this](float seconds, qint32 size, bool current, bool checked) {
        const int index = addSpeech(QStringLiteral("S"), QStringLiteral("KZL"), 8000, 2);
        state.Project.noteSound(index)->CmpSeconds = seconds;
        state.Project.noteSound(index)->CmpSize = size;
        state.Project.noteSound(index)->CmpCurrent = toFlag(current);
        state.Project.noteSound(index)->Checked = toFlag(checked);
        return index;
    };
    add(2.5f, 2000, true, true);
    add(1.0f, 1000, true, false);
    add(9.0f, 9000, false, true);  // not current: left out
    addSentence(QStringLiteral("SENT"));
    // Sound 1 stays unselected, so the check-marked sum finds it only if it pays no heed to the
    // selection.
    view.selected = {2, 3, 4};

    const QString indent(15, QLatin1Char(' '));
    EXPECT_EQ(StatisticsText(state, view, StatisticsOf::CheckMarked),
              "1 check-marked sound that is compressed:\r\n\r\n" + indent + "2.5  seconds\r\n" + indent
                  + "2000  bytes\r\n" + indent + "6400  bits per second");
    view.selected = {1, 2, 3, 4};
    // Sounds 3 and 4 are selected but not counted, the one not being current and the other a
    // sentence. From two sounds on, the wording changes to the plural and to totals.
    EXPECT_EQ(StatisticsText(state, view, StatisticsOf::Selected),
              "2 selected sounds that are compressed:\r\n\r\n" + indent + "3.5  total seconds\r\n" + indent
                  + "3000  total bytes\r\n" + indent + "6857  bits per second");
    view.selected = {3, 4};
    EXPECT_EQ(StatisticsText(state, view, StatisticsOf::Selected),
              QStringLiteral("No selected sounds that are compressed!\r\n\r\n"));
    state.Project.noteSound(1)->Checked = kFlagFalse;
    EXPECT_EQ(StatisticsText(state, view, StatisticsOf::CheckMarked),
              QStringLiteral("No check-marked sounds that are compressed!\r\n\r\n"));

    // A sound whose report gave no duration has no rate to show.
    state.Project.noteSound(2)->CmpSeconds = 0;
    view.selected = {2};
    EXPECT_TRUE(StatisticsText(state, view, StatisticsOf::Selected).endsWith(indent + "0  bits per second"));
}

}  // namespace
