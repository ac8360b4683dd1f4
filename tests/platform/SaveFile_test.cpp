/*
 * Runs several ways of saving a file against a full disk, a missing folder and a read-only disk,
 * and checks that the error names the path and the system's reason and that an old file survives a
 * failed save. kWriters gives the ways of saving one common signature, so the failure tests loop
 * over them and expect the same text from each. The last two tests call SaveWholeFile directly,
 * for a save that succeeds, a folder in the way and a link.
 */
#include "platform/IniFile.h"
#include "platform/SaveFile.h"
#include "support/Files.h"
#include "support/FullDisk.h"
#include "support/PrintQString.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

namespace {

// Has to be valid ini text, because the settings file writer loads it before it saves.
const QByteArray kOldBytes = "[Old]\r\nKept=yes\r\n";
// The system's English wording, compared literally, so these tests depend on the language of
// system messages.
const QString kNoSpace = QStringLiteral("No space left on device");

// The flush belongs to the result: QFile buffers small writes, so without it a failed write could
// still return true.
bool putBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A writer of a file the user keeps: writes about `size` bytes over `path`, and gives its error text.
struct Writer {
    const char* name;
    // An empty text means the save succeeded.
    std::function<QString(const QString& path, qsizetype size)> save;
};

const Writer kWriters[] = {
    {"whole file",
     [](const QString& path, qsizetype size) { return platform::SaveWholeFile(path, QByteArray(size, 'n')).error(); }},
    {"in pieces",
     [](const QString& path, qsizetype size) {
         platform::SaveFile file(path);
         bool saved = file.open();
         // Writes pieces of 1000 bytes and a shorter last one if needed, so 300 bytes make one
         // piece and 10000 make ten. The first failed write ends the loop.
         for (qsizetype written = 0; saved && written < size; written += 1000)
             saved = file.write(QByteArray(std::min<qsizetype>(1000, size - written), 'p'));
         // After a failure commit is not called, and the reason is taken from the file object
         // before it goes out of scope.
         return saved && file.commit() ? QString() : file.failure().message;
     }},
    {"whole file, not waiting for the disk",
     [](const QString& path, qsizetype size) {
         return platform::SaveWholeFile(path, QByteArray(size, 'n'), platform::SaveSync::Never).error();
     }},
    {"in pieces, not waiting for the disk",
     [](const QString& path, qsizetype size) {
         platform::SaveFile file(path, platform::SaveSync::Never);
         bool saved = file.open();
         for (qsizetype written = 0; saved && written < size; written += 1000)
             saved = file.write(QByteArray(std::min<qsizetype>(1000, size - written), 'p'));
         return saved && file.commit() ? QString() : file.failure().message;
     }},
    {"settings file",
     [](const QString& path, qsizetype size) {
         platform::IniFile ini(path);
         if (!ini.load())
             return ini.errorString();
         // Adds to what was loaded, so the result is larger than `size`: over kOldBytes, 300 gives
         // 332 bytes, made of 17 old ones, 7 for the header and 308 for the line.
         ini.setValue(QStringLiteral("New"), QStringLiteral("Value"), QString(size, u'v'));
         return ini.save() ? QString() : ini.errorString();
     }},
};

}  // namespace

// The Qt of Debian 12 reports a commit as done after a buffered write failed, and puts the short file in
// place; a disk that takes part of a write fails only the next one.
TEST(SaveFileFullDisk, AFailedSaveKeepsTheOldFileSaysWhyAndLeavesNoTemporaryFile)
{
    struct Room {
        const char* name;
        qsizetype newSize;
        qint64 room;
    };
    // The room is below the new size in every row, such as 4096 for 10000, so no writer can
    // succeed.
    const Room rooms[] = {
        {"a small file that waits in the write buffer, no room", 300, 0},
        {"a file held in the write buffer, room for part of it", 10000, 4096},
        {"a large file written straight through, no room", 100000, 0},
        {"a large file, room for part of it", 100000, 40000},
    };
    for (const Writer& writer : kWriters) {
        for (const Room& room : rooms) {
            SCOPED_TRACE(std::string(writer.name) + ", " + room.name + ", " + ScopedFullDisk::road());
            // A new disk for each pair, so that nothing left by one failed save changes the room
            // for the next.
            ScopedFullDisk disk;
            ASSERT_TRUE(disk.error().isEmpty()) << disk.error().toStdString();
            const QString path = disk.path() + QStringLiteral("/kept.ini");
            ASSERT_TRUE(putBytes(path, kOldBytes));
            // Filled only after the old file is in place, since with no room left that file could
            // not be written.
            ASSERT_TRUE(disk.fill(room.room)) << disk.error().toStdString();

            const QString error = writer.save(path, room.newSize);
            EXPECT_EQ(error, QStringLiteral("Cannot write %1: %2").arg(path, kNoSpace));
            EXPECT_EQ(FileBytes(path), kOldBytes);
            // The old file must be the only one left, so the temporary file has to go even though
            // the save failed.
            EXPECT_EQ(EveryFileIn(disk.path()), QStringList{QStringLiteral("kept.ini")});
        }
    }
}

