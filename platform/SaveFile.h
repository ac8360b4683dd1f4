#pragma once

#include "platform/Result.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

namespace platform {

// Writes all of `bytes`, also where a disk that fills up takes only part of a write. False, with the
// system's reason in the file's errorString(), when a write failed.
bool WriteAll(QFileDevice& file, QByteArrayView bytes);
// Puts the bytes Qt still holds for the file into it. False, with the system's reason in errorString(), when
// the disk took none or only part of them.
bool FlushAll(QFileDevice& file);

// Whether a save waits for the disk before the new file replaces the old one.
enum class SaveSync {
    // A file the user keeps (a project, a settings file, generated code, the binary build's outputs, a copied
    // source): even a crash of the system right after the save finds the new file whole, or the old one.
    ToDisk,
    // A file made again from the project (the linkable build's source, include and header, an encoded file
    // copied or moved into place): it never waits for the disk. A failed write still leaves the old file
    // and no partial one; only a crash of the system soon after may find the new file short, and a crash of
    // the program while it writes leaves its temporary file beside it.
    Never,
};

// A file written to a temporary file beside it that replaces it only when every byte was written: a failed
// write, a full disk or a crash of the program leaves the old file whole, and a failed save leaves no
// temporary file behind. A folder in the file's place, or a file the user may not write, is refused with the
// system's reason; a link is followed, and the file it names keeps its permissions.
// QSaveFile::commit() alone is not enough: the Qt of Debian 12 returns true after a buffered write failed
// (ENOSPC) and puts the short file in place, so every write and the flush are checked before the commit.
class SaveFile {
public:
    explicit SaveFile(const QString& path, SaveSync sync = SaveSync::ToDisk);
    // A file that was not committed is dropped; the old one stays.
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    const QString& path() const { return m_path; }
    bool open();
    // Nothing more is written after a failure; the commit then fails with the first reason.
    bool write(QByteArrayView bytes);
    // Puts the file in place when everything written reached it; otherwise drops it.
    bool commit();
    // open(), write() and commit() at once.
    bool saveWhole(QByteArrayView bytes);

    // The system's reason for the first failure ("No space left on device"), for callers that word the
    // message themselves; empty while nothing failed.
    const QString& errorString() const { return m_reason; }
    // "Cannot write <path>: <reason>".
    Error failure() const;

private:
    bool failed(const QString& reason);
    bool openUnsynced();
    bool commitUnsynced();
    void dropUnsynced();

    QString m_path;
    SaveSync m_sync;
    // Writes and syncs the file that waits for the disk (QSaveFile always syncs).
    QSaveFile m_file;
    // The temporary file of a save that does not wait, while it is there.
    QFile m_unsynced;
    QString m_target;
    QString m_reason;
};

// Saves `bytes` as the whole of the file at `path` through SaveFile; the error names the file and the reason.
Status SaveWholeFile(const QString& path, QByteArrayView bytes, SaveSync sync = SaveSync::ToDisk);

}  // namespace platform
