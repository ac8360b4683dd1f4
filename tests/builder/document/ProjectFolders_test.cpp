/*
 * These tests run the naming, renaming and file time functions of a project on real files in a
 * temporary directory. The fixture gives each test a new project with its two derived folders in
 * place, and addSound appends a sound whose file names follow from its label, sub-label, handle
 * and version. The rename tests store old names, put files under them, call RenameDerivedFiles
 * once and then compare stored paths, files and flags. The time tests stamp a file and compare its
 * whole seconds with local clock times, in a fixed zone where the result depends on one.
 */
#include "builder/document/Helpers.h"
#include "builder/document/ProjectFolders.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ProjectFolders;

namespace {

// A failed ASSERT_TRUE returns from this helper alone: the calling test is marked as failed but
// goes on.
void touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, so a match with non-empty bytes also shows that the
// file is there.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ProjectFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path comes first because both folder names are derived from it: Demo.vtp gives
        // Demo_cmp and Demo_sim in the same directory.
        m_state.Project.setProjectPath(m_dir.filePath(QStringLiteral("Demo.vtp")));
        CreateProjectFolders(m_state);
    }

    // A current sound whose derived files carry the old label.
    SoundEdit addSound(qint16 type, const QString& label, qint16 subLabel, qint32 handle, qint32 version)
    {
        SoundEntry s;
        s.Type = type;
        s.LabelName = label;
        s.SubLabel = subLabel;
        s.Handle = handle;
        s.Version = version;
        // RenameDerivedFiles leaves the simulation file of a sound that is not current alone, so
        // the rename tests need this flag set.
        s.CmpCurrent = kFlagTrue;
        m_state.Project.appendSound(s);
        // The list counts from 1 and the new sound is its last entry, so the first sound added is
        // number 1 in the tests.
        return m_state.Project.noteSound(m_state.Project.SoundList().upperBound());
    }

    QTemporaryDir m_dir;
    BuilderState m_state;
};

}  // namespace

TEST_F(ProjectFoldersTest, DerivedNames)
{
    addSound(SoundSpeech, QStringLiteral("HELLO"), 2, 12, 3);
    const QString base = m_dir.path() + QStringLiteral("/Demo");
    EXPECT_EQ(EncodedFolder(m_state), base + QStringLiteral("_cmp"));
    EXPECT_EQ(SimulationFolder(m_state), base + QStringLiteral("_sim"));
    EXPECT_TRUE(QDir(base + QStringLiteral("_cmp")).exists());
    EXPECT_TRUE(QDir(base + QStringLiteral("_sim")).exists());
    // Label HELLO with sub-label 2, handle 12 and version 3 gives 'HELLO (2)'_12_3. A sub-label of
    // 0 leaves out the brackets, as in 'NEW'_5_1 in the rename test.
    EXPECT_EQ(SimFileName(m_state, 1), base + QStringLiteral("_sim/'HELLO (2)'_12_3.wav"));
    EXPECT_EQ(LogFileName(m_state, 1), base + QStringLiteral("_cmp/'HELLO (2)'_12_3.log"));
    EXPECT_EQ(SyncFileName(m_state, 1), base + QStringLiteral("_cmp/'HELLO (2)'_12_3.sync"));
    // This name depends on the handle alone, so it stays the same when the label or the version
    // changes.
    EXPECT_EQ(CopiedSyncFileName(m_state, m_state.Project.SoundList()[1]), base + QStringLiteral("_cmp/12.sync"));
}

TEST_F(ProjectFoldersTest, RenameFollowsTheLabel)
{
    const QString cmp = EncodedFolder(m_state), sim = SimulationFolder(m_state);
    const SoundEdit midiEdit = addSound(SoundMidi, QStringLiteral("OLD"), 0, 5, 1);
    SoundEntry& midi = *midiEdit;
    midi.SimName = sim + QStringLiteral("/'OLD'_5_1.wav");
    midi.LogName = cmp + QStringLiteral("/'OLD'_5_1.log");
    midi.CmpName = cmp + QStringLiteral("/'OLD'_5_1.mca");
    // The sync file starts under the name made from the handle alone. The rename must bring it to
    // the label form as well, not just replace the old label in a name.
    midi.SyncName = cmp + QStringLiteral("/5.sync");
    for (const QString& p : {midi.SimName, midi.LogName, midi.CmpName, midi.SyncName})
        touch(p);
    // The label changes after the files are on disk, which leaves every stored name one label
    // behind.
    midi.LabelName = QStringLiteral("NEW");

    RenameDerivedFiles(m_state);
    const SoundEntry& s = m_state.Project.SoundList()[1];
    EXPECT_EQ(s.SimName, sim + QStringLiteral("/'NEW'_5_1.wav"));
    EXPECT_EQ(s.LogName, cmp + QStringLiteral("/'NEW'_5_1.log"));
    EXPECT_EQ(s.SyncName, cmp + QStringLiteral("/'NEW'_5_1.sync"));
    EXPECT_EQ(s.CmpName, cmp + QStringLiteral("/'OLD'_5_1.mca"));  // the encoded file keeps its name
    EXPECT_TRUE(QFile::exists(s.SimName));
    EXPECT_TRUE(QFile::exists(s.LogName));
    EXPECT_TRUE(QFile::exists(s.SyncName));
    // The stored paths have changed, so the project needs saving and what was built from it no
    // longer matches.
    EXPECT_EQ(m_state.Project.ProjectModified(), kFlagTrue);
    EXPECT_EQ(m_state.Project.BuildOutOfDate(), kFlagTrue);
}

