/*
 * Plays the selected sounds one after another, as originals or compressed. A command checks the
 * selection, then runs a player window over a PlayerSession. The session is a small state machine
 * driven by tick(): Play and PlayCompressed mean "look for the next row", the two Wait states mean
 * "a file is playing", and ended() or next() lead from waiting back to looking. The cursor only
 * moves forward, and past the last row the session hides itself.
 */
#include "builder/window/Playback.h"

#include "builder/document/BuilderView.h"
#include "builder/document/Helpers.h"
#include "builder/document/Sentences.h"
#include "builder/encoding/CompressBatch.h"
#include "platform/LineEnd.h"
#include "platform/UserInterface.h"

#include <QDir>
#include <QFile>

namespace {

using platform::MessageIcon;

const QString kNoSoundsSelected = QStringLiteral("No sounds selected!");

// search() writes the preview and close() removes it through this one path. It is derived from the
// project's path, so close() first asks whether there is a project.
QString previewPath(const BuilderState& state)
{
    return SplitPath(state.Project.ProjectPath(), QStringLiteral("100")) + QLatin1Char('/') + kPreviewFile;
}

bool anyRowSelected(const BuilderState& state, const BuilderView& view)
{
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i)
        if (view.isRowSelected(i))
            return true;
    return false;
}

// Shows the player window until it hides itself, then closes it.
void runPlayerWindow(const PlaybackContext& context, PlayState start, const QString& caption)
{
    // Asked before the session exists, so an unusable output gives one message instead of one for
    // each selected file.
    if (const platform::Status ready = context.player.outputReady(); !ready) {
        context.ui.showError(ready.failure(), kProgramTitle, MessageIcon::Exclamation);
        return;
    }
    PlayerSession session(context.state, context.view(), context.ui, context.player, start);
    context.dialogs.runPlayer(caption, session);
    session.close();
}

}  // namespace

PlayerSession::PlayerSession(BuilderState& state, BuilderView& view, platform::UserInterface& ui, WavePlayer& player,
                             PlayState start)
    : m_builder(state), m_view(view), m_ui(ui), m_player(player), m_state(start)
{
}

// Covers a session that was not closed explicitly. After an explicit close() the work is repeated,
// which finds no preview left to remove.
PlayerSession::~PlayerSession() { close(); }

void PlayerSession::tick()
{
    // A box shown by this tick lets the timer run again; that tick must not open the same box once more.
    if (m_inTick || m_hidden)
        return;
    m_inTick = true;
    // ended() only stores a failure; it is shown here, on the timer's turn, and cleared first so
    // that it is told once.
    if (!m_lastEnd) {
        const platform::Status failed = m_lastEnd;
        m_lastEnd = {};
        m_ui.showError(failed.failure(), kProgramTitle, MessageIcon::Exclamation);
    }
    // The state is read after the box above, because cancel() may have made it Idle meanwhile. In
    // the Wait states the tick has nothing to do.
    if (m_state == PlayState::Play)
        search(false);
    else if (m_state == PlayState::PlayCompressed)
        search(true);
    m_inTick = false;
}

// Goes on past rows that are unselected or cannot play within the same tick, and returns once a
// file has started, the list is finished or the session was hidden.
void PlayerSession::search(bool compressed)
{
    const SentenceMode mode = compressed ? SentenceMode::PlayCompressed : SentenceMode::PlaySource;
    for (;;) {
        const int index = m_playCursor;
        if (index > m_builder.Project.SoundList().upperBound()) {
            m_state = PlayState::Idle;
            hide();
            return;
        }
        // Moved on before the row is tried, so a row that fails or is skipped is not met again:
        // with index 3 the next look starts at 4.
        m_playCursor = index + 1;
        if (!m_view.isRowSelected(index))
            continue;
        const SoundEntry& sound = m_builder.Project.SoundList()[index];
        // Sentences are handled before the CmpCurrent test below, so in either mode they are built
        // afresh and played from the preview file.
        if (sound.Type == SoundSentence) {
            const QString preview = previewPath(m_builder);
            const platform::Status built = BuildSentenceWave(m_builder, preview, index, mode);
            if (!built) {
                platform::Error error = built.failure();
                if (error.message.isEmpty())
                    error.message = QStringLiteral("Error: unable to write the sentence preview %1!").arg(preview);
                m_ui.showError(error, kSentenceErrorTitle, MessageIcon::Critical);
                if (m_hidden)
                    return;
                continue;
            }
            if (startFile(preview, QStringLiteral("Playing sentence ") + DisplayLabel(m_builder, index), compressed))
                return;
            continue;
        }
        if (!compressed) {
            if (sound.Type != SoundSpeech && sound.Type != SoundVoiceOver)
                continue;
            if (startFile(sound.SrcName, QStringLiteral("Playing file ") + sound.SrcName, compressed))
                return;
            continue;
        }
        // This is what makes the answer Skip in PlaySelectedCompressed() work: sounds without
        // current compressed data are passed over silently.
        if (!isSet(sound.CmpCurrent))
            continue;
        const QString what = sound.Type == SoundMidi ? QStringLiteral("Playing music sound ")
                                                     : QStringLiteral("Playing compressed sound ");
        if (startFile(sound.SimName, what + DisplayLabel(m_builder, index), compressed))
            return;
    }
}

