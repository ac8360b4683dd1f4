#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>

// A folder on a disk that fills up, for tests of what a writer does then: the test puts its files into
// path(), fill()s the disk, and every write to a file in the folder from then on fails with "No space left
// on device" (after the room left, taken in part the way a disk takes the last bytes).
// Two roads, chosen once per test program when it starts (PrepareFullDiskProcess):
// - as root, a small tmpfs mounted in the program's own mount namespace, whose mounts never reach the
//   host's: the kernel refuses the writes;
// - otherwise, or with PHON_FULL_DISK=preload, the library of support/preload preloaded into the program
//   (LD_PRELOAD) fails the writes to files in the folder.
// Name the tests that use it with "FullDisk": ctest runs them once more on the preload road, in every
// program whose test files include this header when cmake configures the tests.
class ScopedFullDisk {
public:
    ScopedFullDisk();
    ~ScopedFullDisk();
    ScopedFullDisk(const ScopedFullDisk&) = delete;
    ScopedFullDisk& operator=(const ScopedFullDisk&) = delete;

    // Empty when the folder is ready; else why it is not.
    const QString& error() const { return m_error; }
    // The folder for the test's files, empty when the disk is made.
    QString path() const;
    // Takes all the disk's room but `room` bytes (on tmpfs, whole pages of them, so a little more).
    bool fill(qint64 room = 0);

    // "tmpfs" or "preload".
    static const char* road();

private:
    QTemporaryDir m_disk;
    QString m_error;
    bool m_mounted = false;
};

// A folder on a disk that the test mounts read-only once its files are in it (makeReadOnly()): every write to
// the folder from then on fails with "Read-only file system". Only the tmpfs road (as root) can mount it;
// elsewhere error() says why, and the test skips.
class ScopedReadOnlyDisk {
public:
    ScopedReadOnlyDisk();
    ~ScopedReadOnlyDisk();
    ScopedReadOnlyDisk(const ScopedReadOnlyDisk&) = delete;
    ScopedReadOnlyDisk& operator=(const ScopedReadOnlyDisk&) = delete;

    // Empty when the folder is ready; else why it is not.
    const QString& error() const { return m_error; }
    // The folder for the test's files.
    QString path() const;
    bool makeReadOnly();

private:
    QTemporaryDir m_disk;
    QString m_error;
    bool m_mounted = false;
};

// Reads of one file that fail part-way, as on a damaged disk: the first `readable` bytes of the file read
// as they are, and every read past them fails with "Input/output error": each time the file is opened, or
// only the first `openings` times it is opened and read there, after which it reads whole again (a fault that
// passes). The file may be made later (by an
// outside program), in the folder the path names. Only the preloaded library can do that, so it works on
// the preload road alone: name the tests with "FailingRead", which ctest runs on that road too, and skip
// them where error() says the road is the other one.
class ScopedFailingRead {
public:
    static constexpr int kEveryOpening = -1;

    ScopedFailingRead(const QString& path, qint64 readable, int openings = kEveryOpening);
    ~ScopedFailingRead();
    ScopedFailingRead(const ScopedFailingRead&) = delete;
    ScopedFailingRead& operator=(const ScopedFailingRead&) = delete;

    // Empty when the reads of the file fail; else why they do not.
    const QString& error() const { return m_error; }

private:
    QString m_error;
};

// The ways a file's reads fail that a reader of a whole file must tell alike: in its first opening (a fault
// that passes) or in every one, at the file's first byte, part-way or at its end (its last byte, since a
// reader that got the whole file reads no further).
struct FailingReadCase {
    const char* name;
    int openings;
    int readableEighths;  // of the file, before the reads fail

    qint64 readable(qint64 size) const { return std::min(size * readableEighths / 8, size - 1); }
};
inline constexpr FailingReadCase kFailingReadCases[] = {
    {"first opening fails at the start", 1, 0},
    {"first opening fails part-way", 1, 4},
    {"first opening fails at the end", 1, 8},
    {"every opening fails at the start", ScopedFailingRead::kEveryOpening, 0},
    {"every opening fails part-way", ScopedFailingRead::kEveryOpening, 4},
    {"every opening fails at the end", ScopedFailingRead::kEveryOpening, 8},
};

// Chooses the road before the test program makes its first thread: enters a mount namespace of its own
// (as root), or starts the program again with the library preloaded. TestMain calls it first.
void PrepareFullDiskProcess(int argc, char** argv);
