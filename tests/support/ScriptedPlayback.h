#pragma once

#include "builder/window/Playback.h"

#include <QFile>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

// A wave player without sound: it records what it was asked to play, fails the files it is told to, and
// reports the end of a play when the test says so.
class ScriptedWavePlayer : public WavePlayer {
public:
    platform::Status ready;        // what outputReady() answers
    QStringList failing;           // files whose play() fails
    QStringList events;            // "play <path>" (with " (missing)" when the file is not there), "stop"
    QStringList played;            // the files that started
    std::vector<EndHandler> ends;  // the end handler of every started play, in order
    bool playing = false;          // a play has started and neither ended nor stopped

    platform::Status outputReady() override { return ready; }
    platform::Status play(const QString& path, EndHandler ended) override
    {
        events << QStringLiteral("play ") + path + (QFile::exists(path) ? QString() : QStringLiteral(" (missing)"));
        if (failing.contains(path))
            return platform::fail(QStringLiteral("Unable to play %1: refused by the test.").arg(path));
        played << path;
        ends.push_back(std::move(ended));
        playing = true;
        return {};
    }
    void stop() override
    {
        events << QStringLiteral("stop");
        playing = false;
    }

    // The latest play ends (or fails on its way); nothing when none is playing.
    void end(const platform::Status& outcome = {})
    {
        if (!playing)
            return;
        playing = false;
        const EndHandler handler = ends.back();
        handler(outcome);
    }
};

// `frmWantToCompress` answered from a script (Cancel when none is left), and `frmPlaying` run by a driver:
// by default it ticks and lets every play end until the window hides itself.
class ScriptedPlaybackDialogs : public PlaybackDialogs {
public:
    explicit ScriptedPlaybackDialogs(ScriptedWavePlayer& player) : m_player(player) {}

    std::deque<CompressFirstAnswer> answers;
    QStringList questions;
    QStringList captions;  // every player window shown
    QStringList texts;     // every text the player window showed
    // Runs the window; the default plays everything through.
    std::function<void(PlayerSession&)> drive;

    CompressFirstAnswer wantToCompress(const QString& text) override
    {
        questions << text;
        if (answers.empty())
            return CompressFirstAnswer::Cancel;
        const CompressFirstAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    void runPlayer(const QString& caption, PlayerSession& session) override
    {
        captions << caption;
        texts << session.text();
        session.changed = [this, &session] {
            if (!session.hidden())
                texts << session.text();
        };
        if (drive) {
            drive(session);
        } else {
            for (int step = 0; step < 1000 && !session.hidden(); ++step) {
                session.tick();
                if (m_player.playing)
                    m_player.end();
            }
        }
        session.changed = nullptr;
    }

private:
    ScriptedWavePlayer& m_player;
};
