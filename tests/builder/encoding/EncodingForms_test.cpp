/*
 * Checks the choices behind the encoding dialogs, with scripted answers in place of windows: which
 * methods allow emphasis, how voice-over settings become a method text, and how EncodingForms
 * carries values from one question to the next. The forms object keeps the last values while the
 * ask flag stays with the caller, so one OkForAll answer can settle the sounds that follow without
 * a dialog.
 */
#include "builder/encoding/EncodingForms.h"
#include "support/ScriptedEncodingDialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(EncodingSettings, EmphasisOnlyForTheMethodsThatAreNotKZ)
{
    // The range goes one past both ends of the method list: -1 and the count itself must give
    // false too.
    for (int index = -1; index <= kCompressionMethodCount; ++index)
        EXPECT_EQ(EmphasisEnabled(index), index == 7 || index == 8 || index == 14) << index;
}

TEST(EncodingSettings, VoiceOverMethodTexts)
{
    // The flag picks 4-BIT or 8-BIT and the loop choice adds the two-letter ending, so {false,
    // AttackLoop} gives "8-BIT LA".
    const struct {
        VoiceOverSettings settings;
        const char* text;
    } rows[] = {
        {{true, VoiceOverLoop::NotLooped}, "4-BIT NL"},  {{false, VoiceOverLoop::NotLooped}, "8-BIT NL"},
        {{true, VoiceOverLoop::LoopEntire}, "4-BIT LE"}, {{false, VoiceOverLoop::AttackLoop}, "8-BIT LA"},
        {{false, VoiceOverLoop::LoopOnly}, "8-BIT LO"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(VoiceOverMethodText(row.settings), QLatin1String(row.text));
}

TEST(EncodingSettings, TheCompressionDialogKeepsItsLastValuesUntilReset)
{
    ScriptedEncodingDialogs dialogs;
    EncodingForms forms(dialogs);
    CompressionSettings typed;
    typed.methodIndex = 17;
    typed.dynRange = 1;
    typed.ltp = false;
    dialogs.answerCompression(EncodingAnswer::Cancel, typed);
    dialogs.answerCompression(EncodingAnswer::Ok);
    dialogs.answerCompression(EncodingAnswer::Ok);

    EXPECT_EQ(forms.askCompression(QStringLiteral("Compression Info - a.wav"), true), EncodingAnswer::Cancel);
    EXPECT_EQ(forms.askCompression(QStringLiteral("Compression Info - b.wav"), false), EncodingAnswer::Ok);
    forms.ResetCompressionDialog();
    forms.askCompression(QStringLiteral("Compression Info - c.wav"), false);

    // A request records the values the dialog opened with, not those it returned: the first shows
    // index 6 although its answer was 17.
    ASSERT_EQ(dialogs.compressionRequests.size(), 3u);
    EXPECT_EQ(dialogs.compressionRequests[0].values, CompressionSettings{});
    EXPECT_EQ(dialogs.compressionRequests[0].values.methodIndex, 6);
    EXPECT_TRUE(dialogs.compressionRequests[0].showOkForAll);
    // Cancel keeps what the user set; the next opening shows it again.
    EXPECT_EQ(dialogs.compressionRequests[1].values, typed);
    EXPECT_EQ(dialogs.compressionRequests[2].values, CompressionSettings{});

    SoundEntry sound;
    forms.compression = typed;
    Flag ask = kFlagFalse;  // after "OK For All": no dialog, the kept values
    // Index 17 becomes method KZ-4 at rate 16000. SilThresholding comes out set because typed
    // leaves that setting at its default.
    EXPECT_TRUE(forms.chooseEncoding(sound, QStringLiteral("d.wav"), true, ask));
    EXPECT_EQ(dialogs.compressionRequests.size(), 3u);
    EXPECT_EQ(sound.CmpType, QStringLiteral("KZ-4"));
    EXPECT_EQ(sound.CmpRate, 16000);
    EXPECT_EQ(sound.DynRangeCmp, 1);
    EXPECT_FALSE(isSet(sound.LTPEnable));
    EXPECT_TRUE(isSet(sound.SilThresholding));
}

TEST(EncodingSettings, VoiceOverOkForAllStopsTheQuestions)
{
    ScriptedEncodingDialogs dialogs;
    EncodingForms forms(dialogs);
    dialogs.answerVoiceOver(EncodingAnswer::OkForAll, VoiceOverSettings{true, VoiceOverLoop::LoopEntire});
    // OkForAll clears this flag, and passing the same flag to the second call is what skips its
    // dialog.
    Flag ask = kFlagTrue;
    SoundEntry first;
    first.Type = SoundVoiceOver;
    // Copied before first is encoded, so that second's method text can come only from its own
    // call.
    SoundEntry second = first;
    EXPECT_TRUE(forms.chooseEncoding(first, QStringLiteral("a.wav"), true, ask));
    EXPECT_FALSE(isSet(ask));
    EXPECT_TRUE(forms.chooseEncoding(second, QStringLiteral("b.wav"), true, ask));
    EXPECT_EQ(dialogs.voiceOverRequests.size(), 1u);
    EXPECT_EQ(first.CmpType, QStringLiteral("4-BIT LE"));
    EXPECT_EQ(second.CmpType, QStringLiteral("4-BIT LE"));

    ask = kFlagTrue;
    EXPECT_FALSE(forms.chooseEncoding(second, QStringLiteral("c.wav"), false, ask));  // unanswered: cancelled
    EXPECT_EQ(dialogs.voiceOverRequests.back().caption, QStringLiteral("Voice-Over Encoding - c.wav"));
    EXPECT_FALSE(dialogs.voiceOverRequests.back().showOkForAll);
}

}  // namespace
