#include "builder/document/BuilderState.h"
#include "builder/document/ProjectFile.h"
#include "builder/window/RefreshTick.h"
#include "builder/window/Version.h"
#include "support/BuilderTestPlaces.h"
#include "support/Files.h"
#include "support/ScopedTimeZone.h"
#include "support/TestBuilder.h"
#include "support/WaveFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/PrintQString.h"

namespace {

bool setModified(const QString& path, qint64 seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// A user opens a large project whose waves were all recorded in the hour that repeats when summer time ends,
// half in each of its moments, and does nothing: the open and the refresh ticks take no wave for changed and
// a save writes the file as it was. The project is large enough to be read in parts, on threads.
TEST(SourceWatchFlow, WavesOfTheRepeatedHourStayTheSoundsOwnThroughOpenTicksAndSave)
{
    const ScopedTimeZone berlin("Europe/Berlin");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("waves")));
    const QString project = folder.filePath(QStringLiteral("hour.vtp"));
    constexpr int kSounds = 2400;
    // About 1.5 kB a sound: the file holds several of the reader's parts.
    const QString comment = QStringLiteral("Recorded as the clocks went back. ").repeated(40);

    SoundArray sounds;
    for (int i = 1; i <= kSounds; ++i) {
        SoundEntry sound;
        sound.Handle = i;
        sound.Type = SoundSpeech;
        sound.LabelName = QStringLiteral("W%1").arg(i);
        sound.SrcName = folder.filePath(QStringLiteral("waves/w%1.wav").arg(i));
        sound.SrcSampleRate = 22050;
        sound.SrcSize = 4;
        sound.SrcDateTime = QDateTime(QDate(2024, 10, 27), QTime(2, 30));
        sound.CmpType = QStringLiteral("KZL");
        sound.CmpRate = 8000;
        sound.Volume = 100;
        sound.Comment = comment;
        ASSERT_TRUE(writeWave(sound.SrcName));
        ASSERT_TRUE(setModified(sound.SrcName, i % 2 ? kBerlinRepeatedSummer : kBerlinRepeatedWinter));
        sounds.append(sound);
    }
    const ProjectWriteResult written = WriteProjectFile(BuildSettings{}, sounds, InstrumentArray{},
                                                        QStringLiteral("hour"), project, BuilderVersionText());
    ASSERT_TRUE(written.ok()) << qPrintable(written.error());
    ASSERT_GT(written->size(), 3 << 20);
    {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(*written), written->size());
    }

    TestBuilder builder(builderPlacesIn(folder));
    BuilderState& state = builder.state();
    ASSERT_TRUE(builder.application.startUp({}, folder.path(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
    builder.ui.answerOpenFiles({project});
    ASSERT_TRUE(builder.application.runCommand(QStringLiteral("Open")));
    ASSERT_EQ(state.Project.SoundList().upperBound(), kSounds);
    EXPECT_FALSE(isSet(state.Project.ProjectModified()));

    QList<int> changed;
    state.Project.addListener([&](ProjectChange change, int index) {
        if (change == ProjectChange::Sound)
            changed << index;
    });
    const int ticksOverAll = kSounds / sourceWatchCount(kSounds) + 1;
    const auto tickOverAll = [&] {
        for (int tick = 0; tick < ticksOverAll; ++tick)
            builder.application.refresh();
    };
    tickOverAll();
    EXPECT_EQ(changed, QList<int>{});
    EXPECT_FALSE(isSet(state.Project.ProjectModified()));
    EXPECT_EQ(builder.view.windowCaption, QStringLiteral("Vexmoor Phonaset 4 - hour.vtp"));

    ASSERT_TRUE(builder.application.runCommand(QStringLiteral("Save")));
    EXPECT_TRUE(FileBytes(project) == *written);

    // A wave recorded again is still seen.
    ASSERT_TRUE(setModified(state.Project.SoundList()[7].SrcName, kBerlinRepeatedWinter + 3600));
    tickOverAll();
    EXPECT_EQ(changed, QList<int>{7});
    EXPECT_EQ(FormatProjectDate(state.Project.SoundList()[7].SrcDateTime), QStringLiteral("#2024-10-27 03:30:00#"));
    EXPECT_TRUE(isSet(state.Project.ProjectModified()));
}

}  // namespace
