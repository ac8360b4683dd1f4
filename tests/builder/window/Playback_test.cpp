/*
 * Drives the playing of selected sounds, as source waves or as simulation waves, without a sound
 * device, a real window or a real timer. The fixture fills a project and a recording view, and
 * context() hands these to the play functions together with a scripted user, player and dialogs.
 * Where a test sets dialogs.drive, it stands in for the window's timer: it calls tick() on the
 * session and ends files through the player by hand. In these tests a session in state Play starts
 * its next row at a tick, stays in Wait while a file sounds, and is Idle once finished or
 * cancelled.
 */
#include "builder/window/Playback.h"

#include "support/FullDisk.h"
#include "support/PrintQString.h"
#include "support/RecordingView.h"
#include "support/ScriptedPlayback.h"
#include "support/ScriptedUserInterface.h"
#include "support/WaveFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using platform::MessageIcon;

// The scripted user, with a hook that runs while a box is up (as the window's timer does).
class BoxHookUserInterface : public platform::ScriptedUserInterface {
public:
    // May be empty. It runs before the base class handles the box, so what it does happens while
    // the code that raised the box is still waiting for its answer.
    std::function<void()> whileBoxIsUp;

    using UserInterface::message;
    // Overriding one message overload hides the others of that name; the using line above keeps
    // them callable on this class.
    platform::MessageAnswer message(const platform::MessageRequest& request) override
    {
        if (whileBoxIsUp)
            whileBoxIsUp();
        return ScriptedUserInterface::message(request);
    }
};

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        state.Project.setProjectPath(m_folder.filePath(QStringLiteral("demo.vtp")));
        // The file a sentence is assembled into for playing, in the project's own folder.
        preview = m_folder.filePath(QStringLiteral("tmp_.wav"));
    }

    // Bundles the fixture's parts for one call. Nothing is compressed here: the last function
    // notes the flags it was given and lets onCompress change the project as a batch would.
    PlaybackContext context()
    {
        return {state,
                ui,
                [this]() -> BuilderView& { return view; },
                dialogs,
                player,
                [this](int flags) {
                    compressions << flags;
                    if (onCompress)
                        onCompress();
                }};
    }

    // A sound with a source wave and, when current, a simulation wave; selected unless told otherwise.
    int add(SoundType type, const QString& label, bool current = true, bool selected = true, qint16 subLabel = 0)
    {
        // Returns the index of the new sound, which is at once its place in the project's list,
        // counted from 1, and its row in the view.
        SoundEntry sound;
        sound.Handle = *state.Project.takeNextHandle();
        sound.Type = type;
        sound.LabelName = label;
        sound.SubLabel = subLabel;
        if (type != SoundSentence) {
            // The Handle keeps file names apart when labels repeat: label A with Handle 1 gives
            // A1.wav and A1_sim.wav.
            sound.SrcName = m_folder.filePath(label + QStringLiteral("%1.wav").arg(sound.Handle));
            // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand
            // in a function that returns int.
            EXPECT_TRUE(writeWave(sound.SrcName));
            sound.CmpRate = 8000;
            sound.SimName = m_folder.filePath(label + QStringLiteral("%1_sim.wav").arg(sound.Handle));
            EXPECT_TRUE(writeWave(sound.SimName, 8000));
            // Both waves are on disk whatever current says; the argument sets this flag alone. A
            // sound passed over as not compressed is therefore passed over for its flag, not for a
            // missing file.
            sound.CmpCurrent = current ? kFlagTrue : kFlagFalse;
        }
        state.Project.appendSound(sound);
        const int index = state.Project.SoundList().upperBound();
        if (selected)
            view.selected.insert(index);
        return index;
    }
    // A sentence has no waves of its own; its definition is kept in the Comment field and names
    // other sounds by label. The row is selected, as add() does by default.
    int addSentence(const QString& label, const QString& definition)
    {
        const int index = add(SoundSentence, label);
        state.Project.noteSound(index)->Comment = definition;
        return index;
    }
    QString src(int index) const { return state.Project.SoundList()[index].SrcName; }
    QString sim(int index) const { return state.Project.SoundList()[index].SimName; }

    BuilderState state;
    RecordingView view;
    BoxHookUserInterface ui;
    ScriptedWavePlayer player;
    // Built from player, so player must stay declared before it: members are initialised in the
    // order of their declaration.
    ScriptedPlaybackDialogs dialogs{player};
    // The flags of each compression asked for, in order; the size tells how many batches ran.
    QList<int> compressions;
    std::function<void()> onCompress;
    QString preview;

