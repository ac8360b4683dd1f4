/*
 * Drives the compression-details command with scripted dialogs: a test adds sounds, selects their
 * rows, queues the answers a user would give and calls EditCompressionDetails once. The command
 * goes through the selected rows and opens an ordinary or a voice-over dialog, until OK for all
 * covers the remaining ordinary sounds or Cancel ends the round. Rows whose settings changed get
 * mark 1, and a compress run started afterwards can work from those marks. Answers have to be
 * queued before the call, in the order the dialogs will ask.
 */
#include "builder/encoding/CompressionDetails.h"
#include "builder/encoding/EncodingCommands.h"
#include "builder/encoding/EncodingFixture.h"
#include "builder/encoding/EncodingForms.h"
#include "support/ScriptedEncodingDialogs.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

const QString kCompressNow =
    QStringLiteral("Changes have made one or more compressed sounds out-of-date.\r\nDo you want to compress them now?");

class CompressionDetailsTest : public EncodingFixture {
protected:
    // The view is handed over as a function and the compress step as a callback, here one that
    // only counts its calls. The context refers to members of this fixture, so it must not outlive
    // the test.
    CompressionDetailsContext context()
    {
        return {state, ui, [this]() -> BuilderView& { return view; }, forms, [this] { ++compressRuns; }};
    }

    int addVoiceOver(const QString& label, const QString& method)
    {
        const int index = addSpeech(label, method, 8000, 10);
        state.Project.noteSound(index)->Type = SoundVoiceOver;
        return index;
    }

    // Declared before forms, which is built from it: members are initialised in the order of their
    // declaration.
    ScriptedEncodingDialogs encoding;
    EncodingForms forms{encoding};
    platform::ScriptedUserInterface ui;
    int compressRuns = 0;
};

// A stored pair without a row of its own opens on another one. 2-BIT and 3-BIT share row 7 with
// 4-BIT, and other types fall to the KZ-6 row of their rate: 6 at 8000, 13 at 9300, 19 at 16000.
// The rate 11025 is taken with the 16000 rows, so KZ-5 gives 18.
TEST(CompressionListIndex, OpensOnTheStoredMethodsRow)
{
    struct Row {
        const char* type;
        int rate;
        int index;
    };
    const Row rows[] = {
        {"KZL", 8000, 0},   {"KZM", 8000, 1},    {"KZ-4", 8000, 4},  {"2-BIT", 8000, 7},  {"3-BIT", 8000, 7},
        {"4-BIT", 8000, 7}, {"8-BIT", 8000, 8},  {"XYZ", 8000, 6},   {"KZ-2", 9300, 9},   {"8-BIT", 9300, 14},
        {"KZL", 9300, 13},  {"KZ-3", 16000, 16}, {"KZM", 16000, 19}, {"KZ-5", 11025, 18}, {"4-BIT", 16000, 19},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CompressionListIndexOf(QLatin1String(row.type), row.rate), row.index) << row.type << " " << row.rate;
}

// Five of the six methods have no row of their own, so the dialog opens on another method's row.
// OK must not write that row's method back: KZL at 16000 opens on row 19 and would otherwise turn
// into KZ-6.
TEST_F(CompressionDetailsTest, OkWithoutChangesKeepsEveryStoredMethod)
{
    const std::pair<const char*, qint16> methods[] = {{"2-BIT", 8000}, {"3-BIT", 8000}, {"KZL", 9300},
                                                      {"KZL", 16000},  {"KZM", 16000},  {"KZ-4", 8000}};
    for (const auto& [type, rate] : methods) {
        const int index = addSpeech(QLatin1String(type), QLatin1String(type), rate, 10);
        state.Project.noteSound(index)->CmpCurrent = kFlagTrue;
        // An answer without settings stands for pressing the button with nothing changed.
        encoding.answerCompression(EncodingAnswer::Ok);
    }
    for (int row = 1; row <= state.Project.SoundList().upperBound(); ++row)
        view.selected.insert(row);

    EditCompressionDetails(context());
    ASSERT_EQ(encoding.compressionRequests.size(), std::size(methods));
    for (std::size_t i = 0; i < std::size(methods); ++i) {
        const SoundEntry& sound = state.Project.SoundList()[int(i) + 1];
        SCOPED_TRACE(sound.LabelName.toStdString());
        EXPECT_EQ(sound.CmpType, QLatin1String(methods[i].first));
        EXPECT_EQ(sound.CmpRate, methods[i].second);
        EXPECT_TRUE(isSet(sound.CmpCurrent));
        EXPECT_EQ(view.rowMark(int(i) + 1), 0);
    }
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_FALSE(isSet(state.Project.ProjectModified()));
}

