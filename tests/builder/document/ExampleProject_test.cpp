#include "builder/document/ProjectCommands.h"
#include "builder/document/ProjectFile.h"
#include "builder/document/WaveCheck.h"
#include "support/ScriptedHousekeepingDialogs.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

// The example project that `./dev.sh run` opens: it loads, its recordings pass the wave check, and saving
// it writes the same bytes back.
TEST(ExampleProject, LoadsChecksAndSavesUnchanged)
{
    const QString original = QStringLiteral(PHON_SOURCE_DIR "/examples/Demo.vtp");
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    BuilderState state;
    state.VersionText = QStringLiteral("Phonaset 4 (4.0.0) 2026 Vexmoor");
    platform::ScriptedUserInterface ui;
    NullBuilderView host;
    ScriptedHousekeepingDialogs housekeeping;
    QString path = original;
    ASSERT_TRUE(OpenProject(state, ui, host, housekeeping, path));
    EXPECT_TRUE(ui.calls().empty());
    ASSERT_EQ(state.SoundList.upperBound(), 4);

    for (int i = 1; i <= 3; ++i) {
        const SoundEntry& sound = state.SoundList[i];
        Flag found = 0;
        qint32 rate = 0, samples = 0;
        EXPECT_TRUE(CheckWaveFile(ui, sound.SrcName, found, rate, samples, kFlagFalse)) << sound.SrcName.toStdString();
        EXPECT_EQ(rate, sound.SrcSampleRate);
        EXPECT_EQ(samples, sound.SrcSize);
    }
    EXPECT_EQ(state.SoundList[4].Type, SoundSentence);

    // Saved elsewhere under the same name, with the waves beside it, the bytes are the same.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Demo.vtp"));
    for (SoundEntry& sound : state.SoundList)
        if (!sound.SrcName.isEmpty())
            sound.SrcName = dir.path() + sound.SrcName.mid(QStringLiteral(PHON_SOURCE_DIR "/examples").size());
    state.ProjectPath = copy;
    ASSERT_TRUE(SaveProject(state, ui, host, false));
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
}
