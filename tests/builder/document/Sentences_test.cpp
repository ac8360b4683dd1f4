/*
 * Expands sentences, which are sound entries whose Comment holds a definition of labels and
 * silences, and checks the resulting entries, the refusals and the preview waves. An expansion
 * yields sound indexes as text, silences as "$" with a number of units, and empty strings for
 * nested sentences. The base fixture fills a project sound by sound, resets the sentence state
 * before each expansion and gathers error texts for the tests to read. The wave fixture builds on
 * it: it writes source files to a temporary folder and compares the bytes of the preview made from
 * them.
 */
#include "support/ProjectSetup.h"
#include "builder/document/Sentences.h"
#include "builder/document/WaveFile.h"
#include "platform/LineEnd.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The defaults describe a sound that all three modes accept, so a test spells out only the
// property that should make the difference.
struct SoundFixture {
    QString label;
    qint16 type = SoundSpeech;
    bool checked = true;
    bool current = true;
    qint16 rate = 8000;
    QString comment = QString();
};

class SentenceTest : public ::testing::Test {
protected:
    // Returns the index of the new sound, counted from 1, which is the number an expansion gives
    // for it.
    int add(const SoundFixture& fixture)
    {
        SoundEntry sound;
        sound.LabelName = fixture.label;
        sound.Type = fixture.type;
        sound.Checked = toFlag(fixture.checked);
        sound.CmpCurrent = toFlag(fixture.current);
        sound.CmpRate = fixture.rate;
        sound.Comment = fixture.comment;
        state.Project.appendSound(sound);
        return state.Project.SoundList().upperBound();
    }
    int sentence(const QString& label, const QString& definition)
    {
        return add({label, SoundSentence, true, false, 0, definition});
    }
    // A fresh top-level expansion.
    bool expand(int index, SentenceMode mode, QStringList& out)
    {
        // The state remembers which sentences were used. Without the reset, expanding the same
        // sentence a second time would be refused as reuse.
        ResetSentenceState(state);
        const platform::Result<QStringList> expanded = ExpandSentence(state, index, mode);
        out = expanded.valueOr({});
        // Failures without a text are not recorded, so an empty list after a false result means
        // that the expansion failed silently.
        if (!expanded.error().isEmpty())
            errors.push_back(expanded.failure());
        return expanded.ok();
    }
    // The text of the one error the expansions since the last clear() had to tell.
    QString onlyMessage()
    {
        // The placeholder makes the caller's comparison fail and shows how many errors there were.
        if (errors.size() != 1)
            return QStringLiteral("<%1 messages>").arg(errors.size());
        EXPECT_EQ(errors[0].title, QStringLiteral("Sentence Error"));
        return errors[0].message;
    }

    BuilderState state;
    std::vector<platform::Error> errors;
};