TEST(SaveFileTest, AFileThatCannotBeMadeIsNamedWithTheReason)
{
    QTemporaryDir folder;
    // The folder "gone" is never made, and no save may make it, or the next writer would succeed.
    // The settings file writer gets past its load, because a missing file reads as empty, and
    // fails in save.
    const QString path = folder.filePath(QStringLiteral("gone/kept.ini"));
    for (const Writer& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        EXPECT_EQ(writer.save(path, 10), QStringLiteral("Cannot write %1: No such file or directory").arg(path));
    }
}

// A save on a read-only mount says so, as the system does, and not that the user may not write the file.
TEST(SaveFileTest, ASaveOnAReadOnlyDiskGivesTheSystemsReason)
{
    for (const Writer& writer : kWriters) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(writer.name) + (existing ? ", over a file" : ", a new file"));
            ScopedReadOnlyDisk disk;
            if (!disk.error().isEmpty())
                GTEST_SKIP() << disk.error().toStdString();
            const QString path = disk.path() + QStringLiteral("/kept.ini");
            if (existing) {
                // Must come before makeReadOnly, after which nothing can be written here.
                ASSERT_TRUE(putBytes(path, kOldBytes));
            }
            ASSERT_TRUE(disk.makeReadOnly()) << disk.error().toStdString();

            EXPECT_EQ(writer.save(path, 300), QStringLiteral("Cannot write %1: Read-only file system").arg(path));
            if (existing) {
                EXPECT_EQ(FileBytes(path), kOldBytes);
            }
        }
    }
}

TEST(SaveFileTest, ASaveReplacesTheFileWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.bin"));
    ASSERT_TRUE(putBytes(path, QByteArray(50000, 'o')));
    // The distinct ending shows that the last bytes arrived too, and the other fill letter that
    // nothing of the old content is left.
    const QByteArray bytes = QByteArray(70000, 'n') + "end";
    ASSERT_TRUE(platform::SaveWholeFile(path, bytes).ok());
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_EQ(EveryFileIn(folder.path()), QStringList{QStringLiteral("kept.bin")});
}

// Both roads keep to QSaveFile's rules: a folder in the file's place is refused (with the system's reason), a
// link is followed and the file it names keeps its permissions.
TEST(SaveFileTest, BothRoadsRefuseAFolderAndFollowALink)
{
    for (const platform::SaveSync sync : {platform::SaveSync::ToDisk, platform::SaveSync::Never}) {
        SCOPED_TRACE(sync == platform::SaveSync::ToDisk ? "waiting for the disk" : "not waiting");
        QTemporaryDir folder;
        const QString inTheWay = folder.filePath(QStringLiteral("in the way"));
        ASSERT_TRUE(QDir().mkpath(inTheWay));
        EXPECT_EQ(platform::SaveWholeFile(inTheWay, "x", sync).error(),
                  QStringLiteral("Cannot write %1: Is a directory").arg(inTheWay));

        const QString kept = folder.filePath(QStringLiteral("kept.bin"));
        const QString link = folder.filePath(QStringLiteral("link.bin"));
        ASSERT_TRUE(putBytes(kept, kOldBytes));
        // Not the common 0644 of a new file, so a replacement that took default permissions would
        // be noticed.
        ASSERT_TRUE(QFile::setPermissions(kept, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // Read back instead of reusing the flags above, because Qt also reports the current user's
        // rights.
        const QFile::Permissions permissions = QFile::permissions(kept);
        ASSERT_TRUE(QFile::link(kept, link));
        ASSERT_TRUE(platform::SaveWholeFile(link, "new", sync).ok());
        EXPECT_EQ(FileBytes(kept), QByteArray("new"));
        // Renaming a new file over the link itself would leave a plain file here and the old bytes
        // in kept.bin.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QFile::permissions(kept), permissions);
        EXPECT_EQ(EveryFileIn(folder.path()), (QStringList{QStringLiteral("kept.bin"), QStringLiteral("link.bin")}));
    }
}
