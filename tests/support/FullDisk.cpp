/*
 * Produces disk faults for tests: a disk that fills up, one that turns read-only, and a file whose
 * reads fail part-way. PrepareFullDiskProcess picks one road for the whole process and keeps it in
 * g_road, which the scoped classes consult, so it has to run before they are made. On the tmpfs
 * road the kernel refuses the writes; on the preload road, functions looked up in the preloaded
 * library are told which path to fail. A constructor that cannot set up its fault leaves the
 * reason in m_error, which the later steps check first.
 */
#include "support/FullDisk.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Road {
    // Also the final state when both roads failed; g_unprepared then holds the last reason.
    Unprepared,
    Tmpfs,
    Preload,
};

// Set only by PrepareFullDiskProcess, before other threads exist, and therefore read without a
// lock.
Road g_road = Road::Unprepared;
// Why the process could take neither road; shown by every disk the test makes.
std::string g_unprepared = "the test program's main() did not call PrepareFullDiskProcess";

constexpr char kRoadVariable[] = "PHON_FULL_DISK";
// Put into the environment before the restart, so the new process can see that it is one and does
// not restart for ever.
constexpr char kStartedAgainVariable[] = "PHON_FULL_DISK_STARTED_AGAIN";
// Kept small because fill() really writes the disk full.
constexpr char kTmpfsSize[] = "size=8m";
constexpr char kFillFunction[] = "phon_full_disk_fill";
constexpr char kFailingReadFunction[] = "phon_failing_reads";

using FillFunction = int (*)(const char* folder, long long room);
using FailingReadFunction = int (*)(const char* path, long long readable, long long openings);

// Null when the library is not loaded, which is also how PrepareFullDiskProcess learns whether the
// preload took effect.
FillFunction preloadedFill() { return reinterpret_cast<FillFunction>(::dlsym(RTLD_DEFAULT, kFillFunction)); }

FailingReadFunction preloadedFailingRead()
{
    return reinterpret_cast<FailingReadFunction>(::dlsym(RTLD_DEFAULT, kFailingReadFunction));
}

// A namespace whose mounts are private: nothing mounted in it propagates to the host.
bool enterPrivateMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        g_unprepared = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        return false;
    }
    // A new namespace starts with copies of the mounts, and shared ones would still pass changes
    // on to the host. MS_REC makes those below "/" private too.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        g_unprepared = std::string("making the mounts private: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// Does not return on success: execv replaces the process and main() begins anew with the library
// loaded. A return means failure, with the reason in g_unprepared and the road still Unprepared.
void startAgainWithPreload(char** argv)
{
    if (std::getenv(kStartedAgainVariable)) {
        g_unprepared = std::string("the library ") + PHON_FULL_DISK_PRELOAD + " is not preloaded";
        return;
    }
    std::string preload = PHON_FULL_DISK_PRELOAD;
    if (const char* others = std::getenv("LD_PRELOAD"); others && *others)
        preload += std::string(":") + others;
    ::setenv("LD_PRELOAD", preload.c_str(), 1);
    // An AddressSanitizer build wants its runtime first; the preloaded library comes before it.
    std::string asan = "verify_asan_link_order=0";
    // Options already set are kept: "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0".
    if (const char* options = std::getenv("ASAN_OPTIONS"); options && *options)
        asan = std::string(options) + ":" + asan;
    ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    ::setenv(kStartedAgainVariable, "1", 1);
    ::execv("/proc/self/exe", argv);
    g_unprepared = std::string("starting again with the library preloaded: ") + std::strerror(errno);
}

}  // namespace

void PrepareFullDiskProcess(int, char** argv)
{
    const char* wanted = std::getenv(kRoadVariable);
    const bool preloadWanted = wanted && std::strcmp(wanted, "preload") == 0;
    // Checked first, so a process started again settles here. That includes one run as root whose
    // unshare() failed: it does not try the namespace a second time.
    if (preloadedFill()) {
        g_road = Road::Preload;
        return;
    }
    // unshare() moves only the calling thread, so it runs before the program has any other.
    if (!preloadWanted && ::geteuid() == 0 && enterPrivateMountNamespace()) {
        g_road = Road::Tmpfs;
        return;
    }
    startAgainWithPreload(argv);
}