// True when the file plays; a file that cannot be played is told and its turn ends.
bool PlayerSession::startFile(const QString& path, const QString& text, bool compressed)
{
    // Set before play(), so that an end reported at once already finds a Wait state to leave.
    m_state = compressed ? PlayState::WaitCompressed : PlayState::Wait;
    setText(text);
    // The number ties the callback to this play. If play 7 is ended by next(), the count becomes 8
    // and a late report for 7 is ignored.
    const int play = ++m_play;
    const platform::Status started =
        m_player.play(path, [this, play](const platform::Status& outcome) { ended(play, outcome); });
    if (started)
        return true;
    // Restored before the box opens, since a cancel() during the box sets Idle and must not be
    // overwritten. The hidden flag is then returned to stop the search as well.
    m_state = compressed ? PlayState::PlayCompressed : PlayState::Play;
    m_ui.showError(started.failure(), kProgramTitle, MessageIcon::Exclamation);
    return m_hidden;
}

void PlayerSession::ended(int play, const platform::Status& outcome)
{
    if (play != m_play || m_hidden)
        return;
    // Raised again so that a second report for the same play no longer matches.
    ++m_play;
    m_player.stop();
    if (!outcome)
        m_lastEnd = outcome;
    advance();
}

// Idle and the looking states stay as they are, so a call with no file playing does not restart
// anything.
void PlayerSession::advance()
{
    if (m_state == PlayState::Wait)
        m_state = PlayState::Play;
    else if (m_state == PlayState::WaitCompressed)
        m_state = PlayState::PlayCompressed;
}

void PlayerSession::next()
{
    if (m_hidden)
        return;
    // The cursor already stands behind the current row, so leaving the Wait state is enough for
    // the next tick to go on.
    ++m_play;
    m_player.stop();
    advance();
}

void PlayerSession::cancel()
{
    // The number changes before stop(), so an end reported by the stop itself is ignored.
    ++m_play;
    m_player.stop();
    m_state = PlayState::Idle;
    hide();
}

void PlayerSession::close()
{
    ++m_play;
    // Stopped before the preview is removed, as the player may still be reading that file.
    m_player.stop();
    m_state = PlayState::Idle;
    if (m_builder.Project.hasProject())
        QFile::remove(previewPath(m_builder));
}

void PlayerSession::hide()
{
    // Nothing here takes the flag back, so a hidden session stays finished. It is set before the
    // callback, which can then already see it.
    m_hidden = true;
    if (changed)
        changed();
}

void PlayerSession::setText(const QString& text)
{
    m_text = text;
    if (changed)
        changed();
}

void PlaySelectedOriginal(const PlaybackContext& context)
{
    if (!anyRowSelected(context.state, context.view())) {
        context.ui.message(kProgramTitle, kNoSoundsSelected, MessageIcon::Exclamation);
        return;
    }
    runPlayerWindow(context, PlayState::Play, kPlayUncompressedCaption);
}

void PlaySelectedCompressed(const PlaybackContext& context)
{
    BuilderState& state = context.state;
    for (;;) {
        BuilderView& view = context.view();
        // Marks from an earlier round or command are cleared, since CompressMarkedRows is to work
        // on just the rows found missing now.
        for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i)
            view.setRowMark(i, 0);
        int ready = 0;
        int missing = 0;
        // A sound used by two sentences is counted twice; only whether the totals are zero
        // matters.
        const auto count = [&](int index) {
            if (isSet(state.Project.SoundList()[index].CmpCurrent)) {
                ++ready;
            } else {
                ++missing;
                view.setRowMark(index, 1);
            }
        };
        for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i) {
            if (!view.isRowSelected(i))
                continue;
            if (state.Project.SoundList()[i].Type != SoundSentence) {
                count(i);
                continue;
            }
            ResetSentenceState(state);
            const platform::Result<QStringList> entries = ExpandSentence(state, i, SentenceMode::PlaySource);
            if (!entries) {
                context.ui.showError(entries.failure(), kSentenceErrorTitle, MessageIcon::Critical);
                return;
            }
            // Blank entries and those beginning with "$" are not row numbers; an entry such as
            // "12" counts sound 12.
            for (const QString& entry : *entries)
                if (!entry.isEmpty() && !entry.startsWith(QLatin1Char('$')))
                    count(entry.toInt());
        }
        // Also true when the selection holds only sentences without a single sound entry.
        if (ready + missing == 0) {
            context.ui.message(kProgramTitle, kNoSoundsSelected, MessageIcon::Exclamation);
            return;
        }
        if (missing == 0)
            break;
        const QString text = QStringLiteral("Warning: one or more sounds have not been compressed.") + kCrLf + kCrLf
                             + QStringLiteral("Do you want to compress them now, or skip them? ");
        const CompressFirstAnswer answer = context.dialogs.wantToCompress(text);
        if (answer == CompressFirstAnswer::Skip)
            break;
        if (answer != CompressFirstAnswer::Compress)
            return;
        // The loop then counts afresh, so sounds that still lack compressed data bring the
        // question up again.
        context.compress(CompressMarkedRows);
    }
    runPlayerWindow(context, PlayState::PlayCompressed, kPlayCompressedCaption);
}

// Each action keeps its own copy of the context, but the objects it refers to, such as the state,
// must live as long as the actions can run.
void registerPlaybackCommands(platform::CommandRegistry& registry, const PlaybackContext& context)
{
    registry.add(QStringLiteral("Play"), [context] { PlaySelectedOriginal(context); });
    registry.add(QStringLiteral("PlayCompressed"), [context] { PlaySelectedCompressed(context); });
}