TEST_F(ProjectFoldersTest, NothingToDoChangesNothing)
{
    const QString sim = SimulationFolder(m_state);
    const SoundEdit rightEdit = addSound(SoundSpeech, QStringLiteral("A"), 0, 1, 0);
    SoundEntry& right = *rightEdit;
    // The name is formed from the present label, so old and new name are equal and the rename has
    // nothing to move.
    right.SimName = SimFileName(m_state, 1);
    touch(right.SimName);
    const SoundEdit missingEdit = addSound(SoundSpeech, QStringLiteral("B"), 0, 2, 0);
    SoundEntry& missing = *missingEdit;
    // No file is made under this name. A rename that cannot find its file must keep the stored
    // path.
    missing.SimName = sim + QStringLiteral("/gone.wav");
    const SoundEdit staleEdit = addSound(SoundSpeech, QStringLiteral("C"), 0, 3, 0);
    SoundEntry& stale = *staleEdit;
    stale.CmpCurrent = kFlagFalse;  // not current: its simulation file is left alone
    stale.SimName = sim + QStringLiteral("/'OLD'_3_0.wav");
    touch(stale.SimName);
    // Both flags are reset after the setup so that the checks at the end show what
    // RenameDerivedFiles did by itself.
    m_state.Project.markSaved();
    m_state.Project.markBuilt();

    RenameDerivedFiles(m_state);
    EXPECT_EQ(m_state.Project.SoundList()[2].SimName, sim + QStringLiteral("/gone.wav"));
    EXPECT_EQ(m_state.Project.SoundList()[3].SimName, sim + QStringLiteral("/'OLD'_3_0.wav"));
    EXPECT_EQ(m_state.Project.ProjectModified(), kFlagFalse);
    EXPECT_EQ(m_state.Project.BuildOutOfDate(), kFlagFalse);
}

TEST_F(ProjectFoldersTest, RenameNeverOverwritesAFile)
{
    const SoundEdit sEdit = addSound(SoundSpeech, QStringLiteral("B"), 0, 1, 0);
    SoundEntry& s = *sEdit;
    // The label is B while the stored name still says A, so the rename would go from 'A'_1_0.wav
    // to 'B'_1_0.wav.
    const QString old = SimulationFolder(m_state) + QStringLiteral("/'A'_1_0.wav");
    s.SimName = old;
    touch(old, "mine");
    // The target name is already taken. The two files hold different bytes, so a swap or an
    // overwrite would show.
    touch(SimFileName(m_state, 1), "someone else's");
    m_state.Project.markSaved();

    RenameDerivedFiles(m_state);
    // The stored path must stay with the file that was not moved; the new name would point the
    // sound at the other file's contents.
    EXPECT_EQ(m_state.Project.SoundList()[1].SimName, old);
    EXPECT_EQ(contents(old), QByteArray("mine"));
    EXPECT_EQ(contents(SimFileName(m_state, 1)), QByteArray("someone else's"));
    EXPECT_EQ(m_state.Project.ProjectModified(), kFlagFalse);
}

TEST_F(ProjectFoldersTest, FileTimesInWholeSeconds)
{
    const QString path = m_dir.filePath(QStringLiteral("t.wav"));
    touch(path);
    QFile file(path);
    // Qt sets a file time only through an open file. ReadWrite opens it without truncating.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime stamped(QDate(2025, 6, 7), QTime(8, 9, 10, 750));
    ASSERT_TRUE(file.setFileTime(stamped, QFileDevice::FileModificationTime));
    file.close();
    // The fraction is cut off, not rounded: 08:09:10.750 becomes 08:09:10.
    const QDateTime time = SourceFileTime(path);
    EXPECT_EQ(time, QDateTime(QDate(2025, 6, 7), QTime(8, 9, 10)));
    EXPECT_TRUE(SameFileTime(time, QDateTime(QDate(2025, 6, 7), QTime(8, 9, 10))));
    EXPECT_FALSE(SameFileTime(time, QDateTime(QDate(2025, 6, 7), QTime(8, 9, 11))));
    EXPECT_FALSE(SourceFileTime(m_dir.filePath(QStringLiteral("none.wav"))).isValid());
}

