#pragma once

#include "builder/document/BuilderState.h"
#include "platform/Commands.h"
#include "platform/Result.h"

#include <QString>
#include <functional>

class BuilderView;

namespace platform {
class UserInterface;
}

// Plays one wave file at a time without blocking the window. The program's player plays through the
// desktop's sound output; tests give a scripted one.
class WavePlayer {
public:
    // Called once when a play has finished, or has failed on its way (the error then says why).
    using EndHandler = std::function<void(const platform::Status& outcome)>;
    virtual ~WavePlayer() = default;

    // Whether sound can be played here at all; the error says why not (no output device).
    virtual platform::Status outputReady() = 0;
    // Starts playing the wave and returns; an error naming the file when it cannot be opened or played.
    virtual platform::Status play(const QString& path, EndHandler ended) = 0;
    // Stops and closes; a stopped play reports no end.
    virtual void stop() = 0;
};

// `Timer1.Tag` of the player window.
enum class PlayState {
    Play,            // look for the next source to play
    Wait,            // a source is playing
    PlayCompressed,  // look for the next simulation to play
    WaitCompressed,  // a simulation or compressed preview is playing
    Idle             // nothing to do
};

// The player window's state machine (`frmPlaying`): the window ticks it every 100 ms and hands it Next
// and Cancel; it tells the window what to show and when to hide.
class PlayerSession {
public:
    PlayerSession(BuilderState& state, BuilderView& view, platform::UserInterface& ui, WavePlayer& player,
                  PlayState start);
    ~PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    // The timer's tick. A tick that comes while an earlier tick's message box is up does nothing.
    void tick();
    // `cmdNext`: the playing file stops and the next tick starts the next row.
    void next();
    // `cmdCancel`: the play ends and the window hides.
    void cancel();
    // The window is unloaded: the player closes and the sentence preview goes.
    void close();

    PlayState state() const { return m_state; }
    // `Label1`.
    QString text() const { return m_text; }
    // The window has hidden itself; the command goes on.
    bool hidden() const { return m_hidden; }
    // Called after the text changed or the window hid itself.
    std::function<void()> changed;

private:
    void search(bool compressed);
    bool startFile(const QString& path, const QString& text, bool compressed);
    void ended(int play, const platform::Status& outcome);
    void advance();
    void hide();
    void setText(const QString& text);

    BuilderState& m_builder;
    BuilderView& m_view;
    platform::UserInterface& m_ui;
    WavePlayer& m_player;
    PlayState m_state;
    QString m_text = QStringLiteral("Playing");
    bool m_hidden = false;
    bool m_inTick = false;
    // The next row the session looks at: it plays the selected rows from the first down.
    int m_playCursor = 1;
    // Each started file gets a number: the end of an older one changes nothing.
    int m_play = 0;
    // A play that failed on its way, told at the next tick.
    platform::Status m_lastEnd;
};

// The sentence preview, in the project folder.
inline const QString kPreviewFile = QStringLiteral("tmp_.wav");
inline const QString kPlayUncompressedCaption = QStringLiteral("Play Uncompressed");
inline const QString kPlayCompressedCaption = QStringLiteral("Play Compressed");

// `frmWantToCompress`'s answers.
enum class CompressFirstAnswer {
    Compress,
    Skip,
    Cancel
};

class PlaybackDialogs {
public:
    virtual ~PlaybackDialogs() = default;
    // `frmWantToCompress` (caption "Play Compressed Error") with `text`, modal.
    virtual CompressFirstAnswer wantToCompress(const QString& text) = 0;
    // `frmPlaying` under `caption`, modal: ticks the session every 100 ms, hands it Next and Cancel, and
    // returns once it has hidden itself.
    virtual void runPlayer(const QString& caption, PlayerSession& session) = 0;
};

struct PlaybackContext {
    BuilderState& state;
    platform::UserInterface& ui;
    std::function<BuilderView&()> view;
    PlaybackDialogs& dialogs;
    WavePlayer& player;
    // `CompressSounds` with the given selection flags.
    std::function<void(int flags)> compress;
};

// "Play": every selected source and sentence in turn.
void PlaySelectedOriginal(const PlaybackContext& context);
// "PlayCompressed": every selected simulation and compressed sentence, after offering to compress the
// sounds that are not current.
void PlaySelectedCompressed(const PlaybackContext& context);

void registerPlaybackCommands(platform::CommandRegistry& registry, const PlaybackContext& context);