// A opens on row 7, whose method is 4-BIT, yet B and C must get the 2-BIT that A really stores. C
// opens on that row too, so comparing rows alone would take it for unchanged.
TEST_F(CompressionDetailsTest, OkForAllWithoutChangesHandsOnTheFirstSoundsOwnMethod)
{
    addSpeech(QStringLiteral("A"), QStringLiteral("2-BIT"), 8000, 10);
    addSpeech(QStringLiteral("B"), QStringLiteral("KZ-2"), 8000, 10);
    addSpeech(QStringLiteral("C"), QStringLiteral("3-BIT"), 8000, 10);
    view.selected = {1, 2, 3};
    encoding.answerCompression(EncodingAnswer::OkForAll);
    EditCompressionDetails(context());
    for (int index : {1, 2, 3})
        EXPECT_EQ(state.Project.SoundList()[index].CmpType, QStringLiteral("2-BIT")) << index;
    EXPECT_EQ(view.rowMark(1), 0);
    EXPECT_EQ(view.rowMark(2), 1);
}

TEST_F(CompressionDetailsTest, OkForAllGivesTheRestTheSameSettingsButVoiceOverAsksOnItsOwn)
{
    for (const char* label : {"A", "B", "C"})
        addSpeech(QLatin1String(label), QStringLiteral("KZ-6"), 8000, 10);
    const int voice = addVoiceOver(QStringLiteral("V"), QStringLiteral("8-BIT NL"));
    const int last = addSpeech(QStringLiteral("E"), QStringLiteral("KZL"), 8000, 10);
    const int sentence = addSentence(QStringLiteral("S"));
    // A SubLabel does not keep sound 2 out: it gets the settings like the others.
    state.Project.noteSound(2)->SubLabel = 2;
    state.Project.noteSound(3)->CmpCurrent = kFlagTrue;
    view.selected = {1, 2, 3, voice, last};
    view.marks = {{sentence, 5}};
    CompressionSettings chosen;
    chosen.methodIndex = 10;  // KZ-3 at 9300
    chosen.dynRange = 2;
    encoding.answerCompression(EncodingAnswer::OkForAll, chosen);
    encoding.answerVoiceOver(EncodingAnswer::Ok, VoiceOverSettings{true, VoiceOverLoop::AttackLoop});
    ui.answerMessage(MessageAnswer::No);

    EditCompressionDetails(context());
    // One request serves four sounds: A's answer covers B, C and also E, which comes after the
    // voice-over.
    ASSERT_EQ(encoding.compressionRequests.size(), 1u);
    EXPECT_EQ(encoding.compressionRequests[0].caption, QStringLiteral("Compression Info - A"));
    EXPECT_TRUE(encoding.compressionRequests[0].showOkForAll);
    EXPECT_EQ(encoding.compressionRequests[0].values.methodIndex, 6);
    ASSERT_EQ(encoding.voiceOverRequests.size(), 1u);
    EXPECT_EQ(encoding.voiceOverRequests[0].caption, QStringLiteral("Voice-Over Encoding - V"));
    // The stored text carries both settings: 8-BIT NL opens as false and NotLooped, and the answer
    // true with AttackLoop is stored as 4-BIT LA.
    EXPECT_EQ(encoding.voiceOverRequests[0].values, (VoiceOverSettings{false, VoiceOverLoop::NotLooped}));
    for (int index : {1, 2, 3, last}) {
        EXPECT_EQ(state.Project.SoundList()[index].CmpType, QStringLiteral("KZ-3"));
        EXPECT_EQ(state.Project.SoundList()[index].CmpRate, 9300);
        EXPECT_EQ(state.Project.SoundList()[index].DynRangeCmp, 2);
        EXPECT_EQ(view.rowMark(index), 1);
    }
    EXPECT_EQ(state.Project.SoundList()[voice].CmpType, QStringLiteral("4-BIT LA"));
    // Sound 3 was the compressed one; its new method puts the old result out of date, which is
    // what the question below is about.
    EXPECT_FALSE(isSet(state.Project.SoundList()[3].CmpCurrent));
    EXPECT_EQ(view.rowMark(sentence), 0);  // every mark is cleared first

    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, kProgramTitle);
    EXPECT_EQ(ui.messages()[0].text, kCompressNow);
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::None);
    EXPECT_EQ(ui.messages()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(compressRuns, 0);
}