private:
    QTemporaryDir m_folder;
};

TEST_F(PlaybackTest, NothingToPlayIsToldBeforeAWindowOpens)
{
    // Both ways of playing check the selection before anything else is shown. The third call has a
    // selected sound but a player that is not ready, and reports the player's own error text
    // instead.
    PlaySelectedOriginal(context());
    PlaySelectedCompressed(context());
    add(SoundSpeech, QStringLiteral("A"));
    player.ready = platform::fail(QStringLiteral("No sound output device is available."));
    PlaySelectedOriginal(context());

    const auto boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 3u);
    for (int i : {0, 1})
        EXPECT_EQ(boxes[i].text, QStringLiteral("No sounds selected!"));
    EXPECT_EQ(boxes[2].text, QStringLiteral("No sound output device is available."));
    for (const auto& box : boxes) {
        EXPECT_EQ(box.title, QStringLiteral("Vexmoor Phonaset 4"));
        EXPECT_EQ(box.icon, MessageIcon::Exclamation);
    }
    // A caption is noted when a play window opens, so an empty list means that none did.
    EXPECT_TRUE(dialogs.captions.isEmpty());
}

TEST_F(PlaybackTest, PlayTakesEverySelectedSourceAndSentenceInTurn)
{
    const int a = add(SoundSpeech, QStringLiteral("A"));
    add(SoundMidi, QStringLiteral("M"));
    addSentence(QStringLiteral("S"), QStringLiteral("A $100 B"));
    // Neither selected nor current, yet the sentence may use it: playing originals needs the
    // source wave alone.
    add(SoundSpeech, QStringLiteral("B"), false, false);
    const int v = add(SoundVoiceOver, QStringLiteral("V"));

    PlaySelectedOriginal(context());

    EXPECT_EQ(dialogs.captions, QStringList{QStringLiteral("Play Uncompressed")});
    // The MIDI sound is selected but has no turn here, and the sentence's turn plays the assembled
    // preview file.
    EXPECT_EQ(player.played, (QStringList{src(a), preview, src(v)}));
    EXPECT_FALSE(player.events.join(QLatin1Char('\n')).contains(QStringLiteral("(missing)")));
    EXPECT_EQ(dialogs.texts,
              (QStringList{QStringLiteral("Playing"), QStringLiteral("Playing file ") + src(a),
                           QStringLiteral("Playing sentence 'S'"), QStringLiteral("Playing file ") + src(v)}));
    // The preview goes with the window.
    EXPECT_FALSE(QFile::exists(preview));
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(PlaybackTest, OnlyMusicSelectedHidesTheWindowAtTheFirstTick)
{
    add(SoundMidi, QStringLiteral("M"));
    // Counts the runs of the script, since the checks inside it would prove nothing if it were not
    // called.
    int ticks = 0;
    dialogs.drive = [&](PlayerSession& session) {
        session.tick();
        ++ticks;
        EXPECT_TRUE(session.hidden());
        EXPECT_EQ(session.state(), PlayState::Idle);
    };
    PlaySelectedOriginal(context());
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(player.played.isEmpty());
}

TEST_F(PlaybackTest, AFileThatCannotBePlayedEndsItsTurn)
{
    const int a = add(SoundSpeech, QStringLiteral("A"));
    const int b = add(SoundSpeech, QStringLiteral("B"));
    const int c = add(SoundSpeech, QStringLiteral("C"));
    // The player refuses this file at the start, while B further down starts and then ends with an
    // error. Both cases must give one message and let the next row play.
    player.failing = {src(a)};
    dialogs.drive = [&](PlayerSession& session) {
        session.tick();  // A is refused, B starts
        // An ASSERT inside a lambda leaves the lambda only; the checks after the play call still
        // run.
        ASSERT_EQ(player.played, QStringList{src(b)});
        ASSERT_EQ(session.state(), PlayState::Wait);
        player.end(platform::fail(QStringLiteral("The sound output stopped.")));
        session.tick();  // B's failure is told, C starts
        // The refused file is not in played, which lists the files that did start.
        EXPECT_EQ(player.played, (QStringList{src(b), src(c)}));
        player.end();
        session.tick();
        EXPECT_TRUE(session.hidden());
    };
    PlaySelectedOriginal(context());

    const auto boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Unable to play %1: refused by the test.").arg(src(a)));
    EXPECT_EQ(boxes[1].text, QStringLiteral("The sound output stopped."));
    EXPECT_EQ(boxes[1].title, QStringLiteral("Vexmoor Phonaset 4"));
}

// A sentence's sound whose wave fails to read part-way is told, and the sentence is not played without the rest
// of that sound.
TEST_F(PlaybackTest, ASentenceWithASoundsFailingReadIsToldAndNotPlayed)
{
    // Not selected, so it is read through the sentence alone and its failure cannot come from a
    // turn of its own.
    const int a = add(SoundSpeech, QStringLiteral("A"), true, false);
    addSentence(QStringLiteral("S"), QStringLiteral("A $8 A"));
    const int b = add(SoundSpeech, QStringLiteral("B"));
    // Past the header, inside the samples.
    ScopedFailingRead failing(src(a), 46);
    // Where the failing read cannot be set up, the test is skipped, because the wave would then
    // read normally and the sentence would play.
    if (!failing.error().isEmpty())
        GTEST_SKIP() << failing.error().toStdString();

    PlaySelectedOriginal(context());

    // The failed sentence loses its own turn, and the selected sound after it still plays.
    EXPECT_EQ(player.played, QStringList{src(b)});
    const auto boxes = ui.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Sentence Error"));
    EXPECT_EQ(boxes[0].icon, MessageIcon::Critical);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Error: unable to read %1: Input/output error").arg(src(a)));
}

TEST_F(PlaybackTest, NextStartsTheNextRowAndALateEndOfTheStoppedFileChangesNothing)
{
    const int a = add(SoundSpeech, QStringLiteral("A"));
    const int b = add(SoundSpeech, QStringLiteral("B"));
    add(SoundSpeech, QStringLiteral("C"));
    dialogs.drive = [&](PlayerSession& session) {
        session.tick();
        // next() stops the current file and sets the state back to Play, but does not start B
        // itself; the following tick does.
        session.next();
        EXPECT_EQ(session.state(), PlayState::Play);
        EXPECT_EQ(player.events.last(), QStringLiteral("stop"));
        session.tick();
        EXPECT_EQ(session.state(), PlayState::Wait);
        // Calls the end function kept from the first start, with a result that is no error. If the
        // session took it for B's end, the tick below would start C.
        player.ends[0]({});  // A's end arrives after B started
        EXPECT_EQ(session.state(), PlayState::Wait);
        session.tick();
        EXPECT_EQ(player.played, (QStringList{src(a), src(b)}));
        session.cancel();
    };
    PlaySelectedOriginal(context());
}

TEST_F(PlaybackTest, CancelEndsThePlayAtOnce)
{
    const int a = add(SoundSpeech, QStringLiteral("A"));
    add(SoundSpeech, QStringLiteral("B"));
    dialogs.drive = [&](PlayerSession& session) {
        session.tick();
        session.cancel();
        EXPECT_TRUE(session.hidden());
        EXPECT_EQ(session.state(), PlayState::Idle);
        EXPECT_FALSE(player.playing);
        // A tick that still arrives after the cancel must not start B, which the check on the
        // played files confirms.
        session.tick();
    };
    PlaySelectedOriginal(context());
    EXPECT_EQ(player.played, QStringList{src(a)});
}

TEST_F(PlaybackTest, TheTimerDoesNotTickAgainWhileATicksBoxIsUp)
{
    addSentence(QStringLiteral("S"), QStringLiteral("NOPE"));
    const int a = add(SoundSpeech, QStringLiteral("A"));
    // Starts at -1 so that a hook that did not run can be told from one that ran and found nothing
    // played.
    qsizetype playedWhileBoxUp = -1;
    dialogs.drive = [&](PlayerSession& session) {
        // The unknown label makes the outer tick raise a box, and the hook ticks again from inside
        // it. If that inner tick did any work, it would start A while the sentence's message is
        // still up, and the count would be 1 instead of 0.
        ui.whileBoxIsUp = [&] {
            session.tick();
            playedWhileBoxUp = player.played.size();
        };
        session.tick();
        // The hook refers to the session and to local variables, so it is removed before they go
        // out of scope.
        ui.whileBoxIsUp = nullptr;
        player.end();
        session.tick();
    };
    PlaySelectedOriginal(context());

    EXPECT_EQ(playedWhileBoxUp, 0);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Sentence Error"));
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Critical);
    EXPECT_EQ(player.played, QStringList{src(a)});
}

