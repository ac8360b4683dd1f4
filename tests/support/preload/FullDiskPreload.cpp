// Preloaded into a test program (LD_PRELOAD) that cannot mount a small disk: while a folder is "full",
// every write to a file in it fails with ENOSPC once the room left is used up, and the write that crosses
// the end takes only the bytes that fit, as a disk that fills up does. Writes elsewhere (pipes, event
// descriptors, other files) pass through. support/FullDisk.h drives it through phon_full_disk_fill.
// It also fails the reads of one file past a given byte with EIO, as a damaged disk does, which no mount
// can show; support/FullDisk.h drives that through phon_failing_reads.

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <sys/sendfile.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

std::mutex g_lock;
char g_folder[PATH_MAX] = {};  // with a trailing "/"; empty while no folder is full
size_t g_folderLength = 0;
long long g_room = 0;
char g_failingFile[PATH_MAX] = {};  // empty while every read passes
long long g_readable = 0;
// How many more openings of the file fail their reads before it reads whole again; -1: every one. An opening
// counts when a read of it has failed and it is closed.
long long g_failingOpeningsLeft = -1;
int g_failedDescriptor = -1;

template <typename Function> Function real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The path of the file open as `fd`, its length 0 for a pipe, socket or anything else without one.
size_t openPath(int fd, char (&target)[PATH_MAX])
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return 0;
    target[length] = '\0';
    return size_t(length);
}

bool inFullFolder(int fd)
{
    char target[PATH_MAX];
    const size_t length = openPath(fd, target);
    return length >= g_folderLength && std::memcmp(target, g_folder, g_folderLength) == 0;
}

// How many of `count` bytes a write to `fd` may put on the disk; the rest fails.
size_t granted(int fd, size_t count)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_folderLength == 0 || !inFullFolder(fd))
        return count;
    const size_t allowed = size_t(std::min<long long>(g_room, (long long)count));
    g_room -= (long long)allowed;
    return allowed;
}

ssize_t noSpace()
{
    errno = ENOSPC;
    return -1;
}

// How many of `count` bytes a read of `fd` from `offset` (its file position when null) may give; the rest
// fails. The look-ups leave errno as the caller had it.
size_t readable(int fd, const off64_t* offset, size_t count)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_failingFile[0] == '\0')
        return count;
    const int callersErrno = errno;
    char target[PATH_MAX];
    const bool failing = openPath(fd, target) != 0 && std::strcmp(target, g_failingFile) == 0;
    const off64_t at = !failing ? -1 : offset ? *offset : ::lseek64(fd, 0, SEEK_CUR);
    errno = callersErrno;
    if (at < 0)
        return count;
    const size_t allowed = size_t(std::clamp<long long>(g_readable - (long long)at, 0, (long long)count));
    if (allowed == 0 && count > 0)
        g_failedDescriptor = fd;
    return allowed;
}

ssize_t readFails()
{
    errno = EIO;
    return -1;
}

}  // namespace

extern "C" {

// Makes `folder` (absolute, canonical) full but for `room` bytes; a null folder ends it. 0 when done.
int phon_full_disk_fill(const char* folder, long long room)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!folder) {
        g_folderLength = 0;
        g_folder[0] = '\0';
        return 0;
    }
    const size_t length = std::strlen(folder);
    if (length == 0 || length + 2 > sizeof g_folder || folder[0] != '/')
        return -1;
    std::memcpy(g_folder, folder, length);
    g_folder[length] = '/';
    g_folder[length + 1] = '\0';
    g_folderLength = length + 1;
    g_room = std::max(0LL, room);
    return 0;
}

// Makes the reads of the file at `path` (absolute, canonical) past its first `bytes` bytes fail with EIO,
// in the first `openings` openings of the file that read there, or in every one when that is negative, as a
// fault that passes or one that stays; a null path, or no opening, ends it. 0 when done.
int phon_failing_reads(const char* path, long long bytes, long long openings)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!path || openings == 0) {
        g_failingFile[0] = '\0';
        return 0;
    }
    const size_t length = std::strlen(path);
    if (length == 0 || length + 1 > sizeof g_failingFile || path[0] != '/')
        return -1;
    std::memcpy(g_failingFile, path, length + 1);
    g_readable = std::max(0LL, bytes);
    g_failingOpeningsLeft = openings < 0 ? -1 : openings;
    g_failedDescriptor = -1;
    return 0;
}

int close(int fd)
{
    static const auto next = real<int (*)(int)>("close");
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (fd == g_failedDescriptor) {
            g_failedDescriptor = -1;
            if (g_failingOpeningsLeft > 0 && --g_failingOpeningsLeft == 0)
                g_failingFile[0] = '\0';
        }
    }
    return next(fd);
}

ssize_t read(int fd, void* data, size_t count)
{
    static const auto next = real<ssize_t (*)(int, void*, size_t)>("read");
    const size_t allowed = readable(fd, nullptr, count);
    if (allowed == 0 && count > 0)
        return readFails();
    return next(fd, data, allowed);
}

ssize_t pread64(int fd, void* data, size_t count, off64_t offset)
{
    static const auto next = real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    const size_t allowed = readable(fd, &offset, count);
    if (allowed == 0 && count > 0)
        return readFails();
    return next(fd, data, allowed, offset);
}

ssize_t pread(int fd, void* data, size_t count, off_t offset) { return pread64(fd, data, count, offset); }

ssize_t write(int fd, const void* data, size_t count)
{
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    const size_t allowed = granted(fd, count);
    if (allowed == 0 && count > 0)
        return noSpace();
    return next(fd, data, allowed);
}

ssize_t pwrite64(int fd, const void* data, size_t count, off64_t offset)
{
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    const size_t allowed = granted(fd, count);
    if (allowed == 0 && count > 0)
        return noSpace();
    return next(fd, data, allowed, offset);
}

ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) { return pwrite64(fd, data, count, offset); }

ssize_t writev(int fd, const struct iovec* vector, int count)
{
    static const auto next = real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += vector[i].iov_len;
    // A vector is all or nothing here: its callers write to pipes and sockets, not to full files.
    if (granted(fd, total) < total)
        return noSpace();
    return next(fd, vector, count);
}

ssize_t sendfile64(int out, int in, off64_t* offset, size_t count)
{
    static const auto next = real<ssize_t (*)(int, int, off64_t*, size_t)>("sendfile64");
    const size_t allowed = granted(out, count);
    if (allowed == 0 && count > 0)
        return noSpace();
    return next(out, in, offset, allowed);
}

ssize_t sendfile(int out, int in, off_t* offset, size_t count) { return sendfile64(out, in, offset, count); }

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t count, unsigned int flags)
{
    static const auto next = real<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int)>("copy_file_range");
    const size_t allowed = granted(out, count);
    if (allowed == 0 && count > 0)
        return noSpace();
    return next(in, inOffset, out, outOffset, allowed, flags);
}

}  // extern "C"