TEST_F(ProjectFoldersTest, RegularFileSecondsAreTheTimeOfAFileOrOfTheFileALinkNames)
{
    const QString path = m_dir.filePath(QStringLiteral("t.wav"));
    touch(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The 750 ms must vanish here too, leaving exactly 1700000000 for the file and for the link to
    // it.
    ASSERT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC).addMSecs(750),
                                 QFileDevice::FileModificationTime));
    file.close();
    const QString link = m_dir.filePath(QStringLiteral("link.wav"));
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(RegularFileSeconds(path), std::optional<qint64>(1700000000));
    EXPECT_EQ(RegularFileSeconds(link), std::optional<qint64>(1700000000));
    // A folder, a missing file and an empty path each give no value, which keeps them apart from
    // 0, a real time.
    EXPECT_EQ(RegularFileSeconds(m_dir.path()), std::nullopt);
    EXPECT_EQ(RegularFileSeconds(m_dir.filePath(QStringLiteral("none.wav"))), std::nullopt);
    EXPECT_EQ(RegularFileSeconds(QString()), std::nullopt);
}

// The time a sound takes from its source wave is the time the check and the refresh tick compare with it, for
// a file of the epoch's first second too (QFileInfo gives that one no time at all).
TEST_F(ProjectFoldersTest, ASourceFileTimeIsTheTimeOfItsFileSeconds)
{
    // The clock column holds for this zone alone: second 0 is 01:00 there, one hour ahead of UTC.
    const ScopedTimeZone berlin("Europe/Berlin");
    const struct {
        const char* name;
        qint64 seconds;
        QDateTime clock;
    } rows[] = {
        {"the epoch", 0, QDateTime(QDate(1970, 1, 1), QTime(1, 0))},
        {"a second later", 1, QDateTime(QDate(1970, 1, 1), QTime(1, 0, 1))},
        {"a time of these years", 1700000000, QDateTime(QDate(2023, 11, 14), QTime(23, 13, 20))},
        {"the repeated hour in summer time", kBerlinRepeatedSummer, QDateTime(QDate(2024, 10, 27), QTime(2, 30))},
        {"the repeated hour in winter time", kBerlinRepeatedWinter, QDateTime(QDate(2024, 10, 27), QTime(2, 30))},
    };
    const QString path = m_dir.filePath(QStringLiteral("t.wav"));
    touch(path);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // The stamp is built in UTC, so the moment written does not depend on the zone under test.
        ASSERT_TRUE(
            file.setFileTime(QDateTime::fromSecsSinceEpoch(row.seconds, Qt::UTC), QFileDevice::FileModificationTime));
        file.close();
        ASSERT_EQ(RegularFileSeconds(path), std::optional<qint64>(row.seconds));
        const QDateTime time = SourceFileTime(path);
        ASSERT_TRUE(time.isValid());
        // Date and time are compared apart because QDateTime's own comparison goes by the moment,
        // and 02:30 on this day names two of them.
        EXPECT_EQ(time.date(), row.clock.date());
        EXPECT_EQ(time.time(), row.clock.time());
        EXPECT_TRUE(SameFileTime(row.seconds, time));
    }
}

// File times are compared as the local clock shows them, the text the project file keeps: in the hour that
// repeats when summer time ends, a file at either moment has the stored clock time, however a conversion of
// that clock time back to a moment would have gone.
TEST(FileTimes, AClockTimeOfTheRepeatedHourIsTheSameAtEitherMoment)
{
    const ScopedTimeZone berlin("Europe/Berlin");
    const QDateTime stored = LocalClock().at(QDate(2024, 10, 27), QTime(2, 30));  // as a project file is read
    // Against the stored 02:30:00 the last three rows read 02:30:01, 01:30 and 03:30 on the Berlin
    // clock, so they differ by what the clock shows.
    const struct {
        const char* name;
        qint64 seconds;
        bool same;
    } rows[] = {
        {"summer time", kBerlinRepeatedSummer, true},
        {"winter time", kBerlinRepeatedWinter, true},
        {"a second later", kBerlinRepeatedWinter + 1, false},
        {"an hour before summer time", kBerlinRepeatedSummer - 3600, false},
        {"an hour after winter time", kBerlinRepeatedWinter + 3600, false},
    };
    for (const auto& row : rows) {
        // The same moment is passed as seconds, as a LocalFileTime and as a plain QDateTime; the
        // three forms must agree in each row.
        EXPECT_EQ(SameFileTime(row.seconds, stored), row.same) << row.name;
        EXPECT_EQ(SameFileTime(LocalFileTime(row.seconds), stored), row.same) << row.name;
        EXPECT_EQ(SameFileTime(QDateTime::fromSecsSinceEpoch(row.seconds), stored), row.same) << row.name;
    }
    // These moments lie an hour apart but both show 02:30, so they count as the same file time.
    EXPECT_TRUE(SameFileTime(QDateTime::fromSecsSinceEpoch(kBerlinRepeatedSummer),
                             QDateTime::fromSecsSinceEpoch(kBerlinRepeatedWinter)));
}