// The length is divided by 8: 12 gives 1.5 and becomes 2, 20 gives 2.5 and becomes 2 as well, 28
// gives 3.5 and becomes 4. A length above 0 yields at least one unit, so "$1" stays "$1" although
// 1/8 would round to 0. The largest 32-bit value must round up to 268435456 without overflowing.
TEST_F(SentenceTest, SilenceLengthsBecomeUnitsOfEightMillisecondsRoundedHalfToEven)
{
    const struct {
        const char* token;
        const char* entry;
    } rows[] = {{"$0", "$0"},    {"$1", "$1"},   {"$11", "$1"},
                {"$12", "$2"},   {"$20", "$2"},  {"$28", "$4"},
                {"$100", "$12"}, {"$007", "$1"}, {"$2147483647", "$268435456"}};
    for (const auto& row : rows) {
        state.Project.setSoundList({});
        const int s = sentence(QStringLiteral("S"), QString::fromLatin1(row.token));
        QStringList out;
        EXPECT_TRUE(expand(s, SentenceMode::Build, out)) << row.token;
        EXPECT_EQ(out, QStringList{QString::fromLatin1(row.entry)}) << row.token;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(SentenceTest, IllegalSilencesAreRefusedWithTheToken)
{
    // No digits, a letter after the digits, a sign, and one more than the largest signed 32-bit
    // value.
    for (const char* token : {"$", "$1a", "$-5", "$2147483648"}) {
        state.Project.setSoundList({});
        errors.clear();
        const int s = sentence(QStringLiteral("SEN"), QStringLiteral("x ") + QString::fromLatin1(token));
        add({QStringLiteral("x")});
        QStringList out;
        EXPECT_FALSE(expand(s, SentenceMode::PlaySource, out)) << token;
        EXPECT_EQ(onlyMessage(), QStringLiteral("Error: illegal silence value in sentence 'SEN':") + kCrLf
                                     + QStringLiteral(" --> ") + QString::fromLatin1(token));
    }
}

TEST_F(SentenceTest, SeparatorsAndNotesSplitTokens)
{
    add({QStringLiteral("A")});
    add({QStringLiteral("B")});
    // A note starts at ";" or "#" and runs to the end of its line, so "A;B" gives only A, and the
    // comma in "# note, B" separates nothing. A definition with only separators and notes succeeds
    // with no entries.
    const struct {
        const char* definition;
        QStringList entries;
    } rows[] = {
        {"A,B", {"1", "2"}},
        {"A;B", {"1"}},
        {"A ; note\r\nB", {"1", "2"}},
        {"A # note, B\nB", {"1", "2"}},
        {"\tA\r\n\r\n,,B  ", {"1", "2"}},
        {" , \r\n# only a note\n; another", {}},
    };
    for (const auto& row : rows) {
        // Cuts the list back to A and B, so the sentence is sound 3 in each row and no earlier "S"
        // is left.
        state.Project.setSoundList(Resized(state.Project.SoundList(), 2));
        const int s = sentence(QStringLiteral("S"), QString::fromLatin1(row.definition));
        QStringList out;
        EXPECT_TRUE(expand(s, SentenceMode::PlaySource, out)) << row.definition;
        EXPECT_EQ(out, row.entries) << row.definition;
    }
}

TEST_F(SentenceTest, LabelsThatCannotBeUsedAreRefusedWithTheirReason)
{
    // The "unknown" row shows that labels are case-sensitive: "w" does not answer to "W". The two
    // unchecked sounds fail because nothing decides between them; a single unchecked one still
    // plays, as the next test shows.
    const struct {
        const char* name;
        std::vector<SoundFixture> sounds;  // item 1 is the sentence "S" naming "W"
        SentenceMode mode;
        const char* reason;
    } rows[] = {
        {"unknown", {{"w"}}, SentenceMode::PlaySource, "unknown label referenced in sentence"},
        {"two unchecked",
         {{"W", SoundSpeech, false}, {"W", SoundSpeech, false}},
         SentenceMode::PlaySource,
         "multiple instances of this label exist, \r\nbut none are check-marked, in sentence"},
        {"midi", {{"W", SoundMidi}}, SentenceMode::PlaySource, "MIDI sound referenced in sentence"},
        {"voice-over", {{"W", SoundVoiceOver}}, SentenceMode::Build, "Voice-over sound referenced in sentence"},
        {"not current",
         {{"W", SoundSpeech, true, false}},
         SentenceMode::PlayCompressed,
         "uncompressed sound referenced in sentence"},
        {"unchecked in build",
         {{"W", SoundSpeech, false}},
         SentenceMode::Build,
         "a sound to be included in build is not check-marked, in sentence"},
    };
    for (const auto& row : rows) {
        state.Project.setSoundList({});
        errors.clear();
        const int s = sentence(QStringLiteral("S"), QStringLiteral("$8 W"));
        for (const SoundFixture& sound : row.sounds)
            add(sound);
        QStringList out;
        EXPECT_FALSE(expand(s, row.mode, out)) << row.name;
        EXPECT_EQ(onlyMessage(),
                  QStringLiteral("Error: ") + QString::fromLatin1(row.reason) + QStringLiteral(" 'S':\r\n --> W"))
            << row.name;
    }
}

TEST_F(SentenceTest, ModesDecideWhichSoundsAreAccepted)
{
    const int s = sentence(QStringLiteral("S"), QStringLiteral("W"));
    const int unchecked = add({QStringLiteral("W"), SoundSpeech, false});
    QStringList out;
    EXPECT_TRUE(expand(s, SentenceMode::PlaySource, out));
    EXPECT_TRUE(expand(s, SentenceMode::PlayCompressed, out));
    EXPECT_EQ(out, QStringList{QString::number(unchecked)});
    EXPECT_EQ(state.SentenceRate, 8000);
    EXPECT_FALSE(expand(s, SentenceMode::Build, out));

    // A not-current sound still plays from its source.
    state.Project.noteSound(unchecked)->CmpCurrent = kFlagFalse;
    EXPECT_TRUE(expand(s, SentenceMode::PlaySource, out));
    // The rate comes from compressed sounds; source playback leaves it 0, and the 8000 found
    // earlier must not linger.
    EXPECT_EQ(state.SentenceRate, 0);
}

TEST_F(SentenceTest, LaterCheckedDuplicateWinsAndRatesMustAgree)
{
    const int s = sentence(QStringLiteral("S"), QStringLiteral("W"));
    add({QStringLiteral("W"), SoundSpeech, false});
    add({QStringLiteral("W"), SoundSpeech, true});
    const int third = add({QStringLiteral("W"), SoundSpeech, true});
    QStringList out;
    // Of the three sounds named W the last two are checked, and the later of those is taken.
    EXPECT_TRUE(expand(s, SentenceMode::Build, out));
    EXPECT_EQ(out, QStringList{QString::number(third)});

    state.Project.noteSound(s)->Comment = QStringLiteral("W HIGH");
    add({QStringLiteral("HIGH"), SoundSpeech, true, true, 16000});
    EXPECT_FALSE(expand(s, SentenceMode::PlayCompressed, out));
    EXPECT_EQ(onlyMessage(), QStringLiteral("Error: mixed sample rates in sentence 'S':\r\n --> HIGH"));
}

TEST_F(SentenceTest, NestedSentencesLeaveAnEmptyEntryBeforeTheirOwn)
{
    // OUTER is sound 1, A is 2 and INNER is 3. The expansion is "2" for A, an empty entry for
    // INNER followed by its own "$1" and "2", then "$2" for the 16 ms, and "2" again.
    const int outer = sentence(QStringLiteral("OUTER"), QStringLiteral("A INNER $16 A"));
    const int a = add({QStringLiteral("A")});
    add({QStringLiteral("INNER"), SoundSentence, true, false, 0, QStringLiteral("$8 A")});
    QStringList out;
    ASSERT_TRUE(expand(outer, SentenceMode::Build, out));
    const QString n = QString::number(a);
    EXPECT_EQ(out, (QStringList{n, QString(), QStringLiteral("$1"), n, QStringLiteral("$2"), n}));
}

TEST_F(SentenceTest, RecursionAndReuseStopUntilTheStateIsReset)
{
    const QString message =
        QStringLiteral("Error: recursive sentence definition or sentence used more than once in sentence 'B'");
    // There is no cycle here: B is merely named twice, and the second use is refused with the same
    // message as a recursion.
    const int a = sentence(QStringLiteral("A"), QStringLiteral("B B"));
    const int b = sentence(QStringLiteral("B"), QStringLiteral("$8"));
    QStringList out;
    EXPECT_FALSE(expand(a, SentenceMode::Build, out));
    EXPECT_EQ(onlyMessage(), message);

    errors.clear();
    // Now A names B and B names A. The message blames A, so the sentence the expansion started
    // from counts as used too.
    state.Project.noteSound(b)->Comment = QStringLiteral("A");
    EXPECT_FALSE(expand(a, SentenceMode::Build, out));
    EXPECT_EQ(onlyMessage(), QStringLiteral("Error: recursive sentence definition or sentence used more than "
                                            "once in sentence 'A'"));

    // B alone expanded twice, with a reset between.
    state.Project.noteSound(b)->Comment = QStringLiteral("$8");
    EXPECT_TRUE(expand(b, SentenceMode::Build, out));
    EXPECT_TRUE(expand(b, SentenceMode::Build, out));
}

TEST_F(SentenceTest, IndexesOutsideTheListOrNotSentencesFailWithoutAMessage)
{
    sentence(QStringLiteral("S"), QStringLiteral("$8"));
    const int speech = add({QStringLiteral("W")});
    QStringList out;
    // The list holds two sounds, so 0, -1, 3 and 1000 lie outside it; the last index exists but is
    // a speech sound.
    for (int index : {0, -1, 3, 1000, speech})
        EXPECT_FALSE(expand(index, SentenceMode::Build, out)) << index;
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(CollectSentenceComments(state, 99), QStringList{QString()});
}

TEST_F(SentenceTest, CommentsAfterHashesAreCollectedInOrder)
{
    for (int i = 1; i <= 7; ++i)
        add({i == 3 ? QStringLiteral("HELLO") : i == 7 ? QStringLiteral("WORLD") : QStringLiteral("X%1").arg(i)});
    const int s = sentence(QStringLiteral("S"),
                           QStringLiteral("HELLO # greets\r\n$100 #pause ; # kept\r\nWORLD ;not collected\r\n#last"));
    QStringList out;
    ASSERT_TRUE(expand(s, SentenceMode::Build, out));
    EXPECT_EQ(out, (QStringList{QStringLiteral("3"), QStringLiteral("$12"), QStringLiteral("7")}));
    // The list opens with an empty string, so the notes start at index 1. Each is the text after
    // the first "#" of its line, with leading space and later ";" or "#" kept; a note begun with
    // ";" is left out.
    EXPECT_EQ(
        CollectSentenceComments(state, s),
        (QStringList{QString(), QStringLiteral(" greets"), QStringLiteral("pause ; # kept"), QStringLiteral("last")}));
}

// The extra chunk goes in as it is, so the caller must pass it complete with id, size and any pad
// byte.
QByteArray wave(quint32 rate, const QByteArray& samples, const QByteArray& chunkBeforeData = {})
{
    const WaveFileHeader header = WaveFileHeader::monoPcm16(rate);
    ChunkHeader data;
    std::copy_n("data", 4, data.ChunkId);
    data.ChunkSize = quint32(samples.size());
    return header.encode() + chunkBeforeData + data.encode() + samples;
}

quint32 le32At(const QByteArray& bytes, int offset) { return qFromLittleEndian<quint32>(bytes.constData() + offset); }

class SentenceWaveTest : public SentenceTest {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Returns the whole file, or a text that cannot be mistaken for a wave because it does not
    // begin with "RIFF". Each call writes to the same path.
    QByteArray preview(int index, SentenceMode mode)
    {
        const QString path = folder.filePath(QStringLiteral("tmp_.wav"));
        if (!BuildSentenceWave(state, path, index, mode))
            return QByteArray("<failed>");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir folder;
};

TEST_F(SentenceWaveTest, EmptyAndSilentSentencesGiveHeadersAtTheirRates)
{
    const int empty = sentence(QStringLiteral("E"), QStringLiteral(" ,\r\n# note"));
    QByteArray bytes = preview(empty, SentenceMode::PlaySource);
    ASSERT_EQ(bytes.size(), 44);
    EXPECT_EQ(bytes.left(4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    EXPECT_EQ(le32At(bytes, 4), 36u);
    EXPECT_EQ(le32At(bytes, 24), 22050u);
    EXPECT_EQ(le32At(bytes, 40), 0u);

    const int silent = sentence(QStringLiteral("Q"), QStringLiteral("$8 $16"));
    bytes = preview(silent, SentenceMode::PlayCompressed);
    EXPECT_EQ(le32At(bytes, 24), 8000u);
    // 8 ms and 16 ms are 1 + 2 = 3 units. With no sound to set a rate, compressed playback uses
    // 8000 Hz, where a unit is 64 samples of 2 bytes. Source playback uses 22050 Hz, where 8 ms
    // are 176.4 samples and 176 are written.
    EXPECT_EQ(le32At(bytes, 40), 3u * 64 * 2);
    bytes = preview(silent, SentenceMode::PlaySource);
    EXPECT_EQ(le32At(bytes, 24), 22050u);
    EXPECT_EQ(le32At(bytes, 40), 3u * 176 * 2);
    EXPECT_EQ(le32At(bytes, 4), quint32(bytes.size() - 8));
}

TEST_F(SentenceWaveTest, SoundsAreCopiedFromTheirDataChunks)
{
    // 300 samples cross the 256-sample copy block; an extra chunk before "data" is skipped.
    QByteArray samples;
    for (int i = 0; i < 300; ++i)
        samples.append(char(i)).append(char(i >> 8));
    // The length is given because the literal contains zero bytes, at which a plain conversion
    // would stop. It forms a chunk header of size 4, followed by its body.
    const QByteArray extra = QByteArray("LIST\x04\0\0\0", 8) + "abcd";
    const int s = sentence(QStringLiteral("S"), QStringLiteral("W $8 W"));
    const int w = add({QStringLiteral("W"), SoundSpeech, true, true, 16000});
    // The two files differ in length and rate, 300 samples at 16000 Hz against 5 at 22050 Hz, so
    // reading the wrong one for a mode would show.
    state.Project.noteSound(w)->SimName = write(QStringLiteral("w_sim.wav"), wave(16000, samples, extra));
    state.Project.noteSound(w)->SrcName = write(QStringLiteral("w.wav"), wave(22050, samples.left(10)));

    QByteArray bytes = preview(s, SentenceMode::PlayCompressed);
    EXPECT_EQ(le32At(bytes, 24), 16000u);
    EXPECT_EQ(bytes.mid(44), samples + QByteArray(128 * 2, '\0') + samples);

    bytes = preview(s, SentenceMode::PlaySource);
    EXPECT_EQ(bytes.mid(44), samples.left(10) + QByteArray(176 * 2, '\0') + samples.left(10));

    // A missing simulation file adds nothing; the preview is still written.
    state.Project.noteSound(w)->SimName = folder.filePath(QStringLiteral("gone.wav"));
    EXPECT_EQ(preview(s, SentenceMode::PlayCompressed).size(), 44 + 128 * 2);
}

TEST_F(SentenceWaveTest, RefusedSentencesAndOverlongSilencesWriteNoPreview)
{
    const int bad = sentence(QStringLiteral("S"), QStringLiteral("NOBODY"));
    EXPECT_EQ(preview(bad, SentenceMode::PlaySource), QByteArray("<failed>"));
    // 262144 / 8 = 32768 units. The expansion accepts far longer silences, as the rounding test
    // shows, so this refusal belongs to the making of the wave.
    const int longSilence = sentence(QStringLiteral("L"), QStringLiteral("$262144"));
    EXPECT_EQ(preview(longSilence, SentenceMode::PlaySource), QByteArray("<failed>"));
}

}  // namespace

namespace {

// Each sentence names the next one; the last names a sound. The expansion runs on a thread with a small
// stack, where one call per nested sentence would run out of it long before this depth.
TEST_F(SentenceTest, ADeeplyNestedSentenceExpandsWithoutRunningOutOfStack)
{
    constexpr int kDepth = 5000;
    // The index the first sentence will get. The sentences then take kDepth consecutive indexes,
    // and HI follows at first + kDepth.
    const int first = state.Project.SoundList().upperBound() + 1;
    for (int n = 0; n < kDepth; ++n)
        sentence(QStringLiteral("S%1").arg(n),
                 n + 1 < kDepth ? QStringLiteral("S%1 $8").arg(n + 1) : QStringLiteral("HI"));
    add({QStringLiteral("HI")});
    QStringList entries;
    bool expanded = false;
    std::unique_ptr<QThread> small(
        QThread::create([&] { expanded = expand(first, SentenceMode::PlaySource, entries); }));
    small->setStackSize(128 * 1024);
    small->start();
    // The thread writes to locals of this test, so it must have ended before they are read or go
    // out of scope.
    ASSERT_TRUE(small->wait());
    ASSERT_TRUE(expanded);
    // Every nested sentence gives its empty entry and its silence after the nested sound.
    ASSERT_EQ(entries.size(), 2 * (kDepth - 1) + 1);
    EXPECT_EQ(entries.first(), QString());
    // The 4999 nested sentences each put an empty entry in front, at 0 to 4998, so HI stands at
    // 4999. Their 4999 silences follow as the nesting unwinds, which makes 9999 entries.
    EXPECT_EQ(entries.at(kDepth - 1), QString::number(first + kDepth));
    EXPECT_EQ(entries.last(), QStringLiteral("$1"));
}

}  // namespace
