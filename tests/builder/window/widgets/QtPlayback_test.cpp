#include "builder/window/widgets/QtPlayback.h"

#include "support/FullDisk.h"
#include "support/PrintQString.h"
#include "support/RecordingView.h"
#include "support/ScriptedPlayback.h"
#include "support/ScriptedUserInterface.h"
#include "support/WaveFixture.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs `act` on the modal window once it is up.
void whenModalIsUp(std::function<void(QWidget*)> act)
{
    // The zero timer fires on the next turn of an event loop, which is the one the blocking dialog
    // call starts; arming it after that call would be too late. With no modal window up, `act`
    // receives null.
    QTimer::singleShot(0, [act = std::move(act)] { act(QApplication::activeModalWidget()); });
}

class QtPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        state.Project.setProjectPath(m_folder.filePath(QStringLiteral("demo.vtp")));
        wave = m_folder.filePath(QStringLiteral("a.wav"));
        ASSERT_TRUE(writeWave(wave, 22050, 2205));
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }

    BuilderState state;
    RecordingView view;
    platform::ScriptedUserInterface ui;
    QString wave;

private:
    QTemporaryDir m_folder;
};

// The test programs run without a sound server: the player must say so, and neither crash nor hang.
TEST_F(QtPlaybackTest, WithoutASoundDeviceThePlayerSaysSo)
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        GTEST_SKIP() << "this machine has a sound output";
    QtWavePlayer player;
    const platform::Status ready = player.outputReady();
    ASSERT_FALSE(ready.ok());
    EXPECT_EQ(ready.error(), kNoSoundOutput);

    bool ended = false;
    const platform::Status played = player.play(wave, [&](const platform::Status&) { ended = true; });
    ASSERT_FALSE(played.ok());
    EXPECT_EQ(played.error(), QStringLiteral("Unable to play %1: %2").arg(wave, kNoSoundOutput));
    player.stop();
    // A completion that was queued would arrive here. A play refused through its return value must
    // not also report an end through the callback.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended);

    // The whole command stops before its window.
    state.Project.appendSound(SoundEntry{});
    // Sounds are numbered from 1, so the entry just appended is sound 1, the same number that
    // view.selected holds.
    state.Project.noteSound(1)->Type = SoundSpeech;
    state.Project.noteSound(1)->SrcName = wave;
    view.selected = {1};
    QtPlaybackDialogs dialogs;
    PlaySelectedOriginal({state, ui, [this]() -> BuilderView& { return view; }, dialogs, player, [](int) {}});
    // One message, carrying the bare reason: it comes from the readiness check, as a refusal by
    // play would start with "Unable to play".
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, kNoSoundOutput);
}

TEST_F(QtPlaybackTest, OnlyMonoSixteenBitPcmWavesArePlayed)
{
    QtWavePlayer player;
    const QString stereo = path(QStringLiteral("stereo.wav"));
    ASSERT_TRUE(writeWave(stereo, 22050, 4, 2));
    const QString text = path(QStringLiteral("text.wav"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a wave");
    file.close();
    // An unsupported format and a file that is no wave at all get the same sentence, which names
    // the refused file.
    for (const QString& refused : {stereo, text})
        EXPECT_EQ(player.play(refused, [](const platform::Status&) {}).error(),
                  QStringLiteral("Unable to play %1: it is not a mono 16-bit PCM wave file.").arg(refused));
    // A file that cannot be opened is a different case: only the text up to the colon is fixed
    // here, and the reason after it is left open.
    EXPECT_TRUE(player.play(path(QStringLiteral("missing.wav")), [](const platform::Status&) {})
                    .error()
                    .startsWith(QStringLiteral("Unable to play ") + path(QStringLiteral("missing.wav"))
                                + QStringLiteral(": ")));
}

// A wave whose read fails after its header is no shorter sound to play.
TEST_F(QtPlaybackTest, AWaveWithAFailingReadPartWayIsNotPlayedAndTheReasonIsTold)
{
    ScopedFailingRead failing(wave, 100);
    // Where the failing read cannot be set up, there is nothing to test, so the reason becomes the
    // skip message.
    if (!failing.error().isEmpty())
        GTEST_SKIP() << failing.error().toStdString();
    QtWavePlayer player;
    bool ended = false;
    // "Input/output error" is the system's text for EIO: the reason comes from the failed read and
    // not from the format check.
    EXPECT_EQ(player.play(wave, [&](const platform::Status&) { ended = true; }).error(),
              QStringLiteral("Unable to play %1: Input/output error").arg(wave));
    QCoreApplication::processEvents();
    EXPECT_FALSE(ended);
}

TEST_F(QtPlaybackTest, ThePlayerWindowTicksAndHandsOnCancel)
{
    ScriptedWavePlayer player;
    QtPlaybackDialogs dialogs;
    state.Project.appendSound(SoundEntry{});
    state.Project.noteSound(1)->Type = SoundMidi;
    view.selected = {1};

    // Its timer's first tick finds nothing to play and hides the window.
    PlayerSession idle(state, view, ui, player, PlayState::Play);
    // No click is armed for this call: it returns because the session hides itself.
    dialogs.runPlayer(kPlayUncompressedCaption, idle);
    EXPECT_TRUE(idle.hidden());

    // The same sound now has a wave to play, so the second session's window stays up until Cancel
    // is clicked.
    state.Project.noteSound(1)->Type = SoundSpeech;
    state.Project.noteSound(1)->SrcName = wave;
    PlayerSession session(state, view, ui, player, PlayState::Play);
    QString caption;
    QString label;
    // Title and label are read while the window is up and compared once runPlayer has returned.
    // The click on cmdCancel is what lets it return.
    whenModalIsUp([&](QWidget* window) {
        ASSERT_NE(window, nullptr);
        caption = window->windowTitle();
        label = window->findChild<QLabel*>(QStringLiteral("Label1"))->text();
        EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("cmdNext"))->toolTip(),
                  QStringLiteral("Advance to next sound"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    });
    dialogs.runPlayer(kPlayCompressedCaption, session);
    EXPECT_EQ(caption, QStringLiteral("Play Compressed"));
    EXPECT_EQ(label, QStringLiteral("Playing"));
    EXPECT_TRUE(session.hidden());
    EXPECT_EQ(session.state(), PlayState::Idle);
}

TEST_F(QtPlaybackTest, TheCompressQuestionAnswersWithItsButtons)
{
    QtPlaybackDialogs dialogs;
    const std::pair<const char*, CompressFirstAnswer> buttons[] = {
        {"cmdOK", CompressFirstAnswer::Compress},
        {"cmdSkip", CompressFirstAnswer::Skip},
        {"cmdCancel", CompressFirstAnswer::Cancel},
    };
    for (const auto& [name, answer] : buttons) {
        QString title;
        // `name = name` makes a plain copy of the structured binding, which a lambda cannot
        // portably capture by reference before C++20.
        whenModalIsUp([&, name = name](QWidget* window) {
            ASSERT_NE(window, nullptr);
            title = window->windowTitle();
            EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Compress?"));
            QTest::mouseClick(window->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
        });
        EXPECT_EQ(dialogs.wantToCompress(QStringLiteral("Compress?")), answer) << name;
        EXPECT_EQ(title, QStringLiteral("Play Compressed Error"));
    }
    // Escape presses no button, yet must give the same answer as cmdCancel.
    whenModalIsUp([](QWidget* window) { QTest::keyClick(window, Qt::Key_Escape); });
    EXPECT_EQ(dialogs.wantToCompress(QStringLiteral("Compress?")), CompressFirstAnswer::Cancel);
}

}  // namespace
