/*
 * Cuts project saves short and checks that the file on disk is still a complete project. The kill
 * test starts this same test program again as a child that saves in a loop, passes it the path
 * through an environment variable, and loads the file after each kill. The other tests make the
 * write itself fail, then compare the file's bytes, the error box, the modified mark and the
 * folder's files with what a harmless failure leaves. One helper builds the states, so sound count
 * and comment tell which save wrote a file.
 */
#include "builder/document/ProjectCommands.h"
#include "builder/document/ProjectFile.h"
#include "support/FileSizeLimit.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"
#include "support/ScriptedUserInterface.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

const QString kSaveVersion = QStringLiteral("Phonaset 4 (4.0.0) 2026 Vexmoor");
// Carries the project path to the child. When it is unset SaverChild skips, so a run of the whole
// suite does not go through its 10000 saves.
const char* const kSaverVariable = "PHON_TEST_SAVE_LOOP";

// Every sound gets the same comment, so one record is enough to tell which save wrote the file.
// Handles and labels count from 1: three sounds are S1, S2 and S3.
BuilderState bigProject(const QString& path, int sounds, const QString& comment)
{
    BuilderState state;
    state.VersionText = kSaveVersion;
    state.Project.setProjectPath(path);
    for (int i = 1; i <= sounds; ++i) {
        SoundEntry s;
        s.Handle = i;
        s.LabelName = QStringLiteral("S%1").arg(i);
        s.Comment = comment;
        state.Project.appendSound(s);
    }
    return state;
}

}  // namespace

// Not a test by itself: the program the interruption test starts and kills while it saves over and over.
TEST(SaveInterruption, SaverChild)
{
    const QString path = qEnvironmentVariable(kSaverVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the saver of the interruption test";
    platform::ScriptedUserInterface ui;
    NullBuilderView host;
    for (int round = 0; round < 10000; ++round) {
        // The count alternates, 3000 in round 0 and 3001 in round 1, and the comment changes too,
        // so each save writes other content than the one before it.
        BuilderState state = bigProject(path, 3000 + round % 2, QStringLiteral("round %1").arg(round));
        SaveProject(state, ui, host, false);
        std::fputs("saved\n", stdout);
        // Standard output is fully buffered when it goes to a pipe; without the flush the parent
        // would wait for a line still held in this process.
        std::fflush(stdout);
    }
}

TEST(SaveInterruption, KilledSaveLeavesALoadableFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kill.vtp"));
    {
        platform::ScriptedUserInterface ui;
        NullBuilderView host;
        BuilderState state = bigProject(path, 3000, QStringLiteral("first"));
        ASSERT_TRUE(SaveProject(state, ui, host, false));
    }
    int rewritten = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        QProcess saver;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kSaverVariable), path);
        saver.setProcessEnvironment(environment);
        // The filter runs SaverChild alone; without it the child would also run this test and
        // start children of its own.
        saver.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=SaveInterruption.SaverChild")});
        ASSERT_TRUE(saver.waitForStarted());
        // Once it has saved, it is in the middle of the next save most of the time.
        QByteArray output;
        QElapsedTimer waited;
        waited.start();
        // The marker can arrive in pieces and after the test framework's own lines, so output is
        // collected. The loop also ends on a timeout or when the child exits, and the next
        // assertion then fails.
        while (!output.contains("saved\n") && waited.elapsed() < 20000 && saver.waitForReadyRead(20000))
            output += saver.readAllStandardOutput();
        ASSERT_TRUE(output.contains("saved\n"));
        // Waits of 5, 16, 27 and 38 ms aim the kills at different moments of the saving.
        QThread::msleep(5 + 11 * attempt);
        saver.kill();
        // The child must be gone before the file is read, or it could still replace it during the
        // check.
        saver.waitForFinished();

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const ProjectReadResult read = ReadProjectFile(file.readAll(), path, kSaveVersion);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        const int sounds = read->records.Sounds.upperBound();
        EXPECT_TRUE(sounds == 3000 || sounds == 3001) << sounds;
        const QString comment = read->records.Sounds[sounds].Comment;
        EXPECT_TRUE(comment.startsWith(QStringLiteral("round")) || comment == QStringLiteral("first"));
        // Adds 1 for a file that a child wrote. A total of 0 would mean that only the file saved
        // before the loop was ever loaded, which proves nothing about interrupted saves.
        rewritten += comment.startsWith(QStringLiteral("round"));
    }
    EXPECT_GT(rewritten, 0) << "the saver was killed before it saved at all";
}