TEST_F(PlaybackTest, PlayCompressedCountsEverySoundAndOffersToCompressFirst)
{
    const QString question =
        QStringLiteral("Warning: one or more sounds have not been compressed.\r\n\r\nDo you want to compress them "
                       "now, or skip them? ");
    const int a = add(SoundSpeech, QStringLiteral("A"));
    const int b = add(SoundSpeech, QStringLiteral("B"), false);
    addSentence(QStringLiteral("S"), QStringLiteral("A B"));
    const int unselected = add(SoundSpeech, QStringLiteral("C"), false, false);
    // A mark left from before, on a row that is not selected. The call must clear it, or the batch
    // would also take a sound the user did not choose.
    view.marks[unselected] = 5;

    // Cancel plays nothing; the rows that are not current keep their mark for the compression.
    PlaySelectedCompressed(context());
    // No answer is scripted for this first call, and the dialog then counts as cancelled.
    EXPECT_EQ(dialogs.questions, QStringList{question});
    EXPECT_TRUE(dialogs.captions.isEmpty());
    EXPECT_EQ(view.rowMark(b), 1);
    EXPECT_EQ(view.rowMark(a), 0);
    EXPECT_EQ(view.rowMark(unselected), 0);

    // Skip plays what is current; the sentence cannot be assembled and is passed over after its message.
    dialogs.answers = {CompressFirstAnswer::Skip};
    PlaySelectedCompressed(context());
    EXPECT_EQ(dialogs.captions, QStringList{QStringLiteral("Play Compressed")});
    // B is left out as not current, and for the same reason the sentence, which needs both A and
    // B, cannot be put together.
    EXPECT_EQ(player.played, QStringList{sim(a)});
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Sentence Error"));

    // Compress runs the batch over the marked rows and counts again.
    player.played.clear();
    dialogs.answers = {CompressFirstAnswer::Compress};
    // Stands in for a successful batch. Without it the count after the compression would find B
    // not current once more.
    onCompress = [&] { state.Project.noteSound(b)->CmpCurrent = kFlagTrue; };
    PlaySelectedCompressed(context());
    EXPECT_EQ(compressions, QList<int>{4});
    // One question for each of the three calls: the second count in the last call finds everything
    // current and does not ask again.
    EXPECT_EQ(dialogs.questions.size(), 3);
    EXPECT_EQ(player.played, (QStringList{sim(a), sim(b), preview}));
}

