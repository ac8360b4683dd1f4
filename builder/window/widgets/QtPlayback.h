#pragma once

#include "builder/window/Playback.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QAudioSink;

// Plays our own mono 16-bit PCM waves through the desktop's default sound output (QAudioSink); the media
// player classes of this Qt crash or never report an end without a sound server.
class QtWavePlayer : public WavePlayer {
public:
    ~QtWavePlayer() override;

    platform::Status outputReady() override;
    platform::Status play(const QString& path, EndHandler ended) override;
    void stop() override;

private:
    QObject m_context;  // receives the sink's signals; queued ends die with the player
    QAudioSink* m_sink = nullptr;
    int m_play = 0;
};

inline const QString kNoSoundOutput =
    QStringLiteral("No sound output device is available: sounds cannot be played on this computer.");

// `frmPlaying` and `frmWantToCompress`, modal over their owner.
class QtPlaybackDialogs : public PlaybackDialogs {
public:
    explicit QtPlaybackDialogs(QWidget* owner = nullptr) : m_owner(owner) {}

    CompressFirstAnswer wantToCompress(const QString& text) override;
    void runPlayer(const QString& caption, PlayerSession& session) override;

private:
    QPointer<QWidget> m_owner;
};
