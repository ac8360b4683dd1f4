#include "builder/document/ProjectCommands.h"
#include "builder/document/ProjectFile.h"
#include "builder/document/WaveCheck.h"
#include "support/ScriptedHousekeepingDialogs.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// The example project that `./dev.sh run` opens: it loads, its recordings pass the wave check, and saving
// it writes the same bytes back.
TEST(ExampleProject, LoadsChecksAndSavesUnchanged)
{
    const QString original = QStringLiteral(PHON_SOURCE_DIR "/examples/Demo.vtp");
    QFile file(original);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString version = QStringLiteral("Phonaset 4 (4.0.0) 2026 Vexmoor");

    // A copy of the example whose recordings carry the times the project stores for them, as after
    // `./dev.sh run`: git keeps no file times, so in a fresh clone every recording would look changed.
    QTemporaryDir example;
    ASSERT_TRUE(QDir(example.path()).mkdir(QStringLiteral("waves")));
    const QString project = example.filePath(QStringLiteral("Demo.vtp"));
    ASSERT_TRUE(QFile::copy(original, project));
    const ProjectReadResult stored = ReadProjectFile(bytes, project, version);
    ASSERT_TRUE(stored.ok()) << stored.error().toStdString();
    for (const SoundEntry& sound : stored->records.Sounds) {
        if (sound.SrcName.isEmpty())
            continue;
        const QString name = QFileInfo(sound.SrcName).fileName();
        ASSERT_TRUE(QFile::copy(QStringLiteral(PHON_SOURCE_DIR "/examples/waves/") + name, sound.SrcName));
        QFile wave(sound.SrcName);
        ASSERT_TRUE(wave.open(QIODevice::ReadWrite));
        ASSERT_TRUE(wave.setFileTime(sound.SrcDateTime, QFileDevice::FileModificationTime));
    }

    BuilderState state;
    state.VersionText = version;
    platform::ScriptedUserInterface ui;
    NullBuilderView host;
    ScriptedHousekeepingDialogs housekeeping;
    QString path = project;
    ASSERT_TRUE(OpenProject(state, ui, host, housekeeping, path));
    EXPECT_TRUE(ui.calls().empty());
    EXPECT_EQ(state.Project.ProjectModified(), kFlagFalse);
    ASSERT_EQ(state.Project.SoundList().upperBound(), 4);

    for (int i = 1; i <= 3; ++i) {
        const SoundEntry& sound = state.Project.SoundList()[i];
        Flag found = 0;
        qint32 rate = 0, samples = 0;
        EXPECT_TRUE(CheckWaveFile(sound.SrcName, found, rate, samples, kFlagFalse).ok()) << sound.SrcName.toStdString();
        EXPECT_EQ(rate, sound.SrcSampleRate);
        EXPECT_EQ(samples, sound.SrcSize);
    }
    EXPECT_EQ(state.Project.SoundList()[4].Type, SoundSentence);

    // Saved elsewhere under the same name, with the waves beside it, the bytes are the same.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Demo.vtp"));
    for (int i = 1; i <= state.Project.SoundList().upperBound(); ++i)
        if (const QString& source = state.Project.SoundList()[i].SrcName; !source.isEmpty())
            state.Project.noteSound(i)->SrcName = dir.path() + source.mid(example.path().size());
    state.Project.setProjectPath(copy);
    ASSERT_TRUE(SaveProject(state, ui, host, false));
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
}