TEST_F(PlaybackTest, PlayCompressedNamesEachSoundByItsLabel)
{
    // The sub-label 2 is shown in brackets, as in A (2); the other sounds have 0 and show the bare
    // label.
    add(SoundSpeech, QStringLiteral("A"), true, true, 2);
    // Music has a turn here, unlike in the play of originals, because a simulation wave exists for
    // it.
    add(SoundMidi, QStringLiteral("M"));
    add(SoundVoiceOver, QStringLiteral("V"));
    addSentence(QStringLiteral("S"), QStringLiteral("A"));

    PlaySelectedCompressed(context());

    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(dialogs.texts,
              (QStringList{QStringLiteral("Playing"), QStringLiteral("Playing compressed sound 'A (2)'"),
                           QStringLiteral("Playing music sound 'M'"), QStringLiteral("Playing compressed sound 'V'"),
                           QStringLiteral("Playing sentence 'S'")}));
    EXPECT_FALSE(QFile::exists(preview));
}

TEST_F(PlaybackTest, ASentenceThatDoesNotExpandStopsPlayCompressed)
{
    add(SoundSpeech, QStringLiteral("A"));
    // Sentences are expanded while the sounds are counted, before the window opens, so a label
    // that does not exist stops the whole call and A is not played either. In the play of
    // originals the same mistake costs only the sentence's turn.
    addSentence(QStringLiteral("S"), QStringLiteral("NOPE"));
    PlaySelectedCompressed(context());
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].title, QStringLiteral("Sentence Error"));
    EXPECT_TRUE(dialogs.captions.isEmpty());
    EXPECT_TRUE(dialogs.questions.isEmpty());
}

}  // namespace