namespace {

// The folder of files the disk's tests write in.
void makeFilesFolder(const QTemporaryDir& disk, QString& error)
{
    if (!QDir(disk.path()).mkdir(QStringLiteral("files")))
        error = QStringLiteral("cannot make the folder %1").arg(disk.filePath(QStringLiteral("files")));
}

// Mounts a small tmpfs on the temporary folder, with its folder of files; true when it is mounted.
bool mountSmallTmpfs(const char* name, const QTemporaryDir& disk, QString& error)
{
    // The mount hides whatever the folder held, so the files folder can only be made afterwards.
    // If making it fails, the result is still true, because the destructor then has a mount to
    // undo.
    if (::mount(name, QFile::encodeName(disk.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV, kTmpfsSize) != 0) {
        error = QStringLiteral("mounting a tmpfs on %1: %2").arg(disk.path(), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    makeFilesFolder(disk, error);
    return true;
}

}  // namespace

const char* ScopedFullDisk::road()
{
    switch (g_road) {
    case Road::Tmpfs:
        return "tmpfs";
    case Road::Preload:
        return "preload";
    case Road::Unprepared:
        break;
    }
    return "none";
}

ScopedFullDisk::ScopedFullDisk()
{
    if (!m_disk.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_disk.errorString();
        return;
    }
    if (g_road == Road::Unprepared) {
        m_error = QString::fromStdString(g_unprepared);
        return;
    }
    if (g_road == Road::Tmpfs)
        m_mounted = mountSmallTmpfs("phon-full-disk", m_disk, m_error);
    else
        makeFilesFolder(m_disk, m_error);
}

ScopedFullDisk::~ScopedFullDisk()
{
    // The library's state outlives this object, so the folder given to it is withdrawn here with a
    // null one.
    if (g_road == Road::Preload)
        preloadedFill()(nullptr, 0);
    // MNT_DETACH lets the unmount succeed even while a file on the disk is still open. It comes
    // before m_disk is destroyed, which then removes the plain folder.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_disk.path()).constData(), MNT_DETACH);
}

QString ScopedFullDisk::path() const { return m_disk.filePath(QStringLiteral("files")); }

bool ScopedFullDisk::fill(qint64 room)
{
    if (!m_error.isEmpty())
        return false;
    if (g_road == Road::Preload) {
        // Symbolic links on the way to the temporary folder are resolved before the library gets
        // the path.
        const QString disk = QFileInfo(m_disk.path()).canonicalFilePath();
        if (preloadedFill()(QFile::encodeName(disk).constData(), room) != 0) {
            m_error = QStringLiteral("the preloaded library refused %1").arg(disk);
            return false;
        }
        return true;
    }
    // Beside the test's folder, so that it never shows in a listing of it.
    const QByteArray filler = QFile::encodeName(m_disk.filePath(QStringLiteral("filler")));
    // O_TRUNC lets a second fill() start again from an empty filler.
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = QStringLiteral("cannot make the filler: ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    static const char zeros[1 << 16] = {};
    // A short write still counts as progress, so the loop goes on until the last bytes are taken
    // and a write fails.
    while (::write(fd, zeros, sizeof zeros) > 0) {
    }
    // Saved at once, since the calls below may change errno.
    const int why = errno;
    struct stat filled {};
    // Only ENOSPC counts as full. The room is given back by shortening the filler: with 8000000
    // bytes written and a room of 4096 it is cut to 7995904, and a room larger than the filler
    // cuts it to 0.
    const bool full = why == ENOSPC && ::fstat(fd, &filled) == 0
                      && ::ftruncate(fd, std::max<off_t>(0, filled.st_size - off_t(room))) == 0;
    ::close(fd);
    if (!full)
        m_error = QStringLiteral("filling the tmpfs: ") + QString::fromLocal8Bit(std::strerror(why));
    return full;
}

ScopedReadOnlyDisk::ScopedReadOnlyDisk()
{
    if (!m_disk.isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_disk.errorString();
        return;
    }
    // Turns away the unprepared process as well, whose road reads "none" in the message.
    if (g_road != Road::Tmpfs) {
        m_error = QStringLiteral("only the tmpfs road mounts a read-only disk; this program took the road \"%1\"")
                      .arg(QLatin1String(ScopedFullDisk::road()));
        return;
    }
    m_mounted = mountSmallTmpfs("phon-read-only-disk", m_disk, m_error);
}

ScopedReadOnlyDisk::~ScopedReadOnlyDisk()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_disk.path()).constData(), MNT_DETACH);
}

QString ScopedReadOnlyDisk::path() const { return m_disk.filePath(QStringLiteral("files")); }

bool ScopedReadOnlyDisk::makeReadOnly()
{
    if (!m_error.isEmpty())
        return false;
    // A remount replaces the mount's flags, so MS_NOSUID and MS_NODEV are given again. The kernel
    // refuses it while a file there is open for writing, so a test closes its files first.
    if (::mount(nullptr, QFile::encodeName(m_disk.path()).constData(), nullptr,
                MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr)
        != 0) {
        m_error = QStringLiteral("remounting %1 read-only: %2")
                      .arg(m_disk.path(), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

ScopedFailingRead::ScopedFailingRead(const QString& path, qint64 readable, int openings)
{
    if (g_road != Road::Preload) {
        m_error = QStringLiteral("reads fail only on the preload road; this program took the road \"%1\"")
                      .arg(QLatin1String(ScopedFullDisk::road()));
        return;
    }
    // The file may not be there yet (an outside program makes it); its folder must be.
    const QFileInfo file(path);
    // canonicalFilePath() is empty for a path that does not exist, so the folder is resolved and
    // the file's name appended: with /tmp/link pointing to /data, /tmp/link/a.wav becomes
    // /data/a.wav.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) {
        m_error = QStringLiteral("no folder %1 for the file to fail the reads of").arg(file.absolutePath());
        return;
    }
    const QString canonical = folder + QLatin1Char('/') + file.fileName();
    if (preloadedFailingRead()(QFile::encodeName(canonical).constData(), readable, openings) != 0)
        m_error = QStringLiteral("the preloaded library refused %1").arg(canonical);
}

ScopedFailingRead::~ScopedFailingRead()
{
    // An error means the library took no path, and off the preload road its function may not even
    // be there to call.
    if (m_error.isEmpty())
        preloadedFailingRead()(nullptr, 0, 0);
}