// Cancel at B leaves B and C as they were but takes nothing back from A, which has become KZM and
// has lost its current compression. That one change is enough for the question.
TEST_F(CompressionDetailsTest, CancelMidwayKeepsTheEarlierAnswersAndStillAsksToCompress)
{
    for (const char* label : {"A", "B", "C"}) {
        const int index = addSpeech(QLatin1String(label), QStringLiteral("KZ-6"), 8000, 10);
        state.Project.noteSound(index)->CmpCurrent = kFlagTrue;
    }
    view.selected = {1, 2, 3};
    CompressionSettings changed;
    changed.methodIndex = 1;
    encoding.answerCompression(EncodingAnswer::Ok, changed);
    encoding.answerCompression(EncodingAnswer::Cancel);
    ui.answerMessage(MessageAnswer::Yes);

    EditCompressionDetails(context());
    EXPECT_EQ(encoding.compressionRequests.size(), 2u);
    EXPECT_TRUE(encoding.compressionRequests[1].showOkForAll);  // the last sound still to ask counts too
    EXPECT_EQ(state.Project.SoundList()[1].CmpType, QStringLiteral("KZM"));
    EXPECT_EQ(state.Project.SoundList()[2].CmpType, QStringLiteral("KZ-6"));
    EXPECT_EQ(view.rowMark(1), 1);
    EXPECT_EQ(view.rowMark(2), 0);
    EXPECT_TRUE(isSet(state.Project.SoundList()[2].CmpCurrent));
    EXPECT_EQ(compressRuns, 1);
}

// The callback runs the real batch here, which ties the two commands together through the row
// marks: the changed sound has mark 1 and the kept one 0, so a batch over marked rows encodes the
// first alone. The kept sound's Version would rise if it were encoded again.
TEST_F(CompressionDetailsTest, CompressNowEncodesOnlyTheChangedSounds)
{
    const int changed = addSpeech(QStringLiteral("A"), QStringLiteral("KZ-4"), 8000);
    const int kept = addSpeech(QStringLiteral("B"), QStringLiteral("KZ-4"), 8000);
    compress(changed);
    compress(kept);
    ASSERT_TRUE(isSet(state.Project.SoundList()[kept].CmpCurrent));
    const qint32 keptVersion = state.Project.SoundList()[kept].Version;
    view.selected = {changed, kept};
    CompressionSettings kzm;
    kzm.methodIndex = 1;
    encoding.answerCompression(EncodingAnswer::Ok, kzm);
    encoding.answerCompression(EncodingAnswer::Ok);
    ui.answerMessage(MessageAnswer::Yes);
    ScriptedCompressDialogs compressDialogs;
    const EncodingCommandContext batch{state, compressDialogs, [this]() -> BuilderView& { return view; }, bin};
    CompressionDetailsContext details = context();
    // The lambda holds batch by reference, so batch must live until EditCompressionDetails has
    // returned.
    details.compressMarkedRows = [&batch] { CompressSounds(batch, CompressMarkedRows); };

    EditCompressionDetails(details);
    EXPECT_TRUE(isSet(state.Project.SoundList()[changed].CmpCurrent));
    EXPECT_EQ(state.Project.SoundList()[changed].CmpType, QStringLiteral("KZM"));
    EXPECT_EQ(state.Project.SoundList()[kept].Version, keptVersion);
}

}  // namespace