TEST(SaveInterruption, AFullDiskGivesTheSaveErrorAndKeepsTheOldFileAndTheChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Full.vtp"));
    platform::ScriptedUserInterface ui;
    NullBuilderView host;
    BuilderState saved = bigProject(path, 20, QStringLiteral("first"));
    ASSERT_TRUE(SaveProject(saved, ui, host, false));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    struct Row {
        const char* name;
        rlim_t room;
    };
    // Nothing fits, or the new file is cut short halfway.
    const Row rows[] = {{"no room at all", 0}, {"room for half the file", rlim_t(before.size())}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui.clear();
        // With 40 sounds against the 20 on disk the new file is about twice as long, so a limit
        // equal to the old size stops it about halfway.
        BuilderState state = bigProject(path, 40, QStringLiteral("second"));
        state.Project.markUnsaved();
        bool result = true;
        {
            ScopedFileSizeLimit full(row.room);
            ASSERT_TRUE(full.ok());
            result = SaveProject(state, ui, host, false);
        }
        EXPECT_FALSE(result);
        const auto boxes = ui.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Save project"));
        EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Error saving the project!\r\n")))
            << boxes[0].text.toStdString();
        EXPECT_GT(boxes[0].text.size(), QStringLiteral("Error saving the project!\r\n").size()) << "no reason given";
        EXPECT_TRUE(isSet(state.Project.ProjectModified()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Full.vtp")});
    }
}

// A disk that is really full (the file-size limit above fails the writes another way): the project file
// stays as it was, the box names it with the system's reason, the project stays modified and no temporary
// file is left. A small project waits in the write buffer until the commit, where Qt lets its failure pass.
TEST(SaveProjectFullDisk, KeepsTheOldFileAndTheChangesAndSaysWhy)
{
    struct Row {
        const char* name;
        int sounds;
        qint64 room;
    };
    const Row rows[] = {{"a small project, no room", 3, 0}, {"a large project, room for part of it", 400, 40000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + ", " + ScopedFullDisk::road());
        ScopedFullDisk disk;
        ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
        const QString path = disk.path() + QStringLiteral("/Demo.vtp");
        platform::ScriptedUserInterface ui;
        NullBuilderView host;
        BuilderState state = bigProject(path, row.sounds, QStringLiteral("kept"));
        ASSERT_TRUE(SaveProject(state, ui, host, false));
        const QByteArray before = FileBytes(path);
        ASSERT_TRUE(disk.fill(row.room)) << disk.error().toStdString();

        // Flips the check mark of sound 1 so that the state differs from the saved file. Were they
        // equal, the byte comparison below could not tell an untouched file from a rewritten one.
        state.Project.noteSound(1)->Checked = isSet(state.Project.SoundList()[1].Checked) ? kFlagFalse : kFlagTrue;
        state.Project.markModified();
        EXPECT_FALSE(SaveProject(state, ui, host, false));
        const auto boxes = ui.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Save project"));
        EXPECT_EQ(boxes[0].text,
                  QStringLiteral("Error saving the project!\r\nCannot write %1: No space left on device").arg(path));
        EXPECT_TRUE(isSet(state.Project.ProjectModified()));
        EXPECT_EQ(FileBytes(path), before);
        EXPECT_EQ(EveryFileIn(disk.path()), QStringList{QStringLiteral("Demo.vtp")});
    }
}
